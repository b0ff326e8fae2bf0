// The record operations of the tables: fetch, the existence test, save and
// resync, each leaving the use counts and the handles as it found them.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "operations/operations_fixture.h"
#include "zintu/operations/checked_writes.h"

namespace zintu::operations {
namespace {

using storage::ProjRing;
using storage::TaskRing;

// Each test starts from two rows written straight to the database: project P1 of customer ACME and
// its task T1. No Cust row is written, so ACME exists only as a field value, and the parent checks
// below rely on that.
class TableOperationsTest : public OperationsTest {
protected:
    void SetUp() override
    {
        // The rows go in through the direct connection, not through the operations under test, so
        // no view has a use before the test body runs.
        direct.run("INSERT INTO Proj (ProjID, Description, CustID, PaymentDays) VALUES ('P1', 'Bridge', 'ACME', 30)");
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, DueDate, TaskTypeID, TaskStatID, SortValue) "
                   "VALUES ('P1', 'T1', 'Survey', '20240105', '01', '02', 'A')");
    }

    // Builds a fresh base node with only the two key fields set. Every other field keeps the base
    // node's defaults, so a fetch or save sees just the key.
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
    // FetchProj looks the row up by the key already in Rec and fills the rest of Rec from it.
    FetchProj(operations, project.get());
    EXPECT_EQ(trimmed(project->Rec.Description), "Bridge");
    EXPECT_EQ(trimmed(project->Rec.CustID), "ACME");
    EXPECT_EQ(project->Rec.PaymentDays, 30);

    // No such project: every field and every parent copy at its default.
    project->Rec.ProjID = "P9";
    // A stale parent copy is planted before the missing fetch. This shows that a miss resets the
    // parent copies as well, not only Rec.
    project->CustRec.Description = "stale";
    FetchProj(operations, project.get());
    // The key is reset too: ProjID comes back as the default, not "P9". A caller cannot rely on
    // its key surviving a miss.
    EXPECT_EQ(project->Rec.ProjID.view(), "........");
    EXPECT_EQ(trimmed(project->Rec.Description), "");
    // PaymentDays is back to 15, not the 30 read by the previous fetch. A miss loads the defaults
    // and does not keep the last row's values.
    EXPECT_EQ(project->Rec.PaymentDays, 15);
    EXPECT_EQ(project->Rec.SortValue.view(), "00000000");
    EXPECT_EQ(trimmed(project->CustRec.Description), "");
    // Empty strings mean no view holds a use and no handle is open after both fetches.
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(TableOperationsTest, HasTakesAUseOnlyWhileItRuns)
{
    // The temporary node lives until the full expression ends, so it outlives the HasTask call.
    EXPECT_TRUE(HasTask(operations, task("P1", "T1").get()));
    EXPECT_FALSE(HasTask(operations, task("P1", "T2").get()));
    EXPECT_EQ(counts(), "");
    // Without a caller's use, Has opens the handle for itself and closes it before returning.
    EXPECT_EQ(openViews(), "") << "a handle opened for the test is closed again";

    // Here the caller holds a use, so Has must leave open the handle it found open.
    UseTask(operations);
    EXPECT_TRUE(HasTask(operations, task("P1", "T1").get()));
    // The count stays at 1: the use Has took for its own run was given back.
    EXPECT_EQ(counts(), "Task=1");
    EXPECT_EQ(openViews(), "Task") << "a handle in use stays open";
    ReleaseTask(operations);

    storage::PeriodRing period = storage::TheBasePeriodRing();
    period->Rec.PeriodID = "20240105";
    // The period is looked up again after the direct insert, and the second answer sees the new
    // row.
    EXPECT_FALSE(HasPeriod(operations, period.get()));
    direct.run("INSERT INTO Period (PeriodID) VALUES ('20240105')");
    EXPECT_TRUE(HasPeriod(operations, period.get()));
}

TEST_F(TableOperationsTest, SaveInsertsANewKeyAndUpdatesAnExistingOne)
{
    TaskRing node = task("P1", "T2");
    node->Rec.Description = "Design";
    // T2 is absent, so the first save inserts it. The second save has the same key and updates
    // that row, which leaves one T2 with the revised text.
    SaveTask(operations, node.get());
    node->Rec.Description = "Design, revised";
    SaveTask(operations, node.get());
    node = task("P1", "T1");
    // Fetching first fills the node with T1's stored fields. The save then keeps "Survey" and
    // changes only IsBillable.
    FetchTask(operations, node.get());
    node->Rec.IsBillable = "Y";
    SaveTask(operations, node.get());
    // T2 reads N for IsBillable though the test never set it: the base node's default is what the
    // insert stored.
    EXPECT_EQ(direct.rows("SELECT ProjID, TaskID, Description, IsBillable FROM Task ORDER BY TaskID"),
              (std::vector<std::string>{"P1|T1|Survey|Y", "P1|T2|Design, revised|N"}));
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(TableOperationsTest, ASaveTheDatabaseRefusesIsReportedAndLeavesNothingInUse)
{
    // The person does not wait for the other user.
    dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
    dialogs.expectError(10, 10, testing::boxText(std::string(notWaitedText)));
    // The direct connection holds the write lock, so the save meets a locked database. The save
    // then asks the wait question expected above.
    direct.holdWriteLock();
    SaveTask(operations, task("P1", "T3").get());
    direct.endHold();
    // Only T1 is there: the refused insert of T3 left no row behind.
    EXPECT_EQ(direct.rows("SELECT TaskID FROM Task"), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

// A new row is stored only under parents that exist: one another user has
// erased meanwhile would leave it an orphan, for a later parent of the same
// key to inherit. A row that exists is changed whatever its parents.
TEST_F(TableOperationsTest, ANewRowWhoseParentIsGoneIsNotStored)
{
    // Action A1 of ANN under P1/T1 and document D1 exist. As a result the ActDesc case misses only
    // action A9, and the TaskDoc case misses only task T9.
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID) VALUES ('P1', 'T1', 'A1', 'ANN')");
    direct.run("INSERT INTO DwgDoc (DocID) VALUES ('D1')");
    struct Case {
        const char* table;
        std::function<void()> save;
        const char* missing;  // the parent named in the box
    };
    // Each case leaves exactly one named parent missing while the rest exist. For example, PIText
    // sits under P1, which is present, and invoice 0009, which is absent, so the box names
    // "Project Invoice P1 0009".
    const Case cases[] = {
        {"Task", [&] { SaveTask(operations, task("P9", "T1").get()); }, "Project P9"},
        {"ProjDesc", [&] { SaveProjDesc(operations, keyed(storage::TheBaseProjDescRing(), {"P9", "0001"}).get()); },
         "Project P9"},
        {"ProjInv", [&] { SaveProjInv(operations, keyed(storage::TheBaseProjInvRing(), {"P9", "0001"}).get()); },
         "Project P9"},
        {"ProjPers", [&] { SaveProjPers(operations, keyed(storage::TheBaseProjPersRing(), {"P9", "ANN"}).get()); },
         "Project P9"},
        {"PIText",
         [&] { SavePIText(operations, keyed(storage::TheBasePITextRing(), {"P1", "0009", "0001"}).get()); },
         "Project Invoice P1 0009"},
        {"TaskDesc",
         [&] { SaveTaskDesc(operations, keyed(storage::TheBaseTaskDescRing(), {"P1", "T9", "0001"}).get()); },
         "Task P1 T9"},
        {"TaskDoc", [&] { SaveTaskDoc(operations, keyed(storage::TheBaseTaskDocRing(), {"P1", "T9", "D1"}).get()); },
         "Task P1 T9"},
        {"Action",
         [&] { SaveAction(operations, keyed(storage::TheBaseActionRing(), {"P1", "T9", "A1", "ANN"}).get()); },
         "Task P1 T9"},
        {"ActDesc",
         [&] {
             SaveActDesc(operations, keyed(storage::TheBaseActDescRing(), {"P1", "T1", "A9", "ANN", "0001"}).get());
         },
         "Action P1 T1 A9 ANN"},
        {"CustAdd", [&] { SaveCustAdd(operations, keyed(storage::TheBaseCustAddRing(), {"ACME", "0001"}).get()); },
         "Customer ACME"},
        {"Proj",
         [&] {
             // Proj's parent is in CustID, not in its key, so this node is built by hand instead
             // of with keyed.
             ProjRing project = storage::TheBaseProjRing();
             project->Rec.ProjID = "P2";
             project->Rec.CustID = "ACME";
             SaveProj(operations, project.get());
         },
         "Customer ACME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The table name serves as the SQL table to count and as the name in the box's title.
        const std::string count = "SELECT count(*) FROM " + std::string(c.table);
        const std::vector<std::string> before = direct.rows(count);
        // The expected box has three parts joined by "|": the title with the table, the missing
        // parent, and the closing line.
        dialogs.expectError(10, 10,
                            testing::boxText("Error in Post " + std::string(c.table) + "|" + c.missing +
                                             " does not exist; another user may have deleted it.|Nothing was stored."));
        c.save();
        // verifyDone fails the case if the expected error box never appeared.
        dialogs.verifyDone();
        EXPECT_EQ(direct.rows(count), before);
        EXPECT_EQ(counts(), "");
        EXPECT_EQ(openViews(), "");
    }

    // An orphan that is there already (an import brings them) is changed as usual.
    direct.run("DELETE FROM Proj");
    // P1 was just deleted, so T1 is now a row whose project is gone.
    TaskRing orphan = task("P1", "T1");
    FetchTask(operations, orphan.get());
    orphan->Rec.Description = "Survey, orphaned";
    // The save updates an existing key, and it goes through although the project is gone. The
    // parent check applies only to a new row.
    SaveTask(operations, orphan.get());
    EXPECT_EQ(direct.rows("SELECT Description FROM Task"), std::vector<std::string>{"Survey, orphaned"});
}

TEST_F(TableOperationsTest, ResyncShowsOtherUsersWritesInTheOpenHandles)
{
    // The use opens the handles for the Task table. The direct update then changes the row outside
    // them.
    UseTaskViaSort(operations);
    direct.run("UPDATE Task SET Description = 'Survey, again' WHERE TaskID = 'T1'");
    // Resync is asked by table, yet it refreshes the open secondary view TaskViaSort. The field
    // read through it shows the other user's text.
    ResyncTask(operations);
    EXPECT_EQ(trimmed(storage.TaskViaSortTable->fieldText("Description")), "Survey, again");
    ReleaseTaskViaSort(operations);
    // With no handle open, Resync opens none and takes no use, as the checks below confirm.
    ResyncTask(operations);  // nothing open: nothing to do
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

}  // namespace
}  // namespace zintu::operations
