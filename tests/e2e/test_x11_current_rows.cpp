// The Actions page's current row in the real program on an X server, driven
// by key: F7 to a day with fewer actions than the row the cursor stood on,
// to a day with none and on to one with some, and D on the day's last
// action. The current row is always one of the day's actions, the label
// names it, and E and D act on it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "office_fixture.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"

namespace zintu::testing {
namespace {

class CurrentRowsOnXServer : public OfficeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(onOwnXServer());
    }

    // The day `offset` days after today: the office holds no action there
    // but those a test writes.
    std::string dayAfter(int offset) const { return pelk::DateXDaysFromDate(today, offset); }

    // Writes actions of the user on a day after today, one an hour from the
    // given starts ("HHMM"), on a task of the office.
    void writeActions(int offset, const std::vector<std::string>& starts)
    {
        const std::string task = one(database, "SELECT ProjID || '|' || TaskID FROM Task ORDER BY ProjID, TaskID LIMIT 1");
        const std::string project = task.substr(0, task.find('|'));
        const std::string taskId = task.substr(task.find('|') + 1);
        for (const std::string& start : starts) {
            char stop[5];
            std::snprintf(stop, sizeof stop, "%02d%s", std::stoi(start.substr(0, 2)) + 1, start.substr(2).c_str());
            writeAsAnotherUser(database, "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, "
                                         "StartTime, StopTime, Description, TotalHours, HoursBilled, Invoice, "
                                         "ActTypeID) VALUES ('" + project + "', '" + taskId + "', '" +
                                             dayAfter(offset) + start + "0000', '" + user + "', '" + dayAfter(offset) +
                                             "', '" + start + "', '" + std::string(stop) + "', 'Road', '0100', '0100', '', 'REGULAR')");
        }
    }

    static bool showsDay(RemoteProgram& zintu, const std::string& day)
    {
        const std::string title = zintu.waitForText("TitleDateWorkedLabel", [&](const std::string& t) {
            return t.find(pelk::YMDToMDY(day)) != std::string::npos;
        });
        return title.find(pelk::YMDToMDY(day)) != std::string::npos;
    }

    // The grid's current row, once the label shows `label`.
    static int rowShowing(RemoteProgram& zintu, const std::string& label)
    {
        const std::string shown = zintu.waitForText("LocationLabel", [&](const std::string& t) { return t == label; });
        EXPECT_EQ(label, shown);
        return zintu.gridRow("ActivityDG");
    }

    // E on the grid: the start time the Action manager shows, then its Cancel.
    static std::string editedStart(RemoteProgram& zintu)
    {
        EXPECT_TRUE(zintu.key("e"));
        if (RemoteProgram::nameOf(zintu.waitForWindow("BoxActionMgrForm")) != "BoxActionMgrForm") {
            ADD_FAILURE() << "E opened no Action manager: " << zintu.window();
            return "";
        }
        const std::string start = zintu.text("ActionStartTimeEdit");
        EXPECT_TRUE(zintu.press("CancelButton"));
        EXPECT_TRUE(zintu.waitForMainWindow()) << zintu.window();
        return start;
    }

    // D on the grid, its question answered Yes by Enter.
    static void deleteByKey(RemoteProgram& zintu)
    {
        ASSERT_TRUE(zintu.key("d"));
        const std::string question = zintu.waitForBox();
        ASSERT_NE(std::string::npos, question.find("Delete Action?")) << question;
        ASSERT_TRUE(zintu.key("Return"));
        ASSERT_TRUE(zintu.waitForMainWindow()) << zintu.window();
    }

    std::vector<std::string> startsOn(int offset)
    {
        return rows(database, "SELECT StartTime FROM Action WHERE PersonID = '" + user + "' AND DateWorked = '" +
                                  dayAfter(offset) + "' ORDER BY StartTime");
    }
};

TEST_F(CurrentRowsOnXServer, TheCurrentRowIsAnActionAfterF7AndAfterTheLastIsDeleted)
{
    writeActions(1, {"0800", "0900", "1000"});
    writeActions(2, {"1300"});
    writeActions(4, {"1400", "1500"});
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));

    // Tomorrow's third action, by a click.
    ASSERT_TRUE(zintu->key("F7"));
    ASSERT_TRUE(showsDay(*zintu, dayAfter(1)));
    ASSERT_TRUE(zintu->clickCell("ActivityDG", 3));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("ActivityDG", 0) == 0; });
    ASSERT_EQ(3, rowShowing(*zintu, "Rec 3 of 3"));

    struct Day {
        const char* what;
        int offset;
        const char* label;
        const char* start;  // of the current row's action; "" on a day without
    };
    const Day days[] = {
        {"a day with fewer actions than the row", 2, "Rec 1 of 1", "13:00"},
        {"a day with none", 3, "Rec 0 of 0", ""},
        {"a day with some again", 4, "Rec 1 of 2", "14:00"},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.what);
        ASSERT_TRUE(zintu->key("F7"));
        ASSERT_TRUE(showsDay(*zintu, dayAfter(day.offset)));
        EXPECT_EQ(1, rowShowing(*zintu, day.label));
        if (*day.start) {
            EXPECT_EQ(day.start, editedStart(*zintu));
        }
    }

    // Back to tomorrow, its last action deleted by D twice.
    for (int back = 0; back < 3; ++back) ASSERT_TRUE(zintu->key("Shift+F7"));
    ASSERT_TRUE(showsDay(*zintu, dayAfter(1)));
    ASSERT_TRUE(zintu->clickCell("ActivityDG", 3));
    ASSERT_EQ(3, rowShowing(*zintu, "Rec 3 of 3"));
    ASSERT_NO_FATAL_FAILURE(deleteByKey(*zintu));
    EXPECT_EQ((std::vector<std::string>{"0800", "0900"}), startsOn(1));
    EXPECT_EQ(2, rowShowing(*zintu, "Rec 2 of 2"));
    EXPECT_EQ("09:00", editedStart(*zintu));
    ASSERT_NO_FATAL_FAILURE(deleteByKey(*zintu));
    EXPECT_EQ((std::vector<std::string>{"0800"}), startsOn(1)) << "D deleted the action the label named";
    EXPECT_EQ(1, rowShowing(*zintu, "Rec 1 of 1"));
    EXPECT_EQ("08:00", editedStart(*zintu));

    EXPECT_EQ("0", zintu->boxes());
    ASSERT_NO_FATAL_FAILURE(exitByMenu(*zintu));
}

// A double click on the empty rows below the day's actions edits nothing:
// the next double click, on the first action, opens the Action manager on
// that action, not on the one that was current.
TEST_F(CurrentRowsOnXServer, ADoubleClickBelowTheActionsEditsNothing)
{
    writeActions(1, {"0800", "0900", "1000"});
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(waitForActiveMainWindow(*zintu));
    ASSERT_TRUE(zintu->key("F7"));
    ASSERT_TRUE(showsDay(*zintu, dayAfter(1)));
    ASSERT_TRUE(zintu->clickCell("ActivityDG", 3));
    ASSERT_EQ(3, rowShowing(*zintu, "Rec 3 of 3"));

    ASSERT_TRUE(zintu->doubleClickCell("ActivityDG", 4)) << "an empty row in view below the actions";
    ASSERT_TRUE(zintu->doubleClickCell("ActivityDG", 1));
    ASSERT_EQ("BoxActionMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxActionMgrForm")))
        << zintu->window();
    EXPECT_EQ("08:00", zintu->text("ActionStartTimeEdit")) << "the manager of the action double-clicked";
    EXPECT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window();
    EXPECT_EQ(1, rowShowing(*zintu, "Rec 1 of 3"));

    EXPECT_EQ("0", zintu->boxes());
    ASSERT_NO_FATAL_FAILURE(exitByMenu(*zintu));
}

}  // namespace
}  // namespace zintu::testing
