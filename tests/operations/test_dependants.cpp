// Deleting a row with its dependants and copying a row with its structure,
// on a small office: the rows that go or arrive, table by table; a refused
// write at any step leaves every row as it was; the use counts and handles
// are as before.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/dependants_fixture.h"
#include "support/failing_disk.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/storage/table_units.h"

namespace zintu::operations {
namespace {

using Rows = std::vector<std::string>;

// dependantWalks lists a table's dependant views, each printed as view/depth with '+' where
// copiedThrough marks it. In every case here the depth equals the number of key fields the parent
// is given in the tests below, e.g. Action's four (P1, T1, A1, JONES) for ActDesc/4. The '+' walks
// match what the Duplicate tests see copied.
TEST(DependantWalks, FollowTheDependantsInTableThenIndexNameOrder)
{
    const auto names = [](schema::TableId table) {
        std::string text;
        const DependantWalks all = dependantWalks(table);
        for (std::size_t i = 0; i < all.count; ++i)
            text += (text.empty() ? "" : " ") + std::string(schema::view(all.walks[i].view).viewName) + "/" +
                    std::to_string(all.walks[i].depth) + (copiedThrough(all, i) ? "+" : "");
        return text;
    };
    EXPECT_EQ(names(schema::TableId::Cust), "CustAdd/1+ ProjViaCust/1");
    EXPECT_EQ(names(schema::TableId::Proj),
              "ProjDesc/1+ ProjInvViaCust/1 ProjInv/1+ ProjPers/1+ Task/1+ TaskViaSort/1");
    // Action and ActionViaSort carry no '+', matching that copying a task or project never copies
    // its time entries.
    EXPECT_EQ(names(schema::TableId::Task), "Action/2 ActionViaSort/2 TaskDesc/2+ TaskDoc/2+");
    EXPECT_EQ(names(schema::TableId::Action), "ActDesc/4+");
    EXPECT_EQ(names(schema::TableId::ProjInv), "PIText/2+");
    EXPECT_EQ(names(schema::TableId::DwgDoc), "TaskDocViaDoc/1+");
    // A table with no dependants gives an empty list.
    EXPECT_EQ(names(schema::TableId::ActDesc), "");
}

// Each case erases one row, compares the key rows that vanished with gone, and restores the office
// with freshOffice before the next case.
TEST_F(DependantsTest, EraseTakesTheRowAndEverythingUnderIt)
{
    struct Case {
        const char* what;
        std::function<bool(Operations&)> erase;
        Rows gone;
    };
    // Only the project case erases a fetched record. The others pass a record with just its key
    // fields set, so the key alone decides what goes; erasing C2 also takes project P2 and its
    // whole tree through ProjViaCust.
    const Case cases[] = {
        {"project",
         [this](Operations& o) { return EraseProj(o, fetched(o, keyed(storage::TheBaseProjRing(), {"P1"})).get()); },
         {"ActDesc P1|T1|A1|JONES|0001", "ActDesc P1|T1|A1|JONES|0002", "ActDesc P1|T1|A1|SMITH|0001",
          "ActDesc P1|T2|A1|JONES|0001", "Action P1|T1|A1|JONES", "Action P1|T1|A1|SMITH", "Action P1|T1|A2|JONES",
          "Action P1|T2|A1|JONES", "PIText P1|0001|0001", "PIText P1|0001|0002", "PIText P1|0002|0001",
          "Proj P1", "ProjDesc P1|0001", "ProjDesc P1|0002", "ProjInv P1|0001", "ProjInv P1|0002",
          "ProjPers P1|JONES", "Task P1|T1", "Task P1|T2", "TaskDesc P1|T1|0001", "TaskDesc P1|T2|0001",
          "TaskDoc P1|T1|D1", "TaskDoc P1|T2|D2"}},
        {"customer",
         [this](Operations& o) { return EraseCust(o, keyed(storage::TheBaseCustRing(), {"C2"}).get()); },
         {"ActDesc P2|T1|A1|JONES|0001", "Action P2|T1|A1|JONES", "Cust C2", "CustAdd C2|0001",
          "PIText P2|0001|0001", "Proj P2", "ProjDesc P2|0001", "ProjInv P2|0001", "ProjPers P2|SMITH",
          "Task P2|T1", "TaskDesc P2|T1|0001", "TaskDoc P2|T1|D1"}},
        {"document: its links only, never the tasks",
         [this](Operations& o) { return EraseDwgDoc(o, keyed(storage::TheBaseDwgDocRing(), {"D1"}).get()); },
         {"DwgDoc D1", "TaskDoc P1|T1|D1", "TaskDoc P2|T1|D1"}},
        {"action: the lines of that action and person only",
         [this](Operations& o) {
             // SMITH's ActDesc rows of A1 survive, because the walk follows all four key fields,
             // person included.
             return EraseAction(o, keyed(storage::TheBaseActionRing(), {"P1", "T1", "A1", "JONES"}).get());
         },
         {"ActDesc P1|T1|A1|JONES|0001", "ActDesc P1|T1|A1|JONES|0002", "Action P1|T1|A1|JONES"}},
        {"task",
         [this](Operations& o) { return EraseTask(o, keyed(storage::TheBaseTaskRing(), {"P1", "T2"}).get()); },
         {"ActDesc P1|T2|A1|JONES|0001", "Action P1|T2|A1|JONES", "Task P1|T2", "TaskDesc P1|T2|0001",
          "TaskDoc P1|T2|D2"}},
        {"invoice",
         [this](Operations& o) { return EraseProjInv(o, keyed(storage::TheBaseProjInvRing(), {"P1", "0001"}).get()); },
         {"PIText P1|0001|0001", "PIText P1|0001|0002", "ProjInv P1|0001"}},
        {"description line",
         [this](Operations& o) {
             // A row with no dependants: only the row itself goes.
             return EraseActDesc(o, keyed(storage::TheBaseActDescRing(), {"P1", "T1", "A1", "SMITH", "0001"}).get());
         },
         {"ActDesc P1|T1|A1|SMITH|0001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rows before = keyRows();
        EXPECT_TRUE(c.erase(operations));
        // without(a, b) gives the rows of a that b lacks, so only rows that vanished appear here.
        EXPECT_EQ(without(before, keyRows()), c.gone);
        // The size check also catches any row the erase would have added.
        EXPECT_EQ(keyRows().size(), before.size() - c.gone.size());
        EXPECT_EQ(counts(), "");
        EXPECT_EQ(openViews(), "");
        EXPECT_FALSE(dialogs.busy());
        EXPECT_TRUE(errors.texts.empty());
        freshOffice();
    }
}

TEST_F(DependantsTest, ARowThatIsGoneGivesFalseWithoutAMessageAfterItsDependants)
{
    // Only the task row is deleted; its Action, ActDesc, TaskDesc and TaskDoc rows stay for the
    // erase to find.
    direct.run("DELETE FROM Task WHERE ProjID = 'P1' AND TaskID = 'T2'");
    const Rows before = keyRows();
    // The dependants still go, and then the missing task row makes the result false, with no
    // message.
    EXPECT_FALSE(EraseTask(operations, keyed(storage::TheBaseTaskRing(), {"P1", "T2"}).get()));
    EXPECT_EQ(without(before, keyRows()),
              (Rows{"ActDesc P1|T2|A1|JONES|0001", "Action P1|T2|A1|JONES", "TaskDesc P1|T2|0001", "TaskDoc P1|T2|D2"}));
    // A key with no row and no dependants is also false and silent.
    EXPECT_FALSE(EraseActDesc(operations, keyed(storage::TheBaseActDescRing(), {"P9", "T1", "A1", "X", "0001"}).get()));
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(counts(), "");
}

TEST_F(DependantsTest, ARefusedDeleteAtAnyStepLeavesEveryRow)
{
    // Each table of a project's tree refuses its first or its second delete.
    const schema::TableId tables[] = {schema::TableId::ProjDesc, schema::TableId::PIText, schema::TableId::ProjInv,
                                      schema::TableId::ProjPers, schema::TableId::ActDesc, schema::TableId::Action,
                                      schema::TableId::TaskDesc, schema::TableId::TaskDoc, schema::TableId::Task,
                                      schema::TableId::Proj};
    // before is taken once, so each of the 18 refused erases must leave exactly these rows.
    const Rows before = keyRows();
    for (const schema::TableId table : tables)
        for (const int skip : {0, 1}) {
            // The project and its one project person have no second row.
            if ((table == schema::TableId::Proj || table == schema::TableId::ProjPers) && skip == 1) continue;
            SCOPED_TRACE(std::string(schema::table(table).name) + " after " + std::to_string(skip));
            errors.texts.clear();
            {
                // skip writes of this table go through and the next one is refused. The block ends
                // the refusal before the checks.
                storage::ForcedWriteFailures refused(table, skip);
                EXPECT_FALSE(EraseProj(operations, keyed(storage::TheBaseProjRing(), {"P1"}).get()));
            }
            EXPECT_EQ(keyRows(), before);
            // One message per refused erase, starting with the erased project's key whichever
            // table refused.
            ASSERT_EQ(errors.texts.size(), 1u);
            EXPECT_EQ(errors.texts[0].rfind("Cannot Delete this Record|ProjID P1", 0), 0u) << errors.texts[0];
            EXPECT_EQ(counts(), "");
            EXPECT_EQ(openViews(), "");
        }
    // The handles read afresh after the rollback: the erase then goes through.
    EXPECT_TRUE(EraseProj(operations, keyed(storage::TheBaseProjRing(), {"P1"}).get()));
    // Action is among the tables erased, so none of P1's actions remain.
    EXPECT_EQ(direct.rows("SELECT COUNT(*) FROM Action WHERE ProjID = 'P1'"), Rows{"0"});
}

TEST_F(DependantsTest, AnotherUsersWriteLockLeavesEveryRow)
{
    const Rows before = keyRows();
    UseProj(operations);  // a window keeps the view open meanwhile
    direct.holdWriteLock();
    // The person does not wait for the other user.
    dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
    EXPECT_FALSE(EraseProj(operations, keyed(storage::TheBaseProjRing(), {"P1"}).get()));
    direct.endHold();
    EXPECT_EQ(keyRows(), before);
    // The refused wait leaves only the not-waited text, with no second error.
    EXPECT_EQ(errors.texts, std::vector<std::string>{std::string(notWaitedText)});
    // Proj=1 is the window's own use count from UseProj, not one left by the erase; ReleaseProj
    // drops it.
    EXPECT_EQ(counts(), "Proj=1");
    ReleaseProj(operations);
}

TEST_F(DependantsTest, DuplicateCopiesTheStructureButNeverTimeEntries)
{
    struct Case {
        const char* what;
        std::function<bool(Operations&)> duplicate;
        Rows added;
    };
    // Each case copies a source row under a new key and lists the rows that arrive. Action and
    // ActDesc rows arrive only where an action itself is the row copied.
    const Case cases[] = {
        {"document: every task link naming it",
         [this](Operations& o) {
             return DuplicateDwgDoc(o, keyed(storage::TheBaseDwgDocRing(), {"D3"}).get(),
                                    keyed(storage::TheBaseDwgDocRing(), {"D1"}).get());
         },
         {"DwgDoc D3", "TaskDoc P1|T1|D3", "TaskDoc P2|T1|D3"}},
        {"project",
         [this](Operations& o) {
             // P3 takes P1's descriptions, invoices with their text, person, tasks and the tasks'
             // lines and links, but none of the tasks' actions.
             return DuplicateProj(o, keyed(storage::TheBaseProjRing(), {"P3"}).get(),
                                  fetched(o, keyed(storage::TheBaseProjRing(), {"P1"})).get());
         },
         {"PIText P3|0001|0001", "PIText P3|0001|0002", "PIText P3|0002|0001", "Proj P3", "ProjDesc P3|0001",
          "ProjDesc P3|0002", "ProjInv P3|0001", "ProjInv P3|0002", "ProjPers P3|JONES", "Task P3|T1", "Task P3|T2",
          "TaskDesc P3|T1|0001", "TaskDesc P3|T2|0001", "TaskDoc P3|T1|D1", "TaskDoc P3|T2|D2"}},
        {"task under a new number of the same project",
         [this](Operations& o) {
             // Copying T1 to T9 within P1 brings its description line and document link, but not
             // its actions.
             return DuplicateTask(o, keyed(storage::TheBaseTaskRing(), {"P1", "T9"}).get(),
                                  fetched(o, keyed(storage::TheBaseTaskRing(), {"P1", "T1"})).get());
         },
         {"Task P1|T9", "TaskDesc P1|T9|0001", "TaskDoc P1|T9|D1"}},
        {"action",
         [this](Operations& o) {
             return DuplicateAction(o, keyed(storage::TheBaseActionRing(), {"P1", "T1", "A9", "JONES"}).get(),
                                    keyed(storage::TheBaseActionRing(), {"P1", "T1", "A1", "JONES"}).get());
         },
         {"ActDesc P1|T1|A9|JONES|0001", "ActDesc P1|T1|A9|JONES|0002", "Action P1|T1|A9|JONES"}},
        {"customer: its address lines, not its projects",
         [this](Operations& o) {
             // The customer copy takes C1's two address lines; projects naming C1 are not copied.
             return DuplicateCust(o, keyed(storage::TheBaseCustRing(), {"C3"}).get(),
                                  keyed(storage::TheBaseCustRing(), {"C1"}).get());
         },
         {"Cust C3", "CustAdd C3|0001", "CustAdd C3|0002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rows before = keyRows();
        EXPECT_TRUE(c.duplicate(operations));
        EXPECT_EQ(without(keyRows(), before), c.added);
        EXPECT_EQ(without(before, keyRows()), Rows{}) << "every row of the original stays";
        EXPECT_EQ(counts(), "");
        EXPECT_EQ(openViews(), "");
        EXPECT_TRUE(errors.texts.empty());
        // The first added row tells the cases apart: the project copy and the task copy also take
        // their source's non-key fields.
        if (c.added[0] == "PIText P3|0001|0001") {
            EXPECT_EQ(direct.rows("SELECT Description, CustID FROM Proj WHERE ProjID = 'P3'"), Rows{"Bridge|C1"});
        }
        if (c.added[0] == "Task P1|T9") {
            EXPECT_EQ(direct.rows("SELECT Description, SortValue FROM Task WHERE TaskID = 'T9'"), Rows{"Survey|B"});
        }
        freshOffice();
    }
}

// A copy under a project another user has erased would leave orphans for a
// later project of that key to inherit: nothing is written.
TEST_F(DependantsTest, ACopyUnderAProjectThatIsGoneWritesNothing)
{
    const Rows before = keyRows();
    // P9 has no Proj row, so the task copy is refused and none of T1's rows are written.
    EXPECT_FALSE(DuplicateTask(operations, keyed(storage::TheBaseTaskRing(), {"P9", "T1"}).get(),
                               fetched(operations, keyed(storage::TheBaseTaskRing(), {"P1", "T1"})).get()));
    EXPECT_EQ(keyRows(), before);
    EXPECT_EQ(errors.texts,
              Rows{"Error in Post Task|Project P9 does not exist; another user may have deleted it.|Nothing was stored."});
    EXPECT_EQ(counts(), "");
    EXPECT_EQ(openViews(), "");
}

TEST_F(DependantsTest, DuplicateOverAnExistingKeyOverwritesOnlyRowsWithTheSameKey)
{
    // P2 exists: its row and its dependants with equal keys take P1's values.
    EXPECT_TRUE(DuplicateProj(operations, keyed(storage::TheBaseProjRing(), {"P2"}).get(),
                              fetched(operations, keyed(storage::TheBaseProjRing(), {"P1"})).get()));
    // P2's own row takes P1's description and customer.
    EXPECT_EQ(direct.rows("SELECT Description, CustID FROM Proj WHERE ProjID = 'P2'"), Rows{"Bridge|C1"});
    EXPECT_EQ(direct.rows("SELECT LineNumber, Text FROM ProjDesc WHERE ProjID = 'P2' ORDER BY 1"),
              (Rows{"0001|a", "0002|b"}));
    // SMITH, P2's own, stays beside the copied JONES; rows with other keys are left alone.
    EXPECT_EQ(direct.rows("SELECT PersonID FROM ProjPers WHERE ProjID = 'P2' ORDER BY 1"), (Rows{"JONES", "SMITH"}));
    // Actions are never copied, so P2 keeps only its own one.
    EXPECT_EQ(direct.rows("SELECT COUNT(*) FROM Action WHERE ProjID = 'P2'"), Rows{"1"});
}

TEST_F(DependantsTest, AFailedWriteAtAnyStepCopiesNothing)
{
    // The tables a project copy writes to; each refuses its first or its second write in turn.
    const schema::TableId tables[] = {schema::TableId::Proj,     schema::TableId::ProjDesc, schema::TableId::ProjInv,
                                      schema::TableId::PIText,   schema::TableId::ProjPers, schema::TableId::Task,
                                      schema::TableId::TaskDesc, schema::TableId::TaskDoc};
    const Rows before = keyRows();
    for (const schema::TableId table : tables)
        for (const int skip : {0, 1}) {
            // The project and its one project person have no second row.
            if ((table == schema::TableId::Proj || table == schema::TableId::ProjPers) && skip == 1) continue;
            SCOPED_TRACE(std::string(schema::table(table).name) + " after " + std::to_string(skip));
            errors.texts.clear();
            {
                storage::ForcedWriteFailures refused(table, skip);
                EXPECT_FALSE(DuplicateProj(operations, keyed(storage::TheBaseProjRing(), {"P3"}).get(),
                                           fetched(operations, keyed(storage::TheBaseProjRing(), {"P1"})).get()));
            }
            EXPECT_EQ(keyRows(), before);
            ASSERT_EQ(errors.texts.size(), 1u);
            // The message names the table whose write was refused and the new key P3.
            EXPECT_EQ(errors.texts[0].rfind("Error in Post " + std::string(schema::table(table).name) + "|ProjID P3", 0),
                      0u)
                << errors.texts[0];
            EXPECT_EQ(counts(), "");
        }
}

// A disk write that fails under SQLite ends the whole transaction: hit at
// the first writes, in the middle and at the commit, an erase or a copy
// leaves every row of every table as it was, and says why it failed.
TEST_F(DependantsTest, AFailingDiskWriteAnywhereLeavesEveryRowAsItWas)
{
    // failAt(0) lets every write through, and count() then gives the writes and syncs made;
    // failAt(n) makes the n-th one fail.
    testing::FailingDisk& disk = testing::FailingDisk::instance();
    struct Case {
        const char* what;
        std::function<bool(Operations&)> run;
        const char* failure;
    };
    const Case cases[] = {
        {"erase of a project",
         [this](Operations& o) { return EraseProj(o, fetched(o, keyed(storage::TheBaseProjRing(), {"P1"})).get()); },
         "Cannot Delete this Record|"},
        {"erase of a customer",
         [this](Operations& o) { return EraseCust(o, keyed(storage::TheBaseCustRing(), {"C1"}).get()); },
         "Cannot Delete this Record|"},
        {"copy of a project",
         [this](Operations& o) {
             return DuplicateProj(o, keyed(storage::TheBaseProjRing(), {"P3"}).get(),
                                  fetched(o, keyed(storage::TheBaseProjRing(), {"P1"})).get());
         },
         "Error in Post "},
        {"copy of a task",
         [this](Operations& o) {
             return DuplicateTask(o, keyed(storage::TheBaseTaskRing(), {"P1", "T9"}).get(),
                                  fetched(o, keyed(storage::TheBaseTaskRing(), {"P1", "T1"})).get());
         },
         "Error in Post "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The writes and syncs the whole operation makes.
        disk.failAt(0);
        // The counting run must succeed, and it needs more than three writes for the chosen
        // failure points to be spread out.
        ASSERT_TRUE(c.run(operations));
        const int writes = disk.count();
        ASSERT_GT(writes, 3);
        // The counting run changed the data, so the office is restored before the failing runs.
        freshOffice();
        // With writes = 20 the points are 1, 2, 10, 19 and 20: the first writes, the middle and
        // the last, which the header places at the commit.
        for (const int n : {1, 2, writes / 2, writes - 1, writes}) {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes));
            errors.texts.clear();
            // Every row of every table is compared, not only the keys.
            const Rows before = allRows();
            disk.failAt(n);
            const bool done = c.run(operations);
            EXPECT_TRUE(disk.failed());
            // Failures are turned off again before the checks and the next run, so nothing else
            // fails.
            disk.failAt(0);
            EXPECT_FALSE(done);
            EXPECT_EQ(allRows(), before);
            ASSERT_EQ(errors.texts.size(), 1u);
            // The message opens with the operation's own prefix and carries SQLite's disk I/O
            // error text.
            EXPECT_EQ(errors.texts[0].rfind(c.failure, 0), 0u) << errors.texts[0];
            EXPECT_NE(errors.texts[0].find("disk I/O error"), std::string::npos) << errors.texts[0];
            EXPECT_EQ(counts(), "");
            EXPECT_FALSE(dialogs.busy());
        }
        // The handles read afresh: the same operation then goes through.
        EXPECT_TRUE(c.run(operations));
        freshOffice();
    }
}

// Another user erased the source while the copy's dialog was open: the copy
// would be its row from memory without any of its dependants.
TEST_F(DependantsTest, ACopyOfARowAnotherUserErasedWritesNothing)
{
    // The source is read into memory before the other user deletes P1 and its description lines.
    auto source = fetched(operations, keyed(storage::TheBaseProjRing(), {"P1"}));
    direct.run("DELETE FROM Proj WHERE ProjID = 'P1'");
    direct.run("DELETE FROM ProjDesc WHERE ProjID = 'P1'");
    const Rows before = keyRows();
    // The copy is refused rather than written as P3 from the in-memory row alone.
    EXPECT_FALSE(DuplicateProj(operations, keyed(storage::TheBaseProjRing(), {"P3"}).get(), source.get()));
    EXPECT_EQ(keyRows(), before);
    EXPECT_EQ(errors.texts,
              Rows{"Error in Post Proj|Project P1 does not exist; another user may have deleted it.|Nothing was stored."});
    EXPECT_EQ(counts(), "");
}

// A project from another installation names a customer that is not here: its
// copy keeps that reference. A parent the person chose for the copy is
// still looked for.
TEST_F(DependantsTest, ACopyKeepsTheParentsItsSourceNamesAndChecksTheChosenOnes)
{
    // P5 names customer C9, which has no Cust row here, and has one description line.
    direct.run("INSERT INTO Proj (ProjID, Description, CustID) VALUES ('P5', 'Imported', 'C9')");
    direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P5', '0001', 'e')");
    struct Case {
        const char* chosenCustomer;  // the copy's customer as the person left it
        bool copied;
        Rows errors;
    };
    // C9 is the source's own customer, an empty value chooses none, C2 exists and C8 does not;
    // only C8 refuses the copy.
    const Case cases[] = {
        {"C9", true, {}},
        {"", true, {}},
        {"C2", true, {}},
        {"C8", false,
         {"Error in Post Proj|Customer C8 does not exist; another user may have deleted it.|Nothing was stored."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosenCustomer);
        errors.texts.clear();
        const Rows before = keyRows();
        auto copy = keyed(storage::TheBaseProjRing(), {"P6"});
        copy->Rec.CustID = c.chosenCustomer;
        EXPECT_EQ(DuplicateProj(operations, copy.get(), fetched(operations, keyed(storage::TheBaseProjRing(), {"P5"})).get()),
                  c.copied);
        EXPECT_EQ(without(keyRows(), before), c.copied ? (Rows{"Proj P6", "ProjDesc P6|0001"}) : Rows{});
        if (c.copied) {
            // Whatever customer was chosen, the stored copy names C9, the source's.
            EXPECT_EQ(direct.rows("SELECT CustID FROM Proj WHERE ProjID = 'P6'"), Rows{"C9"});
        }
        EXPECT_EQ(errors.texts, c.errors);
        // Removes the copy so the next case copies P5 to P6 afresh.
        direct.run("DELETE FROM Proj WHERE ProjID = 'P6'");
        direct.run("DELETE FROM ProjDesc WHERE ProjID = 'P6'");
    }
}

}  // namespace
}  // namespace zintu::operations
