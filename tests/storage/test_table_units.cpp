// The table units: existence test, row lookup, insert, update, delete and
// post by primary key, their failures and messages, and the state each
// leaves the primary handle in.
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/table_units.h"

namespace zintu::storage {
namespace {

using testing::boxText;
using testing::DataDirectory;
using testing::DirectConnection;
using testing::ScriptedDialogs;

// Exercises the per-table units. Exists and Get open a closed primary handle only for the call.
// Insert, Update and Delete work only on an open primary, match rows by primary key alone, and
// leave the handle in Browse mode. Post inserts a new key or updates a known one. Failures under
// another connection's write lock show an error box listing the title, the key fields and the
// database message. The fixture pairs Storage with a TPelk_Env as its error report and a
// DirectConnection that seeds rows and takes the lock. A compile-time probe then lists which of
// the nine operations each table's unit declares.
class TableUnitsTest : public ::testing::Test {
protected:
    DataDirectory data;
    ScriptedDialogs dialogs;
    Storage storage{testing::configurationOf({"SHARE=" + data.path()})};
    shell::TPelk_Env env;
    DirectConnection direct{data.path()};

    void SetUp() override
    {
        storage.InitDatabases();
        // The environment becomes the target of database error reports.
        // WithoutAnEnvironmentTheReportStillShows replaces it with nullptr and still expects the
        // box.
        storage.setDbErrorReport(&env);
        // A second user's lock is waited for only briefly here.
        storage.ShareDatabase->connection().setBusyTimeout(50);
    }

    // Fills only the three key fields; every other field keeps the node's defaults.
    static TaskDocRing taskDoc(const char* proj, const char* task, const char* doc)
    {
        TaskDocRing node = TheBaseTaskDocRing();
        node->Rec.ProjID = proj;
        node->Rec.TaskID = task;
        node->Rec.DocID = doc;
        return node;
    }

    // Sorting by the whole key makes comparisons independent of storage order; each row is its
    // selected values joined by '|'.
    std::vector<std::string> taskDocRows() { return direct.rows("SELECT ProjID, TaskID, DocID FROM TaskDoc ORDER BY 1, 2, 3"); }
};

TEST_F(TableUnitsTest, ExistsAndGetOpenAClosedPrimaryOnlyForTheWhile)
{
    direct.run("INSERT INTO TaskDoc VALUES ('P1', 'T1', 'D1')");
    struct Case {
        const char* proj;
        const char* task;
        const char* doc;
        bool found;
    };
    // Keys are compared at field width (8, 8, 16), so short and fully padded keys find the same
    // row. Blank keys find nothing.
    const Case cases[] = {
        {"P1", "T1", "D1", true},
        {"P1      ", "T1      ", "D1              ", true},  // full width
        {"P1", "T1", "D2", false},
        {"P1", "T2", "D1", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.proj) + "/" + c.task + "/" + c.doc);
        TaskDocRing node = taskDoc(c.proj, c.task, c.doc);
        EXPECT_EQ(TaskDocExists(storage, node->Rec), c.found);
        // The check opened the primary only for itself and closed it again, so the flag still
        // reads closed.
        EXPECT_TRUE(storage.TaskDocTableClosed);
        GetTaskDoc(storage, node.get());
        EXPECT_TRUE(storage.TaskDocTableClosed);
        EXPECT_FALSE(storage.TaskDocTable.Active());
        if (c.found) {
            EXPECT_EQ(node->Rec.DocID.str(), "D1              ");
        } else {
            // Reset to the defaults, the key asked for gone with the rest.
            EXPECT_EQ(node->Rec.ProjID.str(), "........");
            EXPECT_EQ(node->Rec.DocID.str(), "................");
            // On a miss the whole node is reset, its parent Proj record included: PaymentDays
            // returns to its default 15. On a hit GetReadsEveryFieldOfTheRowAndLeavesTheParentRows
            // shows parents kept.
            EXPECT_EQ(node->ProjRec.PaymentDays, 15);
        }
    }
}

TEST_F(TableUnitsTest, GetOnAnOpenPrimaryStaysOnTheRowFound)
{
    direct.run("INSERT INTO TaskDoc VALUES ('P1', 'T1', 'D1'), ('P1', 'T1', 'D2'), ('P2', 'T1', 'D1')");
    storage.OpenTaskDoc();
    TaskDocRing node = taskDoc("P1", "T1", "D2");
    GetTaskDoc(storage, node.get());
    EXPECT_FALSE(storage.TaskDocTableClosed);
    // D2 is the middle of three rows, so the handle moved to the key found rather than staying on
    // the first row.
    EXPECT_EQ(storage.TaskDocTable->fieldText("DocID"), "D2              ");
    EXPECT_EQ(storage.TaskDocTable->mode(), platform::TableMode::Browse);

    // A row another user wrote meanwhile is found: the lookup refreshes.
    direct.run("INSERT INTO TaskDoc VALUES ('P3', 'T1', 'D1')");
    TaskDocRing later = taskDoc("P3", "T1", "D1");
    // The row was inserted through the other connection after OpenTaskDoc, and the still-open
    // primary sees it.
    EXPECT_TRUE(TaskDocExists(storage, later->Rec));
    EXPECT_FALSE(storage.TaskDocTableClosed);
}

TEST_F(TableUnitsTest, GetReadsEveryFieldOfTheRowAndLeavesTheParentRows)
{
    // LastLog is stored as '', and the read pads it to 16 blanks.
    direct.run("INSERT INTO Proj VALUES ('P1', 'Bridge', 'C1', 'ACME', 95.5, 'PO-7', 30, '01', '02', 'DESIGN', "
               "'00000010', '2026121400000000', '')");
    ProjRing node = TheBaseProjRing();
    node->Rec.ProjID = "P1";
    node->CustRec.Description = "kept";
    // Neither TotalHours nor the parent customer record is a Proj column; setting them shows that
    // Get overwrites only Proj's own fields.
    node->Rec.TotalHours = 12.5;
    GetProj(storage, node.get());
    EXPECT_EQ(node->Rec.Description.str(), "Bridge" + std::string(34, ' '));
    EXPECT_EQ(node->Rec.PrjClsID.str(), "C1  ");
    EXPECT_EQ(node->Rec.CustID.str(), "ACME" + std::string(16, ' '));
    EXPECT_EQ(node->Rec.BillingRate, 95.5);
    EXPECT_EQ(node->Rec.PO.str(), "PO-7" + std::string(26, ' '));
    EXPECT_EQ(node->Rec.PaymentDays, 30);
    EXPECT_EQ(node->Rec.ProjStatID.str(), "01");
    EXPECT_EQ(node->Rec.DefaultTaskTypeID.str(), "02");
    EXPECT_EQ(node->Rec.DefaultActTypeID.str(), "DESIGN      ");
    EXPECT_EQ(node->Rec.SortValue.str(), "00000010");
    EXPECT_EQ(node->Rec.LastReference.str(), "2026121400000000");
    EXPECT_EQ(node->Rec.LastLog.str(), std::string(16, ' '));
    EXPECT_EQ(node->Rec.TotalHours, 12.5);  // not a column: left as it was
    EXPECT_EQ(node->CustRec.Description.str(), "kept");
}

TEST_F(TableUnitsTest, InsertUpdateAndDeleteNeedAnOpenPrimary)
{
    direct.run("INSERT INTO TaskDoc VALUES ('P1', 'T1', 'D1')");
    TaskDocRing existing = taskDoc("P1", "T1", "D1");
    TaskDocRing fresh = taskDoc("P1", "T1", "D9");
    // All three writes return false without opening the primary, and the seeded row stays as it
    // was.
    EXPECT_FALSE(InsertTaskDoc(storage, fresh.get()));
    EXPECT_FALSE(UpdateTaskDoc(storage, existing.get()));
    EXPECT_FALSE(DeleteTaskDoc(storage, existing.get()));
    EXPECT_TRUE(storage.TaskDocTableClosed);
    EXPECT_EQ(taskDocRows(), (std::vector<std::string>{"P1|T1|D1"}));
    // A secondary view open is not enough either.
    storage.OpenTaskDocViaDoc();
    // CloseTaskDoc closes only the primary; the Doc view stays open while Insert is still refused.
    storage.CloseTaskDoc();
    EXPECT_FALSE(InsertTaskDoc(storage, fresh.get()));
    EXPECT_EQ(taskDocRows(), (std::vector<std::string>{"P1|T1|D1"}));
}

TEST_F(TableUnitsTest, WritesByPrimaryKey)
{
    direct.run("INSERT INTO TaskDoc VALUES ('P1', 'T1', 'D1')");
    storage.OpenTaskDoc();
    struct Case {
        const char* name;
        // The three writers share one signature, so a case picks one by pointer. Cases run in
        // order, each seeing the rows the previous one left.
        bool (*write)(Storage&, const TTaskDocNode*);
        const char* key[3];
        bool result;
        std::vector<std::string> rows;
    };
    // D2 is inserted. Inserting D1 fails whether the key is short or padded, since both match the
    // stored D1. Updating D2 succeeds with rows unchanged, and updating D3 fails. Deleting P9
    // fails, deleting D1 succeeds, and deleting D1 again fails.
    const Case cases[] = {
        {"insert a new key", InsertTaskDoc, {"P1", "T1", "D2"}, true, {"P1|T1|D1", "P1|T1|D2"}},
        {"insert a key that exists", InsertTaskDoc, {"P1", "T1", "D1"}, false, {"P1|T1|D1", "P1|T1|D2"}},
        {"insert it held at full width", InsertTaskDoc, {"P1      ", "T1", "D1  "}, false, {"P1|T1|D1", "P1|T1|D2"}},
        {"update a key that exists", UpdateTaskDoc, {"P1", "T1", "D2"}, true, {"P1|T1|D1", "P1|T1|D2"}},
        {"update a missing key", UpdateTaskDoc, {"P1", "T1", "D3"}, false, {"P1|T1|D1", "P1|T1|D2"}},
        {"delete a missing key", DeleteTaskDoc, {"P9", "T1", "D1"}, false, {"P1|T1|D1", "P1|T1|D2"}},
        {"delete a key that exists", DeleteTaskDoc, {"P1", "T1", "D1"}, true, {"P1|T1|D2"}},
        {"delete it again", DeleteTaskDoc, {"P1", "T1", "D1"}, false, {"P1|T1|D2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskDocRing node = taskDoc(c.key[0], c.key[1], c.key[2]);
        EXPECT_EQ(c.write(storage, node.get()), c.result);
        EXPECT_EQ(taskDocRows(), c.rows);
        // Whatever the outcome, the primary stays open and back in Browse mode.
        EXPECT_FALSE(storage.TaskDocTableClosed);
        EXPECT_EQ(storage.TaskDocTable->mode(), platform::TableMode::Browse);
    }
    // Texts are stored without the blanks that pad them to width.
    EXPECT_EQ(direct.rows("SELECT length(ProjID), length(DocID) FROM TaskDoc"), (std::vector<std::string>{"2|2"}));
}

TEST_F(TableUnitsTest, UpdateWritesEveryFieldAndOnlyThePrimaryKeyDecides)
{
    direct.run("INSERT INTO Action VALUES ('P1', 'T1', '2026121409000000', 'ANN', '20261214', '0900', '1000', "
               "'Old', '0100', '0100', '', 'DESIGN')");
    storage.OpenAction();
    ActionRing node = TheBaseActionRing();
    node->Rec.ProjID = "P1";
    node->Rec.TaskID = "T1";
    node->Rec.ActionID = "2026121409000000";
    node->Rec.PersonID = "ANN";
    // Get fills the node from the stored row, so StartTime, BillableHours-like 0100 values and
    // ActTypeID carry into the update unchanged.
    GetAction(storage, node.get());
    node->Rec.DateWorked = "20261215";  // another date, the same primary key
    // The key ProjID, TaskID, ActionID and PersonID already exists, so Insert refuses even though
    // DateWorked differs.
    EXPECT_FALSE(InsertAction(storage, node.get()));

    node->Rec.Description = "New text";
    node->Rec.StopTime = "1130";
    node->Rec.TotalHours = "0230";
    node->Rec.Invoice = "0007";
    EXPECT_TRUE(UpdateAction(storage, node.get()));
    // Every column is rewritten from the node, including the changed DateWorked.
    EXPECT_EQ(direct.rows("SELECT * FROM Action"),
              (std::vector<std::string>{"P1|T1|2026121409000000|ANN|20261215|0900|1130|New text|0230|0100|0007|DESIGN"}));
}

TEST_F(TableUnitsTest, AWriteBlockedByAnotherUserFails)
{
    direct.run("INSERT INTO TaskDoc VALUES ('P1', 'T1', 'D1')");
    storage.OpenTaskDoc();
    TaskDocRing existing = taskDoc("P1", "T1", "D1");
    TaskDocRing fresh = taskDoc("P1", "T1", "D2");

    // The other connection holds a write lock. With the 50 ms busy timeout from SetUp, each write
    // fails quickly instead of waiting.
    direct.holdWriteLock();
    // No dialog is scripted for Insert and Update; only Delete's failure below is expected to show
    // a box.
    EXPECT_FALSE(InsertTaskDoc(storage, fresh.get()));
    EXPECT_FALSE(UpdateTaskDoc(storage, existing.get()));
    EXPECT_EQ(storage.TaskDocTable->mode(), platform::TableMode::Browse);

    // Box at 10,10: the title, each key field with its blanks trimmed, then the database message,
    // with parts separated by '|' for boxText.
    dialogs.expectError(10, 10, boxText("Cannot Delete this Record|ProjID P1|TaskID T1|DocID D1|"
                                        "Cannot delete the row in table TaskDoc: another user is using the data directory"));
    EXPECT_FALSE(DeleteTaskDoc(storage, existing.get()));
    dialogs.verifyDone();
    EXPECT_EQ(storage.TaskDocTable->mode(), platform::TableMode::Browse);
    EXPECT_FALSE(storage.TaskDocTableClosed);
    direct.endHold();

    // Nothing was written while the lock was held.
    EXPECT_EQ(taskDocRows(), (std::vector<std::string>{"P1|T1|D1"}));
    // Once the other user is done, the same writes go through.
    EXPECT_TRUE(InsertTaskDoc(storage, fresh.get()));
    EXPECT_TRUE(DeleteTaskDoc(storage, existing.get()));
    EXPECT_EQ(taskDocRows(), (std::vector<std::string>{"P1|T1|D2"}));
}

TEST_F(TableUnitsTest, PostInsertsANewKeyAndUpdatesAKnownOne)
{
    ProjRing node = TheBaseProjRing();
    node->Rec.ProjID = "P1";
    node->Rec.Description = "First";
    // The primary is closed, so Post opens it for the call and closes it again. This post inserts
    // P1, and the next one finds P1 and updates it.
    PostProj(storage, node.get());
    EXPECT_TRUE(storage.ProjTableClosed);
    node->Rec.Description = "Second";
    node->Rec.PaymentDays = 45;
    node->Rec.BillingRate = 120.25;
    PostProj(storage, node.get());
    EXPECT_TRUE(storage.ProjTableClosed);
    // Fields never set keep their defaults: PrjClsID 0000 and an empty CustID. PaymentDays 45 is
    // stored as 45.0.
    EXPECT_EQ(direct.rows("SELECT ProjID, Description, PrjClsID, CustID, BillingRate, PaymentDays FROM Proj"),
              (std::vector<std::string>{"P1|Second|0000||120.25|45.0"}));

    // On an open primary it stays open.
    storage.OpenProj();
    node->Rec.ProjID = "P2";
    // Same node with a new key, so Post inserts P2 and the already-open primary stays open.
    PostProj(storage, node.get());
    EXPECT_FALSE(storage.ProjTableClosed);
    EXPECT_EQ(direct.rows("SELECT ProjID FROM Proj ORDER BY 1"), (std::vector<std::string>{"P1", "P2"}));
}

TEST_F(TableUnitsTest, APostThatCanNeitherInsertNorUpdateIsReported)
{
    direct.run("INSERT INTO Proj (ProjID, Description) VALUES ('P1', 'Stored')");
    ProjRing node = TheBaseProjRing();
    node->Rec.ProjID = "P1";
    node->Rec.Description = "Changed";
    node->Rec.SortValue = "00000042";

    direct.holdWriteLock();
    // Description is missing from the listed fields, which are Proj's key fields. "Cannot update"
    // shows that Post chose an update because P1 exists.
    dialogs.expectError(10, 10,
                        boxText("Error in Post Proj|ProjID P1|PrjClsID 0000|CustID |ProjStatID 00|"
                                "DefaultTaskTypeID 00|DefaultActTypeID |SortValue 00000042|"
                                "Cannot update the row in table Proj: another user is using the data directory"));
    PostProj(storage, node.get());
    dialogs.verifyDone();
    direct.endHold();
    EXPECT_TRUE(storage.ProjTableClosed);
    // Even after the failure the primary is closed again and the stored row is unchanged.
    EXPECT_EQ(direct.rows("SELECT Description FROM Proj"), (std::vector<std::string>{"Stored"}));
}

TEST_F(TableUnitsTest, MessagesListTheKeyPart)
{
    struct Case {
        const char* name;
        void (*post)(Storage&);
        const char* message;
    };
    // Each post is a new key under the lock, so each fails on insert. Fields not set show their
    // defaults, such as DueDate 00000000. A 20-blank CustID is listed with nothing after its name.
    const Case cases[] = {
        {"task", [](Storage& s) {
             TaskRing node = TheBaseTaskRing();
             node->Rec.ProjID = "P1";
             node->Rec.TaskID = "00000001";
             node->Rec.DefaultActTypeID = "DESIGN";
             PostTask(s, node.get());
         },
         "Error in Post Task|ProjID P1|TaskID 00000001|DueDate 00000000|TaskTypeID 00|TaskStatID 00|"
         "DefaultActTypeID DESIGN|SortValue 0000000000000000|Cannot insert the row in table Task: another user is using the data directory"},
        {"action", [](Storage& s) {
             ActionRing node = TheBaseActionRing();
             node->Rec.ProjID = "P1";
             node->Rec.TaskID = "T1";
             node->Rec.ActionID = "2026121409000000";
             node->Rec.PersonID = "ANN";
             PostAction(s, node.get());
         },
         "Error in Post Action|ProjID P1|TaskID T1|ActionID 2026121409000000|PersonID ANN|DateWorked 00000000|"
         "StartTime 0000|ActTypeID |Cannot insert the row in table Action: another user is using the data directory"},
        {"customer, a blank key", [](Storage& s) {
             CustRing node = TheBaseCustRing();
             node->Rec.CustID = std::string(20, ' ');
             PostCust(s, node.get());
         },
         "Error in Post Cust|CustID |Cannot insert the row in table Cust: another user is using the data directory"},
        {"customer address", [](Storage& s) {
             CustAddRing node = TheBaseCustAddRing();
             node->Rec.CustID = "ACME";
             node->Rec.LineNumber = "0001";
             PostCustAdd(s, node.get());
         },
         "Error in Post CustAdd|CustID ACME|LineNumber 0001|"
         "Cannot insert the row in table CustAdd: another user is using the data directory"},
    };
    // One hold covers all four cases; each case scripts and checks its own box.
    direct.holdWriteLock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.expectError(10, 10, boxText(c.message));
        c.post(storage);
        dialogs.verifyDone();
    }
    direct.endHold();
}

TEST_F(TableUnitsTest, WithoutAnEnvironmentTheReportStillShows)
{
    // Removes the report environment; the failing delete below must still show the same box.
    storage.setDbErrorReport(nullptr);
    direct.run("INSERT INTO Cust VALUES ('ACME', 'Acme')");
    storage.OpenCust();
    CustRing node = TheBaseCustRing();
    node->Rec.CustID = "ACME";
    direct.holdWriteLock();
    dialogs.expectError(10, 10,
                        boxText("Cannot Delete this Record|CustID ACME|"
                                "Cannot delete the row in table Cust: another user is using the data directory"));
    EXPECT_FALSE(DeleteCust(storage, node.get()));
    dialogs.verifyDone();
    direct.endHold();
}

TEST(Environment, ReportsADatabaseErrorAtTheTopLeft)
{
    ScriptedDialogs dialogs;
    dialogs.expectError(10, 10, boxText("Error in Post Cust|CustID ACME"));
    shell::TPelk_Env env;
    // The text is shown as an error box at 10,10 even without a Storage.
    env.ReportDbError("Error in Post Cust|CustID ACME");
}

TEST_F(TableUnitsTest, LookupTablesAreReadAndActionTypesInserted)
{
    direct.run("INSERT INTO Period VALUES ('20261214', 'December', '20261201', '20261231', 'M', 'N')");
    PeriodRing period = TheBasePeriodRing();
    period->Rec.PeriodID = "20261214";
    EXPECT_TRUE(PeriodExists(storage, period->Rec));
    GetPeriod(storage, period.get());
    EXPECT_EQ(period->Rec.Desc.str(), "December" + std::string(17, ' '));
    EXPECT_EQ(period->Rec.EndingDate.str(), "20261231");

    storage.OpenActType();
    ActTypeRing type = TheBaseActTypeRing();
    type->Rec.ActTypeID = "DESIGN";
    type->Rec.Description = "Design work";
    type->Rec.ColorCode = 255;
    EXPECT_TRUE(InsertActType(storage, type.get()));
    // The same ActTypeID a second time is refused.
    EXPECT_FALSE(InsertActType(storage, type.get()));
    storage.CloseActType();
    ActTypeRing again = TheBaseActTypeRing();
    again->Rec.ActTypeID = "DESIGN";
    // ActType was closed, so Get opens it only for the lookup. SortOrder was never set and reads
    // back as its default 0000.
    GetActType(storage, again.get());
    EXPECT_EQ(again->Rec.Description.str(), "Design work" + std::string(29, ' '));
    EXPECT_EQ(again->Rec.ColorCode, 255);
    EXPECT_EQ(again->Rec.SortOrder.str(), "0000");
}

TEST_F(TableUnitsTest, RefreshTouchesOnlyOpenHandles)
{
    storage.OpenTaskViaSort();
    storage.CloseTask();
    // Refresh leaves the closed primary closed. The open sort view, refreshed after the outside
    // insert, then sees T1.
    RefreshTask(storage);
    EXPECT_TRUE(storage.TaskTableClosed);
    EXPECT_FALSE(storage.TaskViaSortTableClosed);
    direct.run("INSERT INTO Task (ProjID, TaskID) VALUES ('P1', 'T1')");
    RefreshTask(storage);
    storage.TaskViaSortTable->First();
    EXPECT_EQ(storage.TaskViaSortTable->fieldText("TaskID"), "T1      ");
}

TEST_F(TableUnitsTest, AnErrorOpeningThePrimaryReachesTheCaller)
{
    // With Person dropped, opening its primary fails. Exists and Get pass the DbError on, and the
    // handle is left marked closed.
    direct.run("DROP TABLE Person");
    PersonRing node = TheBasePersonRing();
    node->Rec.PersonID = "ANN";
    EXPECT_THROW(PersonExists(storage, node->Rec), platform::DbError);
    EXPECT_THROW(GetPerson(storage, node.get()), platform::DbError);
    EXPECT_TRUE(storage.PersonTableClosed);
}

TEST_F(TableUnitsTest, ListReleaseFindsNothingToRelease)
{
    FreeCfgParamList(storage);
    FreeXPeriodList(storage);
    // FreeCfgParamList and FreeXPeriodList were called on empty lists; Task's list is given one
    // node so that FreeTaskList has something to clear.
    storage.tableList(schema::TableId::Task) = TheBaseTaskRing();
    FreeTaskList(storage);
    EXPECT_FALSE(storage.tableList(schema::TableId::Task));
}

}  // namespace
}  // namespace zintu::storage

// ---- Which operations each unit keeps. Every name an operation could have
// is declared once more as a catch-all returning Missing; where the real one
// exists, overload resolution prefers it.
namespace table_unit_probe {
// A decltype that yields Missing means only the catch-all matched, so the unit has no such
// operation.
struct Missing {};
// A C-style variadic parameter is the worst match in overload resolution, so any declared function
// whose parameters fit is chosen over it.
#define UNIT_FALLBACK(name) Missing name(...);
// For each table t, declares all nine operation names a unit could have as fallbacks.
#define UNIT_FALLBACKS(number, t, description)                                                                  \
    UNIT_FALLBACK(Read##t##Fields) UNIT_FALLBACK(Free##t##List) UNIT_FALLBACK(t##Exists) UNIT_FALLBACK(Refresh##t) \
    UNIT_FALLBACK(Get##t) UNIT_FALLBACK(Insert##t) UNIT_FALLBACK(Update##t) UNIT_FALLBACK(Delete##t)               \
    UNIT_FALLBACK(Post##t)
// Expanded once per schema table with its number, name and description.
ZINTU_SCHEMA_TABLES(UNIT_FALLBACKS)
#undef UNIT_FALLBACKS
#undef UNIT_FALLBACK
}  // namespace table_unit_probe

namespace table_unit_probing {
using namespace zintu::storage;
using namespace table_unit_probe;

// A real operation returning void or bool counts as present; only the fallback's Missing type does
// not.
template <class Call>
constexpr bool present = !std::is_same_v<Call, Missing>;

// The null pointers appear only inside decltype, which never evaluates them; the (void) casts keep
// them from being flagged as unused. Marks are appended in the fixed order R F E Rf G I U D P.
#define UNIT_PROBE(number, t, description)                                                         \
    inline std::string operationsOf##t()                                                           \
    {                                                                                              \
        Storage* s = nullptr;                                                                      \
        const TableHandle* h = nullptr;                                                            \
        T##t##Node* n = nullptr;                                                                   \
        (void)s, (void)h, (void)n;                                                                 \
        std::string has;                                                                           \
        auto mark = [&has](bool isPresent, const char* name) {                                     \
            if (isPresent) has += std::string(has.empty() ? "" : " ") + name;                      \
        };                                                                                         \
        mark(present<decltype(Read##t##Fields(*h, n))>, "R");                                      \
        mark(present<decltype(Free##t##List(*s))>, "F");                                           \
        mark(present<decltype(t##Exists(*s, n->Rec))>, "E");                                      \
        mark(present<decltype(Refresh##t(*s))>, "Rf");                                             \
        mark(present<decltype(Get##t(*s, n))>, "G");                                               \
        mark(present<decltype(Insert##t(*s, n))>, "I");                                           \
        mark(present<decltype(Update##t(*s, n))>, "U");                                            \
        mark(present<decltype(Delete##t(*s, n))>, "D");                                            \
        mark(present<decltype(Post##t(*s, n))>, "P");                                              \
        return has;                                                                                \
    }
ZINTU_SCHEMA_TABLES(UNIT_PROBE)
#undef UNIT_PROBE
}  // namespace table_unit_probing

namespace zintu::storage {
namespace {

TEST(TableUnitCatalogue, EveryUnitKeepsExactlyItsOperations)
{
    // Letters follow the probe's order: R ReadFields, F FreeList, E Exists, Rf Refresh, G Get, I
    // Insert, U Update, D Delete, P Post.
    const std::string all = "R F E Rf G I U D P";
    const std::string lines = "R F E I U D P";  // the description and address lines
    const std::map<std::string, std::string> expected = {
        {"ActDesc", lines},    {"ActType", "R F E G I"}, {"Action", all},      {"CfgParam", "F"},
        {"Cust", all},         {"CustAdd", lines},       {"DwgDoc", "R F E G I U D P"},
        {"PIText", lines},     {"Period", "R F E G"},    {"Person", "R F E G"}, {"PrjCls", "R F G"},
        {"Proj", all},         {"ProjDesc", lines},      {"ProjInv", all},     {"ProjPers", all},
        {"ProjStat", "R F G"}, {"SysRec", "R F G"},      {"Task", all},        {"TaskDesc", lines},
        {"TaskDoc", all},      {"TaskStat", "R F G"},    {"TaskType", "R F G"}, {"XPeriod", "F"},
    };
    std::map<std::string, std::string> actual;
// actual gets one entry per schema table.
#define UNIT_ACTUAL(number, t, description) actual[#t] = table_unit_probing::operationsOf##t();
    ZINTU_SCHEMA_TABLES(UNIT_ACTUAL)
#undef UNIT_ACTUAL
    for (const auto& [table, operations] : expected) {
        SCOPED_TRACE(table);
        EXPECT_EQ(actual[table], operations);
    }
    // A schema table missing from expected makes actual larger, so the size check fails for it.
    EXPECT_EQ(actual.size(), expected.size());
}

}  // namespace
}  // namespace zintu::storage
