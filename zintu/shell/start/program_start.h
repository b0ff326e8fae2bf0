#pragma once
// What the start of the main program checks before any window opens: the
// data directory holding a zintu.db with every table as the program reads
// it. The main program never makes or mends
// either; the maintenance program does. A start that fails says why in a
// box (and on standard error) and ends; the database is only read.
#include <chrono>
#include <string>
#include <string_view>

#include "common/core/message_boxes.h"

namespace zintu::storage {
class Storage;
}

namespace zintu::shell {

// While the start reads the database, another user may hold it (a long
// import or restructure): once it has been held for as long as a statement
// waits by itself, the person is asked once whether to wait, as every wait
// for another user asks; Yes waits in a box with Cancel until the other user
// is done; No or Cancel opens nothing (NothingOpenedText).
class StartWait {
public:
    explicit StartWait(std::string databasePath) : path_(std::move(databasePath)) {}

    // The question (the first time), then the wait; true: the other user is done.
    bool WaitAgain();
    // For a statement watch: called every few milliseconds while the
    // database is held; asks once each busy timeout, false gives up.
    bool keepWaiting();
    // The person chose to give up.
    bool GaveUp() const { return gaveUp_; }

private:
    std::string path_;
    std::chrono::steady_clock::time_point since_{};
    std::chrono::steady_clock::time_point last_{};
    bool gaveUp_ = false;
    bool answeredYes_ = false;
};

// The start's box after the person chose not to wait, below the line that
// names the database in use.
inline constexpr const char* NothingOpenedText = "Nothing was opened: you chose not to wait.";

// The main database's file, as the boxes name it.
std::string MainDatabasePath(const storage::Storage& storage);

// Empty when the main data directory is ready; else the text of the box
// that names the directory or database, as named, and what is wrong with it. Every
// table and index the program opens is looked at, so that a damaged file
// or schema is found before a window is built on it. wait: asked while
// another user holds the database; null gives up after the busy timeout.
common::BoxText DataDirectoryProblem(storage::Storage& storage, StartWait* wait = nullptr);

// Empty when the program may write the data directory; else the text of a
// box that says it cannot, and why (the file or the directory read-only).
common::BoxText ReadOnlyDataDirectory(storage::Storage& storage);

// The box's text of a failure that ended the start: the database and the
// reason given.
common::BoxText StartFailureText(const storage::Storage& storage, std::string_view reason);

// A start box's text as one string, each new line a "|" (for standard error
// without a box).
std::string StartText(const common::BoxText& text);

// Shows a box about the start (an error at 10, 10 as database errors are,
// information at 100, 100) and writes its text on standard error too, where
// a start that no one watches (a script, a test) reads it.
void ShowStartError(const std::string& text);
// The same, for a text that names what the person gave as given.
void ShowStartError(const common::BoxText& text);
void ShowStartInformation(const common::BoxText& text);

// What "--help" prints.
std::string ProgramUsage();

}  // namespace zintu::shell
