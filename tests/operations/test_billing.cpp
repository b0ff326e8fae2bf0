// Billing a project as one write: the invoice numbered, stored, its text
// generated and its amount stored, or nothing at all; two users billing one
// project at once.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "invoice_fixture.h"
#include "operations_fixture.h"
#include "other_user_seam.h"
#include "support/wait_bound.h"
#include "zintu/operations/billing.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/lookups.h"
#include "zintu/storage/table_units.h"

namespace zintu::operations {
namespace {

// Fixture for billing project P1: an office seeded through the direct connection, P1's row at
// billing rate 45 with a 30-day payment term, four unbilled actions, preloaded lookups and a blank
// invoice record. The destructor unloads the lookups again.
class BillingTest : public OperationsTest {
protected:
    Office office{direct};
    Lookups lookups;
    RemitTo remitTo{"Pelk Engineering Ltd", "PO Box 12", "Harbourside  HS1 1AA"};
    // The project as a window holds it in memory. It is filled apart from the Proj row, so a test
    // can delete that row while this record still names P1.
    storage::ProjRing project = storage::TheBaseProjRing();
    // The record BillProject numbers and prices; tests read its InvoiceID and Amount after the
    // call.
    storage::ProjInvRing invoice = storage::TheBaseProjInvRing();

    BillingTest()
    {
        seedInvoiceOffice(direct, office);
        fillInvoiceProject(*project);
        direct.run("INSERT INTO Proj (ProjID, CustID, Description, BillingRate, PO, PaymentDays, SortValue) "
                   "VALUES ('P1', 'ACME', 'Harbour footbridge', 45, 'PO-778', 30, 'P1')");
        // Hours are written HHMM. The expected 246.25 traces as T1 at 45 an hour (0200 gives 90,
        // 0130 gives 67.5, 0045 gives 33.75) plus T2 at 55 an hour (0100 gives 55).
        office.action("T1", "JB", "20250303", "DRAFT", "0200");
        office.action("T1", "JB", "20250304", "CAD", "0130");
        office.action("T2", "JB", "20250305", "DRAFT", "0100");
        office.action("T1", "JB", "20250306", "DRAFT", "0045");
        lookups.PreloadLookups(operations);
        newInvoice(*invoice);
    }
    ~BillingTest() override { lookups.UnloadLookups(); }

    // Resets the invoice to an unnumbered, unpaid, zero-amount invoice for P1. Loops call it
    // before each case, so a case's checks of InvoiceID and Amount see only its own run.
    static void newInvoice(storage::TProjInvNode& node)
    {
        node.Rec.ProjID = "P1";
        // Left empty so BillProject takes the next number: 0001 on an empty ProjInv, 0008 when
        // 0007 is stored.
        node.Rec.InvoiceID = "";
        node.Rec.DateIssued = "20250331";
        node.Rec.DateDue = "20250430";
        node.Rec.Paid = "N";
        node.Rec.Amount = 0;
    }

    // Each row's columns are joined by '|', e.g. P1|0008|246.25|N; a Paid never set shows as
    // <null>.
    std::vector<std::string> invoices() { return direct.rows("SELECT ProjID, InvoiceID, Amount, Paid FROM ProjInv"); }
    // One entry per action in ActionID order; an empty entry is an action on no invoice.
    std::vector<std::string> billed() { return direct.rows("SELECT Invoice FROM Action ORDER BY ActionID"); }
    std::vector<std::string> textLines() { return direct.rows("SELECT InvoiceID, LineNumber FROM PIText"); }
};

TEST_F(BillingTest, StoresTheNumberedInvoiceItsTextAndItsAmount)
{
    // A paid invoice 0007 is already stored, so the next number is 0008, and 0007's row must come
    // through unchanged.
    direct.run("INSERT INTO ProjInv (ProjID, InvoiceID, Amount, Paid) VALUES ('P1', '0007', 10, 'Y')");
    ASSERT_TRUE(BillProject(operations, lookups, remitTo, *project, *invoice));
    EXPECT_EQ("0008", trimmed(invoice->Rec.InvoiceID.view()));
    EXPECT_DOUBLE_EQ(90 + 67.5 + 55 + 33.75, invoice->Rec.Amount);
    EXPECT_EQ((std::vector<std::string>{"P1|0007|10.0|Y", "P1|0008|246.25|N"}), invoices());
    // All four actions, on both tasks, carry the new number.
    EXPECT_EQ((std::vector<std::string>{"0008", "0008", "0008", "0008"}), billed());
    // The golden text of invoice 0001 of the same office, but for its number.
    std::string expected = readWhole(invoiceGolden + "default_person.txt");
    // Only the first 0001 in the golden text is the invoice number; replace swaps those four
    // characters for 0008.
    const std::size_t number = expected.find("0001");
    ASSERT_NE(std::string::npos, number);
    expected.replace(number, 4, "0008");
    EXPECT_EQ(expected, storedInvoiceText(direct, "0008"));
    EXPECT_EQ("", counts());
}

// A write refused at any step leaves no invoice, no text and no billed action.
TEST_F(BillingTest, AFailureAtAnyStepLeavesNothingBilled)
{
    // table is where writes are refused and skip how many of its writes go through before the
    // refusal; box is the expected error text, its fields split by '|'.
    struct Case {
        const char* name;
        schema::TableId table;
        int skip;
        std::string box;
    };
    // skip 2 on PIText refuses the third line, hence LineNumber 0003. skip 1 on ProjInv lets the
    // first store through and refuses the second, the amount. Only the PIText box opens with the
    // not-generated sentence.
    const std::vector<Case> cases = {
        {"the first store", schema::TableId::ProjInv, 0,
         "Error in Post ProjInv|ProjID P1|InvoiceID 0001|write refused for a test"},
        {"a text line", schema::TableId::PIText, 2,
         "Invoice P1-0001 not generated; no action is billed.|Error in Post PIText|ProjID P1|InvoiceID 0001|"
         "LineNumber 0003|write refused for a test"},
        {"the amount", schema::TableId::ProjInv, 1,
         "Error in Post ProjInv|ProjID P1|InvoiceID 0001|write refused for a test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newInvoice(*invoice);
        dialogs.expectError(10, 10, testing::boxText(c.box));
        {
            // The refusal lasts only for this block, around the billing call.
            storage::ForcedWriteFailures refused(c.table, c.skip);
            EXPECT_FALSE(BillProject(operations, lookups, remitTo, *project, *invoice));
        }
        dialogs.verifyDone();
        EXPECT_TRUE(invoices().empty());
        EXPECT_TRUE(textLines().empty());
        EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), billed());
        // After a failure the record is blank again, holding no number or amount that was never
        // stored.
        EXPECT_EQ("", trimmed(invoice->Rec.InvoiceID.view()));
        EXPECT_EQ(0, invoice->Rec.Amount);
        EXPECT_EQ("", counts());
    }
}

// A write the database itself refuses halfway (a trigger on the third
// action): the box says which row and the database's reason, and nothing is
// billed.
TEST_F(BillingTest, AWriteTheDatabaseRefusesSaysWhy)
{
    // The trigger aborts only the update of the T2 action, the third in ActionID order, so the T1
    // updates already made by the same billing must be rolled back with it.
    direct.run("CREATE TRIGGER fail BEFORE UPDATE ON Action WHEN OLD.TaskID = 'T2' "
               "BEGIN SELECT RAISE(ABORT, 'the action is locked by the auditors'); END");
    dialogs.expectError(10, 10,
                        testing::boxText("Invoice P1-0001 not generated; no action is billed.|Error in Post Action|"
                                         "ProjID P1|TaskID T2|ActionID 2025030510000003|PersonID JB|"
                                         "Cannot update the row in table Action: the action is locked by the auditors"));
    EXPECT_FALSE(BillProject(operations, lookups, remitTo, *project, *invoice));
    dialogs.verifyDone();
    EXPECT_TRUE(invoices().empty());
    EXPECT_TRUE(textLines().empty());
    EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), billed());
    EXPECT_EQ("", counts());
}

TEST_F(BillingTest, AnotherUserHoldingTheDatabaseLeavesNothingBilled)
{
    // The lock stays held until BillProject returns, so the person answers No while the other user
    // still holds it, and the not-waited box follows.
    direct.holdWriteLock();
    // The person does not wait for them.
    dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
    dialogs.expectError(10, 10, testing::boxText(std::string(notWaitedText)));
    EXPECT_FALSE(BillProject(operations, lookups, remitTo, *project, *invoice));
    direct.endHold();
    EXPECT_TRUE(invoices().empty());
    EXPECT_TRUE(textLines().empty());
    EXPECT_EQ("", counts());
}

// The box for a Proj row found missing when the invoice is stored. It is shared by the
// erased-project test and the second case of the waiting test.
const char* const projectGone =
    "Error in Post ProjInv|Project P1 does not exist; another user may have deleted it.|Nothing was stored.";

// Another user erased the project after this one's window read it: no
// invoice, no text and no billed action are stored for it.
TEST_F(BillingTest, AProjectAnotherUserErasedGetsNoInvoice)
{
    // Only the Proj row goes; project still holds P1 in memory.
    direct.run("DELETE FROM Proj WHERE ProjID = 'P1'");
    dialogs.expectError(10, 10, testing::boxText(projectGone));
    EXPECT_FALSE(BillProject(operations, lookups, remitTo, *project, *invoice));
    dialogs.verifyDone();
    EXPECT_TRUE(invoices().empty());
    EXPECT_TRUE(textLines().empty());
    EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), billed());
    EXPECT_EQ("", trimmed(invoice->Rec.InvoiceID.view()));
    EXPECT_EQ("", counts());
}

// Billing meets another user's write and waits while the person allows;
// what that user did meanwhile counts.
TEST_F(BillingTest, BillingWaitsForAnotherUsersWriteAsLongAsThePersonAllows)
{
    struct Case {
        const char* name;
        const char* otherWrite;  // done by the other user while the person is asked
        bool billed;
    };
    // Order matters: the first case leaves P1 in place and is cleaned up after, while the second
    // erases P1 and nothing brings it back.
    const Case cases[] = {
        {"another invoice of the project", "INSERT INTO ProjInv (ProjID, InvoiceID, Amount) VALUES ('P1', '0001', 5)",
         true},
        {"the project erased", "DELETE FROM Proj WHERE ProjID = 'P1'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newInvoice(*invoice);
        testing::OtherUserSeam other;
        // The other user's write runs inside the held transaction and is committed while the
        // person is asked, which also ends the hold. After Yes, the billing runs again and reads
        // that write.
        direct.holdWriteLock();
        other.whileAsked = [&] {
            direct.run(c.otherWrite);
            direct.run("COMMIT");
        };
        other.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), true);
        if (!c.billed) other.expectError(10, 10, testing::boxText(projectGone));
        EXPECT_EQ(c.billed, BillProject(operations, lookups, remitTo, *project, *invoice));
        other.verifyDone();
        if (c.billed) {
            // 0001 was committed by the other user during the wait, so the number read afresh is
            // 0002.
            EXPECT_EQ("0002", trimmed(invoice->Rec.InvoiceID.view()));
            EXPECT_EQ((std::vector<std::string>{"P1|0001|5.0|<null>", "P1|0002|246.25|N"}), invoices());
            // Clears this case's invoices, text and billed marks so the next case starts with
            // nothing billed.
            direct.run("DELETE FROM ProjInv");
            direct.run("DELETE FROM PIText");
            direct.run("UPDATE Action SET Invoice = ''");
        } else {
            EXPECT_TRUE(invoices().empty());
            EXPECT_TRUE(textLines().empty());
            EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), billed());
        }
        EXPECT_EQ("", counts());
    }
}

// A table that cannot be opened ends the billing through its failure path.
TEST_F(BillingTest, AChangedColumnTypeEndsTheBillingWithItsMessage)
{
    // ProjInv is rebuilt with every column TEXT, so opening it fails its column check.
    direct.run("DROP TABLE ProjInv");
    direct.run("CREATE TABLE ProjInv (ProjID TEXT, InvoiceID TEXT, DateIssued TEXT, DateDue TEXT, Amount TEXT, "
               "Paid TEXT)");
    dialogs.expectError(10, 10,
                        testing::boxText("Error in Post ProjInv|ProjID P1|The columns of table ProjInv differ from its "
                                         "definition"));
    EXPECT_FALSE(BillProject(operations, lookups, remitTo, *project, *invoice));
    dialogs.verifyDone();
    EXPECT_TRUE(textLines().empty());
    EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), billed());
    EXPECT_EQ("", counts());
}

// Two users bill one project at once: each gets its own number, and every
// action is billed by exactly one of them.
TEST_F(BillingTest, TwoUsersBillingOneProjectGetTwoNumbers)
{
    // Forty more one-hour actions, odd i on T1 and even i on T2: 20 at 45 and 20 at 55, 2000 on
    // top of the fixture's 246.25.
    for (int i = 0; i < 40; ++i) office.action(i % 2 ? "T1" : "T2", "JB", "20250310", "DRAFT", "0100");
    struct User {
        bool result = false;
        std::string invoiceID;
        double amount = 0;
    };
    // Each thread writes only its own element; the main thread reads them only after join.
    std::vector<User> users(2);
    std::vector<std::thread> threads;
    for (User& user : users)
        threads.emplace_back([this, &user] {
            // Each user opens its own Storage on the shared database file, so the two billings
            // compete as separate connections.
            storage::Storage own{testing::configurationOf({"SHARE=" + data.path()})};
            own.InitDatabases();
            // With this busy timeout, each billing waits out the other's write; no dialog is
            // expected in this test.
            own.ShareDatabase->connection().setBusyTimeout(testing::willHappenWithinMs);
            Operations ownOperations{own};
            Lookups ownLookups;
            ownLookups.PreloadLookups(ownOperations);
            storage::ProjInvRing ownInvoice = storage::TheBaseProjInvRing();
            newInvoice(*ownInvoice);
            user.result = BillProject(ownOperations, ownLookups, remitTo, *project, *ownInvoice);
            user.invoiceID = trimmed(ownInvoice->Rec.InvoiceID.view());
            user.amount = ownInvoice->Rec.Amount;
            ownLookups.UnloadLookups();
            own.CloseAllTables();
        });
    for (std::thread& thread : threads) thread.join();

    ASSERT_TRUE(users[0].result);
    ASSERT_TRUE(users[1].result);
    EXPECT_NE(users[0].invoiceID, users[1].invoiceID);
    EXPECT_EQ(2u, invoices().size());
    // The two amounts add up to all 44 actions, 246.25 + 900 + 1100 = 2246.25, so no action is
    // priced twice or left out.
    EXPECT_DOUBLE_EQ(246.25 + 20 * 45 + 20 * 55, users[0].amount + users[1].amount);
    // ProjInv starts empty, so the two numbers are 0001 and 0002, and every action carries one of
    // them.
    EXPECT_TRUE(direct.rows("SELECT ActionID FROM Action WHERE Invoice NOT IN ('0001', '0002')").empty());
}

}  // namespace
}  // namespace zintu::operations
