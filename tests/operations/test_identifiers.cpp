// New task and invoice numbers, action stamps and default times, the week's
// hours and the first invoice since a date, on real data under a set clock.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/dependants_fixture.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "operations/other_user_seam.h"
#include "support/statement_trace.h"
#include "platform/table/table.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/lookups.h"

namespace zintu::operations {
namespace {

using Rows = std::vector<std::string>;

// Every test here runs under a clock that returns the fixture's now. SetUp and TearDown both reset
// the base day so no state carries between tests, and TearDown puts back the default clock.
class IdentifiersTest : public OperationsTest {
protected:
    // The clock's lambda reads now on each call, so a test moves time by assigning to it. The last
    // field, 123, becomes hundredth 12 in action stamps.
    pelk::LocalMoment now{2024, 3, 5, 14, 20, 7, 123};

    void SetUp() override
    {
        pelk::setLocalClock([this] { return now; });
        pelk::resetBaseDay();
    }
    void TearDown() override
    {
        pelk::setLocalClock({});
        pelk::resetBaseDay();
    }

    static storage::ProjRing project(const char* id)
    {
        // A project base node with only ProjID set, which is enough for the number functions.
        storage::ProjRing node = storage::TheBaseProjRing();
        node->Rec.ProjID = id;
        return node;
    }

    void addProjects(std::initializer_list<const char*> ids)
    {
        // Written straight through the SQL connection, not through operations.
        for (const char* id : ids) direct.run("INSERT INTO Proj (ProjID) VALUES (?)", {id});
    }

    void addTasks(const char* project, std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            direct.run("INSERT INTO Task (ProjID, TaskID) VALUES (?, ?)", {project, id});
    }
};

TEST_F(IdentifiersTest, NextNumbersFollowTheHighestNumericOne)
{
    // "ABC" is not numeric and is passed over. The highest numeric TaskID, 12, gives 13, padded to
    // eight digits.
    addTasks("P1", {"00000007", "ABC", "00000012"});
    direct.run("INSERT INTO ProjInv (ProjID, InvoiceID) VALUES ('P1', '0001'), ('P1', '0009'), ('P2', '0500')");
    std::string id;
    EXPECT_TRUE(NextTaskID(operations, project("P1").get(), id));
    EXPECT_EQ(id, "00000013");
    EXPECT_TRUE(NextTaskID(operations, project("P2").get(), id));
    // P2 has no task, so its first number is 1.
    EXPECT_EQ(id, "00000001");
    EXPECT_TRUE(NextInvoiceID(operations, project("P1").get(), id));
    // Invoice numbers are four digits and counted per project: P1's highest, 0009, gives 0010, and
    // P2's 0500 is not looked at.
    EXPECT_EQ(id, "0010");
    EXPECT_TRUE(NextInvoiceID(operations, project("P3").get(), id));
    EXPECT_EQ(id, "0001");
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(IdentifiersTest, PastTheLastNumberNoneIsGiven)
{
    addProjects({"P1", "P2"});
    addTasks("P1", {"99999998"});
    // P2 holds 99999999 beside 00000001. The next number follows the highest, so the gap below it
    // is not used.
    addTasks("P2", {"99999999", "00000001"});
    direct.run("INSERT INTO ProjInv (ProjID, InvoiceID) VALUES ('P1', '9998'), ('P2', '9999')");
    std::string id = "unset";
    EXPECT_TRUE(NextTaskID(operations, project("P1").get(), id));
    EXPECT_EQ(id, "99999999");
    EXPECT_TRUE(NextInvoiceID(operations, project("P1").get(), id));
    EXPECT_EQ(id, "9999");

    id = "unset";
    // The message box is expected at 100,100. id keeps "unset" through both failures.
    dialogs.expectError(100, 100, "No task number is left for project P2.");
    EXPECT_FALSE(NextTaskID(operations, project("P2").get(), id));
    dialogs.expectError(100, 100, "No invoice number is left for project P2.");
    EXPECT_FALSE(NextInvoiceID(operations, project("P2").get(), id));
    EXPECT_EQ(id, "unset");

    // Nothing is stored over an existing row.
    storage::TaskRing task = storage::TheBaseTaskRing();
    task->Rec.ProjID = "P2";
    dialogs.expectError(100, 100, "No task number is left for project P2.");
    // With no number left, the insert stops before writing, and P2 keeps its two rows.
    EXPECT_FALSE(InsertTaskWithNextID(operations, task.get()));
    EXPECT_EQ(direct.rows("SELECT TaskID FROM Task WHERE ProjID = 'P2' ORDER BY 1"), (Rows{"00000001", "99999999"}));
    EXPECT_EQ(counts(), "");
}

TEST_F(IdentifiersTest, TwoUsersAddingAtOnceNeverShareANumber)
{
    // The other user is between reading the highest number and inserting.
    storage::Storage otherStorage{testing::configurationOf({"SHARE=" + data.path()})};
    otherStorage.InitDatabases();
    Operations other{otherStorage};
    addProjects({"P1"});
    addTasks("P1", {"00000004"});
    storage::TaskRing theirs = storage::TheBaseTaskRing();
    theirs->Rec.ProjID = "P1";
    theirs->Rec.Description = "theirs";
    storage::TaskRing ours = storage::TheBaseTaskRing();
    ours->Rec.ProjID = "P1";
    ours->Rec.Description = "ours";
    {
        UseTask(other);
        // Their open transaction holds the write lock, so our insert must wait on it.
        platform::Transaction adding(otherStorage.handle(ViewId::Task).table().database());
        std::string id;
        ASSERT_TRUE(NextTaskID(other, project("P1").get(), id));
        EXPECT_EQ(id, "00000005");

        // Ours waits for theirs and gives up without writing when the person
        // does not wait longer.
        dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
        RecordedDbErrors errors;
        // Database errors are reported to errors for the failed insert, and reporting is cleared
        // before errors ends.
        storage.setDbErrorReport(&errors);
        EXPECT_FALSE(InsertTaskWithNextID(operations, ours.get()));
        storage.setDbErrorReport(nullptr);
        EXPECT_EQ(errors.texts, std::vector<std::string>{std::string(notWaitedText)});

        theirs->Rec.TaskID = id;
        // They store 00000005 and commit, which releases the lock.
        ASSERT_TRUE(storage::TableUnitOf<TableId::Task>::Insert(otherStorage, theirs.get()));
        adding.commit();
        ReleaseTask(other);
    }
    // Ours now reads the highest number after theirs and takes 00000006, so the two never share
    // one.
    EXPECT_TRUE(InsertTaskWithNextID(operations, ours.get()));
    EXPECT_EQ(trimmed(ours->Rec.TaskID.view()), "00000006");
    EXPECT_EQ(direct.rows("SELECT TaskID, Description FROM Task ORDER BY 1"),
              (Rows{"00000004|<null>", "00000005|theirs", "00000006|ours"}));
    // The other storage's tables are closed before it goes out of scope.
    otherStorage.CloseAllTables();
}

// A new task of a project that another user erased is not stored, whether
// it was erased before the insert began or while it waited for that user.
TEST_F(IdentifiersTest, ANewTaskOfAnErasedProjectIsNotStored)
{
    // The same message is expected when P1 never existed and when it is erased during the wait.
    const std::string gone = "Error in Post Task|Project P1 does not exist; another user may have deleted it.|"
                             "Nothing was stored.";
    storage::TaskRing task = storage::TheBaseTaskRing();
    task->Rec.ProjID = "P1";
    dialogs.expectError(10, 10, testing::boxText(gone));
    EXPECT_FALSE(InsertTaskWithNextID(operations, task.get()));
    dialogs.verifyDone();

    addProjects({"P1"});
    testing::OtherUserSeam other;
    // The held write lock makes the insert ask whether to wait. whileAsked runs during that
    // question, deletes P1 and commits, so the project is gone when the insert goes on, and the
    // insert must check for it again.
    direct.holdWriteLock();
    other.whileAsked = [&] {
        direct.run("DELETE FROM Proj WHERE ProjID = 'P1'");
        direct.run("COMMIT");
    };
    other.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), true);
    other.expectError(10, 10, testing::boxText(gone));
    EXPECT_FALSE(InsertTaskWithNextID(operations, task.get()));
    other.verifyDone();
    // No task row was written in either failure.
    EXPECT_TRUE(direct.rows("SELECT TaskID FROM Task").empty());

    // With the project there, the task is stored once the other user is done.
    addProjects({"P1"});
    direct.holdWriteLock();
    // This time the other user only commits, so the insert finds P1 and stores the first number.
    other.whileAsked = [&] { direct.run("COMMIT"); };
    other.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), true);
    EXPECT_TRUE(InsertTaskWithNextID(operations, task.get()));
    other.verifyDone();
    EXPECT_EQ(direct.rows("SELECT ProjID, TaskID FROM Task"), Rows{"P1|00000001"});
    EXPECT_EQ(counts(), "");
}

// A table that cannot be opened ends the insert through its failure path.
TEST_F(IdentifiersTest, AChangedColumnTypeEndsANewTaskWithItsMessage)
{
    addProjects({"P1"});
    direct.run("DROP TABLE Task");
    // Task is made again with every column TEXT. Opening it finds columns unlike the definition,
    // and the insert ends with the message below.
    direct.run("CREATE TABLE Task (ProjID TEXT, TaskID TEXT, Description TEXT, DueDate TEXT, TaskTypeID TEXT, "
               "TaskStatID TEXT, BillingRate TEXT, DefaultActTypeID TEXT, IsBillable TEXT, IsWorkRelated TEXT, "
               "SortValue TEXT)");
    storage::TaskRing task = storage::TheBaseTaskRing();
    task->Rec.ProjID = "P1";
    dialogs.expectError(10, 10, testing::boxText("Error in Post Task|The columns of table Task differ from its definition"));
    EXPECT_FALSE(InsertTaskWithNextID(operations, task.get()));
    dialogs.verifyDone();
    // No use is held after the failure.
    EXPECT_EQ(counts(), "");
}

TEST_F(IdentifiersTest, ActionStampsNeverRepeat)
{
    std::string stamp;
    NewActionStamp(operations, stamp);
    // The stamp is now's date, hour, minute and second, then its hundredth: 123 thousandths give
    // 12.
    EXPECT_EQ(stamp, "2024030514200712");
    NewActionStamp(operations, stamp);
    EXPECT_EQ(stamp, "2024030514200713") << "the same hundredth again takes the next one";

    // A stored action of the same task and person holds the next ones.
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID) VALUES "
               "('P1', 'T1', '2024030514200714', 'JONES'), ('P1', 'T1', '2024030514200715', 'JONES'), "
               "('P1', 'T1', '2024030514200716', 'SMITH')");
    storage::ActionRing action = storage::TheBaseActionRing();
    action->Rec.ProjID = "P1";
    action->Rec.TaskID = "T1";
    action->Rec.PersonID = "JONES";
    // This overload also looks at stored actions of the same task and person. JONES's 14 and 15
    // are taken, so 16 is given even though SMITH holds 16.
    NewActionStamp(operations, action.get(), stamp);
    EXPECT_EQ(stamp, "2024030514200716");
    EXPECT_EQ(counts(), "");

    // The last hundredth of a day carries into the next day.
    now = {2024, 12, 31, 23, 59, 59, 999};
    // A fresh Operations, so the stamps given above do not carry over. 999 thousandths give
    // hundredth 99, and one more carries through seconds, minutes, hours, day, month and year.
    Operations fresh{storage};
    NewActionStamp(fresh, stamp);
    EXPECT_EQ(stamp, "2024123123595999");
    NewActionStamp(fresh, stamp);
    EXPECT_EQ(stamp, "2025010100000000");
}

TEST_F(IdentifiersTest, AProjectsTasksComeInSortOrderAndGiveTheirViewsBack)
{
    // Tasks come by SortValue, not TaskID: T2 (1) before T1 (2). A project without tasks gives
    // none.
    direct.run("INSERT INTO Task (ProjID, TaskID, SortValue) VALUES ('P1', 'T1', '2'), ('P1', 'T2', '1'), "
               "('P2', 'T3', '0')");
    const struct {
        const char* project;
        const char* tasks;
    } cases[] = {{"P1", "T2 T1"}, {"P2", "T3"}, {"P9", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        storage::TaskRing tasks = storage::TheBaseTaskRing();
        ProjectTasks(operations, c.project, tasks.get());
        std::string ids;
        for (const storage::TTaskNode& task : storage::membersOf(tasks.get()))
            ids += (ids.empty() ? "" : " ") + pelk::Short(task.Rec.TaskID.view());
        EXPECT_EQ(ids, c.tasks);
    }
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(IdentifiersTest, DefaultTimesComeFromTheLastStopOrTheTasksNewestAction)
{
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StopTime) VALUES "
               "('P1', 'T1', '2024030508000000', 'JONES', '20240305', '0830'), "
               "('P1', 'T1', '2024030509000000', 'SMITH', '20240305', '0915'), "
               "('P1', 'T2', '2024030409000000', 'JONES', '20240304', '1700'), "
               "('P1', 'T3', '2024030509000000', 'JONES', '20240305', '2358')");
    struct Case {
        const char* what;
        const char* task;
        const char* lastStop;
        int hour, minute;
        const char* start;
        const char* stop;
    };
    // A lastStop that is set becomes the start. The stop is then now if now is later, else the
    // start plus six minutes: 1430 with now at 1420 gives 1436. A lastStop of blanks, dots or
    // nothing falls back to the task's newest action today, of any person: here SMITH's stop,
    // 0915, with the stop six minutes on. Without such an action the start is now.
    const Case cases[] = {
        {"the last stop, then now; a stop before the start moves past it", "T1", "1430", 14, 20, "1430", "1436"},
        {"the last stop, then now", "T1", "1400", 14, 20, "1400", "1420"},
        {"another person's newest action of today", "T1", "    ", 14, 20, "0915", "0921"},
        {"dots are no last stop", "T1", "....", 14, 20, "0915", "0921"},
        {"the newest action is of yesterday", "T2", "", 14, 20, "1420", "1426"},
        {"no action at all", "T9", "", 10, 57, "1057", "1103"},
        {"six minutes after 2358 do not wrap", "T3", "", 14, 20, "2358", "2404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the clock's hour and minute on the same day as the actions.
        now = {2024, 3, 5, c.hour, c.minute, 0, 0};
        storage::TaskRing task = storage::TheBaseTaskRing();
        task->Rec.ProjID = "P1";
        task->Rec.TaskID = c.task;
        std::string start, stop;
        DefaultActionTimes(operations, task.get(), c.lastStop, start, stop);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(stop, c.stop);
    }
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(IdentifiersTest, WeekTotalsCountTheSevenDaysOfThePersonsWeek)
{
    // Only W is work related.
    direct.run("INSERT INTO Task (ProjID, TaskID, IsWorkRelated) VALUES ('P1', 'W', 'Y'), ('P1', 'O', 'N')");
    // Weeks end on Saturday: 1 January 2025 lies in 29 December 2024 .. 4 January 2025.
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, TotalHours, "
               "HoursBilled) VALUES "
               "('P1', 'W', 'a', 'JONES', '20241228', '0800', '0800', '0800'), "  // the week before
               "('P1', 'W', 'b', 'JONES', '20241229', '0800', '0130', '0100'), "
               "('P1', 'O', 'c', 'JONES', '20241231', '0900', '0200', '0200'), "
               "('P1', 'W', 'd', 'SMITH', '20241231', '1000', '0500', '0500'), "  // another person
               "('P9', 'X', 'e', 'JONES', '20250101', '0800', '0015', '0000'), "  // a task that is gone
               "('P1', 'W', 'f', 'JONES', '20250104', '0800', '0045', '0045'), "
               "('P1', 'W', 'g', 'JONES', '20250105', '0800', '0700', '0700')");  // the week after
    // Seeded with -1, so each total must be written.
    double total = -1, billed = -1, workRelated = -1;
    // Three days of the same week, its first, a middle one and its last, each give the same
    // totals.
    for (const char* date : {"20241229", "20250101", "20250104"}) {
        SCOPED_TRACE(date);
        WeekHourTotals(operations, date, "JONES", 7, total, billed, workRelated);
        // HHMM hours become decimal hours: JONES's 0130, 0200, 0015 and 0045 give 1.5 + 2 + 0.25 +
        // 0.75. The action of the task that is gone counts in total and billed. Work related takes
        // only W's rows.
        EXPECT_DOUBLE_EQ(total, 1.5 + 2 + 0.25 + 0.75);
        EXPECT_DOUBLE_EQ(billed, 1 + 2 + 0.75);
        EXPECT_DOUBLE_EQ(workRelated, 1.5 + 0.75);
    }
    // A person without actions gets zero.
    WeekHourTotals(operations, "20250101", "NOBODY", 7, total, billed, workRelated);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

// The tasks are read through one handle held while the totals run, all
// under one read lock: the Task table is opened (its columns looked at)
// once, however often the week's actions change task.
TEST_F(IdentifiersTest, WeekTotalsOpenTheTaskTableOnceUnderOneLock)
{
    direct.run("INSERT INTO Task (ProjID, TaskID, IsWorkRelated) VALUES ('P1', 'W', 'Y'), ('P1', 'O', 'N')");
    // Twelve JONES actions on one day alternate between W and O, so the reads change task at every
    // action.
    for (int n = 0; n < 12; ++n) {
        char start[8];
        std::snprintf(start, sizeof start, "%02d00", 8 + n);
        direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, TotalHours, "
                   "HoursBilled) VALUES ('P1', ?1, ?2, 'JONES', '20250101', ?3, '0100', '0030')",
                   {n % 2 == 0 ? "W" : "O", "a" + std::to_string(n), start});
    }
    // From here on the trace watches the share connection's statements.
    testing::StatementTrace trace(storage.ShareDatabase->connection().connection());
    double total = -1, billed = -1, workRelated = -1;
    WeekHourTotals(operations, "20250101", "JONES", 7, total, billed, workRelated);
    EXPECT_DOUBLE_EQ(total, 12);
    EXPECT_DOUBLE_EQ(billed, 6);
    EXPECT_DOUBLE_EQ(workRelated, 6);
    // The Task table's columns are looked at once, and every Task and Action select runs inside a
    // transaction.
    EXPECT_EQ(trace.count("pragma_table_info('Task')"), 1u);
    for (const char* table : {" FROM \"Task\" ", " FROM \"Action\" "})
        for (const testing::StatementTrace::Ran& ran : trace.matching(table)) EXPECT_TRUE(ran.inTransaction) << ran.sql;
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(IdentifiersTest, FirstInvoiceSinceGoesByTaskThenDate)
{
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, Invoice) VALUES "
               "('P1', 'T1', 'a', 'JONES', '20240101', '0800', '0001'), "
               "('P1', 'T1', 'b', 'JONES', '20240301', '0800', ''), "
               "('P1', 'T1', 'c', 'JONES', '20240302', '0800', '....'), "
               "('P1', 'T2', 'd', 'JONES', '20240201', '0800', '0002'), "
               "('P1', 'T2', 'e', 'JONES', '20240115', '0800', '0003'), "
               "('P2', 'T1', 'f', 'JONES', '20240601', '0800', '0009')");
    struct Case {
        const char* project;
        const char* date;
        const char* invoice;
    };
    // T1's actions come first, and its blank and dotted invoices count as none. From a day after
    // T1's 0001, the answer is therefore T2's earliest invoice on or after the day: 0003, then
    // 0002. With only unset invoices left, or no actions at all, the result is empty. The day
    // itself counts, as the second case shows.
    const Case cases[] = {{"P1", "20230101", "0001"}, {"P1", "20240101", "0001"}, {"P1", "20240102", "0003"},
                          {"P1", "20240116", "0002"}, {"P1", "20240202", ""},     {"P3", "20000101", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.project) + " " + c.date);
        std::string invoice = "unset";
        FirstInvoiceSince(operations, c.project, c.date, invoice);
        EXPECT_EQ(invoice, c.invoice);
    }
    EXPECT_EQ(counts(), "");
}

TEST_F(IdentifiersTest, TheCurrentPersonIsTheConfiguredUserElseTheSystemsDefault)
{
    Lookups lookups;
    // With no preload and a blank user, no person is found.
    EXPECT_EQ(CurrentPersonID("", lookups), "") << "before the preload";
    direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID) VALUES ('S', 'BOSS')");
    lookups.PreloadLookups(operations);
    // A configured user comes back without trailing blanks. Blanks alone or dots alone fall back
    // to the SysRec default.
    EXPECT_EQ(CurrentPersonID("JONES   ", lookups), "JONES");
    EXPECT_EQ(CurrentPersonID("        ", lookups), "BOSS");
    EXPECT_EQ(CurrentPersonID("........", lookups), "BOSS");

    lookups.LastStopTime = "1430";
    storage::TaskRing task = storage::TheBaseTaskRing();
    std::string start, stop;
    // This overload takes its last stop from lookups: 1430, against a clock at 14:20, gives a stop
    // six minutes on.
    DefaultActionTimes(operations, lookups, task.get(), start, stop);
    EXPECT_EQ(start + " " + stop, "1430 1436");
    lookups.UnloadLookups();
}

// Only a text of blanks alone or of dots alone is unset; a mix of both is a
// value like any other, in the last stop time, the user and an invoice.
TEST_F(IdentifiersTest, AMixOfDotsAndBlanksIsAValue)
{
    direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Invoice) "
               "VALUES ('P1', 'T1', 'a', 'JONES', '20240301', '0800', '0915', '. .'), "
               "('P1', 'T1', 'b', 'JONES', '20240302', '0800', '0915', '0007')");
    Lookups lookups;
    direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID) VALUES ('S', 'BOSS')");
    lookups.PreloadLookups(operations);
    // ". ." is kept as given, and " . " loses only its trailing blank.
    EXPECT_EQ(CurrentPersonID(". .", lookups), ". .");
    EXPECT_EQ(CurrentPersonID(" . ", lookups), " .");

    now = {2024, 3, 1, 14, 20, 0, 0};
    storage::TaskRing task = storage::TheBaseTaskRing();
    task->Rec.ProjID = "P1";
    task->Rec.TaskID = "T1";
    std::string start, stop;
    // ". . " counts as set, so it stays the start, and the stop is now, 1420, with nothing to move
    // past.
    DefaultActionTimes(operations, task.get(), ". . ", start, stop);
    EXPECT_EQ(start + "|" + stop, ". . |1420");

    std::string invoice = "unset";
    FirstInvoiceSince(operations, "P1", "20240101", invoice);
    // Action a, the first since the day, has invoice ". .", which comes back padded to four
    // characters.
    EXPECT_EQ(invoice, ". . ");
    lookups.UnloadLookups();
    EXPECT_EQ(counts(), "");
}

TEST_F(IdentifiersTest, ReloadKeepsExactlyTheOpenTablesOpen)
{
    UseTaskViaSort(operations);
    UseCust(operations);
    ReloadAllTables(operations);
    // Reloading keeps the used views open, and Task shows as open beside TaskViaSort.
    EXPECT_EQ(openViews(), "Cust Task TaskViaSort");
    storage.DriverMode = 2;
    storage.CloseAllTables();
    // In driver mode 2, after all tables close, reload opens none again.
    ReloadAllTables(operations);
    EXPECT_EQ(openViews(), "") << "only the standard mode reopens";
    storage.DriverMode = 0;
    // Mode 0 and a reopen put things back before the uses are given back.
    storage.ReopenAllTables();
    ReleaseCust(operations);
    ReleaseTaskViaSort(operations);
    DiscardTableLists(operations);
    // After the releases, discarding the table lists leaves no view open.
    EXPECT_EQ(openViews(), "");
}

}  // namespace
}  // namespace zintu::operations
