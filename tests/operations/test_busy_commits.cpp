// A write whose commit meets another user still reading: every write of the
// data operations rolls back, then asks whether to wait for them, as a write
// that cannot start does. While the question is open the others read and
// write as usual. Yes runs the whole write again from a fresh read once the
// reader is done, and stores it once; No stores nothing, says so plainly
// (the same box for every write), and holds no lock.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoice_fixture.h"
#include "operations_fixture.h"
#include "other_user_seam.h"
#include "zintu/operations/billing.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/memo_save.h"

namespace zintu::operations {
namespace {

using Rows = std::vector<std::string>;

class BusyCommitTest : public OperationsTest {
protected:
    Office office{direct};
    Lookups lookups;
    RemitTo remitTo{"Pelk Engineering Ltd", "PO Box 12", "Harbourside  HS1 1AA"};

    BusyCommitTest()
    {
        seedInvoiceOffice(direct, office);
        seedProject();
        lookups.PreloadLookups(operations);
    }
    ~BusyCommitTest() override { lookups.UnloadLookups(); }

    // Project P1 and its hours, billed on no invoice.
    void seedProject()
    {
        direct.run("INSERT INTO Proj (ProjID, CustID, Description, BillingRate, PO, PaymentDays, SortValue) "
                   "VALUES ('P1', 'ACME', 'Harbour footbridge', 45, 'PO-778', 30, 'P1')");
        office.action("T1", "JB", "20250303", "DRAFT", "0200");
        office.action("T2", "JB", "20250305", "DRAFT", "0100");
    }

    // The rows as they were before the case's write.
    void startAgain()
    {
        for (const char* table : {"Proj", "ProjDesc", "Task", "Action", "ProjInv", "PIText"})
            direct.run("DELETE FROM " + std::string(table));
        office.task("T1", "Foundations", 0, "0000000000000001");
        office.task("T2", "Deck and railings", 55, "0000000000000002");
        seedProject();
    }

    // Another user in the middle of reading: their read lock stays until
    // they end the transaction.
    void holdReadLock()
    {
        direct.run("BEGIN");
        EXPECT_EQ(Rows{"1"}, direct.rows("SELECT count(*) FROM Proj"));
    }

    // Every row the writes below may touch.
    Rows everything()
    {
        Rows rows;
        for (const char* sql : {"SELECT 'Proj', ProjID, Description FROM Proj ORDER BY 2",
                                "SELECT 'ProjDesc', ProjID, LineNumber, Text FROM ProjDesc ORDER BY 2, 3",
                                "SELECT 'Task', ProjID, TaskID FROM Task ORDER BY 2, 3",
                                "SELECT 'Action', ProjID, TaskID, Invoice FROM Action ORDER BY 2, 3",
                                "SELECT 'ProjInv', ProjID, InvoiceID, Amount FROM ProjInv ORDER BY 2, 3",
                                "SELECT 'PIText', count(*) > 0 FROM PIText"})
            for (const std::string& row : direct.rows(sql)) rows.push_back(row);
        return rows;
    }
};

TEST_F(BusyCommitTest, EveryWriteAsksWhetherToWaitForAReader)
{
    storage::ProjRing p1 = storage::TheBaseProjRing();
    fillInvoiceProject(*p1);
    const Rows project = {"Proj|P1|Harbour footbridge", "Task|P1|T1", "Task|P1|T2", "Action|P1|T1|",
                          "Action|P1|T2|"};
    const auto with = [&](Rows rows) {
        rows.push_back("PIText|0");
        return rows;
    };
    struct Case {
        const char* name;
        std::function<bool()> write;
        std::function<void()> theirs;   // the reader's own write while the person is asked
        Rows stored;                    // the rows once written
    };
    const Case cases[] = {
        {"a save",
         [&] {
             storage::ProjRing saved = storage::TheBaseProjRing();
             saved->Rec.ProjID = "P2";
             saved->Rec.Description = "Quay";
             return storeRecord<TableId::Proj>(operations, saved.get());
         },
         [&] { direct.run("UPDATE Proj SET Description = 'Harbour bridge' WHERE ProjID = 'P1'"); },
         with({"Proj|P1|Harbour bridge", "Proj|P2|Quay", "Task|P1|T1", "Task|P1|T2", "Action|P1|T1|",
               "Action|P1|T2|"})},
        {"a description",
         [&] {
             pelk::TextRing text = pelk::TheBaseTextRing();
             for (const char* line : {"Deck", "Railings"}) pelk::AddTextRing(text, line);
             storage::RecordRing<storage::TProjDescNode> owner = storage::Ring<storage::TProjDescNode>::theBase();
             owner->Rec.ProjID = "P1";
             return SaveMemoLines<TableId::ProjDesc>(operations, *owner, 1, text);
         },
         // Their third line is read afresh, and goes as the save has two.
         [&] { direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P1', '0003', 'Theirs')"); },
         with({"Proj|P1|Harbour footbridge", "ProjDesc|P1|0001|Deck", "ProjDesc|P1|0002|Railings", "Task|P1|T1",
               "Task|P1|T2", "Action|P1|T1|", "Action|P1|T2|"})},
        {"a numbered task",
         [&] {
             storage::TaskRing task = storage::TheBaseTaskRing();
             task->Rec.ProjID = "P1";
             return InsertTaskWithNextID(operations, task.get());
         },
         // The number is taken afresh: theirs is the first.
         [&] { office.task("00000001", "Theirs", 0, "0000000000000003"); },
         with({"Proj|P1|Harbour footbridge", "Task|P1|00000001", "Task|P1|00000002", "Task|P1|T1", "Task|P1|T2",
               "Action|P1|T1|", "Action|P1|T2|"})},
        {"an erase", [&] { return EraseProj(operations, p1.get()); },
         // Their new task goes with the project.
         [&] { office.task("T3", "Piers", 0, "0000000000000003"); }, with({})},
        {"a copy",
         [&] {
             storage::ProjRing copy = storage::TheBaseProjRing();
             copy->Rec.ProjID = "P3";
             return DuplicateProj(operations, copy.get(), p1.get());
         },
         // Their new task is copied too.
         [&] { office.task("T3", "Piers", 0, "0000000000000003"); },
         with({"Proj|P1|Harbour footbridge", "Proj|P3|Harbour footbridge", "Task|P1|T1", "Task|P1|T2", "Task|P1|T3",
               "Task|P3|T1", "Task|P3|T2", "Task|P3|T3", "Action|P1|T1|", "Action|P1|T2|"})},
        {"a billing",
         [&] {
             storage::ProjInvRing invoice = storage::TheBaseProjInvRing();
             invoice->Rec.ProjID = "P1";
             invoice->Rec.DateIssued = "20250331";
             invoice->Rec.DateDue = "20250430";
             invoice->Rec.Paid = "N";
             return BillProject(operations, lookups, remitTo, *p1, *invoice);
         },
         // Their new hour is billed too.
         [&] { office.action("T1", "JB", "20250306", "DRAFT", "0100"); },
         {"Proj|P1|Harbour footbridge", "Task|P1|T1", "Task|P1|T2", "Action|P1|T1|0001", "Action|P1|T1|0001",
          "Action|P1|T2|0001", "ProjInv|P1|0001|190.0", "PIText|1"}},
    };
    ASSERT_EQ(with(project), everything());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        for (const bool wait : {false, true}) {
            SCOPED_TRACE(wait ? "waits" : "does not wait");
            testing::OtherUserSeam other;
            holdReadLock();
            other.whileAsked = [&] {
                // Nothing is held while the person is asked: a third user
                // starts and ends a read at once (no busy timeout) ...
                testing::DirectConnection third{data.path()};
                third.run("BEGIN");
                EXPECT_EQ(Rows{"1"}, third.rows("SELECT count(*) FROM Proj"));
                third.run("COMMIT");
                // ... and the reader, done only now, writes before it goes.
                if (wait) {
                    c.theirs();
                    direct.run("COMMIT");
                }
            };
            other.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForReadersQuestion)), wait);
            // The person chose not to wait: the box says just that, whatever the write.
            if (!wait) other.expectError(10, 10, testing::boxText(std::string(notWaitedText)));
            EXPECT_EQ(wait, c.write());
            other.verifyDone();
            if (!wait) {
                direct.run("COMMIT");
                EXPECT_EQ(with(project), everything());
                // Nothing of the refused write holds the database.
                direct.holdWriteLock();
                direct.endHold();
            }
            EXPECT_EQ("", counts());
        }
        EXPECT_EQ(c.stored, everything());
    }
}

// A large write spills its changed pages to the file before its commit once
// they outgrow the page cache, in the middle of a statement: there it takes
// the lock that keeps new readers out and waits for the reader. The bound on
// the wait holds for the whole write: it asks within the bound (plus a margin
// for a loaded machine), with nothing held, and after Yes stores once.
TEST_F(BusyCommitTest, AWriteThatSpillsBeforeItsCommitAsksWithinTheBound)
{
    constexpr auto bound = std::chrono::milliseconds(1000);
    constexpr auto margin = std::chrono::seconds(8);
    // Many rows a write changes one statement each, or in a few large ones.
    const auto seedMany = [&] {
        for (int n = 0; n < 300; ++n) {
            const std::string task = "M" + std::to_string(1000 + n);
            office.task(task, "Many", 0, "1" + std::to_string(100000000000000 + n));
            office.action(task, "JB", "20250303", "DRAFT", "0100");
        }
    };
    const auto count = [&](const std::string& sql) { return direct.rows(sql).at(0); };
    struct Case {
        const char* name;
        std::function<bool()> write;
        std::function<Rows()> stored;  // what the write leaves, once
        Rows expected;
    };
    const Case cases[] = {
        {"an erase",
         [&] {
             storage::ProjRing p1 = storage::TheBaseProjRing();
             fillInvoiceProject(*p1);
             return EraseProj(operations, p1.get());
         },
         [&] { return Rows{count("SELECT count(*) FROM Proj"), count("SELECT count(*) FROM Task"),
                           count("SELECT count(*) FROM Action")}; },
         {"0", "0", "0"}},
        {"a billing",
         [&] {
             storage::ProjRing p1 = storage::TheBaseProjRing();
             fillInvoiceProject(*p1);
             storage::ProjInvRing invoice = storage::TheBaseProjInvRing();
             invoice->Rec.ProjID = "P1";
             invoice->Rec.DateIssued = "20250331";
             invoice->Rec.DateDue = "20250430";
             invoice->Rec.Paid = "N";
             return BillProject(operations, lookups, remitTo, *p1, *invoice);
         },
         [&] { return Rows{count("SELECT count(*) FROM ProjInv"),
                           count("SELECT count(*) FROM Action WHERE Invoice = '0001'")}; },
         {"1", "302"}},
        {"a copy",
         [&] {
             storage::ProjRing p1 = storage::TheBaseProjRing();
             fillInvoiceProject(*p1);
             storage::ProjRing copy = storage::TheBaseProjRing();
             copy->Rec.ProjID = "P3";
             return DuplicateProj(operations, copy.get(), p1.get());
         },
         [&] { return Rows{count("SELECT count(*) FROM Proj"), count("SELECT count(*) FROM Task WHERE ProjID = 'P3'")}; },
         {"2", "302"}},
    };
    platform::Database& database = storage.ShareDatabase->connection();
    database.setBusyTimeout(static_cast<int>(bound.count()));
    // A cache of a few pages: a write of a few hundred rows spills.
    database.execute("PRAGMA cache_size = 10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        seedMany();
        testing::OtherUserSeam other;
        holdReadLock();
        std::chrono::steady_clock::duration untilAsked{};
        const auto start = std::chrono::steady_clock::now();
        other.whileAsked = [&] {
            untilAsked = std::chrono::steady_clock::now() - start;
            // Nothing is held while the person is asked: a third user reads at once.
            testing::DirectConnection third{data.path()};
            third.run("BEGIN");
            EXPECT_EQ(Rows{"1"}, third.rows("SELECT count(*) FROM Proj"));
            third.run("COMMIT");
            direct.run("COMMIT");
        };
        other.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForReadersQuestion)), true);
        EXPECT_TRUE(c.write());
        other.verifyDone();
        EXPECT_LT(untilAsked, bound + margin);
        EXPECT_EQ(c.expected, c.stored());
        EXPECT_EQ("", counts());
    }
}

// A write that refuses (a parent another user erased) says so only once it
// has rolled back: while the box is up, others write as usual.
TEST_F(BusyCommitTest, ARefusalIsToldWithNothingHeld)
{
    const auto gone = [](const std::string& table) {
        return "Error in Post " + table + "|Project P9 does not exist; another user may have deleted it.|"
                                          "Nothing was stored.";
    };
    struct Case {
        const char* name;
        std::function<bool()> write;
        Rows told;  // the boxes, in order
    };
    const Case cases[] = {
        {"a save",
         [&] {
             storage::TaskRing task = keyed(storage::TheBaseTaskRing(), {"P9", "T1"});
             return storeRecord<TableId::Task>(operations, task.get());
         },
         {gone("Task")}},
        {"a numbered task",
         [&] {
             storage::TaskRing task = keyed(storage::TheBaseTaskRing(), {"P9"});
             return InsertTaskWithNextID(operations, task.get());
         },
         {gone("Task")}},
        // A line refused inside the lines' own write.
        {"a description",
         [&] {
             pelk::TextRing text = pelk::TheBaseTextRing();
             pelk::AddTextRing(text, "Deck");
             storage::RecordRing<storage::TProjDescNode> owner = storage::Ring<storage::TProjDescNode>::theBase();
             owner->Rec.ProjID = "P9";
             return SaveMemoLines<TableId::ProjDesc>(operations, *owner, 1, text);
         },
         {gone("ProjDesc")}},
    };
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::OtherUserSeam other;
        other.whileTold = [&] {
            // Another user writes at once (no busy timeout).
            testing::DirectConnection third{data.path()};
            third.run("BEGIN IMMEDIATE");
            third.run("INSERT INTO Person (PersonID, Name) VALUES (?1, 'Other user')",
                      {"Z" + std::to_string(++written)});
            third.run("COMMIT");
        };
        for (const std::string& box : c.told) other.expectError(10, 10, testing::boxText(box));
        EXPECT_FALSE(c.write());
        other.verifyDone();
        EXPECT_EQ(Rows{std::to_string(written)}, direct.rows("SELECT count(*) FROM Person WHERE Name = 'Other user'"));
        EXPECT_EQ("", counts());
    }
    EXPECT_EQ(3, written);
}

}  // namespace
}  // namespace zintu::operations
