// Joining a record's parent rows: which parents a filter and a depth leave
// to refresh, parents without a row, and the depths derived from the views'
// keys against the table they must give.
#include <string>

#include <gtest/gtest.h>

#include "operations/grid_fixture.h"
#include "zintu/operations/catalogue.h"

namespace zintu::operations {
namespace {

// Marks every parent copy of the node as stale.
void markStale(storage::TTaskNode& node)
{
    // Each join test marks the parents stale, then runs a join; refreshed() lists the parents
    // whose description no longer reads "stale".
    node.ProjRec.Description = "stale";
    node.PeriodRec.Desc = "stale";
    node.TaskTypeRec.Description = "stale";
    node.TaskStatRec.Description = "stale";
    node.ActTypeRec.Description = "stale";
}

// The parents the join refreshed, in parent order.
std::string refreshed(const storage::TTaskNode& node)
{
    std::string text;
    auto add = [&](const char* name, std::string_view description) {
        // Fields are blank-padded, so the description is trimmed before it is compared with
        // "stale".
        if (trimmed(description) != "stale") text += (text.empty() ? "" : " ") + std::string(name);
    };
    add("Proj", node.ProjRec.Description.view());
    add("Period", node.PeriodRec.Desc.view());
    add("TaskType", node.TaskTypeRec.Description.view());
    add("TaskStat", node.TaskStatRec.Description.view());
    add("ActType", node.ActTypeRec.Description.view());
    return text;
}

struct JoinCase {
    const char* filter;
    std::uint8_t depth;
    const char* refreshed;
};

TEST_F(GridTest, AJoinRefreshesTheParentsTheFilterNamesAndTheDepthLeavesOpen)
{
    // An empty, all-dot or all-blank filter joins every parent the depth leaves. A named field
    // joins just its parent; DueDate names Period. Trailing blanks in the filter are ignored. A
    // lower-case name, DefaultActTypeID, and its cut prefix join nothing. Depth 1 drops Proj.
    const JoinCase cases[] = {
        {"", 0, "Proj Period TaskType TaskStat ActType"},
        {"ProjID", 0, "Proj"},
        {"ProjID", 1, ""},
        {"", 1, "Period TaskType TaskStat ActType"},
        {"", 2, "Period TaskType TaskStat ActType"},
        {"........", 0, "Proj Period TaskType TaskStat ActType"},
        {"   ", 1, "Period TaskType TaskStat ActType"},
        {"TaskStatID  ", 1, "TaskStat"},
        {"DueDate", 0, "Period"},
        {"taskstatid", 0, ""},
        {"DefaultActTypeID", 0, ""},
        {"DefaultActTypeI", 0, ""},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string("filter \"") + c.filter + "\" at depth " + std::to_string(c.depth));
        storage::TaskRing node = task("P1/T01");
        FetchTask(operations, node.get());
        markStale(*node);
        JoinTaskParents(operations, node.get(), c.filter, c.depth);
        EXPECT_EQ(refreshed(*node), c.refreshed);
        // After each join, expectNothingInUse is called.
        expectNothingInUse();
    }
}

TEST_F(GridTest, AParentWithoutARowIsJoinedAsItsDefaults)
{
    storage::TaskRing node = task("P1/T01");
    FetchTask(operations, node.get());
    // P9 has no project row, and the date 20991231 is set so the Period join finds no row either.
    node->Rec.ProjID = "P9";
    node->Rec.DueDate = "20991231";
    markStale(*node);
    JoinTaskParents(operations, node.get(), "", 0);
    // The missing parent's ID comes back filled with dots.
    EXPECT_EQ(node->ProjRec.ProjID.view(), "........");
    EXPECT_EQ(trimmed(node->ProjRec.Description), "");
    EXPECT_EQ(node->PeriodRec.PeriodID.view(), "........");
    EXPECT_EQ(node->PeriodRec.PeriodType.view(), "M");
    EXPECT_EQ(trimmed(node->TaskStatRec.Description), "Open");

    // An unset reference (blanks) finds nothing either.
    storage::ProjRing project = storage::TheBaseProjRing();
    project->Rec.ProjID = "P1";
    FetchProj(operations, project.get());
    project->CustRec.Description = "stale";
    JoinProjParents(operations, project.get(), "CustID", 0);
    // The customer ID comes back as 20 dots and the description blank.
    EXPECT_EQ(project->CustRec.CustID.view(), std::string(20, '.'));
    EXPECT_EQ(trimmed(project->CustRec.Description), "");
    expectNothingInUse();
}

// "Proj 1, Task 2, Person -": per parent in parent order, the depth from
// which the view no longer joins it ("-": joined at every depth).
std::string joinDepths(ViewId view)
{
    // The view's table catalogue record lists its parents in parent order, which fixes the order
    // of the text.
    const schema::catalogue::Record& record = schema::catalogue::record(schema::view(view).table);
    std::string text;
    for (int p = 0; p < record.parentCount; ++p) {
        // joinLimit returns joinedAlways for a parent the view joins at every depth, which prints
        // as "-".
        const int limit = joinLimit(view, p);
        text += (p ? ", " : "") + std::string(schema::table(record.parents[static_cast<std::size_t>(p)].table).name) +
                " " + (limit == joinedAlways ? "-" : std::to_string(limit));
    }
    return text;
}

TEST(JoinDepths, FollowFromWhereEachParentsNamingFieldStandsInTheViewsKey)
{
    // For example, Action's key begins ProjID, TaskID, so Proj stops at depth 1 and Task at 2.
    // ActionViaDateTime's key begins with the date, so Period stops at 1.
    const std::pair<const char*, const char*> table[] = {
        {"Action", "Proj 1, Task 2, Person 4, Period -, ActType -"},
        {"ActionViaDateTime", "Proj 3, Task 4, Person -, Period 1, ActType -"},
        {"ActionViaSort", "Proj 1, Task 2, Person -, Period 3, ActType -"},
        {"ActDesc", "Proj 1, Task 2, Action 3, Person 4"},
        {"Proj", "PrjCls -, Cust -, ProjStat -, TaskType -, ActType -"},
        {"ProjViaSort", "PrjCls -, Cust -, ProjStat -, TaskType -, ActType -"},
        {"ProjViaCust", "PrjCls -, Cust 1, ProjStat -, TaskType -, ActType -"},
        {"ProjViaStatus", "PrjCls -, Cust -, ProjStat 1, TaskType -, ActType -"},
        {"Task", "Proj 1, Period -, TaskType -, TaskStat -, ActType -"},
        {"TaskViaSort", "Proj 1, Period 3, TaskType 5, TaskStat 4, ActType -"},
        {"TaskViaToDo", "Proj 5, Period 2, TaskType 3, TaskStat 1, ActType -"},
        {"TaskDoc", "Proj 1, Task 2, DwgDoc 3"},
        {"TaskDocViaDoc", "Proj 2, Task 3, DwgDoc 1"},
        {"CustAdd", "Cust 1"},
        {"ProjDesc", "Proj 1"},
        {"ProjInv", "Proj 1"},
        {"ProjInvViaCust", "Proj 1"},
        {"PIText", "Proj 1, ProjInv 2"},
        {"ProjPers", "Proj 1, Person 2"},
        {"TaskDesc", "Proj 1, Task 2"},
    };
    for (const auto& [view, depths] : table) {
        SCOPED_TRACE(view);
        EXPECT_EQ(joinDepths(viewNamed(view)), depths);
    }
}

}  // namespace
}  // namespace zintu::operations
