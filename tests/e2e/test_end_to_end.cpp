// The real program, started on a generated data directory under the
// offscreen platform and driven through its remote control: it adds an
// action through the Actions page (project picker, task picker, Action
// manager), and the action is found in the table.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pelk/datetime.h"
#include "platform/table.h"
#include "tools/office_generator.h"

namespace zintu {
namespace {

using namespace std::chrono_literals;

// The program as a child process, its standard input and output piped.
class Program {
public:
    Program(const std::vector<std::string>& arguments, const std::string& settingsHome)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("ZINTU_REMOTE_CONTROL", "1", 1);
            ::setenv("XDG_CONFIG_HOME", settingsHome.c_str(), 1);
            std::vector<char*> argv;
            std::string program = ZINTU_EXECUTABLE;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& argument : copies) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    ~Program()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(in_);
        ::close(out_);
    }

    // One command and its answer; "" when none came within the time.
    std::string ask(const std::string& command, std::chrono::milliseconds within = 20s)
    {
        const std::string line = command + "\n";
        if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string answer = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return answer;
            }
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, 100) > 0) {
                char chunk[512];
                const ssize_t got = ::read(out_, chunk, sizeof chunk);
                if (got <= 0) return {};
                buffer_.append(chunk, static_cast<std::size_t>(got));
            }
        }
        return {};
    }

    // Asks "state" until the answer starts with `prefix`; the last answer.
    std::string waitForState(const std::string& prefix, std::chrono::seconds within = 60s)
    {
        const auto until = std::chrono::steady_clock::now() + within;
        std::string state;
        while (std::chrono::steady_clock::now() < until) {
            state = ask("state");
            if (state.rfind(prefix, 0) == 0) return state;
            std::this_thread::sleep_for(50ms);
        }
        return state;
    }

    // Asks "state" until the answer differs from `previous`.
    std::string waitForChange(const std::string& previous, std::chrono::seconds within = 60s)
    {
        const auto until = std::chrono::steady_clock::now() + within;
        std::string state = previous;
        while (std::chrono::steady_clock::now() < until) {
            state = ask("state");
            if (state != previous) return state;
            std::this_thread::sleep_for(50ms);
        }
        return state;
    }

    // The exit code once the program ends; -1 when it does not within the time.
    int exitCode(std::chrono::seconds within = 30s)
    {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

std::vector<std::string> rows(const std::string& database, const std::string& query)
{
    std::vector<std::string> result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (c) row += '|';
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row += text ? text : "";
            }
            result.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return result;
}

class EndToEnd : public ::testing::Test {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("zintu-e2e-" + std::to_string(::getpid()));
    std::string data = (root / "data").string() + "/";
    std::string settings = (root / "settings").string();
    std::string today = pelk::DateStringYYYYMMDD();

    EndToEnd()
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(settings);
        platform::Database database(data, platform::Database::OpenMode::Create);
        tools::OfficeSize size;
        size.persons = 3;
        size.years = 1;
        size.lastYear = std::stoi(today.substr(0, 4));
        size.lastDate = today;
        size.actions = 2000;
        tools::generateOffice(database, size);
    }
    ~EndToEnd() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

TEST_F(EndToEnd, AnActionAddedOnTheActionsPageIsInTheTable)
{
    const std::string database = data + "zintu.db";
    const std::string user = rows(database, "SELECT PersonID FROM Person ORDER BY PersonID LIMIT 1").at(0);
    const std::string mine = "SELECT ActionID FROM Action WHERE PersonID = '" + user + "' AND DateWorked = '" +
                             today + "' ORDER BY ActionID";
    const std::vector<std::string> before = rows(database, mine);

    Program zintu({"SHARE=" + data, "USER=" + user}, settings);
    ASSERT_EQ("shown 1 modal -", zintu.waitForState("shown 1"));

    ASSERT_EQ("ok", zintu.ask("press AddSB"));
    // The project picker, the task picker when the project has more than
    // one task, then the Action manager on the new action.
    bool managerMissing = false;
    std::string dialogs;  // what showed, for the failure messages
    std::string state = zintu.waitForChange("shown 1 modal -");
    for (int dialog = 0; dialog < 4 && state != "shown 1 modal -"; ++dialog) {
        dialogs += state + "; ";
        if (state.find("|Information") != std::string::npos) {
            // A box instead of a dialog: the Action manager is not part of
            // this build.
            managerMissing = true;
            ASSERT_EQ("ok", zintu.ask("key Return"));
        } else {
            ASSERT_EQ("ok", zintu.ask("press OKButton")) << dialogs;
        }
        state = zintu.waitForChange(state);
        // The next dialog may take a moment to open.
        if (state == "shown 1 modal -") {
            std::this_thread::sleep_for(1s);
            state = zintu.ask("state");
        }
    }
    ASSERT_EQ("shown 1 modal -", zintu.waitForState("shown 1 modal -", 30s));
    ASSERT_EQ("ok", zintu.ask("close"));
    EXPECT_EQ(0, zintu.exitCode());

    const std::vector<std::string> after = rows(database, mine);
    if (managerMissing) {
        EXPECT_EQ(before, after) << "a cancelled new action is erased again";
        GTEST_SKIP() << "the Action manager is not in this build: its box came instead, and the new action was "
                        "erased as a cancel erases it";
    }
    ASSERT_EQ(before.size() + 1, after.size()) << dialogs;
    std::string added;
    for (const std::string& id : after)
        if (std::find(before.begin(), before.end(), id) == before.end()) added = id;
    EXPECT_EQ(16u, added.size());
    EXPECT_EQ(today, added.substr(0, 8)) << "the stamp of its creation";
}

}  // namespace
}  // namespace zintu
