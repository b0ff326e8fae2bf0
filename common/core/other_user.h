#pragma once
// What both programs say while another user of the data directory holds its
// database longer than a statement waits by itself.
namespace zintu::common {

inline constexpr const char* WaitingForOtherUser = "Waiting for another user of the data directory to finish";

// The question when another user's write kept a read out past its wait.
inline constexpr const char* WaitToReadQuestion = "Another user is writing to the data directory.|Wait for them to finish?";
// The box after No to it: the window stays as it was.
inline constexpr const char* NothingReadText =
    "Nothing was read: another user is writing to the data directory, and you chose not to wait.";
// The boxes when a change was stored but reading it back met another
// user's write: after No to the question, and where nothing reads the
// windows again. The windows stay as they were until they are read again.
inline constexpr const char* StoredButNotReadText =
    "Your change was stored, but nothing was read: another user is writing to the data directory, and you chose "
    "not to wait.";
inline constexpr const char* StoredButNotShownText =
    "Your change was stored, but nothing was read: another user is writing to the data directory.";

}  // namespace zintu::common
