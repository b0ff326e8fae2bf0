// The maintenance program's Select Path on a real X server under a window
// manager (with_x_server.sh), driven by the mouse and the keyboard as a
// person would: a directory longer than the programs open is refused in
// Qt's own error box (its text is pinned by the window's own test), nothing
// is made there, and Create still makes its tables in the data directory
// the program was started with.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "command_output.h"
#include "dravel/operations/password.h"
#include "platform/table/table.h"
#include "support/remote_program.h"

namespace zintu {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing::commandOutput;
using testing::RemoteProgram;

constexpr const char* kPassword = "ABCDEFGH";

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The program's visible windows of that title (a pattern), newest last.
std::string windowsOf(pid_t pid, const std::string& title)
{
    return trimmed(
        commandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" + title +
                                 "' 2>/dev/null"));
}

// The X window of the program's visible window of that title, once shown
// and active; empty when none is within the bound.
std::string activeWindowOf(pid_t pid, const std::string& title)
{
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until) {
        std::string id = windowsOf(pid, "^" + title + "$");
        if (const auto end = id.find('\n'); end != std::string::npos) id.erase(end);
        if (!id.empty()) {
            commandOutput("xdotool windowactivate --sync " + id + " 2>&1");
            if (trimmed(commandOutput("xdotool getactivewindow 2>/dev/null")) == id) return id;
        }
        std::this_thread::sleep_for(50ms);
    }
    return {};
}

void keys(const std::string& sequence) { commandOutput("xdotool key --clearmodifiers --delay 60 " + sequence); }

class DravelSelectPathOnXServer : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("dravel-x11-path-" + std::to_string(::getpid()));
    fs::path office = root / "office";
    fs::path settings = root / "settings";
    fs::path errors = root / "errors.txt";

    void SetUp() override
    {
        ASSERT_TRUE(testing::onOwnXServer());
        fs::remove_all(root);
        fs::create_directories(office);
        ASSERT_TRUE(dravel::MaintenancePassword((settings / "Pelk" / "Zintu.ini").string()).set(kPassword));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

TEST_F(DravelSelectPathOnXServer, ADirectoryLongerThanOneHundredCharactersIsRefusedAndCreateStaysWhereItWas)
{
    const std::string prefix = root.string() + "/long-";
    ASSERT_LT(prefix.size(), 90u) << "the temp folder (TMPDIR) is too long for this test: " << root;
    const fs::path longer = prefix + std::string(101 - prefix.size(), 'x');
    fs::create_directories(longer);

    // The picker opens on the program's current directory: the long one is
    // listed there beside the office.
    RemoteProgram dravel(DRAVEL_EXECUTABLE, {"SHARE=" + office.string() + "/"}, settings.string(),
                         {{{"ZINTU_REMOTE_CONTROL", std::nullopt}}, errors.string(), root.string()});
    // The splash goes once the tables are read: the main window is then the
    // program's one window.
    const auto until = std::chrono::steady_clock::now() + 60s;
    std::string shown;
    while (std::chrono::steady_clock::now() < until) {
        shown = windowsOf(dravel.pid(), ".");
        if (!shown.empty() && shown.find('\n') == std::string::npos &&
            trimmed(commandOutput("xdotool getwindowname " + shown)) == "Table Recovery Program")
            break;
        std::this_thread::sleep_for(50ms);
    }
    const std::string main = activeWindowOf(dravel.pid(), "Table Recovery Program");
    ASSERT_EQ(shown, main) << "the main window never stood alone";

    // The folder speed button stands at the panel's top left, under the menu.
    commandOutput("xdotool mousemove --window " + main + " 16 40 click 1");
    const std::string picker = activeWindowOf(dravel.pid(), "Pick Directory");
    ASSERT_FALSE(picker.empty()) << "the picker did not open";
    // From the drive list to the directories; "l" finds the long one, Enter
    // opens it, Tab goes on to OK and Space presses it.
    keys("Tab l Return Tab space");

    const std::string box = activeWindowOf(dravel.pid(), "Error");
    ASSERT_FALSE(box.empty()) << "no box; the program's windows: "
                              << commandOutput("xdotool search --onlyvisible --pid " + std::to_string(dravel.pid()) +
                                               " --name . getwindowname %@ 2>&1");
    keys("Return");
    ASSERT_FALSE(activeWindowOf(dravel.pid(), "Table Recovery Program").empty());

    // Every table selected by the speed button under the folder, Create,
    // Yes, the password, and the end box.
    commandOutput("xdotool mousemove --window " + main + " 16 68 click 1");
    keys("alt+a");
    ASSERT_FALSE(activeWindowOf(dravel.pid(), "Confirm").empty()) << "no confirmation";
    keys("Return");
    ASSERT_FALSE(activeWindowOf(dravel.pid(), "Enter Password").empty()) << "no password dialog";
    commandOutput(std::string("xdotool type --delay 60 ") + kPassword);
    keys("Return");
    const std::string done = activeWindowOf(dravel.pid(), "Information");
    ASSERT_FALSE(done.empty()) << "no end box";
    keys("Return");
    ASSERT_FALSE(activeWindowOf(dravel.pid(), "Table Recovery Program").empty());
    keys("alt+c");

    const RemoteProgram::Ending ending = dravel.end();
    EXPECT_TRUE(ending.exited) << ending.errors;
    EXPECT_EQ(0, ending.code) << ending.errors;
    EXPECT_TRUE(fs::is_empty(longer)) << "nothing is made in the refused directory";
    platform::Database made(office.string() + "/", platform::Database::OpenMode::Existing);
    EXPECT_TRUE(made.tablePresent(schema::TableId::Person));
}

}  // namespace
}  // namespace zintu
