// Cursor units: key groups and their counts, the last row of a group, the
// nearest finds, and what a closed handle or a failing database leaves.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "storage/cursor_fixture.h"

namespace zintu::storage {
namespace {

struct GroupCase {
    const char* key;
    std::uint8_t depth;
    std::int32_t upTo;     // CountUpTo
    std::int32_t inGroup;  // CountInGroup
    const char* last;      // LastInGroup's row, "" when the group is empty
};

TEST_F(CursorTest, CountsAndLastRowOfAGroup)
{
    const GroupCase cases[] = {
        {"P1/T2", 0, 2, 4, "P2/T1"},
        {"P1/T2", 1, 2, 3, "P1/T3"},
        {"P1/T3", 1, 3, 3, "P1/T3"},
        {"P2/T1", 1, 1, 1, "P2/T1"},
        {"P2/T1", 0, 4, 4, "P2/T1"},
        // At full depth the group is the one key: T1's group holds no T2.
        {"P1/T1", 2, 1, 1, "P1/T1"},
        {"P1/T2", 2, 1, 1, "P1/T2"},
        {"P1/T4", 2, 0, 0, ""},
        // A key that is not stored counts the rows of its group before it.
        {"P1/T0", 1, 0, 3, "P1/T3"},
        {"P1/T25", 1, 2, 3, "P1/T3"},
        {"P3/T1", 1, 0, 0, ""},
        {"P3/T1", 0, 4, 4, "P2/T1"},
        {"P15/T1", 1, 0, 0, ""},
        // A depth above the key's length stands for the full key.
        {"P1/T2", 3, 1, 1, "P1/T2"},
        {"P1/T9", 200, 0, 0, ""},
        // Trailing blanks do not count.
        {"P1      /T2      ", 2, 1, 1, "P1/T2"},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at depth " + std::to_string(c.depth));
        TaskRing node = task(c.key);
        EXPECT_EQ(AccTaskCountUpTo(storage, node.get(), c.depth), c.upTo);
        EXPECT_EQ(AccTaskCountInGroup(storage, node.get(), c.depth), c.inGroup);
        bool found = false;
        AccTaskLastInGroup(storage, node.get(), c.depth, found);
        EXPECT_EQ(found, std::string(c.last) != "");
        if (found) {
            EXPECT_EQ(taskKey(node->Rec), c.last);
        } else {
            // No current row: the row reader gives blanks.
            EXPECT_EQ(node->Rec.ProjID.str(), std::string(8, ' '));
            EXPECT_EQ(node->Rec.Description.str(), std::string(40, ' '));
        }
        // Every one of them leaves the whole view behind.
        EXPECT_EQ(AccTaskCursorCount(storage), 4);
    }
}

TEST_F(CursorTest, GroupsOfTheSecondaryViewFollowItsIndex)
{
    // By sort value within the project; a blank sort value sorts first.
    addTask("P1/T4", "");
    addTask("P1/T5", "B");
    addTask("P1/T6", "A");
    storage.OpenTaskViaSort();
    TaskRing key = task("P1/T5");
    key->Rec.SortValue = "B";
    // In index order: T1, T2, T3, T4 (all blank), then T6 (A), then T5 (B).
    EXPECT_EQ(AccTaskViaSortCountInGroup(storage, key.get(), 1), 6);
    EXPECT_EQ(AccTaskViaSortCountInGroup(storage, key.get(), 2), 1);
    EXPECT_EQ(AccTaskViaSortCountUpTo(storage, key.get(), 1), 6);
    key->Rec.SortValue = "A";
    key->Rec.TaskID = "T6";
    EXPECT_EQ(AccTaskViaSortCountUpTo(storage, key.get(), 1), 5);
    EXPECT_EQ(AccTaskViaSortCursorCount(storage), 7);
}

TEST_F(CursorTest, AKeyEndingInTheHighestCharacterHasItsGroup)
{
    addTask("P\xff/T1");
    addTask("P\xff/T2");
    TaskRing node = task("P\xff/T1");
    EXPECT_EQ(AccTaskCountInGroup(storage, node.get(), 1), 2);
    EXPECT_EQ(AccTaskCountUpTo(storage, node.get(), 1), 1);
    bool found = false;
    AccTaskLastInGroup(storage, node.get(), 1, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(taskKey(node->Rec), "P\xff/T2");
}

TEST_F(CursorTest, SetKeyRangeLimitsTheHandleUntilCancelled)
{
    TaskRing node = task("P1/T2");
    AccTaskSetKeyRange(storage, node.get(), 1);
    EXPECT_EQ(AccTaskCursorCount(storage), 3);
    bool found = false;
    AccTaskFirst(storage, node.get(), found);
    EXPECT_EQ(taskKey(node->Rec), "P1/T1");
    AccTaskLast(storage, node.get(), found);
    EXPECT_EQ(taskKey(node->Rec), "P1/T3");
    // Depth 0 only lifts the range.
    AccTaskSetKeyRange(storage, node.get(), 0);
    EXPECT_EQ(AccTaskCursorCount(storage), 4);
    AccTaskSetKeyRange(storage, node.get(), 2);
    EXPECT_EQ(AccTaskCursorCount(storage), 1);
    AccTaskCancelKeyRange(storage);
    EXPECT_EQ(AccTaskCursorCount(storage), 4);
}

struct NearestCase {
    const char* key;
    std::uint8_t depth;
    const char* nearest;  // FindNearest's row
    const char* copied;   // the record's key after FindNearestCopy
};

TEST_F(CursorTest, NearestFinds)
{
    const NearestCase cases[] = {
        {"P1/T9", 0, "P1/T1", "P1/T1"},
        {"P1/T9", 1, "P1/T1", "P1/T1"},
        {"P1/T2", 2, "P1/T2", "P1/T2"},
        {"P1/T25", 2, "P1/T3", "P1/T25"},  // past the depth there is nothing to copy
        {"P1/T25", 9, "P1/T3", "P1/T25"},
        // A group without rows: the first row of the next group.
        {"P15/T9", 1, "P2/T1", "P15/T1"},
        // After every row: the view's last row.
        {"P3/T9", 1, "P2/T1", "P3/T1"},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at depth " + std::to_string(c.depth));
        TaskRing node = task(c.key);
        bool found = false;
        AccTaskFindNearest(storage, node.get(), c.depth, found);
        EXPECT_TRUE(found);
        EXPECT_EQ(taskKey(node->Rec), c.nearest);

        TaskRing copy = task(c.key);
        copy->Rec.Description = "kept";
        copy->ProjRec.Description = "parent";
        found = false;
        AccTaskFindNearestCopy(storage, copy.get(), c.depth, found);
        EXPECT_TRUE(found);
        EXPECT_EQ(taskKey(copy->Rec), c.copied);
        // Depth 0 is First and takes the whole row; otherwise only key fields change.
        EXPECT_EQ(trimmed(copy->Rec.Description), c.depth == 0 ? "" : "kept");
        EXPECT_EQ(trimmed(copy->ProjRec.Description), "parent");
    }
}

TEST_F(CursorTest, NearestFindTakesTheRowWhoseNextKeyFieldIsBlank)
{
    addTask("P1/T7", "", "blank sort value");
    addTask("P1/T8", "A");
    storage.OpenTaskViaSort();
    TaskRing node = task("P1/T8");
    node->Rec.SortValue = "A";
    bool found = false;
    AccTaskViaSortFindNearest(storage, node.get(), 1, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(taskKey(node->Rec), "P1/T1");
    EXPECT_EQ(trimmed(node->Rec.SortValue), "");

    // The group's rows with a blank sort value come first, and all are listed.
    TaskRing ring = TheBaseTaskRing();
    TaskRing key = task("P1/T8");
    AccTaskViaSortFillList(storage, ring.get(), key.get(), 1, -1);
    EXPECT_EQ(keysOf(ring.get()), (std::vector<std::string>{"P1/T1", "P1/T2", "P1/T3", "P1/T7", "P1/T8"}));
}

TEST_F(CursorTest, EmptyView)
{
    direct.run("DELETE FROM Task");
    TaskRing node = task("P1/T1");
    node->Rec.Description = "gone";
    bool found = true;
    AccTaskFindNearest(storage, node.get(), 1, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(node->Rec.ProjID.str(), std::string(8, ' '));
    EXPECT_EQ(node->Rec.Description.str(), std::string(40, ' '));

    TaskRing copy = task("P1/T1");
    found = false;
    AccTaskFindNearestCopy(storage, copy.get(), 1, found);
    EXPECT_TRUE(found) << "FindNearestCopy does not report an empty view";
    EXPECT_EQ(copy->Rec.ProjID.str(), "P1");
    EXPECT_EQ(copy->Rec.TaskID.str(), std::string(8, ' '));

    for (auto move : {AccTaskFirst, AccTaskLast, AccTaskNext, AccTaskPrior}) {
        found = true;
        move(storage, node.get(), found);
        EXPECT_FALSE(found);
    }
    EXPECT_EQ(AccTaskCursorCount(storage), 0);
    EXPECT_EQ(AccTaskCountInGroup(storage, node.get(), 0), 0);
}

TEST_F(CursorTest, StepsAtTheEndsStayOnTheLastAndFirstRow)
{
    TaskRing node = task("");
    bool found = false;
    AccTaskLast(storage, node.get(), found);
    EXPECT_TRUE(found);
    AccTaskNext(storage, node.get(), found);
    EXPECT_FALSE(found);
    EXPECT_EQ(taskKey(node->Rec), "P2/T1");
    AccTaskPrior(storage, node.get(), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(taskKey(node->Rec), "P1/T3");
    AccTaskFirst(storage, node.get(), found);
    AccTaskPrior(storage, node.get(), found);
    EXPECT_FALSE(found);
    EXPECT_EQ(taskKey(node->Rec), "P1/T1");
    AccTaskNext(storage, node.get(), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(taskKey(node->Rec), "P1/T2");
}

TEST_F(CursorTest, ClosedHandle)
{
    storage.CloseTask();
    TaskRing node = task("P1/T1");
    EXPECT_EQ(AccTaskCursorCount(storage), 0);
    EXPECT_EQ(AccTaskCountUpTo(storage, node.get(), 1), 0);
    EXPECT_EQ(AccTaskCountInGroup(storage, node.get(), 1), 0);
    EXPECT_EQ(AccTaskCountInGroup(storage, node.get(), 0), 0);
    AccTaskSetKeyRange(storage, node.get(), 1);
    AccTaskCancelKeyRange(storage);
    bool found = false;
    EXPECT_THROW(AccTaskLastInGroup(storage, node.get(), 1, found), platform::DbError);
    EXPECT_THROW(AccTaskFindNearest(storage, node.get(), 1, found), platform::DbError);
    EXPECT_THROW(AccTaskFirst(storage, node.get(), found), platform::DbError);
}

TEST_F(CursorTest, FindBetweenOnlySaysItIsNotImplemented)
{
    dialogs.expectError(100, 100, "Find Between Query not implemented");
    TaskRing ring = TheBaseTaskRing();
    TaskRing low = task("P1/T1");
    TaskRing high = task("P2/T1");
    AccTaskFindBetween(storage, ring.get(), low.get(), high.get(), 1);
    EXPECT_TRUE(keysOf(ring.get()).empty());
}

// Another program holds the database; every operation that set a range or
// took a key leaves the handle as it found it.
TEST_F(CursorTest, AFailingDatabaseLeavesNoRangeOrKeyEntryBehind)
{
    TaskRing node = task("P1/T2");
    direct.run("BEGIN EXCLUSIVE");
    bool found = false;
    EXPECT_THROW(AccTaskCountInGroup(storage, node.get(), 1), platform::DbError);
    EXPECT_THROW(AccTaskCountUpTo(storage, node.get(), 1), platform::DbError);
    EXPECT_THROW(AccTaskLastInGroup(storage, node.get(), 1, found), platform::DbError);
    EXPECT_THROW(AccTaskFindNearest(storage, node.get(), 1, found), platform::DbError);
    direct.run("ROLLBACK");
    EXPECT_EQ(storage.TaskTable.table().mode(), platform::TableMode::Browse);
    EXPECT_EQ(AccTaskCursorCount(storage), 4);
    AccTaskFindNearest(storage, node.get(), 1, found);
    EXPECT_EQ(taskKey(node->Rec), "P1/T1");
}

}  // namespace
}  // namespace zintu::storage
