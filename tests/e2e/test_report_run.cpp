// The real program writing a report to a PDF file without a window
// (--report-pdf) while another user holds the whole database: nobody could
// answer a question there, so the run asks none. Held up past the few
// seconds a statement waits, it ends with exit code 1, says why on standard
// error and leaves no PDF, whether the other user came before the start or
// in the middle of the report's reads.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The bytes the process has read through system calls so far; -1 when it
// cannot be told (the process has ended).
std::int64_t bytesRead(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    std::int64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return -1;
}

// Whether the process has the file open.
bool hasOpen(pid_t pid, const fs::path& file)
{
    std::error_code error;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unreadable;
        if (fs::equivalent(fs::read_symlink(it->path(), unreadable), file, unreadable)) return true;
    }
    return false;
}

class ReportRun : public OfficeTest {
protected:
    // Actions enough that the report reads for seconds after its start:
    // three persons, a year.
    ReportRun() : OfficeTest(150000) {}

    std::string output = (root / "report.pdf").string();
    std::string errors = (root / "errors.txt").string();

    // The Hours Analysis of the year as a nightly job would ask for it: it
    // walks every action of the year, a batch of rows under each read lock.
    std::unique_ptr<RemoteProgram> startReport()
    {
        const std::vector<std::string> arguments{"SHARE=" + data,
                                                 "USER=" + user,
                                                 "--report-pdf=" + output,
                                                 "--report=4",
                                                 "--start=" + today.substr(0, 4) + "0101",
                                                 "--end=" + today};
        RemoteProgram::Options options;
        options.environment["ZINTU_REMOTE_CONTROL"] = std::nullopt;
        options.errorsFile = errors;
        return std::make_unique<RemoteProgram>(ZINTU_EXECUTABLE, arguments, settings, options);
    }

    // Waits until the run is reading the actions. Everything a run reads
    // before its report (the start's checks of the schema, the lookups, the
    // person and the project) lies in the pages of the tables but the
    // actions' and their descriptions', a page or so each; once it has read
    // more than all of them and a margin since it opened the database, it
    // is reading the actions. False when it ended first, or did not get
    // there within the bound.
    bool waitUntilReadingTheActions(RemoteProgram& zintu)
    {
        const std::int64_t beforeTheReport =
            std::stoll(one(database, "SELECT sum(pgsize) FROM dbstat WHERE name NOT LIKE 'Action%' AND name NOT LIKE "
                                     "'ActDesc%'")) +
            (2 << 20);
        std::int64_t atOpen = -1;
        const auto until = std::chrono::steady_clock::now() + 2 * willHappenWithin;
        while (zintu.running() && std::chrono::steady_clock::now() < until) {
            const std::int64_t read = bytesRead(zintu.pid());
            if (atOpen < 0 && hasOpen(zintu.pid(), database)) atOpen = read;
            if (atOpen >= 0 && read - atOpen > beforeTheReport) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // What is under the output's name, or beside it as a file in the making.
    std::vector<std::string> outputFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.path().filename().string().rfind("report.pdf", 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }
};

TEST_F(ReportRun, HeldUpByAnotherUserEndsAtItsBoundWithoutAPdf)
{
    struct Row {
        const char* name;
        bool beforeTheStart;  // else in the middle of the report's reads
        const char* said;     // on standard error
        const char* notSaid;  // the other road's words
    };
    const Row table[] = {
        {"before the start", true, "is in use by another user", nullptr},
        {"during the report", false, "another user is using the data directory", "is in use by another user"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        AnotherUsersLock other;
        if (row.beforeTheStart) {
            ASSERT_NO_FATAL_FAILURE(other.hold(database));
        }
        auto zintu = startReport();
        if (!row.beforeTheStart) {
            ASSERT_TRUE(waitUntilReadingTheActions(*zintu)) << "the run was not seen reading its actions";
            ASSERT_NO_FATAL_FAILURE(other.holdOnceReadersLetGo(database));
        }
        // The other user holds on until the run has ended: it ends by itself,
        // not because they let go. A run that waits for an answer is killed
        // once the bound has passed.
        const RemoteProgram::Ending ending = zintu->end(60s);
        other.release();
        EXPECT_TRUE(ending.exited) << "the run did not end: " << ending.errors;
        EXPECT_EQ(1, ending.code) << ending.errors;
        EXPECT_NE(std::string::npos, ending.errors.find(row.said)) << ending.errors;
        if (row.notSaid != nullptr) {
            EXPECT_EQ(std::string::npos, ending.errors.find(row.notSaid)) << ending.errors;
        }
        EXPECT_EQ(std::vector<std::string>{}, outputFiles());
    }
}

}  // namespace
}  // namespace zintu::testing
