// Cursor units: filling record rings with a window of a group's rows, and
// scrolling a record within its group, with the progress dialog of long walks.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "storage/cursor_fixture.h"

namespace zintu::storage {
namespace {

using Keys = std::vector<std::string>;

// max below zero means no limit, and 0 fills nothing. FillList starts at the group's first row,
// while FillListFrom starts at the row nearest the key. With P1/T2, depth 1 and max 5, that gives
// T1–T3 against T2–T3.
struct FillCase {
    const char* key;
    std::uint8_t depth;
    std::int32_t max;
    Keys list;  // FillList
    Keys from;  // FillListFrom
};

TEST_F(CursorTest, FillListAndFillListFrom)
{
    const FillCase cases[] = {
        {"P1/T2", 1, -1, {"P1/T1", "P1/T2", "P1/T3"}, {"P1/T1", "P1/T2", "P1/T3"}},
        {"P1/T2", 1, std::numeric_limits<std::int32_t>::min(), {"P1/T1", "P1/T2", "P1/T3"}, {"P1/T1", "P1/T2", "P1/T3"}},
        {"P1/T2", 1, 5, {"P1/T1", "P1/T2", "P1/T3"}, {"P1/T2", "P1/T3"}},
        {"P1/T2", 1, 1, {"P1/T1"}, {"P1/T2"}},
        {"P1/T2", 1, 0, {}, {}},
        {"P1/T25", 1, 5, {"P1/T1", "P1/T2", "P1/T3"}, {"P1/T3"}},
        {"P1/T2", 0, -1, {"P1/T1", "P1/T2", "P1/T3", "P2/T1"}, {"P1/T1", "P1/T2", "P1/T3", "P2/T1"}},
        {"P1/T2", 0, 3, {"P1/T1", "P1/T2", "P1/T3"}, {"P1/T2", "P1/T3", "P2/T1"}},
        {"P1/T2", 2, -1, {"P1/T2"}, {"P1/T2"}},
        {"P1/T4", 2, -1, {}, {}},
        {"P1/T2", 3, -1, {}, {}},
        {"P1/T2", 3, 5, {}, {}},
        {"P15/T1", 1, -1, {}, {}},
        {"P3/T1", 1, 5, {}, {}},
        // Past the view's last row the nearest find stands on that row, which
        // belongs to the key's group here.
        {"P2/T9", 1, 5, {"P2/T1"}, {"P2/T1"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at depth " + std::to_string(c.depth) + ", max " + std::to_string(c.max));
        TaskRing key = task(c.key);
        // Set on the key only, so the loop below can tell that members copy the key's parent rows
        // rather than reading them afresh.
        key->ProjRec.Description = "parent";
        TaskRing ring = TheBaseTaskRing();
        AccTaskFillList(storage, ring.get(), key.get(), c.depth, c.max);
        EXPECT_EQ(keysOf(ring.get()), c.list);
        TaskRing from = TheBaseTaskRing();
        AccTaskFillListFrom(storage, from.get(), key.get(), c.depth, c.max);
        EXPECT_EQ(keysOf(from.get()), c.from);
        for (const TTaskNode& member : membersOf(from.get()))
            EXPECT_EQ(trimmed(member.ProjRec.Description), "parent") << "members carry the key's parent rows";
        // The key record itself is not changed.
        EXPECT_EQ(taskKey(key->Rec), taskKey(task(c.key)->Rec));
    }
}

TEST_F(CursorTest, FillListAppendsAfterWhatTheRingHoldsInEveryOrdering)
{
    TaskRing ring = TheBaseTaskRing();
    TaskRing first = task("P9/T9");
    // A member already in the ring must stay ahead of the filled rows.
    AddTaskRing(ring.get(), first.get());
    // A key holding only the project is enough at depth 1, because the group is decided by the
    // first key field alone.
    TaskRing key = task("P1");
    AccTaskFillList(storage, ring.get(), key.get(), 1, -1);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P9/T9", "P1/T1", "P1/T2", "P1/T3"}));
    Keys bySort;
    // Ordering 2 of the ring must show the same sequence as the default walk, with the earlier
    // member still first.
    for (const TTaskNode& member : membersOf(ring.get(), 2)) bySort.push_back(taskKey(member.Rec));
    EXPECT_EQ(bySort, (Keys{"P9/T9", "P1/T1", "P1/T2", "P1/T3"}));

    // The key may be the ring's own anchor.
    TaskRing selfKeyed = task("P2");
    // The anchor serves as both key and ring. Only the group's row P2/T1 appears as a member, so
    // the anchor itself is not listed.
    AccTaskFillList(storage, selfKeyed.get(), selfKeyed.get(), 1, -1);
    EXPECT_EQ(keysOf(selfKeyed.get()), (Keys{"P2/T1"}));
}

TEST_F(CursorTest, FillListWithoutMemoryForItsScratchRecordFillsNothing)
{
    // The error dialog must appear exactly as scripted; the fixture's dialog recorder fails the
    // test otherwise.
    dialogs.expectError(100, 100, "Not enough memory to add Task record.");
    TaskRing ring = TheBaseTaskRing();
    TaskRing key = task("P1");
    {
        // Scoped so that only the next allocation fails, which is the fill's scratch record.
        // Allocations outside the braces behave normally.
        ForcedAllocationFailures failures(1);
        AccTaskFillList(storage, ring.get(), key.get(), 1, -1);
    }
    EXPECT_TRUE(keysOf(ring.get()).empty());
}

// result is 0 when all n steps were made, 1 when the walk stopped at the group's first row, and 2
// when it stopped at its last. A start outside the group gives 2 for n > 0 and 1 otherwise,
// without moving.
struct ScrollCase {
    const char* start;
    std::int32_t n;
    std::uint8_t depth;
    const char* reached;
    std::uint8_t result;
};

TEST_F(CursorTest, ScrollRecords)
{
    const ScrollCase cases[] = {
        {"P1/T1", 1, 1, "P1/T2", 0},
        {"P1/T1", 2, 1, "P1/T3", 0},
        {"P1/T1", 3, 1, "P1/T3", 2},   // past the group's last row
        {"P1/T1", 0, 1, "P1/T1", 0},
        {"P1/T1", -1, 1, "P1/T1", 1},  // before the group's first row
        {"P1/T3", -2, 1, "P1/T1", 0},
        {"P1/T3", -5, 1, "P1/T1", 1},
        // A key that is not stored starts from the next row.
        {"P1/T15", 0, 1, "P1/T2", 0},
        {"P1/T15", 1, 1, "P1/T3", 0},
        // Depth 0 walks the whole view.
        {"P1/T3", 1, 0, "P2/T1", 0},
        {"P2/T1", -3, 0, "P1/T1", 0},
        {"P2/T1", 1, 0, "P2/T1", 2},
        // The start row outside the group: nothing changes.
        {"P1/T9", 1, 1, "P1/T9", 2},
        {"P1/T9", 0, 1, "P1/T9", 1},
        {"P1/T9", -1, 1, "P1/T9", 1},
        {"P3/T1", 1, 1, "P3/T1", 2},
        // After the view's last row the walk starts on that row, here in the group.
        {"P2/T9", -1, 1, "P2/T1", 1},
        // At full depth the group is one row: nothing to move.
        {"P1/T2", 0, 2, "P1/T2", 0},
        {"P1/T2", 1, 2, "P1/T2", 2},
        {"P1/T2", -1, 9, "P1/T2", 1},
        // Counts at the 32-bit limits run to the group's ends.
        {"P1/T2", std::numeric_limits<std::int32_t>::max(), 1, "P1/T3", 2},
        {"P1/T2", std::numeric_limits<std::int32_t>::min(), 1, "P1/T1", 1},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " by " + std::to_string(c.n) + " at depth " + std::to_string(c.depth));
        TaskRing node = task(c.start);
        // The non-key fields must survive the scroll, which changes only the record's key fields.
        node->Rec.Description = "kept";
        node->ProjRec.Description = "parent";
        // 99 is no valid result, so a call that leaves result unwritten fails the check.
        std::uint8_t result = 99;
        AccTaskScrollRecords(storage, node.get(), c.n, c.depth, result);
        EXPECT_EQ(taskKey(node->Rec), c.reached);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(trimmed(node->Rec.Description), "kept");
        EXPECT_EQ(trimmed(node->ProjRec.Description), "parent");
    }
    // Only the two cases at the 32-bit limits walk far enough to show the progress dialog. For
    // those, |n| + 1 does not fit in 32 bits, and the expected maximum is INT32_MAX.
    const auto& progress = dialogs.progress(2);
    EXPECT_EQ(progress.shows, 2) << "only the walks at the limits are long";
    EXPECT_EQ(progress.maximum, std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(progress.visible);
}

// Another program's task rows whose sort fields are NULL, beside rows whose
// sort fields are blank: the project's list and a walk by Next hold them all,
// the NULL ones first, as the index orders them.
TEST_F(CursorTest, RowsWithNullSortFieldsHideNoRowOfTheirProject)
{
    // Two rows with NULL sort fields and two with blank ones, all in P3, plus P4/T1 as the next
    // group.
    direct.run("INSERT INTO Task (ProjID, TaskID, SortValue, DueDate, TaskStatID, TaskTypeID) VALUES "
               "('P3', 'T1', NULL, NULL, NULL, NULL), ('P3', 'T0', '', '', '', ''), ('P3', 'T2', '', '', '', ''), "
               "('P3', 'T3', NULL, NULL, NULL, NULL), ('P4', 'T1', '', '', '', '')");
    storage.OpenTaskViaSort();
    // NULL rows first (T1, T3), then blank rows (T0, T2), each pair in TaskID order.
    const Keys project = {"P3/T1", "P3/T3", "P3/T0", "P3/T2"};
    TaskRing key = task("P3/T2");
    TaskRing ring = TheBaseTaskRing();
    AccTaskViaSortFillList(storage, ring.get(), key.get(), 1, -1);
    EXPECT_EQ(keysOf(ring.get()), project);

    TaskRing node = task("P3");
    bool found = false;
    AccTaskViaSortFindNearest(storage, node.get(), 1, found);
    Keys walked;
    // The cap of 20 steps ends the loop even if Next never reports the view's end.
    for (int i = 0; found && i < 20; ++i) {
        walked.push_back(taskKey(node->Rec));
        AccTaskViaSortNext(storage, node.get(), found);
    }
    EXPECT_EQ(walked, (Keys{"P3/T1", "P3/T3", "P3/T0", "P3/T2", "P4/T1"}));
    // The fixture does not close this view's handle itself.
    storage.CloseTaskViaSort();
}

TEST_F(CursorTest, ScrollRecordsOnAnEmptyView)
{
    direct.run("DELETE FROM Task");
    for (std::int32_t n : {1, 0, -1}) {
        SCOPED_TRACE(n);
        TaskRing node = task("P1/T1");
        std::uint8_t result = 99;
        AccTaskScrollRecords(storage, node.get(), n, 1, result);
        EXPECT_EQ(taskKey(node->Rec), "P1/T1");
        EXPECT_EQ(result, n > 0 ? 2 : 1);
    }
}

// A project with a hundred tasks, T001 to T100.
class LongScrollTest : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        // One transaction around the hundred inserts, so they are committed together.
        direct.run("BEGIN");
        for (int i = 1; i <= 100; ++i) {
            std::string id = std::to_string(i);
            // Padding to three digits makes text order match number order: i = 7 gives T007, so
            // T010 sorts after T009.
            addTask("P9/T" + std::string(3 - id.size(), '0') + id);
        }
        direct.run("COMMIT");
    }
};

TEST_F(LongScrollTest, TheProgressDialogShowsFor75RowsAndMore)
{
    struct Case {
        const char* start;
        std::int32_t n;
        const char* reached;
        int shows;
        int maximum;
    };
    // 74 steps show no dialog; 75 show it with maximum n + 1 = 76. The 200-step walk ends at T100
    // after 100 passes and reports 2, the group's end.
    const Case cases[] = {
        {"P9/T001", 74, "P9/T075", 0, 0},
        {"P9/T001", 75, "P9/T076", 1, 76},
        {"P9/T100", -75, "P9/T025", 1, 76},
        {"P9/T100", -74, "P9/T026", 0, 0},
        {"P9/T001", 200, "P9/T100", 1, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " by " + std::to_string(c.n));
        // A fresh recorder per case keeps each case's shows and polls from adding to the earlier
        // cases' counts.
        testing::ScriptedDialogs own;
        TaskRing node = task(c.start);
        std::uint8_t result = 99;
        AccTaskScrollRecords(storage, node.get(), c.n, 1, result);
        EXPECT_EQ(taskKey(node->Rec), c.reached);
        EXPECT_EQ(result, c.n == 200 ? 2 : 0);
        const auto& progress = own.progress(2);
        EXPECT_EQ(progress.shows, c.shows);
        EXPECT_FALSE(progress.visible);
        if (c.shows) {
            EXPECT_EQ(progress.caption, "Scrolling...");
            EXPECT_EQ(progress.maximum, c.maximum);
            // One step a pass: the last position is the passes made.
            EXPECT_EQ(progress.polls, c.n == 200 ? 100 : 76);
            EXPECT_EQ(progress.position, c.n == 200 ? 100 : 76);
        }
    }
}

TEST_F(LongScrollTest, CancelStopsTheWalkWhereItIs)
{
    // The first cancel press is answered No and the walk continues; the second is answered Yes.
    dialogs.expectConfirm(202 + 18, 302 - 54, "Cancel this Process?", false);
    dialogs.expectConfirm(202 + 18, 302 - 54, "Cancel this Process?", true);
    dialogs.pressCancelAt(2, 5);   // answered No: the walk goes on
    dialogs.pressCancelAt(2, 10);  // answered Yes after the tenth pass
    TaskRing node = task("P9/T001");
    std::uint8_t result = 99;
    // Cancelled after the tenth pass, the walk stands on T010 and reports 2, as if it had reached
    // the group's end.
    AccTaskScrollRecords(storage, node.get(), 80, 1, result);
    EXPECT_EQ(taskKey(node->Rec), "P9/T010");
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(dialogs.progress(2).visible);
    dialogs.verifyDone();

    dialogs.expectConfirm(202 + 18, 302 - 54, "Cancel this Process?", true);
    node = task("P9/T100");
    // Cancelled going backward, the walk reports 1, the same code as stopping at the group's first
    // row.
    AccTaskScrollRecords(storage, node.get(), -80, 1, result);
    EXPECT_EQ(taskKey(node->Rec), "P9/T096");
    EXPECT_EQ(result, 1);
}

// While the progress dialog lets window messages run, the database is not
// held: another user, or another window of this program, can write.
class WritingDialogs : public testing::ScriptedDialogs {
public:
    explicit WritingDialogs(testing::DirectConnection& other) : other_(other) {}
    // Writes the poll's position through the other connection before the scripted answer. The
    // stored description therefore ends as the last position polled.
    bool progressPoll(int dialog, int position) override
    {
        other_.run("UPDATE Task SET Description = ?1 WHERE ProjID = 'P1' AND TaskID = 'T1'", {std::to_string(position)});
        return ScriptedDialogs::progressPoll(dialog, position);
    }

private:
    testing::DirectConnection& other_;
};

TEST_F(LongScrollTest, OthersCanWriteWhileTheProgressDialogRuns)
{
    WritingDialogs writing(direct);
    TaskRing node = task("P9/T001");
    std::uint8_t result = 99;
    AccTaskScrollRecords(storage, node.get(), 80, 1, result);
    // 80 steps make 81 polls, one per pass, so the last write stores 81 and the walk reaches T081.
    EXPECT_EQ(taskKey(node->Rec), "P9/T081");
    EXPECT_EQ(writing.progress(2).polls, 81);
    EXPECT_EQ(direct.rows("SELECT Description FROM Task WHERE ProjID = 'P1' AND TaskID = 'T1'"), (Keys{"81"}));
}

TEST_F(LongScrollTest, WalksLeaveNoTransactionAndKeepTheCallersOne)
{
    // sqlite3_get_autocommit is nonzero only when the connection has no open transaction.
    sqlite3* connection = storage.ShareDatabase->connection().connection();
    TaskRing key = task("P9");
    TaskRing ring = TheBaseTaskRing();
    AccTaskFillList(storage, ring.get(), key.get(), 1, 10);
    std::uint8_t result = 99;
    AccTaskScrollRecords(storage, key.get(), 5, 1, result);
    EXPECT_TRUE(sqlite3_get_autocommit(connection));
    {
        platform::Transaction transaction(storage.ShareDatabase->connection());
        AccTaskFillList(storage, ring.get(), key.get(), 1, 10);
        AccTaskScrollRecords(storage, key.get(), 80, 1, result);
        EXPECT_FALSE(sqlite3_get_autocommit(connection)) << "the caller's transaction goes on";
        transaction.commit();
    }
    EXPECT_TRUE(sqlite3_get_autocommit(connection));
    // Two fills of up to ten rows each append to the same ring: 10 + 10 = 20.
    EXPECT_EQ(keysOf(ring.get()).size(), 20u);
}

TEST_F(LongScrollTest, AFailingDatabaseLeavesNoDialogOrScratchBehind)
{
    // The exclusive lock held by the other connection makes the storage's reads fail with DbError.
    direct.run("BEGIN EXCLUSIVE");
    TaskRing node = task("P9/T001");
    std::uint8_t result = 99;
    EXPECT_THROW(AccTaskScrollRecords(storage, node.get(), 90, 1, result), platform::DbError);
    // 90 steps pass the 75-step threshold, so the dialog was shown once and must be hidden again
    // after the throw.
    EXPECT_EQ(dialogs.progress(2).shows, 1);
    EXPECT_FALSE(dialogs.progress(2).visible);
    TaskRing ring = TheBaseTaskRing();
    EXPECT_THROW(AccTaskFillList(storage, ring.get(), node.get(), 1, -1), platform::DbError);
    direct.run("ROLLBACK");
    EXPECT_TRUE(sqlite3_get_autocommit(storage.ShareDatabase->connection().connection()));
    // The failed scroll leaves the key record as it was, and the failed fill adds no member.
    EXPECT_EQ(taskKey(node->Rec), "P9/T001");
    EXPECT_TRUE(keysOf(ring.get()).empty());
}

}  // namespace
}  // namespace zintu::storage
