// Windows of rows for the list grids: where a load starts, how it scrolls,
// what it reports, the parents it joins, the count option, another user's
// delete, and the use counts after every load, a failed one included.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "operations/grid_fixture.h"
#include "platform/table/table.h"
#include "zintu/shell/env/pelk_env.h"

namespace zintu::operations {
namespace {

// One load of the task grid: the base's key text, the depth and options passed to LoadTaskWindow,
// then the keys, total and status it should leave and the base's key afterwards.
struct WindowCase {
    const char* name;
    const char* base;
    std::uint8_t depth;
    bool keepKey;
    std::int32_t position;
    std::int32_t scrollBy;
    std::int32_t maxRows;
    Keys window;
    std::int32_t total;
    std::uint8_t status;
    const char* baseAfter;  // nullptr: not looked at
};

TEST_F(GridTest, AWindowStartsScrollsAndStopsAsItsKeyAndPositionSay)
{
    // By the totals below, P1 holds T01 to T10, P2 three tasks and P3 none. Depth 0 spans the
    // whole table (13 rows), depth 1 one project (10), and depth 2 the one row with both key
    // fields. A position other than 1 starts at the base's key, not at that row number. A scroll
    // moves from the key: T05 plus 2 reads from T07, and T05 minus 3 from T02.
    const WindowCase cases[] = {
        {"first load of the whole table", "", 0, false, 1, 0, 4, {"P1/T01", "P1/T02", "P1/T03", "P1/T04"}, 13, 0,
         "P1/T01"},
        {"first load of a project", "P1", 1, false, 1, 0, 4, {"P1/T01", "P1/T02", "P1/T03", "P1/T04"}, 10, 0,
         "P1/T01"},
        {"position 1 resets a set key", "P1/T05", 1, false, 1, 3, 4, {"P1/T01", "P1/T02", "P1/T03", "P1/T04"}, 10, 0,
         "P1/T01"},
        {"read again from the unchanged key", "P1/T05", 1, false, 3, 0, 4, {"P1/T05", "P1/T06", "P1/T07", "P1/T08"},
         10, 0, "P1/T05"},
        {"scroll forward", "P1/T05", 1, false, 5, 2, 4, {"P1/T07", "P1/T08", "P1/T09", "P1/T10"}, 10, 0, "P1/T07"},
        {"scroll back", "P1/T05", 1, false, 5, -3, 2, {"P1/T02", "P1/T03"}, 10, 0, "P1/T02"},
        {"scroll back past the start", "P1/T02", 1, false, 2, -5, 4, {"P1/T01", "P1/T02", "P1/T03", "P1/T04"}, 10, 1,
         "P1/T01"},
        {"scroll forward past the end", "P1/T08", 1, false, 8, 5, 4, {"P1/T10"}, 10, 2, "P1/T10"},
        {"scroll at a position past the total", "P1/T03", 1, false, 10, 1, 4, {"P1/T10"}, 10, 2, "P1/T10"},
        {"keepKey at position 1 neither resets nor scrolls", "P1/T05", 1, true, 1, 3, 4,
         {"P1/T05", "P1/T06", "P1/T07", "P1/T08"}, 10, 0, "P1/T05"},
        {"keepKey with a key between rows", "P1/T055", 1, true, 1, 0, 2, {"P1/T06", "P1/T07"}, 10, 0, "P1/T055"},
        {"maxRows -1 loads the whole group from its first row", "P1/T05", 1, false, 3, 0, -1,
         {"P1/T01", "P1/T02", "P1/T03", "P1/T04", "P1/T05", "P1/T06", "P1/T07", "P1/T08", "P1/T09", "P1/T10"}, 10, 0,
         "P1/T05"},
        {"a group without rows", "P3", 1, false, 1, 0, 4, {}, 0, 0, nullptr},
        {"a key past its group", "P1/T99", 1, false, 3, 0, 4, {}, 10, 0, "P1/T99"},
        {"a key past its group, reset", "P1/T99", 1, false, 1, 0, 4, {"P1/T01", "P1/T02", "P1/T03", "P1/T04"}, 10, 0,
         "P1/T01"},
        {"a window stops at its group's edge", "P1/T09", 1, false, 9, 0, 4, {"P1/T09", "P1/T10"}, 10, 0, "P1/T09"},
        {"the whole table runs on across groups", "P1/T09", 0, false, 9, 0, 4,
         {"P1/T09", "P1/T10", "P2/T01", "P2/T02"}, 13, 0, "P1/T09"},
        {"scroll across groups", "P1/T09", 0, false, 9, 3, 4, {"P2/T02", "P2/T03"}, 13, 0, "P2/T02"},
        {"a project of its own", "P2/T02", 2, false, 2, 0, 4, {"P2/T02"}, 1, 0, "P2/T02"},
    };
    // Status 1 means a scroll back stopped at the group's first row. Status 2 means a forward
    // scroll stopped at the last row, which is then the window's only row.
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // task() gives a ring whose base holds the case's key text.
        storage::TaskRing ring = task(c.base);
        // These seeds are values no correct load leaves, so untouched outputs fail.
        std::int32_t total = -1;
        std::uint8_t status = 9;
        // The fourth argument is false in every case, so the total is counted, unlike in the count
        // test below.
        LoadTaskWindow(operations, ring.get(), c.depth, false, c.keepKey, c.position, c.scrollBy, c.maxRows, total,
                       status);
        EXPECT_EQ(keysOf(ring.get()), c.window);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(status, c.status);
        // Only the empty group skips this check.
        if (c.baseAfter) {
            EXPECT_EQ(keyOf(ring->Rec), c.baseAfter);
        }
        // Every case, including one that reads nothing, must give back all uses.
        expectNothingInUse();
    }
}

TEST_F(GridTest, AWindowAddsAfterWhatTheRingHoldsAndJoinsTheParentsItsDepthLeavesOpen)
{
    storage::TaskRing ring = task("P1");
    ring->ProjRec.Description = "from the base";
    std::int32_t total = 0;
    std::uint8_t status = 0;
    LoadTaskWindow(operations, ring.get(), 1, false, false, 1, 0, 2, total, status);
    // The second load keeps the first load's members and appends to them. At position 3, the base
    // "P1", which names no task, restarts at T01.
    LoadTaskWindow(operations, ring.get(), 1, false, false, 3, 0, 1, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T01", "P1/T02", "P1/T01"}));
    for (const storage::TTaskNode& member : storage::membersOf(ring.get())) {
        // At depth 1 each member takes its project from the base, so the description set on the
        // base shows in every row. The other parents are read for each row.
        EXPECT_EQ(trimmed(member.ProjRec.Description), "from the base") << "the depth fixes the project";
        EXPECT_EQ(trimmed(member.PeriodRec.Desc), "January 1");
        EXPECT_EQ(trimmed(member.TaskTypeRec.Description), "Survey type");
        EXPECT_EQ(trimmed(member.TaskStatRec.Description), "Open");
        EXPECT_EQ(trimmed(member.ActTypeRec.Description), "Design work");
    }

    storage::TaskRing all = task("");
    // At depth 0 nothing fixes the project, so it is read from the table: P1's stored description.
    LoadTaskWindow(operations, all.get(), 0, false, false, 1, 0, 1, total, status);
    ASSERT_EQ(keysOf(all.get()), (Keys{"P1/T01"}));
    EXPECT_EQ(trimmed(all->Next()->ProjRec.Description), "Bridge");

    // Rows of different projects in one window each get their own.
    storage::TaskRing across = task("P1/T10");
    LoadTaskWindow(operations, across.get(), 0, false, false, 10, 0, 3, total, status);
    ASSERT_EQ(keysOf(across.get()), (Keys{"P1/T10", "P2/T01", "P2/T02"}));
    std::vector<std::string> projects;
    for (const storage::TTaskNode& member : storage::membersOf(across.get()))
        projects.push_back(trimmed(member.ProjRec.Description));
    // P1's row gets P1's project and the two P2 rows get P2's.
    EXPECT_EQ(projects, (std::vector<std::string>{"Bridge", "Tunnel", "Tunnel"}));
    expectNothingInUse();
}

// An environment that turns the count option off; every other answer comes from
// OperationsEnvironment.
class CountOff : public OperationsEnvironment {
public:
    bool listCountOption() const override { return false; }
};

TEST_F(GridTest, WithoutCountingTheTotalIsTheUncountedOne)
{
    std::int32_t total = 0;
    std::uint8_t status = 0;
    storage::TaskRing ring = task("P1");
    // With the fourth argument true, the total comes back as the fixed uncounted value while the
    // rows are still read.
    LoadTaskWindow(operations, ring.get(), 1, true, false, 1, 0, 3, total, status);
    EXPECT_EQ(total, 2147483000) << "noCount";
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T01", "P1/T02", "P1/T03"}));

    CountOff countOff;
    operations.setEnvironment(&countOff);
    // The ring is emptied before each reload, since a load appends to what the ring already holds.
    storage::EmptyTaskRings(ring.get());
    LoadTaskWindow(operations, ring.get(), 1, false, false, 1, 0, 3, total, status);
    EXPECT_EQ(total, 2147483000) << "ListCountOption off";
    // Uncounted, a scroll always walks: the walk itself finds the end.
    storage::EmptyTaskRings(ring.get());
    // From P1's base at position 3, a scroll of 20 passes the last of ten rows. The walk stops on
    // T10 and reports status 2.
    LoadTaskWindow(operations, ring.get(), 1, false, false, 3, 20, 3, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T10"}));
    EXPECT_EQ(status, 2);

    // The environment object counts, as every user's lists do.
    shell::TPelk_Env environment;
    operations.setEnvironment(&environment);
    storage::EmptyTaskRings(ring.get());
    LoadTaskWindow(operations, ring.get(), 1, false, false, 1, 0, 3, total, status);
    // TPelk_Env counts, giving P1's ten rows.
    EXPECT_EQ(total, 10);
    // Cleared before environment goes out of scope, so operations keeps no pointer to it.
    operations.setEnvironment(nullptr);
    expectNothingInUse();
}

TEST_F(GridTest, AnotherUserDeletingTheWindowsRowMovesTheWindowToTheNextRow)
{
    std::int32_t total = 0;
    std::uint8_t status = 0;
    storage::TaskRing ring = task("P1/T05");
    LoadTaskWindow(operations, ring.get(), 1, false, false, 3, 0, 3, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T05", "P1/T06", "P1/T07"}));

    // A second connection on the same data file stands for the other user.
    testing::DirectConnection other(data.path());
    other.run("DELETE FROM Task WHERE ProjID = 'P1' AND TaskID = 'T05'");
    storage::EmptyTaskRings(ring.get());
    // The base still holds T05, which is now gone. The window starts at the next row and the total
    // drops to 9.
    LoadTaskWindow(operations, ring.get(), 1, false, false, 3, 0, 3, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T06", "P1/T07", "P1/T08"}));
    EXPECT_EQ(total, 9);

    // A scroll from a deleted row walks from the row after it.
    other.run("DELETE FROM Task WHERE ProjID = 'P1' AND TaskID = 'T06'");
    storage::EmptyTaskRings(ring.get());
    // The base is set to T06, just deleted, so the scroll of 1 counts from T07 and lands on T08.
    ring->Rec.TaskID = "T06";
    LoadTaskWindow(operations, ring.get(), 1, false, false, 3, 1, 3, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T08", "P1/T09", "P1/T10"}));
    EXPECT_EQ(status, 0);
    expectNothingInUse();
}

TEST_F(GridTest, AFailedLoadGivesBackEveryUse)
{
    // Without TaskStat the task window's join cannot be read, and the load throws DbError.
    direct.run("DROP TABLE TaskStat");
    storage::TaskRing ring = task("P1");
    std::int32_t total = 0;
    std::uint8_t status = 0;
    EXPECT_THROW(LoadTaskWindow(operations, ring.get(), 1, false, false, 1, 0, 3, total, status), platform::DbError);
    expectNothingInUse();
    // The ring keeps no member from the failed load.
    EXPECT_EQ(keysOf(ring.get()), Keys{});

    // The views that need no TaskStat still work, and hold nothing after.
    storage::ProjRing projects = storage::TheBaseProjRing();
    LoadProjViaSortWindow(operations, projects.get(), 0, false, false, 1, 0, 5, total, status);
    // The project view still loads after the failure and finds both projects.
    EXPECT_EQ(total, 2);
    expectNothingInUse();
}

}  // namespace
}  // namespace zintu::operations

namespace zintu::operations {
namespace {

// While the Scrolling progress runs window messages, another user writes.
class WritingDialogs : public testing::ScriptedDialogs {
public:
    explicit WritingDialogs(testing::DirectConnection& other) : other_(other) {}
    // Before each poll's own handling, the other connection writes P2's description with the
    // poll's position. The test later finds the last position stored, which needs each write to
    // land while the scroll is still under way.
    bool progressPoll(int dialog, int position) override
    {
        other_.run("UPDATE Proj SET Description = ?1 WHERE ProjID = 'P2'", {std::to_string(position)});
        return ScriptedDialogs::progressPoll(dialog, position);
    }

private:
    // A reference only, so the connection must outlive this object.
    testing::DirectConnection& other_;
};

class LongWindowTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // P1 gets T11 to T99 as well, 99 tasks in all, so a scroll of 80 runs long enough to bring
        // up the progress dialog.
        for (int i = 11; i <= 99; ++i) addTask("P1", numbered(i));
    }
};

TEST_F(LongWindowTest, ALongScrollHoldsNoLockWhileItsProgressRuns)
{
    WritingDialogs writing(direct);
    storage::TaskRing ring = task("P1/T01");
    std::int32_t total = 0;
    std::uint8_t status = 9;
    // From T01, a scroll of 80 reaches T81. Progress dialog 2 is polled 81 times, and the last
    // write, "81", is stored.
    LoadTaskWindow(operations, ring.get(), 1, false, false, 2, 80, 2, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T81", "P1/T82"}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(writing.progress(2).polls, 81);
    EXPECT_EQ(direct.rows("SELECT Description FROM Proj WHERE ProjID = 'P2'"), (Keys{"81"}));
    expectNothingInUse();
}

TEST_F(LongWindowTest, ACancelledScrollReadsTheWindowFromWhereItStopped)
{
    const platform::ScreenPoint dialog = dialogs.progressTopLeft(2);
    // The confirm is expected 18 right of and 54 above dialog 2's top-left corner, and is answered
    // yes.
    dialogs.expectConfirm(dialog.x + 18, dialog.y - 54, "Cancel this Process?", true);
    // A cancel on dialog 2 at 10 stops the forward walk nine rows on, at T10. The window reads
    // from there, and the status is 2, as at the end of the rows.
    dialogs.pressCancelAt(2, 10);
    storage::TaskRing ring = task("P1/T01");
    std::int32_t total = 0;
    std::uint8_t status = 9;
    LoadTaskWindow(operations, ring.get(), 1, false, false, 2, 80, 2, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T10", "P1/T11"}));
    EXPECT_EQ(status, 2);
    // The first scripted confirm must have been used before the next one is set.
    dialogs.verifyDone();

    dialogs.expectConfirm(dialog.x + 18, dialog.y - 54, "Cancel this Process?", true);
    dialogs.pressCancelAt(2, 5);
    storage::EmptyTaskRings(ring.get());
    // Going back from T90 by 80 and cancelled at 5, the walk stops four rows back at T86, with
    // status 1, as at the start.
    ring->Rec.TaskID = "T90";
    LoadTaskWindow(operations, ring.get(), 1, false, false, 90, -80, 2, total, status);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T86", "P1/T87"}));
    EXPECT_EQ(status, 1);
    expectNothingInUse();
}

}  // namespace
}  // namespace zintu::operations
