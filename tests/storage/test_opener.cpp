// The opener: database objects, the refused modes, opening and closing views,
// closing and reopening everything, and re-pointing the data directory.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

namespace zintu::storage {
namespace {

using schema::ViewId;
using testing::DataDirectory;
using testing::ScriptedDialogs;

ViewId viewNamed(const std::string& name)
{
    const schema::IndexDef* view = schema::findView(name);
    if (!view) throw std::invalid_argument("no view " + name);
    return view->view;
}

// Steps: "+View" opens, "-View" closes, "closeall", "reopen".
void run(Storage& storage, const std::string& steps)
{
    // Splitting on whitespace means an empty or blank string runs no step, and `>>` never yields
    // an empty token, so `step[0]` always has a character to read.
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
        // The two word steps are tested before the one-character prefixes. Any other token throws,
        // so a typo in a case table fails the test instead of being skipped.
        if (step == "closeall")
            storage.CloseAllTables();
        else if (step == "reopen")
            storage.ReopenAllTables();
        else if (step[0] == '+')
            storage.Open(viewNamed(step.substr(1)));
        else if (step[0] == '-')
            storage.Close(viewNamed(step.substr(1)));
        else
            throw std::invalid_argument("bad step " + step);
    }
}

// The open views, by name in handle order, each flag checked against its handle.
std::string openViews(Storage& storage)
{
    // Names are joined in `schema::views` order, not in the order the steps opened them. For
    // example, "+Task +ActionViaDateTime" comes back as "Action ActionViaDateTime Task", and the
    // expected strings in the cases follow that order.
    std::string open;
    for (const schema::IndexDef& view : schema::views) {
        const bool closed = storage.closedFlag(view.view);
        // Each view's closed flag must agree with its handle's activity. A disagreement is
        // reported under the view's name, and the returned string is still built from the flag
        // alone.
        EXPECT_EQ(!closed, storage.handle(view.view).Active()) << view.viewName;
        // The separator goes only between names, so no open view gives the empty string the cases
        // expect.
        if (!closed) open += (open.empty() ? "" : " ") + std::string(view.viewName);
    }
    return open;
}

// Lists the views whose opened-primary flag is set while the view itself is open. Primary views
// get a null flag pointer and are skipped. A closed secondary is filtered out, because its flag
// already reads true before it is ever opened.
std::string openedPrimaries(Storage& storage)
{
    std::string flagged;
    for (const schema::IndexDef& view : schema::views)
        if (const bool* flag = storage.openedPrimaryFlag(view.view); flag && *flag && !storage.closedFlag(view.view))
            flagged += (flagged.empty() ? "" : " ") + std::string(view.viewName);
    return flagged;
}

// Members initialise in declaration order. `data` exists before `configuration` reads its path,
// and `configuration` exists before `storage` is built from it. `dialogs` lives for the whole
// test, ahead of `storage`.
class OpenerTest : public ::testing::Test {
protected:
    DataDirectory data;
    ScriptedDialogs dialogs;
    common::Configuration configuration = testing::configurationOf({"SHARE=" + data.path()});
    Storage storage{configuration};

    // Every fixture test starts with the database objects set up and no view open.
    void SetUp() override { storage.InitDatabases(); }
};

// Checks the state right after `InitDatabases`. Every view is closed with its saved flag set, and
// its handle is inactive and cannot modify. The two named flags checked at the end are the fields
// that the indexed accessors are checked against in general.
TEST_F(OpenerTest, HandlesStartClosedWithEveryFlagSet)
{
    for (const schema::IndexDef& view : schema::views) {
        SCOPED_TRACE(std::string(view.viewName));
        EXPECT_TRUE(storage.closedFlag(view.view));
        EXPECT_TRUE(storage.savedFlag(view.view));
        EXPECT_FALSE(storage.handle(view.view).Active());
        EXPECT_FALSE(storage.handle(view.view).CanModify());
        // The pointer is null exactly when the view is a primary, which is checked in both
        // directions. Only secondaries have a flag to dereference below.
        EXPECT_EQ(storage.openedPrimaryFlag(view.view) == nullptr, view.primary);
        if (!view.primary) {
            EXPECT_TRUE(*storage.openedPrimaryFlag(view.view));
        }
    }
    EXPECT_TRUE(storage.TaskViaSortOpenedPrimary);
    EXPECT_TRUE(storage.XPeriodViaSubTableClosed);
}

TEST_F(OpenerTest, OpeningAndClosingViews)
{
    // `steps` is fed to `run`. `open` and `openedPrimary` are compared with `openViews` and
    // `openedPrimaries`, so they follow the `schema::views` order.
    struct Case {
        const char* name;
        const char* steps;
        const char* open;
        const char* openedPrimary;  // open secondaries that opened their primary
    };
    // Traces: "+TaskViaSort" opens Task too and marks TaskViaSort as its opener. In the
    // TaskViaToDo case, TaskViaToDo found Task already open and so is not marked, yet Task closes
    // when TaskViaSort closes. After "closeall reopen", each secondary that had opened its primary
    // is marked again.
    const Case cases[] = {
        {"secondary takes its closed primary along", "+TaskViaSort", "Task TaskViaSort", "TaskViaSort"},
        {"and closes it again", "+TaskViaSort -TaskViaSort", "", ""},
        {"primary open first stays open", "+Task +TaskViaSort -TaskViaSort", "Task", ""},
        {"opening an open view, closing a closed one", "+Task +Task -Cust -ActionViaSort", "Task", ""},
        {"close all", "+Task +ActionViaDateTime closeall", "", ""},
        {"close all and reopen", "+Task +ActionViaDateTime closeall reopen", "Action ActionViaDateTime Task",
         "ActionViaDateTime"},
        {"reopen before any close all", "reopen", "", ""},
        {"reopen twice", "+Cust closeall reopen reopen", "Cust", ""},
        {"primary opened in its own right after its secondary", "+TaskViaSort +Task -TaskViaSort", "Task", ""},
        {"the same across close all and reopen", "+TaskViaSort +Task closeall reopen", "Task TaskViaSort", ""},
        {"and closing the secondary after that", "+TaskViaSort +Task closeall reopen -TaskViaSort", "Task", ""},
        {"a secondary that opened the primary closes it under another secondary",
         "+TaskViaSort +TaskViaToDo -TaskViaSort", "TaskViaToDo", ""},
        {"closing the primary directly, then the secondary", "+ProjViaSort -Proj -ProjViaSort", "", ""},
        {"every view", "+ActDesc +ActType +ActionViaActType +ActionViaPerson +CfgParam +CustAdd +DwgDoc +PIText "
                       "+Period +Person +PrjCls +ProjViaCls +ProjViaStatus +ProjDesc +ProjInvViaCust "
                       "+ProjPersViaPerson +ProjStat +SysRecViaPerson +TaskViaActType +TaskViaStat +TaskViaType "
                       "+TaskDesc +TaskDocViaDoc +TaskStat +TaskType +XPeriodViaSub closeall reopen",
         "ActDesc ActType Action ActionViaActType ActionViaPerson CfgParam CustAdd DwgDoc PIText Period Person "
         "PrjCls Proj ProjViaCls ProjViaStatus ProjDesc ProjInv ProjInvViaCust ProjPers ProjPersViaPerson "
         "ProjStat SysRec SysRecViaPerson Task TaskViaActType TaskViaStat TaskViaType TaskDesc TaskDoc "
         "TaskDocViaDoc TaskStat TaskType XPeriod XPeriodViaSub",
         "ActionViaActType ProjViaCls ProjInvViaCust ProjPersViaPerson SysRecViaPerson TaskViaActType "
         "TaskDocViaDoc XPeriodViaSub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own Storage, so no open view or flag carries over between cases. It
        // uses the fixture's configuration and so the same data directory.
        Storage fresh{configuration};
        fresh.InitDatabases();
        run(fresh, c.steps);
        EXPECT_EQ(openViews(fresh), c.open);
        EXPECT_EQ(openedPrimaries(fresh), c.openedPrimary);
    }
}

// `closeall` leaves the saved flag false for Task and ActionViaDateTime, which were opened by
// steps. It leaves the flag true for Action, opened only through its secondary, and for Cust,
// never opened. `ReopenAllTables` keeps those flags and restores the opened-primary mark.
TEST_F(OpenerTest, CloseAllSavesEachViewsStateAndReopenLeavesItAlone)
{
    run(storage, "+Task +ActionViaDateTime closeall");
    EXPECT_FALSE(storage.TaskTableSaved);
    EXPECT_FALSE(storage.ActionViaDateTimeTableSaved);
    EXPECT_TRUE(storage.ActionTableSaved);  // closed with the secondary that opened it
    EXPECT_TRUE(storage.CustTableSaved);
    storage.ReopenAllTables();
    EXPECT_FALSE(storage.TaskTableSaved);
    EXPECT_TRUE(storage.ActionViaDateTimeOpenedPrimary);
}

// Opening a secondary configures both handles. The secondary reads table Task through index
// IdxViaSort in the data directory. The primary has no index name and is the one that can modify.
TEST_F(OpenerTest, HandlesAreConfiguredWhenOpened)
{
    storage.OpenTaskViaSort();
    EXPECT_EQ(storage.TaskViaSortTable.DatabaseName(), data.path());
    EXPECT_EQ(storage.TaskViaSortTable.TableName(), "Task");
    EXPECT_EQ(storage.TaskViaSortTable.IndexName(), "IdxViaSort");
    EXPECT_EQ(storage.TaskTable.IndexName(), "");
    EXPECT_EQ(storage.TaskViaSortTable->viewId(), ViewId::TaskViaSort);
    EXPECT_TRUE(storage.TaskTable.CanModify());
    storage.CloseTaskViaSort();
    // Once the view is closed, asking its handle for the table throws instead of handing back a
    // stale table.
    EXPECT_THROW(storage.TaskViaSortTable.table(), platform::DbError);
}

TEST_F(OpenerTest, AFailedOpeningLeavesNothingItOpenedBehind)
{
    // The index is dropped through a separate connection, so Storage only learns of it when
    // opening fails.
    testing::DirectConnection direct(data.path());
    direct.run(R"(DROP INDEX "Task.IdxViaSort")");

    // Task was closed before this attempt. The failed opening must close the primary it opened
    // along the way, leaving no view open.
    EXPECT_THROW(storage.OpenTaskViaSort(), platform::DbError);
    EXPECT_EQ(openViews(storage), "");

    storage.OpenTask();
    // Here Task was opened in its own right first, so the same failure must leave it open.
    EXPECT_THROW(storage.OpenTaskViaSort(), platform::DbError);
    EXPECT_EQ(openViews(storage), "Task");
    storage.CloseTaskViaSort();  // closed all along: does nothing
    EXPECT_EQ(openViews(storage), "Task");
}

// Opening Cust in this directory must throw a `DbError` of kind `MissingFile`. `ADD_FAILURE`
// reports the case where nothing throws, and the flag check shows Cust stays closed either way.
TEST(Opener, AViewOfADirectoryWithoutDatabaseDoesNotOpen)
{
    ScriptedDialogs dialogs;
    DataDirectory empty(false);
    Storage storage{testing::configurationOf({"SHARE=" + empty.path()})};
    storage.InitDatabases();
    try {
        storage.OpenCust();
        ADD_FAILURE() << "opened";
    } catch (const platform::DbError& error) {
        EXPECT_EQ(error.kind(), platform::DbErrorKind::MissingFile);
    }
    EXPECT_TRUE(storage.CustTableClosed);
}

// `InitDatabases` is never called here. Opening a secondary throws, and neither the secondary nor
// its primary is left marked open.
TEST(Opener, ViewsNeedTheDatabaseObjects)
{
    DataDirectory data;
    Storage storage{testing::configurationOf({"SHARE=" + data.path()})};
    EXPECT_THROW(storage.OpenTaskViaSort(), platform::DbError);
    EXPECT_TRUE(storage.TaskTableClosed);
    EXPECT_TRUE(storage.TaskViaSortTableClosed);
}

TEST(InitDatabases, RefusesTheModesFileAndSqlWithABoxEach)
{
    // `boxes` are the error texts expected for the case's arguments, in the order they are
    // expected.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<const char*> boxes;
    };
    const char* file = "This application does not support Mode=File";
    const char* sql = "This application does not support Mode=SQL";
    // The order of the boxes shows the File refusal comes before the SQL refusals whatever the
    // argument order. For example, "MODE=SQL MODE1=SQL MODE2=FILE" expects file, sql, sql.
    // DRIVER=FILE counts as File and MODE=ORACLE counts as SQL.
    const Case cases[] = {
        {{}, {}},
        {{"MODE=STANDARD"}, {}},
        {{"MODE=FILE"}, {file}},
        {{"DRIVER=FILE"}, {file}},
        {{"MODE=ORACLE"}, {sql}},
        {{"MODE=SQL"}, {sql}},
        {{"MODE=SQL", "MODE1=FILE"}, {file, sql}},
        {{"MODE=FILE", "MODE1=FILE", "MODE2=SQL"}, {file, file, sql}},
        {{"MODE=SQL", "MODE1=SQL", "MODE2=FILE"}, {file, sql, sql}},
    };
    DataDirectory data;
    for (const Case& c : cases) {
        std::string trace;
        // The trace names the case by its arguments. The case with no arguments gets an empty
        // trace.
        for (const auto& argument : c.arguments) trace += argument + " ";
        SCOPED_TRACE(trace);
        // A fresh `ScriptedDialogs` per case scopes the expected boxes to that case. `verifyDone`
        // then checks they were all shown.
        ScriptedDialogs dialogs;
        for (const char* box : c.boxes) dialogs.expectError(100, 100, box);
        std::vector<std::string> arguments = c.arguments;
        // SHARE is appended after the mode arguments, so every case uses the same data directory.
        arguments.push_back("SHARE=" + data.path());
        Storage storage{testing::configurationOf(arguments)};
        storage.InitDatabases();
        dialogs.verifyDone();
        // Whatever was refused, all three driver modes end at 0, and each share object keeps its
        // connection. Opening Cust then shows the storage still works as STANDARD.
        EXPECT_EQ(storage.DriverMode, 0);
        EXPECT_EQ(storage.DriverMode1, 0);
        EXPECT_EQ(storage.DriverMode2, 0);
        ASSERT_TRUE(storage.ShareDatabase && storage.Share1Database && storage.Share2Database);
        EXPECT_TRUE(storage.ShareDatabase->KeepConnection);
        EXPECT_TRUE(storage.Share1Database->KeepConnection);
        EXPECT_TRUE(storage.Share2Database->KeepConnection);
        // And it works as STANDARD.
        storage.OpenCust();
        EXPECT_FALSE(storage.CustTableClosed);
    }
}

TEST(InitDatabases, SetsUpTheDatabaseObjectsThatDiffer)
{
    ScriptedDialogs dialogs;
    DataDirectory share, one, two, local;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // `share1`, `share2` and `local` hold the expected directory of each object, or "-" where
        // `describe` finds no object or an object without a driver.
        std::string share1;  // DatabaseName of Share1Database; "-" without driver
        std::string share2;
        std::string local;   // "-" without a LocalDatabase
    };
    // The cases show the rules. SHARE1 gets its own object only when it differs from SHARE, and
    // SHARE2 only when it differs from SHARE1. LOCAL gets an object only when it differs from
    // SHARE. Every object that is set up uses driver STANDARD.
    const Case cases[] = {
        {"only SHARE", {"SHARE=" + share.path(), "LOCAL=" + share.path()}, "-", "-", "-"},
        {"LOCAL differs", {"SHARE=" + share.path(), "LOCAL=" + local.path()}, "-", "-", local.path()},
        {"SHARE1 and SHARE2 differ",
         {"SHARE=" + share.path(), "SHARE1=" + one.path(), "SHARE2=" + two.path(), "LOCAL=" + share.path()},
         one.path(), two.path(), "-"},
        {"SHARE2 equal to SHARE1",
         {"SHARE=" + share.path(), "SHARE1=" + one.path(), "SHARE2=" + one.path(), "LOCAL=" + share.path()},
         one.path(), "-", "-"},
        {"SHARE1 equal to SHARE", {"SHARE=" + share.path(), "SHARE1=" + share.path(), "LOCAL=" + share.path()}, "-",
         "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Storage storage{testing::configurationOf(c.arguments)};
        storage.InitDatabases();
        EXPECT_EQ(storage.ShareDatabase->DriverName, "STANDARD");
        EXPECT_EQ(storage.ShareDatabase->DatabaseName.str(), share.path());
        EXPECT_TRUE(storage.ShareDatabase->AliasName.empty());
        // Gives "-" for a null object or one with an empty driver name. Otherwise it checks the
        // driver is STANDARD and returns the object's directory.
        auto describe = [](const DatabaseObject* database) -> std::string {
            if (!database || database->DriverName.empty()) return "-";
            EXPECT_EQ(database->DriverName, "STANDARD");
            return database->DatabaseName.str();
        };
        EXPECT_EQ(describe(storage.Share1Database.get()), c.share1);
        EXPECT_EQ(describe(storage.Share2Database.get()), c.share2);
        EXPECT_EQ(describe(storage.LocalDatabase.get()), c.local);
        // None is connected before a view opens.
        EXPECT_FALSE(storage.ShareDatabase->Connected());
        EXPECT_FALSE(storage.Share1Database->Connected());
    }
}

// Only one refusal box is scripted for MODE=FILE. The second `InitDatabases` call must leave the
// already open Task handle active and its flag clear.
TEST(InitDatabases, RunsOnce)
{
    DataDirectory data;
    ScriptedDialogs dialogs;
    dialogs.expectError(100, 100, "This application does not support Mode=File");
    Storage storage{testing::configurationOf({"SHARE=" + data.path(), "MODE=FILE"})};
    storage.InitDatabases();
    storage.OpenTask();
    storage.InitDatabases();
    EXPECT_FALSE(storage.TaskTableClosed);
    EXPECT_TRUE(storage.TaskTable.Active());
}

// Adds a second data directory, `other`, as the target of re-pointing. Storage itself is still
// initialised on `data` by the inherited SetUp.
class SharePathTest : public OpenerTest {
protected:
    DataDirectory other;
};

TEST_F(SharePathTest, TheSameDirectoryChangesNothing)
{
    run(storage, "+Task +ActionViaDateTime");
    const platform::Table* before = &storage.TaskTable.table();
    // The same path, with or without trailing blanks, counts as unchanged. ShareDir keeps the
    // unpadded path, and the Task handle still returns the very same table object, so nothing was
    // reopened.
    for (const std::string& path : {data.path(), data.path() + "   "}) {
        SCOPED_TRACE("\"" + path + "\"");
        storage.SetSharePath(path);
        EXPECT_EQ(storage.ShareDir.str(), data.path());
        EXPECT_EQ(&storage.TaskTable.table(), before);
        EXPECT_EQ(openViews(storage), "Action ActionViaDateTime Task");
    }
}

TEST_F(SharePathTest, AnotherDirectoryReopensTheOpenViewsThere)
{
    // The Cust row is inserted only in `other`. Reading it back after the switch shows the
    // reopened handle really reads the new directory.
    testing::DirectConnection direct(other.path());
    direct.run(R"(INSERT INTO Cust (CustID, Description) VALUES ('ELSEWHERE', 'Over there'))");
    run(storage, "+Cust +ActionViaDateTime");

    storage.SetSharePath(other.path());

    EXPECT_EQ(storage.ShareDir.str(), other.path());
    EXPECT_EQ(storage.ShareDatabase->DatabaseName.str(), other.path());
    EXPECT_EQ(openViews(storage), "Action ActionViaDateTime Cust");
    // Re-pointing keeps the mark on ActionViaDateTime, so it is still recorded as the opener of
    // Action.
    EXPECT_EQ(openedPrimaries(storage), "ActionViaDateTime");
    EXPECT_EQ(storage.CustTable.DatabaseName(), other.path());
    EXPECT_EQ(storage.ActionTable.DatabaseName(), other.path());
    storage.CustTable->First();
    // CustID comes back at its full width of 20. "ELSEWHERE" is 9 characters, followed by 11
    // blanks.
    EXPECT_EQ(storage.CustTable->fieldText("CustID"), "ELSEWHERE           ");
}

// A directory where opening fails makes `SetSharePath` throw. ShareDir, the database object, the
// open views, the marks and the handles all stay on `data`.
TEST_F(SharePathTest, ADirectoryThatCannotBeOpenedLeavesTheOldOneInUse)
{
    DataDirectory empty(false);
    run(storage, "+Cust +ActionViaDateTime");

    EXPECT_THROW(storage.SetSharePath(empty.path()), platform::DbError);

    EXPECT_EQ(storage.ShareDir.str(), data.path());
    EXPECT_EQ(storage.ShareDatabase->DatabaseName.str(), data.path());
    EXPECT_EQ(openViews(storage), "Action ActionViaDateTime Cust");
    EXPECT_EQ(openedPrimaries(storage), "ActionViaDateTime");
    EXPECT_EQ(storage.CustTable.DatabaseName(), data.path());
}

// Here `other` holds a database but lacks the index of one open view. The switch still fails as a
// whole, and even ActionViaDateTime stays on `data`.
TEST_F(SharePathTest, ADirectoryLackingAnOpenViewsIndexLeavesTheOldOneInUse)
{
    testing::DirectConnection direct(other.path());
    direct.run(R"(DROP INDEX "Action.IdxViaDateTime")");
    run(storage, "+Cust +ActionViaDateTime");

    EXPECT_THROW(storage.SetSharePath(other.path()), platform::DbError);

    EXPECT_EQ(storage.ShareDir.str(), data.path());
    EXPECT_EQ(openViews(storage), "Action ActionViaDateTime Cust");
    EXPECT_EQ(storage.ActionViaDateTimeTable.DatabaseName(), data.path());
}

// Re-pointing SHARE1 changes only the Share1 object and directory, and leaves it connected.
// ShareDir, Task's database and the open views are untouched. SHARE2 follows the same pattern, and
// its failed switch keeps the previous directory and connection.
TEST_F(SharePathTest, TheTwinsRepointTheirOwnDatabaseAndReopenAll)
{
    run(storage, "+TaskViaSort");
    storage.SetShare1Path(other.path());
    EXPECT_EQ(storage.Share1Dir.str(), other.path());
    EXPECT_EQ(storage.Share1Database->DriverName, "STANDARD");
    EXPECT_EQ(storage.Share1Database->DatabaseName.str(), other.path());
    EXPECT_TRUE(storage.Share1Database->Connected());
    EXPECT_EQ(storage.ShareDir.str(), data.path());
    EXPECT_EQ(openViews(storage), "Task TaskViaSort");
    EXPECT_EQ(storage.TaskTable.DatabaseName(), data.path());

    storage.SetShare2Path(other.path());
    EXPECT_EQ(storage.Share2Database->DatabaseName.str(), other.path());

    DataDirectory empty(false);
    EXPECT_THROW(storage.SetShare2Path(empty.path()), platform::DbError);
    EXPECT_EQ(storage.Share2Dir.str(), other.path());
    EXPECT_EQ(storage.Share2Database->DatabaseName.str(), other.path());
    EXPECT_TRUE(storage.Share2Database->Connected());
    EXPECT_EQ(openViews(storage), "Task TaskViaSort");
}

// Before `InitDatabases`, `SetSharePath` only records the directory, and `InitDatabases` then
// builds ShareDatabase on it.
TEST(SharePath, BeforeTheDatabaseObjectsExistOnlyTheDirectoryChanges)
{
    DataDirectory data, other;
    ScriptedDialogs dialogs;
    Storage storage{testing::configurationOf({"SHARE=" + data.path()})};
    storage.SetSharePath(other.path());
    storage.InitDatabases();
    EXPECT_EQ(storage.ShareDatabase->DatabaseName.str(), other.path());
}

TEST_F(OpenerTest, FreeTableListsReleasesWhatIsHeld)
{
    // `tableList` returns a reference to the slot held by Storage, so assigning through `list`
    // fills that slot.
    AnyRing& list = storage.tableList(schema::TableId::Task);
    list = TheBaseTaskRing();
    ASSERT_TRUE(list);
    storage.FreeTableLists();
    EXPECT_FALSE(list);
    // A second call on the already empty list must not fail.
    storage.FreeTableLists();
}

}  // namespace
}  // namespace zintu::storage
