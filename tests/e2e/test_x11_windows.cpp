// The program on a real X server under a window manager (each run of this
// test gets an Xvfb and openbox of its own, see with_x_server.sh): the
// window's place over several starts, F4, the end by File > Exit with the
// help window open, Escape on the help window wherever it was opened from,
// and pickers that open on entering an empty field.
// Where the window manager is part of the road, the input is real X input
// (xdotool).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "office_fixture.h"
#include "settled_frame.h"

namespace zintu::testing {
namespace {

using Rect = ScreenRect;

class OnXServer : public OfficeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(onOwnXServer());
    }

    // The X window of the program's main window ("Zintu: " and the user).
    static std::string mainWindowId(RemoteProgram& zintu)
    {
        std::string id = commandOutput("xdotool search --onlyvisible --pid " + std::to_string(zintu.pid()) +
                                       " --name '^Zintu: ' 2>/dev/null | head -n1");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        return id;
    }

    // The help window is up; Escape closes it and the main window has the
    // keyboard again.
    static void expectEscapeClosesHelp(RemoteProgram& zintu)
    {
        ASSERT_EQ("HelpWindow", RemoteProgram::nameOf(zintu.waitForWindow("HelpWindow")));
        commandOutput("xdotool key --clearmodifiers Escape");
        ASSERT_TRUE(zintu.waitForMainWindow()) << "the help window is gone: " << zintu.window();
        EXPECT_EQ(std::string::npos, zintu.ask("windows").find("HelpWindow")) << zintu.ask("windows");
    }

    // A window's frame (the main window's by default) once the window
    // manager is done with it and it is `wanted`.
    static Rect settledFrame(
        RemoteProgram& zintu, const std::string& name = "MainForm",
        const std::function<bool(const Rect&)>& wanted = [](const Rect&) { return true; })
    {
        Rect last;
        const std::optional<Rect> frame = testing::settledFrame(
            [&] {
                return FrameReading{parseRect(zintu.ask("frame " + name)), parseRect(zintu.ask("geometry " + name))};
            },
            [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }, wanted, &last);
        EXPECT_TRUE(frame.has_value()) << name << " did not settle; its last frame " << last;
        return frame.value_or(last);
    }

    std::string settingsText()
    {
        std::ifstream in(settings + "/Pelk/Zintu.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(OnXServer, FileExitWithTheHelpWindowOpenEndsTheProgramAndWritesTheLayouts)
{
    auto zintu = start();
    ASSERT_TRUE(zintu->key("F1"));
    ASSERT_EQ("HelpWindow", RemoteProgram::nameOf(zintu->waitForWindow("HelpWindow")));

    // Back to the main window and File > Exit, by real X input.
    const std::string id = mainWindowId(*zintu);
    ASSERT_FALSE(id.empty());
    commandOutput("xdotool windowactivate --sync " + id + " 2>&1");
    ASSERT_EQ("MainForm", RemoteProgram::nameOf(zintu->waitForWindow("MainForm")));
    commandOutput("xdotool key --clearmodifiers alt+f");
    zintu->waitFor("window", [](const std::string& a) { return a.find("|QMenu") != std::string::npos; });
    commandOutput("xdotool key --clearmodifiers x");
    EXPECT_EQ(0, zintu->exitCode()) << "the program ends: " << zintu->ask("windows");

    const std::string written = settingsText();
    EXPECT_NE(std::string::npos, written.find("MainForm")) << written;
    EXPECT_NE(std::string::npos, written.find("ActivityDG")) << written;
}

TEST_F(OnXServer, EscapeClosesTheHelpWindow)
{
    auto zintu = start();
    ASSERT_TRUE(zintu->key("F1"));
    ASSERT_NO_FATAL_FAILURE(expectEscapeClosesHelp(*zintu));
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// F1 in the Add Action picker, a modal dialog, opens the help over it;
// Escape closes the help and leaves the picker, whose own Escape follows.
TEST_F(OnXServer, EscapeClosesTheHelpWindowOverAPicker)
{
    auto zintu = start();
    ASSERT_TRUE(zintu->clickCell("ActivityDG", 1));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActivityDG", 0) == 0; });
    ASSERT_TRUE(zintu->key("a"));
    ASSERT_EQ("PickProjForm", RemoteProgram::nameOf(zintu->waitForWindow("PickProjForm"))) << zintu->boxes();
    commandOutput("xdotool key --clearmodifiers F1");
    ASSERT_EQ("HelpWindow", RemoteProgram::nameOf(zintu->waitForWindow("HelpWindow")));
    commandOutput("xdotool key --clearmodifiers Escape");
    ASSERT_EQ("PickProjForm", RemoteProgram::nameOf(zintu->waitForWindow("PickProjForm")))
        << "the help window is gone: " << zintu->ask("windows");
    EXPECT_EQ(std::string::npos, zintu->ask("windows").find("HelpWindow")) << zintu->ask("windows");
    commandOutput("xdotool key --clearmodifiers Escape");
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// Opened from the Help menu, by keys and by the mouse, the help window
// has the keyboard once the menu has closed: Escape closes it.
TEST_F(OnXServer, EscapeClosesTheHelpWindowOpenedFromTheMenu)
{
    auto zintu = start();
    for (const char* item : {"c", "t"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(zintu->waitForMainWindow());
        commandOutput("xdotool key --clearmodifiers alt+h");
        zintu->waitFor("window", [](const std::string& a) { return a.find("|QMenu") != std::string::npos; });
        commandOutput(std::string("xdotool key --clearmodifiers ") + item);
        ASSERT_NO_FATAL_FAILURE(expectEscapeClosesHelp(*zintu));
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

TEST_F(OnXServer, ThreeStartsInARowKeepTheMainWindowWhereItWas)
{
    Rect where;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        auto zintu = start();
        const Rect frame = settledFrame(*zintu);
        if (run == 1) {
            // Somewhere of the person's own choosing, moved by the window
            // manager as a drag would.
            const std::string id = mainWindowId(*zintu);
            ASSERT_FALSE(id.empty());
            commandOutput("xdotool windowmove --sync " + id + " 180 140 2>&1");
            where = settledFrame(*zintu, "MainForm", [&](const Rect& now) { return now.x != frame.x; });
        } else {
            EXPECT_EQ(where, frame) << "the frame is where the last run left it";
        }
        exitByMenu(*zintu);
    }
}

TEST_F(OnXServer, F4KeepsTheTitleBarOnTheScreen)
{
    auto zintu = start();
    const Rect screen = parseRect(zintu->ask("screen"));
    const std::string id = mainWindowId(*zintu);
    ASSERT_FALSE(id.empty());
    commandOutput("xdotool windowmove --sync " + id + " 400 300 2>&1");
    const Rect moved = settledFrame(*zintu, "MainForm", [](const Rect& now) { return now.x >= 390; });
    ASSERT_GE(moved.x, 390);
    ASSERT_TRUE(zintu->key("F4"));
    const Rect reset = settledFrame(*zintu, "MainForm", [&](const Rect& now) { return !(now == moved); });
    EXPECT_FALSE(reset == moved) << "F4 puts the window back at its designed place";
    EXPECT_GE(reset.x, screen.x) << reset;
    EXPECT_GE(reset.y, screen.y) << "the title bar stays on the screen: " << reset;
    EXPECT_LE(reset.y + 20, screen.y + screen.h) << reset;
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// The calendar and a manager opened again in one run open where they were,
// by the frames the window manager gives them.
TEST_F(OnXServer, DialogsOpenAgainWhereTheyWere)
{
    auto zintu = start();
    struct Dialog {
        const char* name;
        std::function<void()> open;
    };
    const auto focusActions = [&] {
        ASSERT_TRUE(zintu->clickCell("ActivityDG", 1));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActivityDG", 0) == 0; });
    };
    const std::vector<Dialog> dialogs = {
        {"PelkCalForm", [&] { focusActions(); zintu->key("Ctrl+F7"); }},
        {"BoxActionMgrForm", [&] { focusActions(); zintu->key("Return"); }},
    };
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        std::vector<Rect> frames;
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE("opening " + std::to_string(opening));
            dialog.open();
            ASSERT_EQ(dialog.name, RemoteProgram::nameOf(zintu->waitForWindow(dialog.name)));
            frames.push_back(settledFrame(*zintu, dialog.name));
            ASSERT_TRUE(zintu->key("Escape"));
            ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
        }
        EXPECT_EQ(frames[0], frames[1]);
        EXPECT_EQ(frames[0], frames[2]);
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// The Action manager opened only through Add, in one run after another:
// its frame comes back where it was, however it got there in the first run.
TEST_F(OnXServer, AManagerOpenedOnlyThroughAddComesBackWhereItWasNextRun)
{
    std::vector<Rect> frames;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        auto zintu = start();
        ASSERT_TRUE(zintu->clickCell("ActivityDG", 1));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActivityDG", 0) == 0; });
        ASSERT_TRUE(zintu->key("a"));
        ASSERT_EQ("PickProjForm", RemoteProgram::nameOf(zintu->waitForWindow("PickProjForm")));
        ASSERT_TRUE(zintu->key("Return"));
        const std::string window = zintu->waitFor("window", [](const std::string& a) {
            return a.rfind("PickTaskForm|", 0) == 0 || a.rfind("BoxActionMgrForm|", 0) == 0;
        });
        if (window.rfind("PickTaskForm|", 0) == 0) {
            ASSERT_TRUE(zintu->key("Return"));
        }
        ASSERT_EQ("BoxActionMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxActionMgrForm")));
        frames.push_back(settledFrame(*zintu, "BoxActionMgrForm"));
        ASSERT_TRUE(zintu->key("Escape"));
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
        exitByMenu(*zintu);
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(frames[0], frames[2]);
    EXPECT_NE(std::string::npos, settingsText().find("BoxActionMgrForm")) << settingsText();
}

// After the Cancel of a picker that opened on entering an empty field, the
// field's window comes back and the picker does not: the window manager's
// return of the focus is no new entering.
void expectPickerStaysClosed(RemoteProgram& zintu, const std::string& manager, const std::string& picker)
{
    ASSERT_EQ(picker, RemoteProgram::nameOf(zintu.waitForWindow(picker))) << "the picker opens on entering";
    ASSERT_TRUE(zintu.key("Escape"));
    ASSERT_EQ(manager, RemoteProgram::nameOf(zintu.waitForWindow(manager)));
    // Long enough for the window manager to have activated the manager again.
    const std::string back = zintu.waitFor(
        "window", [&](const std::string& a) { return a.rfind(picker + "|", 0) == 0; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(manager, RemoteProgram::nameOf(back)) << "the picker came back after its Cancel";
    if (RemoteProgram::nameOf(back) == picker) zintu.key("Escape");
}

TEST_F(OnXServer, APickerOpenedOnEnteringAnEmptyFieldDoesNotComeBackAfterCancel)
{
    auto zintu = start();
    {
        SCOPED_TRACE("a new action in the Activities manager");
        ASSERT_TRUE(zintu->clickCell("ActivityDG", 1));
        zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActivityDG", 0) == 0; });
        ASSERT_TRUE(zintu->key("f"));
        ASSERT_EQ("PickActionForm", RemoteProgram::nameOf(zintu->waitForWindow("PickActionForm")));
        ASSERT_TRUE(zintu->press("AddButton"));
        expectPickerStaysClosed(*zintu, "BoxActMgrForm", "PickProjForm");
        // The manager's Cancel closes the picker whose Add opened it too.
        ASSERT_TRUE(zintu->press("CancelButton"));
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
    }
    {
        SCOPED_TRACE("the project person manager's person");
        ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
        ASSERT_TRUE(zintu->clickTab("NBTS", "Persons on Project"));
        zintu->waitFor("text NBTS", [](const std::string& a) { return a == "text Persons on Project"; });
        ASSERT_TRUE(zintu->press("ProjPersDGAddSB"));
        expectPickerStaysClosed(*zintu, "BoxProjPersMgrForm", "PickPersonForm");
        ASSERT_TRUE(zintu->press("CancelButton"));
        ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
        ASSERT_TRUE(zintu->press("CancelButton"));
        ASSERT_TRUE(zintu->waitForMainWindow());
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
