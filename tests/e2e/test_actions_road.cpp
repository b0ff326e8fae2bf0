// The Actions page driven as a person drives it: the day moved with F7 and
// the calendar, and an action added, edited, copied, found and deleted with
// the grid's letter keys through the real pickers and the Action manager,
// whose save keeps what another user changed meanwhile.
#include <algorithm>
#include <string>
#include <vector>

#include "office_fixture.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"

namespace zintu::testing {
namespace {

class ActionsRoad : public OfficeTest {
protected:
    // "MM/DD/YYYY" of a "YYYYMMDD" day, as the page's title shows it.
    static std::string shown(const std::string& day) { return pelk::YMDToMDY(day); }

    // Waits until the page's title shows the day.
    bool showsDay(RemoteProgram& zintu, const std::string& day)
    {
        const std::string title = zintu.waitForText(
            "TitleDateWorkedLabel", [&](const std::string& t) { return t.find(shown(day)) != std::string::npos; });
        return title.find(shown(day)) != std::string::npos;
    }

    // Puts the focus on a row of the Actions grid by a click.
    static void focusRow(RemoteProgram& zintu, int row)
    {
        ASSERT_TRUE(zintu.clickCell("ActivityDG", row));
        zintu.waitFor("focus", [](const std::string& a) { return a.rfind("ActivityDG", 0) == 0; });
        const std::string wanted = "row " + std::to_string(row) + " ";
        const std::string grid =
            zintu.waitFor("grid ActivityDG", [&](const std::string& a) { return a.rfind(wanted, 0) == 0; });
        ASSERT_EQ(0u, grid.rfind(wanted, 0)) << grid;
    }

    // Opens the window `name` (waited for); false when it does not come.
    static bool waitForWindowNamed(RemoteProgram& zintu, const std::string& name)
    {
        return RemoteProgram::nameOf(zintu.waitForWindow(name)) == name;
    }

    // In the Action manager: the description memo replaced by `text`, then OK.
    static void describeAndConfirm(RemoteProgram& zintu, const std::string& text)
    {
        ASSERT_TRUE(zintu.click("DescMemo"));
        zintu.waitFor("focus", [](const std::string& a) { return a.rfind("DescMemo", 0) == 0; });
        ASSERT_TRUE(zintu.key("Ctrl+a"));
        ASSERT_TRUE(zintu.type(text));
        zintu.waitForText("DescMemo", [&](const std::string& t) { return t == text; });
        ASSERT_TRUE(zintu.press("OKButton"));
        ASSERT_TRUE(zintu.waitForMainWindow()) << zintu.window() << " " << zintu.boxes();
    }

    // Moves to tomorrow, which holds no action yet, and adds one there with
    // the grid's "a", the project and task picked by Enter; its ActionID.
    std::string addActionTomorrow(RemoteProgram& zintu, const std::string& text)
    {
        const std::string tomorrow = pelk::DateXDaysFromDate(today, 1);
        EXPECT_TRUE(zintu.key("F7"));
        EXPECT_TRUE(showsDay(zintu, tomorrow)) << zintu.text("TitleDateWorkedLabel");
        EXPECT_TRUE(actionsOf(tomorrow).empty());
        focusRow(zintu, 1);
        EXPECT_TRUE(zintu.key("a"));
        EXPECT_TRUE(waitForWindowNamed(zintu, "PickProjForm")) << zintu.window();
        EXPECT_TRUE(zintu.key("Return"));
        const std::string window = zintu.waitFor("window", [](const std::string& a) {
            return a.rfind("PickTaskForm|", 0) == 0 || a.rfind("BoxActionMgrForm|", 0) == 0;
        });
        if (window.rfind("PickTaskForm|", 0) == 0) {
            EXPECT_TRUE(zintu.key("Return"));
        }
        EXPECT_TRUE(waitForWindowNamed(zintu, "BoxActionMgrForm")) << zintu.window();
        describeAndConfirm(zintu, text);
        const std::vector<std::string> actions = actionsOf(tomorrow);
        if (actions.size() != 1u) {
            ADD_FAILURE() << "tomorrow's actions: " << actions.size();
            return "";
        }
        EXPECT_NE(std::string::npos, actions[0].find("|" + text)) << actions[0];
        return actions[0].substr(0, actions[0].find('|'));
    }

    std::vector<std::string> actionsOf(const std::string& day)
    {
        return rows(database, "SELECT ActionID, Description FROM Action WHERE PersonID = '" + user +
                                  "' AND DateWorked = '" + day + "' ORDER BY ActionID");
    }
};

TEST_F(ActionsRoad, AnActionIsAddedEditedCopiedFoundAndDeletedByKeys)
{
    auto zintu = start();
    // Add: "a" on tomorrow's empty grid, the project picked by Enter, the task picked by Enter.
    const std::string tomorrow = pelk::DateXDaysFromDate(today, 1);
    const std::string first = addActionTomorrow(*zintu, "FIRST ROAD");
    ASSERT_FALSE(first.empty());
    std::vector<std::string> actions;

    // Edit: Enter on its row. Another user bills the action while the
    // dialog is open; the save of the person's change keeps that mark.
    focusRow(*zintu, 1);
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(waitForWindowNamed(*zintu, "BoxActionMgrForm")) << zintu->window();
    writeAsAnotherUser(database, "UPDATE Action SET Invoice = '9001' WHERE ActionID = '" + first + "'");
    describeAndConfirm(*zintu, "EDITED ROAD");
    actions = actionsOf(tomorrow);
    ASSERT_EQ(1u, actions.size());
    EXPECT_EQ(first + "|EDITED ROAD", actions[0]);
    EXPECT_EQ("9001", one(database, "SELECT Invoice FROM Action WHERE ActionID = '" + first + "'"));

    // Copy: "c" on its row; the copy is confirmed with its own text.
    focusRow(*zintu, 1);
    ASSERT_TRUE(zintu->key("c"));
    ASSERT_TRUE(waitForWindowNamed(*zintu, "BoxActionMgrForm")) << zintu->window();
    describeAndConfirm(*zintu, "COPIED ROAD");
    actions = actionsOf(tomorrow);
    ASSERT_EQ(2u, actions.size());
    EXPECT_EQ(first + "|EDITED ROAD", actions[0]);
    EXPECT_NE(std::string::npos, actions[1].find("|COPIED ROAD")) << actions[1];

    // Find: "f", then the second row of the day picked with Down and Enter.
    focusRow(*zintu, 1);
    ASSERT_TRUE(zintu->key("f"));
    ASSERT_TRUE(waitForWindowNamed(*zintu, "PickActionForm")) << zintu->window();
    const std::string second = actions[1].substr(0, actions[1].find('|'));
    // Down leaves the search edit for the grid, a second Down moves to the
    // day's second action.
    ASSERT_TRUE(zintu->key("Down"));
    const std::string grid = zintu->waitFor(
        "focus", [](const std::string& a) { return a.find("View|") != std::string::npos; }, willHappenWithin);
    if (grid.find("View|") != std::string::npos) {
        const std::string gridName = grid.substr(0, grid.find("View|")) + "DG";
        if (zintu->gridRow(gridName) == 1) {
            ASSERT_TRUE(zintu->key("Down"));
        }
        zintu->waitFor("grid " + gridName, [](const std::string& a) { return a.rfind("row 2 ", 0) == 0; },
                       willHappenWithin);
    }
    ASSERT_TRUE(zintu->key("Return"));
    const std::string found = zintu->waitFor(
        "window", [](const std::string& a) { return a.rfind("MainForm|", 0) == 0; }, willHappenWithin);
    if (found.rfind("MainForm|", 0) == 0) {
        EXPECT_EQ(second, zintu->cell("ActivityDG", zintu->gridRow("ActivityDG"), 5)) << "the found action is current";
    } else {
        // The rest of the road goes on with the picker closed by its OK.
        ADD_FAILURE() << "Down and Enter in the search edit picked nothing: " << found;
        ASSERT_TRUE(zintu->press("OKButton"));
        ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
    }
    EXPECT_EQ("0", zintu->boxes());

    // Delete: "d" on the top row (a find scrolls the found action to the
    // top), the question answered Yes by Enter.
    const int top = zintu->gridTop("ActivityDG");
    focusRow(*zintu, top);
    const std::string firstRowAction = zintu->cell("ActivityDG", top, 5);
    ASSERT_TRUE(zintu->key("d"));
    const std::string question = zintu->waitForBox();
    EXPECT_NE(std::string::npos, question.find("Delete Action?")) << question;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(zintu->waitForMainWindow());
    actions = actionsOf(tomorrow);
    ASSERT_EQ(1u, actions.size());
    EXPECT_EQ(std::string::npos, actions[0].find(firstRowAction)) << "the row's action is gone";

    // A "d" answered No by Escape keeps it.
    focusRow(*zintu, std::max(1, zintu->gridTop("ActivityDG")));
    ASSERT_TRUE(zintu->key("d"));
    zintu->waitForBox();
    ASSERT_TRUE(zintu->key("Escape"));
    ASSERT_TRUE(zintu->waitForMainWindow());
    EXPECT_EQ(1u, actionsOf(tomorrow).size());

    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// Another user bills the action while its manager is open, and the person
// types a new stop time: OK refuses it, the box says why, and the dialog
// shows the row as stored, invoice mark included; OK then keeps that row.
TEST_F(ActionsRoad, NewTimesAfterAnotherUserBilledTheActionAreRefused)
{
    auto zintu = start();
    const std::string id = addActionTomorrow(*zintu, "BILLED ROAD");
    ASSERT_FALSE(id.empty());
    const std::string hours = "SELECT StartTime, StopTime, TotalHours, HoursBilled, Invoice FROM Action "
                              "WHERE ActionID = '" + id + "'";
    const std::string before = one(database, hours);
    const std::string stop = one(database, "SELECT StopTime FROM Action WHERE ActionID = '" + id + "'");

    focusRow(*zintu, 1);
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(waitForWindowNamed(*zintu, "BoxActionMgrForm")) << zintu->window();
    writeAsAnotherUser(database, "UPDATE Action SET Invoice = '9001' WHERE ActionID = '" + id + "'");
    ASSERT_TRUE(zintu->click("ActionStopTimeEdit"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActionStopTimeEdit", 0) == 0; });
    ASSERT_TRUE(zintu->key("Home"));
    ASSERT_TRUE(zintu->type("2330"));
    ASSERT_EQ("23:30", zintu->waitForText("ActionStopTimeEdit", [](const std::string& t) { return t == "23:30"; }));
    ASSERT_TRUE(zintu->press("OKButton"));
    const std::string box = zintu->waitForBox();
    EXPECT_NE(std::string::npos,
              box.find("Another user changed this action since you opened it. Nothing was stored."))
        << box;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(waitForWindowNamed(*zintu, "BoxActionMgrForm")) << zintu->window();
    EXPECT_EQ(stop.substr(0, 2) + ":" + stop.substr(2), zintu->text("ActionStopTimeEdit"));
    EXPECT_EQ("9001", zintu->text("ActionInvoiceEdit"));
    EXPECT_EQ(before.substr(0, before.rfind('|') + 1) + "9001", one(database, hours));

    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ(before.substr(0, before.rfind('|') + 1) + "9001", one(database, hours));
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

TEST_F(ActionsRoad, F7MovesTheDayForwardAndBack)
{
    auto zintu = start();
    ASSERT_TRUE(showsDay(*zintu, today));
    ASSERT_TRUE(zintu->key("F7"));
    EXPECT_TRUE(showsDay(*zintu, pelk::DateXDaysFromDate(today, 1)));
    ASSERT_TRUE(zintu->key("Shift+F7"));
    ASSERT_TRUE(zintu->key("Shift+F7"));
    EXPECT_TRUE(showsDay(*zintu, pelk::DateXDaysFromDate(today, -1)));
    // The day's actions are the grid's rows: its first row is one of them.
    const std::vector<std::string> yesterday =
        rows(database, "SELECT ActionID FROM Action WHERE PersonID = '" + user + "' AND DateWorked = '" +
                           pelk::DateXDaysFromDate(today, -1) + "' ORDER BY StartTime, ProjID, TaskID, ActionID");
    if (!yesterday.empty()) {
        EXPECT_EQ(yesterday.front(), zintu->cell("ActivityDG", 1, 5));
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// A day that another user's lock keeps from being read asks, once the read
// has waited its moment, whether to wait for them; no box shows SQLite's
// words. No leaves today shown with its rows and says that nothing was read;
// the next F7 asks again, and Yes once the other user is done moves on.
TEST_F(ActionsRoad, ADayThatMeetsALockLeavesTodayShownAndTheNextF7Moves)
{
    auto zintu = start();
    ASSERT_TRUE(showsDay(*zintu, today));
    const std::string title = zintu->text("TitleDateWorkedLabel");
    const std::string grid = zintu->ask("grid ActivityDG");
    const std::string firstRow = zintu->cell("ActivityDG", 1, 5);

    AnotherUsersLock other;
    ASSERT_NO_FATAL_FAILURE(other.hold(database));
    ASSERT_TRUE(zintu->key("F7"));
    std::string box = zintu->waitForBox();
    EXPECT_NE(std::string::npos, box.find("Another user is writing to the data directory.")) << box;
    EXPECT_NE(std::string::npos, box.find("Wait for them to finish?")) << box;
    EXPECT_EQ(std::string::npos, box.find("locked")) << box;
    ASSERT_TRUE(zintu->key("n"));
    box = zintu->waitFor("boxes", [](const std::string& a) { return a.find("Nothing was read") != std::string::npos; });
    EXPECT_NE(std::string::npos, box.find("Nothing was read: another user is writing to the data directory, and "
                                          "you chose not to wait."))
        << box;
    EXPECT_EQ(std::string::npos, box.find("locked")) << box;
    zintu->waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ(title, zintu->text("TitleDateWorkedLabel"));
    EXPECT_EQ(grid, zintu->ask("grid ActivityDG"));
    EXPECT_EQ(firstRow, zintu->cell("ActivityDG", 1, 5));

    ASSERT_TRUE(zintu->key("F7"));
    box = zintu->waitForBox();
    EXPECT_NE(std::string::npos, box.find("Wait for them to finish?")) << box;
    other.release();
    ASSERT_TRUE(zintu->key("y"));
    EXPECT_TRUE(showsDay(*zintu, pelk::DateXDaysFromDate(today, 1)));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// The grid's "a" opens the project picker, which reads its page of projects:
// held up by another user's lock it asks whether to wait; No opens nothing
// and, the read being the Add's, says that nothing was stored and that Add
// tries again; Yes once the other user is done opens it.
TEST_F(ActionsRoad, AProjectPickerThatMeetsALockAsksAndYesOpensIt)
{
    auto zintu = start();
    focusRow(*zintu, 1);
    AnotherUsersLock other;
    ASSERT_NO_FATAL_FAILURE(other.hold(database));
    ASSERT_TRUE(zintu->key("a"));
    std::string box = zintu->waitForBox();
    EXPECT_NE(std::string::npos, box.find("Wait for them to finish?")) << box;
    EXPECT_EQ(std::string::npos, box.find("locked")) << box;
    ASSERT_TRUE(zintu->key("n"));
    box = zintu->waitFor("boxes", [](const std::string& a) { return a.find("Nothing was stored") != std::string::npos; });
    EXPECT_NE(std::string::npos, box.find("Nothing was stored")) << box;
    EXPECT_NE(std::string::npos, box.find("Add tries again.")) << box;
    zintu->waitFor("window", [](const std::string& a) { return a.find("|QMessageBox") != std::string::npos; });
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();

    focusRow(*zintu, 1);
    ASSERT_TRUE(zintu->key("a"));
    box = zintu->waitForBox();
    EXPECT_NE(std::string::npos, box.find("Wait for them to finish?")) << box;
    other.release();
    ASSERT_TRUE(zintu->key("y"));
    EXPECT_TRUE(waitForWindowNamed(*zintu, "PickProjForm")) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ(one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1"),
              zintu->cell("ProjViaSortDG", 1, 0));
    ASSERT_TRUE(zintu->key("Escape"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ("0", zintu->boxes());
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

// The calendar's date, "Month D, YYYY" in its caption, as "YYYYMMDD".
std::string captionDay(const std::string& window)
{
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    const std::string title = window.substr(window.find('|') + 1);
    for (int m = 0; m < 12; ++m) {
        const std::string name = std::string(months[m]) + " ";
        if (title.rfind(name, 0) != 0) continue;
        const int day = std::stoi(title.substr(name.size()));
        const int year = std::stoi(title.substr(title.find(", ") + 2));
        char text[9];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, m + 1, day);
        return text;
    }
    return {};
}

// The ways out of the calendar: OK, Enter, a double click on a day, Cancel
// and Escape. Each opens it with Ctrl+F7 and moves to the next month first.
TEST_F(ActionsRoad, TheCalendarPicksTheDayByOkEnterAndDoubleClickAndCancelKeepsIt)
{
    auto zintu = start();
    std::string day = today;
    struct Way {
        const char* name;
        bool accepts;
    };
    for (const Way way : {Way{"OK", true}, Way{"Enter", true}, Way{"double click", true}, Way{"Cancel", false},
                          Way{"Escape", false}}) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(zintu->key("Ctrl+F7"));
        ASSERT_TRUE(waitForWindowNamed(*zintu, "PelkCalForm")) << zintu->window();
        EXPECT_EQ(day, captionDay(zintu->window())) << "it opens on the day shown";
        ASSERT_TRUE(zintu->click("NextMonthSB"));
        std::string chosen = captionDay(zintu->waitFor(
            "window", [&](const std::string& a) { return a.rfind("PelkCalForm|", 0) == 0 && captionDay(a) != day; }));
        ASSERT_NE(day, chosen);
        const std::string way_ = way.name;
        if (way_ == "OK") {
            ASSERT_TRUE(zintu->click("OKButton"));
        } else if (way_ == "Enter") {
            // The date edit has the focus when the calendar opens.
            ASSERT_TRUE(zintu->click("DateEdit"));
            zintu->waitFor("focus", [](const std::string& a) { return a.rfind("DateEdit", 0) == 0; });
            ASSERT_TRUE(zintu->key("Return"));
        } else if (way_ == "double click") {
            // A day of the month's third row: always a day of the month.
            const std::string cell = "CalDG 172 74";
            ASSERT_EQ("ok", zintu->ask("click " + cell));
            chosen = captionDay(zintu->waitFor("window", [&](const std::string& a) {
                return a.rfind("PelkCalForm|", 0) == 0 && captionDay(a) != chosen;
            }));
            ASSERT_EQ("ok", zintu->ask("dblclick " + cell));
        } else if (way_ == "Cancel") {
            ASSERT_TRUE(zintu->click("CancelButton"));
        } else {
            ASSERT_TRUE(zintu->key("Escape"));
        }
        ASSERT_TRUE(zintu->waitForMainWindow()) << "the calendar closes: " << zintu->window();
        const std::string wanted = way.accepts ? chosen : day;
        const std::string title = zintu->waitForText(
            "TitleDateWorkedLabel", [&](const std::string& t) { return t.find(shown(wanted)) != std::string::npos; },
            willHappenWithin);
        EXPECT_NE(std::string::npos, title.find(shown(wanted))) << title << " wanted " << shown(wanted);
        // The next way starts from the day shown, whatever this one did.
        const std::string mdy = title.substr(title.size() >= 10 ? title.size() - 10 : 0);
        day = mdy.substr(6, 4) + mdy.substr(0, 2) + mdy.substr(3, 2);
    }
    ASSERT_EQ("ok", zintu->ask("close"));
    EXPECT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
