// Block ranges between two rows, the row number of a record in its group,
// and stepping a record through its group; the use counts after each.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "operations/grid_fixture.h"

namespace zintu::operations {
namespace {

class RangeTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // In TaskViaSort order (ProjID, SortValue, DueDate, TaskStatID,
        // TaskTypeID, TaskID): K1 K2 K3 K4 K5. K3's due date lies below
        // K1's and K4's although K3 sorts between them.
        addTask("P5", "K1", "A", "20240201");
        addTask("P5", "K2", "A", "20240301");
        addTask("P5", "K3", "AB", "20240101");
        addTask("P5", "K4", "B", "20240101");
        addTask("P5", "K5", "B", "20240401");
    }

    storage::TaskRing fetched(std::string_view key)
    {
        storage::TaskRing node = task(key);
        FetchTask(operations, node.get());
        return node;
    }
};

TEST_F(RangeTest, ARangeIsExactlyTheRowsBetweenItsEndsInTheViewsOrder)
{
    struct Case {
        const char* low;
        const char* high;
        Keys rows;
    };
    const Case cases[] = {
        {"P5/K1", "P5/K4", {"P5/K1", "P5/K2", "P5/K3", "P5/K4"}},
        {"P5/K2", "P5/K3", {"P5/K2", "P5/K3"}},
        {"P5/K3", "P5/K3", {"P5/K3"}},
        {"P5/K4", "P5/K1", {}},
        {"P5/K4", "P5/K5", {"P5/K4", "P5/K5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " to " + c.high);
        storage::TaskRing ring = storage::TheBaseTaskRing();
        LoadTaskViaSortRange(operations, ring.get(), fetched(c.low).get(), fetched(c.high).get(), 1);
        EXPECT_EQ(keysOf(ring.get()), c.rows);
        expectNothingInUse();
    }

    // Across projects in the primary view, joined at depth 0.
    storage::TaskRing ring = storage::TheBaseTaskRing();
    LoadTaskRange(operations, ring.get(), fetched("P1/T09").get(), fetched("P2/T02").get(), 0);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P1/T09", "P1/T10", "P2/T01", "P2/T02"}));
    EXPECT_EQ(trimmed(ring->Prev()->ProjRec.Description), "Tunnel");
    EXPECT_EQ(trimmed(ring->Prev()->TaskStatRec.Description), "Open");
    expectNothingInUse();
}

TEST_F(RangeTest, ARangeNeverAddsARowTheRingHolds)
{
    storage::TaskRing ring = storage::TheBaseTaskRing();
    storage::AddTaskRing(ring.get(), fetched("P5/K2").get());
    LoadTaskViaSortRange(operations, ring.get(), fetched("P5/K1").get(), fetched("P5/K3").get(), 1);
    LoadTaskViaSortRange(operations, ring.get(), fetched("P5/K1").get(), fetched("P5/K3").get(), 1);
    EXPECT_EQ(keysOf(ring.get()), (Keys{"P5/K2", "P5/K1", "P5/K3"}));
    expectNothingInUse();
}

struct LocateCase {
    const char* key;
    std::uint8_t depth;
    std::int32_t row;
    const char* becomes;
};

TEST_F(GridTest, LocatingARowGivesItsNumberInTheGroupAndMovesTheRecordOntoIt)
{
    addTask("P4", "T01");
    const LocateCase cases[] = {
        {"P1/T05", 1, 5, "P1/T05"},
        {"P1/T055", 1, 6, "P1/T06"},
        {"P1/T00", 1, 1, "P1/T01"},
        {"P2/T03", 1, 3, "P2/T03"},
        {"P2/T03", 0, 13, "P2/T03"},
        {"P3/T01", 0, 14, "P4/T01"},
        // Past the last row there is no next row to count.
        {"P9/T01", 0, 14, "P4/T01"},
        // Past the last row in a group, with rows before the group: the row
        // after the group's is counted.
        {"P4/T09", 1, 2, "P4/T01"},
        {"P9/T01", 1, 1, "P4/T01"},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at depth " + std::to_string(c.depth));
        storage::TaskRing node = task(c.key);
        node->ProjRec.Description = "kept";
        EXPECT_EQ(LocateTaskRow(operations, node.get(), c.depth), c.row);
        EXPECT_EQ(keyOf(node->Rec), c.becomes);
        EXPECT_EQ(trimmed(node->ProjRec.Description), "kept") << "the parent copies stay";
        expectNothingInUse();
    }

    storage::ProjRing project = storage::TheBaseProjRing();
    project->Rec.ProjID = "P15";
    EXPECT_EQ(LocateProjRow(operations, project.get(), 0), 2);
    EXPECT_EQ(trimmed(project->Rec.Description), "Tunnel");
    expectNothingInUse();
}

struct StepCase {
    const char* key;
    std::int32_t n;
    std::uint8_t depth;
    const char* becomes;
    std::uint8_t status;
};

TEST_F(GridTest, AStepMovesTheKeyWithinItsGroupAndSaysWhereItStopped)
{
    const StepCase cases[] = {
        {"P1/T01", -1, 1, "P1/T01", 1},
        {"P1/T01", 1, 1, "P1/T02", 0},
        {"P1/T05", -3, 1, "P1/T02", 0},
        {"P1/T10", 1, 1, "P1/T10", 2},
        {"P1/T10", 2, 0, "P2/T02", 0},
        {"P1/T05", 100, 1, "P1/T10", 2},
        {"P1/T055", 0, 1, "P1/T06", 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " by " + std::to_string(c.n));
        storage::TaskRing node = task(c.key);
        node->Rec.Description = "untouched";
        std::uint8_t status = 9;
        StepTask(operations, node.get(), c.n, c.depth, status);
        EXPECT_EQ(keyOf(node->Rec), c.becomes);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(trimmed(node->Rec.Description), "untouched") << "a step changes only key fields";
        expectNothingInUse();
    }
}

}  // namespace
}  // namespace zintu::operations
