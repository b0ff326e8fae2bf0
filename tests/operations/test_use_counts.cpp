// Use counts of the views: uses and releases in every order against the open
// handles, the parents of a table, the limits of the 8-bit count, failures
// while opening, and the guards that give uses back.
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "operations/operations_fixture.h"
#include "platform/table/table.h"

namespace zintu::operations {
namespace {

// Steps: "+View" uses, "-View" releases, "P+Table" and "P-Table" use and
// release a table's parents, "xView" closes a handle behind the counts' back.
void run(Operations& operations, storage::Storage& storage, const std::string& steps)
{
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
        if (step.rfind("P+", 0) == 0)
            operations.useParents(schema::findTable(step.substr(2))->id);
        else if (step.rfind("P-", 0) == 0)
            operations.releaseParents(schema::findTable(step.substr(2))->id);
        else if (step[0] == '+')
            operations.use(viewNamed(step.substr(1)));
        else if (step[0] == '-')
            operations.release(viewNamed(step.substr(1)));
        else if (step[0] == 'x')
            storage.Close(viewNamed(step.substr(1)));
        else
            throw std::invalid_argument("bad step " + step);
    }
}

struct Interleaving {
    const char* steps;
    const char* counts;
    const char* open;
};

TEST_F(OperationsTest, UsesAndReleasesInEveryOrderKeepCountsAndHandlesTogether)
{
    const Interleaving cases[] = {
        {"+Task +Task -Task", "Task=1", "Task"},
        {"+Task +Task -Task -Task", "", ""},
        {"+TaskViaSort", "TaskViaSort=1", "Task TaskViaSort"},
        {"+TaskViaSort -TaskViaSort", "", ""},
        // The primary's own use keeps it open, whichever came first.
        {"+Task +TaskViaSort -TaskViaSort", "Task=1", "Task"},
        {"+TaskViaSort +Task -TaskViaSort", "Task=1", "Task"},
        {"+TaskViaSort +Task -TaskViaSort -Task", "", ""},
        {"+TaskViaSort +Task -Task", "TaskViaSort=1", "TaskViaSort"},
        {"+TaskViaSort +TaskViaSort +Task -TaskViaSort -TaskViaSort", "Task=1", "Task"},
        // A secondary that opened the primary takes it along when the
        // primary has no use of its own.
        {"+TaskViaSort +TaskViaToDo -TaskViaSort", "TaskViaToDo=1", "TaskViaToDo"},
        {"+TaskViaSort +TaskViaToDo +Task -TaskViaSort -TaskViaToDo", "Task=1", "Task"},
        // A handle closed behind the counts' back is opened by the next use.
        {"+Task xTask", "Task=1", ""},
        {"+Task xTask +Task", "Task=2", "Task"},
        {"+Task xTask +TaskViaSort -TaskViaSort", "Task=1", "Task"},
        {"P+Task", "ActType=1 Period=1 Proj=1 TaskStat=1 TaskType=1", "ActType Period Proj TaskStat TaskType"},
        {"P+Task P-Task", "", ""},
        {"+Proj P+Task P-Task", "Proj=1", "Proj"},
        {"P+ActDesc P+Task", "ActType=1 Action=1 Period=1 Person=1 Proj=2 Task=1 TaskStat=1 TaskType=1",
         "ActType Action Period Person Proj Task TaskStat TaskType"},
        {"P+Cust", "", ""},
        {"P+Cust P-Cust", "", ""},
    };
    for (const Interleaving& c : cases) {
        SCOPED_TRACE(c.steps);
        run(operations, storage, c.steps);
        EXPECT_EQ(counts(), c.counts);
        EXPECT_EQ(openViews(), c.open);
        // Back to nothing for the next case.
        for (const schema::IndexDef& view : schema::views)
            while (operations.useCount(view.view) != 0) operations.release(view.view);
        storage.CloseAllTables();
    }
}

TEST_F(OperationsTest, TheNamedOperationsCountTheirViews)
{
    UseTask(operations);
    UseTask(operations);
    ReleaseTask(operations);
    EXPECT_EQ(openViews(), "Task") << "two uses and one release leave the handle open";
    ReleaseTask(operations);
    EXPECT_EQ(openViews(), "");

    UseTaskParents(operations);
    EXPECT_EQ(counts(), "ActType=1 Period=1 Proj=1 TaskStat=1 TaskType=1");
    ReleaseTaskParents(operations);
    UseCustParents(operations);
    ReleaseCustParents(operations);
    UseSysRec(operations);
    EXPECT_EQ(counts(), "SysRec=1");
    ReleaseSysRec(operations);
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(OperationsTest, AUsePastTheCountsLimitIsRefusedAndChangesNothing)
{
    for (int i = 0; i < 255; ++i) UseTask(operations);
    EXPECT_THROW(UseTask(operations), UseCountError);
    EXPECT_EQ(counts(), "Task=255");
    EXPECT_EQ(openViews(), "Task");
    for (int i = 0; i < 255; ++i) ReleaseTask(operations);
    EXPECT_EQ(openViews(), "");
    try {
        ReleaseTask(operations);
        ADD_FAILURE() << "a release without a use";
    } catch (const UseCountError& error) {
        EXPECT_EQ(error.view(), ViewId::Task);
    }
    EXPECT_EQ(counts(), "");

    // A release without a use leaves a handle that something else opened.
    storage.OpenCust();
    EXPECT_THROW(ReleaseCust(operations), UseCountError);
    EXPECT_EQ(openViews(), "Cust");
}

TEST_F(OperationsTest, TheParentsAreUsedAndReleasedAllOrNone)
{
    for (int i = 0; i < 255; ++i) UseTaskStat(operations);
    EXPECT_THROW(UseTaskParents(operations), UseCountError);
    EXPECT_EQ(counts(), "TaskStat=255") << "no parent before TaskStat kept a use";
    for (int i = 0; i < 255; ++i) ReleaseTaskStat(operations);

    UseTaskParents(operations);
    ReleaseTaskStat(operations);
    EXPECT_THROW(ReleaseTaskParents(operations), UseCountError);
    EXPECT_EQ(counts(), "ActType=1 Period=1 Proj=1 TaskType=1") << "no parent was released";
}

TEST_F(OperationsTest, AUseWhoseOpeningFailsLeavesNothingCountedOrOpen)
{
    direct.run("DROP TABLE TaskStat");
    EXPECT_THROW(UseTaskStat(operations), platform::DbError);
    EXPECT_EQ(counts(), "");
    // Proj, Period and TaskType were opened before TaskStat failed.
    EXPECT_THROW(UseTaskParents(operations), platform::DbError);
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");

    direct.run("DROP TABLE Task");
    EXPECT_THROW(UseTaskViaSort(operations), platform::DbError);
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(OperationsTest, GuardsGiveTheirUsesBackOnEveryPath)
{
    try {
        ViewUse task(operations, ViewId::TaskViaSort);
        ParentsUse parents(operations, schema::TableId::Task);
        EXPECT_EQ(counts(), "ActType=1 Period=1 Proj=1 TaskViaSort=1 TaskStat=1 TaskType=1");
        throw std::runtime_error("a failure between use and release");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");

    // A guard whose use someone else released has nothing left to give back.
    {
        ViewUse task(operations, ViewId::Task);
        ReleaseTask(operations);
    }
    EXPECT_EQ(counts(), "");
}

}  // namespace
}  // namespace zintu::operations
