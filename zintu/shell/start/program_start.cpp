/*
 * Checks and reports on the main data directory at the start. DataDirectoryProblem tests that
 * zintu.db exists, then, under one read transaction, that every table, the write stamps and each
 * table's views are usable. When the database is busy it can hand the wait to a StartWait: a
 * statement watch calls its keepWaiting while a statement waits, and its WaitAgain asks the person
 * whether to go on waiting. ReadOnlyDataDirectory warns when the file or the directory cannot be
 * written. The Show functions print a box text on standard error as well as showing it in a box.
 */
#include "zintu/shell/start/program_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "common/core/message_boxes.h"
#include "common/core/persons_action.h"
#include "common/core/wait_for_other_user.h"
#include "platform/table/other_user_lock.h"
#include "platform/table/statement_watch.h"
#include "platform/table/table.h"
#include "schema/tables.h"
#include "zintu/storage/storage.h"

namespace zintu::shell {

namespace {

// Begins with "|", which starts a new line in the boxes, so it can follow the sentence it advises
// on.
const std::string createAdvice = "|Create the tables with the maintenance program dravel (Create).";

std::string shareDirectory(const storage::Storage& storage) { return std::string(storage.ShareDir.view()); }

// Makes the "|" line breaks of a box text real line ends for the console.
std::string withoutPipes(std::string text)
{
    for (char& c : text)
        if (c == '|') c = '\n';
    return text;
}

// AT_EACCESS checks with the effective user and group ids; on false, errno holds the reason.
bool writable(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// The text with each line end outside the names as `lineEnd`.
std::string linesOf(const common::BoxText& text, std::string_view lineEnd)
{
    // Only the parts between names have "\r\n" replaced by lineEnd, and each name is copied as it
    // is, so a line end inside a name stays. For "A\r\nB" with no names and lineEnd "|", the
    // result is "A|B".
    std::string lines;
    const std::string& all = text.text();
    const auto addLines = [&](std::string_view part) {
        for (std::size_t at = 0;;) {
            const std::size_t end = part.find("\r\n", at);
            // When end is npos, the count npos takes the rest of the part.
            lines += part.substr(at, end == std::string_view::npos ? end : end - at);
            if (end == std::string_view::npos) return;
            lines += lineEnd;
            at = end + 2;
        }
    };
    std::size_t at = 0;
    for (const platform::Utf8Part& name : text.names()) {
        addLines(std::string_view(all).substr(at, name.offset - at));
        lines += all.substr(name.offset, name.length);
        at = name.offset + name.length;
    }
    // min keeps the start within the text when the last name reaches its end or beyond, where
    // substr would throw.
    addLines(std::string_view(all).substr(std::min(at, all.size())));
    return lines;
}

}  // namespace

// Asks the person whether to wait for the other user. It returns false once they decline, and
// gaveUp_ is then set.
bool StartWait::WaitAgain()
{
    // The start is one action of the person's: a Yes stands for all of it.
    std::optional<common::PersonsAction> start;
    // An action is opened at the current event loop level only when none is open, and it is held
    // until this call returns. If a Yes was given earlier in this start, that action is marked
    // answered with true.
    if (!common::PersonsAction::open()) {
        start.emplace(common::eventLoopLevel());
        if (answeredYes_) common::PersonsAction::answered(true);
    }
    try {
        common::waitForOtherUser(platform::WaitFor::Reading, path_);
    } catch (const platform::WaitDeclined&) {
        gaveUp_ = true;
        return false;
    }
    // Kept so that a later wait in the same start opens its action already answered.
    answeredYes_ = true;
    return true;
}

// Called by the statement watch while a statement waits; true means keep waiting.
bool StartWait::keepWaiting()
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // Calls come every few milliseconds while one statement waits; a longer
    // gap means a new wait.
    if (now - last_ > milliseconds(500)) since_ = now;
    last_ = now;
    // Within defaultBusyTimeoutMs of the wait's start it keeps waiting without asking: with calls
    // every 5 ms, each returns true until that many milliseconds have passed.
    if (now - since_ < milliseconds(platform::Database::defaultBusyTimeoutMs)) return true;
    const bool again = WaitAgain();
    // Both times restart after the question, so the time the box was showing does not count and a
    // full timeout passes before the next question.
    since_ = last_ = steady_clock::now();
    return again;
}

std::string MainDatabasePath(const storage::Storage& storage)
{
    return (std::filesystem::path(shareDirectory(storage)) / platform::Database::fileName).string();
}

common::BoxText DataDirectoryProblem(storage::Storage& storage, StartWait* wait)
{
    const std::string directory = shareDirectory(storage);
    std::error_code error;
    // The error_code form answers false for a missing directory instead of throwing.
    if (!std::filesystem::is_regular_file(MainDatabasePath(storage), error))
        return common::BoxText("The data directory ").name(directory).add(" has no database (zintu.db)." + createAdvice);
    // The databases are opened only once the file is known to exist.
    storage.InitDatabases();
    // Each pass makes a fresh watch and read transaction; a busy database the person chooses to
    // wait for starts the check again from the first table.
    for (;;) {
        try {
            platform::Database& database = storage.ShareDatabase->connection();
            std::optional<platform::StatementWatch> watch;
            // Without a StartWait no watch is installed, and a busy database ends the check with a
            // box.
            if (wait != nullptr) watch.emplace(database, nullptr, [wait] { return wait->keepWaiting(); });
            // The whole check under one read lock, taken by its first statement.
            platform::ReadTransaction reading(database);
            for (int t = 1; t <= schema::tableCount; ++t) {
                if (!database.tablePresent(static_cast<schema::TableId>(t)))
                    return common::BoxText("The data directory ")
                        .name(directory)
                        .add(" lacks some of the program's tables." + createAdvice);
            }
            // Every write would fail on it.
            if (!database.writeStampsPresent())
                return StartFailureText(storage, "Table zintu_write_times does not exist.|Make it again with the "
                                                 "maintenance program dravel (Rebuild or Restructure).");
            // What opening each view would look at (the table's columns and
            // the view's index), each table once for all its views; no row
            // is read.
            for (int t = 1; t <= schema::tableCount; ++t) database.checkTable(static_cast<schema::TableId>(t));
            // An empty BoxText means the directory is ready.
            return common::BoxText();
        } catch (const platform::DbError& failure) {
            if (failure.kind() == platform::DbErrorKind::Busy) {
                // Retries only with a StartWait that has not given up and whose question is
                // answered to wait again.
                if (wait != nullptr && !wait->GaveUp() && wait->WaitAgain()) continue;
                const std::string path = MainDatabasePath(storage);
                // When the person gave up, the box adds NothingOpenedText; otherwise it adds the
                // database's own message, passed to addNaming with the path.
                common::BoxText text("The database ");
                text.name(path).add(" is in use by another user.|");
                if (wait != nullptr && wait->GaveUp())
                    text.add(NothingOpenedText);
                else
                    text.addNaming(failure.what(), path);
                return text;
            }
            // Any other database failure becomes the general cannot-be-used text.
            return StartFailureText(storage, failure.what());
        }
    }
}

common::BoxText ReadOnlyDataDirectory(storage::Storage& storage)
{
    const std::string directory = shareDirectory(storage);
    std::string reason;
    // The file is checked before the directory, and errno is read right after the failed check so
    // it still holds that check's reason.
    if (!writable(MainDatabasePath(storage)))
        reason = std::string("its database zintu.db is read-only (") + std::strerror(errno) + ")";
    else if (!writable(directory))
        reason = std::string("the directory is read-only (") + std::strerror(errno) + ")";
    // When both are writable the text is empty, so no box is shown.
    if (reason.empty()) return {};
    return common::BoxText("The data directory ")
        .name(directory)
        .add(" cannot be written: " + reason + ".|Changes will not be saved.");
}

common::BoxText StartFailureText(const storage::Storage& storage, std::string_view reason)
{
    const std::string path = MainDatabasePath(storage);
    common::BoxText text("The database ");
    // The path is named in the first line, and the reason is passed to addNaming with that path.
    text.name(path).add(" cannot be used.|").addNaming(reason, path);
    return text;
}

// Joins the lines with "|", the line break of the boxes.
std::string StartText(const common::BoxText& text) { return linesOf(text, "|"); }

void ShowStartError(const std::string& text)
{
    // Standard error gets each "|" as a real line end; the box gets the text unchanged.
    std::cerr << "zintu: " << withoutPipes(text) << std::endl;
    common::ErrorBoxAt(10, 10, text);
}

void ShowStartError(const common::BoxText& text)
{
    // Standard error gets the line ends as "\n"; the box gets the BoxText itself.
    std::cerr << "zintu: " << linesOf(text, "\n") << std::endl;
    common::ErrorBoxAt(10, 10, text);
}

void ShowStartInformation(const common::BoxText& text)
{
    std::cerr << "zintu: " << linesOf(text, "\n") << std::endl;
    // Information boxes open at 100, 100, apart from the error boxes at 10, 10.
    common::InfoBoxAt(100, 100, text);
}

std::string ProgramUsage()
{
    return "Usage: zintu [SHARE=dir/] [SHARE1=dir/] [SHARE2=dir/] [LOCAL=dir/] [USER=id] [CONFIG=file]\n"
           "       zintu SHARE=dir/ [USER=id] --report-pdf=out.pdf [--report=0..4] [--project=id]\n"
           "             [--hours=0..4] [--start=YYYYMMDD] [--end=YYYYMMDD] [--billing-rates] [--all-tasks]\n"
           "\n"
           "Opens the main window on the data directory SHARE= (its zintu.db; the maintenance\n"
           "program dravel makes it). Keys are matched without regard to case.\n"
           "\n"
           "  SHARE=dir/       the data directory; default ./working/ or ./data/ when one exists, else ./\n"
           "  SHARE1=, SHARE2= further data directories; default SHARE\n"
           "  LOCAL=dir/       the local data directory; default ./Local/ when it exists, else ./\n"
           "  USER=id          the person working; default the system record's default person\n"
           "  CONFIG=file      a file of further lines of these keys; default the program's .ini file\n"
           "  --report-pdf=file  write a report to a PDF file, without a window:\n"
           "      --report=N       0 Project Hours (needs --project), 1 Time Card by Task,\n"
           "                       2 Time Card by Type, 3 Work Hours Log, 4 Hours Analysis; default 0\n"
           "      --project=id     the project of the Project Hours report\n"
           "      --hours=N        the hours choice of the print manager, 0 to 4\n"
           "      --start=YYYYMMDD, --end=YYYYMMDD  the dates; default the month's first day and today\n"
           "      --billing-rates  with billing rates\n"
           "      --all-tasks      every task, not only work related ones\n"
           "  --help, -h       this text\n";
}

}  // namespace zintu::shell
