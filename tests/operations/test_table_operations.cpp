// The record operations of the tables: fetch, the existence test, save and
// resync, each leaving the use counts and the handles as it found them.
#include <string>

#include <gtest/gtest.h>

#include "operations/operations_fixture.h"

namespace zintu::operations {
namespace {

using storage::ProjRing;
using storage::TaskRing;

class TableOperationsTest : public OperationsTest {
protected:
    void SetUp() override
    {
        direct.run("INSERT INTO Proj (ProjID, Description, CustID, PaymentDays) VALUES ('P1', 'Bridge', 'ACME', 30)");
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, DueDate, TaskTypeID, TaskStatID, SortValue) "
                   "VALUES ('P1', 'T1', 'Survey', '20240105', '01', '02', 'A')");
    }

    static TaskRing task(const char* project, const char* id)
    {
        TaskRing node = storage::TheBaseTaskRing();
        node->Rec.ProjID = project;
        node->Rec.TaskID = id;
        return node;
    }
};

TEST_F(TableOperationsTest, FetchReadsTheRowOrResetsTheWholeNode)
{
    ProjRing project = storage::TheBaseProjRing();
    project->Rec.ProjID = "P1";
    FetchProj(operations, project.get());
    EXPECT_EQ(trimmed(project->Rec.Description), "Bridge");
    EXPECT_EQ(trimmed(project->Rec.CustID), "ACME");
    EXPECT_EQ(project->Rec.PaymentDays, 30);

    // No such project: every field and every parent copy at its default.
    project->Rec.ProjID = "P9";
    project->CustRec.Description = "stale";
    FetchProj(operations, project.get());
    EXPECT_EQ(project->Rec.ProjID.view(), "........");
    EXPECT_EQ(trimmed(project->Rec.Description), "");
    EXPECT_EQ(project->Rec.PaymentDays, 15);
    EXPECT_EQ(project->Rec.SortValue.view(), "00000000");
    EXPECT_EQ(trimmed(project->CustRec.Description), "");
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(TableOperationsTest, HasTakesAUseOnlyWhileItRuns)
{
    EXPECT_TRUE(HasTask(operations, task("P1", "T1").get()));
    EXPECT_FALSE(HasTask(operations, task("P1", "T2").get()));
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "") << "a handle opened for the test is closed again";

    UseTask(operations);
    EXPECT_TRUE(HasTask(operations, task("P1", "T1").get()));
    EXPECT_EQ(counts(), "Task=1");
    EXPECT_EQ(openViews(), "Task") << "a handle in use stays open";
    ReleaseTask(operations);

    storage::PeriodRing period = storage::TheBasePeriodRing();
    period->Rec.PeriodID = "20240105";
    EXPECT_FALSE(HasPeriod(operations, period.get()));
    direct.run("INSERT INTO Period (PeriodID) VALUES ('20240105')");
    EXPECT_TRUE(HasPeriod(operations, period.get()));
}

TEST_F(TableOperationsTest, SaveInsertsANewKeyAndUpdatesAnExistingOne)
{
    TaskRing node = task("P1", "T2");
    node->Rec.Description = "Design";
    SaveTask(operations, node.get());
    node->Rec.Description = "Design, revised";
    SaveTask(operations, node.get());
    node = task("P1", "T1");
    FetchTask(operations, node.get());
    node->Rec.IsBillable = "Y";
    SaveTask(operations, node.get());
    EXPECT_EQ(direct.rows("SELECT ProjID, TaskID, Description, IsBillable FROM Task ORDER BY TaskID"),
              (std::vector<std::string>{"P1|T1|Survey|Y", "P1|T2|Design, revised|N"}));
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(TableOperationsTest, ASaveTheDatabaseRefusesIsReportedAndLeavesNothingInUse)
{
    dialogs.expectError(10, 10,
                        testing::boxText("Error in Post Task|ProjID P1|TaskID T3|DueDate 00000000|TaskTypeID 00|"
                                         "TaskStatID 00|DefaultActTypeID |SortValue 0000000000000000|"
                                         "Cannot insert the row in table Task: database is locked"));
    direct.holdWriteLock();
    SaveTask(operations, task("P1", "T3").get());
    direct.endHold();
    EXPECT_EQ(direct.rows("SELECT TaskID FROM Task"), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(TableOperationsTest, ResyncShowsOtherUsersWritesInTheOpenHandles)
{
    UseTaskViaSort(operations);
    direct.run("UPDATE Task SET Description = 'Survey, again' WHERE TaskID = 'T1'");
    ResyncTask(operations);
    EXPECT_EQ(trimmed(storage.TaskViaSortTable->fieldText("Description")), "Survey, again");
    ReleaseTaskViaSort(operations);
    ResyncTask(operations);  // nothing open: nothing to do
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

}  // namespace
}  // namespace zintu::operations
