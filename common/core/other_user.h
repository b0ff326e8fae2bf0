#pragma once
// What both programs say while another user of the data directory holds its
// database longer than a statement waits by itself, and how the main
// program's roads name what tries again.
#include <string>
#include <string_view>

namespace zintu::common {

inline constexpr const char* WaitingForOtherUser = "Waiting for another user of the data directory to finish";

// The two questions, by what kept the statement out past its wait: another
// user's write (a read, or a write that cannot start), or other users'
// reads (a commit).
inline constexpr const char* WaitForWriterQuestion = "Another user is writing to the data directory.|Wait for them to finish?";
inline constexpr std::string_view WaitForReadersQuestion =
    "Another user is using the data directory.|Wait for them to finish?";

// The box after No on a read: the window stays as it was.
inline constexpr const char* NothingReadText =
    "Nothing was read: another user is writing to the data directory, and you chose not to wait.";
// The box when a change was stored in the person's action but reading it
// back met another user's write and the person chose not to wait. The
// windows stay as they were until they are read again.
inline constexpr const char* StoredButNotReadText =
    "Your change was stored, but nothing was read: another user is writing to the data directory, and you chose "
    "not to wait.";
// The box after No on a road that writes; the road adds what to do to try
// it again (RetryNamed).
inline constexpr std::string_view NotWaitedText =
    "Nothing was stored: another user is using the data directory, and you chose not to wait.";

// The road that writes names how it tries again, for as long as it runs: a
// box after No ends with the innermost name (a dialog's OK, inside the page
// command that opened the dialog). A write under no name says only
// NotWaitedText; a dialog starts under no name, so that no write inside it
// takes the name of the road that opened it. Whatever waits for another
// user under a name belongs to that write, the reads before it too.
class RetryNamed {
public:
    explicit RetryNamed(std::string_view sentence) : outer_(current_) { current_ = sentence; }
    ~RetryNamed() { current_ = outer_; }
    RetryNamed(const RetryNamed&) = delete;
    RetryNamed& operator=(const RetryNamed&) = delete;

    static std::string_view current() { return current_; }

private:
    static inline thread_local std::string_view current_;
    std::string_view outer_;
};

// The whole box after No on a road that tries again by `retry`.
inline std::string notWaitedBox(std::string_view retry)
{
    std::string box(NotWaitedText);
    if (!retry.empty()) box.append("|").append(retry);
    return box;
}

}  // namespace zintu::common
