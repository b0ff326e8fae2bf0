// Invoice texts: golden texts of small seeded offices compared byte for
// byte, the stored lines and their old tail, all-or-nothing billing under an
// injected failure, and two users billing one project at once.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "invoice_fixture.h"
#include "operations_fixture.h"
#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "support/wait_bound.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/invoice_text.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/memo_lines.h"

namespace zintu::operations {
namespace {

// Fixture that seeds an office with project P1 and bills invoice 0001 against it. Each test reads
// back the stored PIText pieces, the joined invoice text and the Action.Invoice marks through the
// direct connection.
class InvoiceTextTest : public OperationsTest {
protected:
    Office office{direct};
    Lookups lookups;
    RemitTo remitTo{"Pelk Engineering Ltd", "PO Box 12", "Harbourside  HS1 1AA"};
    storage::ProjRing project = storage::TheBaseProjRing();
    storage::ProjInvRing invoice = storage::TheBaseProjInvRing();

    InvoiceTextTest()
    {
        seedInvoiceOffice(direct, office);
        fillInvoiceProject(*project);
        invoice->Rec.ProjID = "P1";
        invoice->Rec.InvoiceID = "0001";
        invoice->Rec.DateIssued = "20250331";
        invoice->Rec.DateDue = "20250430";
        // Amount starts at -1 so a test can tell that a refused or failed run left it untouched. A
        // successful run overwrites it, with 0 when nothing is billed.
        invoice->Rec.Amount = -1;
    }
    // Each generate() preloads the lookups, so they are unloaded here as well as at the end of
    // each loop case.
    ~InvoiceTextTest() override { lookups.UnloadLookups(); }

    bool generate()
    {
        // The loops unload the lookups after each case, so every call to generate() preloads them
        // again.
        lookups.PreloadLookups(operations);
        return GenerateInvoiceText(operations, lookups, remitTo, *project, *invoice);
    }

    // The stored pieces, by line number.
    std::vector<std::string> pieces()
    {
        // Each row reads like "0001|text". The four-digit LineNumber sorts as text in number
        // order.
        return direct.rows("SELECT LineNumber || '|' || Text FROM PIText WHERE ProjID = 'P1' AND InvoiceID = "
                           "'0001' ORDER BY LineNumber");
    }

    std::string text() { return storedInvoiceText(direct); }

    // A snapshot of every action's Invoice mark, compared before and after a refused or failed
    // run.
    std::vector<std::string> invoices() { return direct.rows("SELECT ActionID, Invoice FROM Action ORDER BY ActionID"); }
};

// seed adds a case's rows and may change the remit-to address; amount is the total the run must
// bill.
struct GoldenCase {
    const char* name;
    std::function<void(Office&, RemitTo&)> seed;
    double amount;
};

TEST_F(InvoiceTextTest, GoldenTexts)
{
    const std::vector<GoldenCase> cases = {
        {"default_person",
         [](Office& o, RemitTo&) {
             // T1's rate 0 falls back to the project's 45.00; T2 bills 55.00.
             o.action("T1", "JB", "20250303", "DRAFT", "0200");
             // Durations read as hours and minutes: 0130 is 1.5 h × 45.00 = 67.50, and 0045 is
             // 0.75 h × 45.00 = 33.75.
             o.action("T1", "JB", "20250304", "CAD", "0130");
             o.action("T2", "JB", "20250305", "DRAFT", "0100");
             o.action("T1", "JB", "20250306", "DRAFT", "0045");
         },
         90 + 67.5 + 55 + 33.75},
        {"one_associate",
         [](Office& o, RemitTo&) {
             // AK at 40.00 on T2 at 55.00 bills 40.00; ZZ at 60.00 bills 55.00.
             o.person("AK", "Al Kay", 40);
             o.person("ZZ", "Zed Zimmerman-Okonkwo of the Harbour", 60);
             o.action("T1", "JB", "20250303", "DRAFT", "0200");
             o.action("T2", "AK", "20250303", "DRAFT", "0100");
             o.action("T2", "AK", "20250304", "MEET", "0030");
             // ZZ's two hours bill 2 × 55.00 = 110.00, and AK's half hour bills 0.5 × 40.00 =
             // 20.00.
             o.action("T2", "ZZ", "20250305", "CAD", "0200");
             o.action("T2", "JB", "20250305", "CAD", "0100");
         },
         90 + 40 + 20 + 110 + 55},
        {"one_hour_twenty",
         [](Office& o, RemitTo&) { o.action("T1", "JB", "20250303", "DRAFT", "0120"); }, 60},
        {"three_times_twenty_minutes",
         [](Office& o, RemitTo&) {
             // Three twenty-minute actions make one hour, 45.00. The 0120 case above is one and a
             // third hours, 60.00. Both totals must come out exact.
             for (int i = 0; i < 3; ++i) o.action("T1", "JB", "20250303", "MEET", "0020");
         },
         45},
        {"issue_date",
         [](Office& o, RemitTo&) {
             // The action dated on the issue date, 20250331, is billed (1 h × 45.00). The one
             // dated the day after is not.
             o.action("T1", "JB", "20250331", "DRAFT", "0100");
             o.action("T1", "JB", "20250401", "DRAFT", "0300");
         },
         45},
        {"already_billed",
         [](Office& o, RemitTo&) {
             // Only the "...." action is billed, 2 h × 45.00 = 90.00. "...." counts as not yet
             // invoiced, while "0007" does not.
             o.action("T1", "JB", "20250303", "DRAFT", "0100", "0007");
             o.action("T1", "JB", "20250304", "DRAFT", "0200", "....");
         },
         90},
        {"unknown_keys",
         [](Office& o, RemitTo&) {
             // An action type, a task and a person the tables lack.
             o.action("T1", "JB", "20250303", "SURVEY", "0100");
             // Every one of these is still billed at the project's 45.00: SURVEY 1 h, the blank
             // type 0.5 h, the unknown task T9 2 h, and the unknown person QQ 1 h.
             o.action("T1", "JB", "20250303", "", "0030");
             o.action("T9", "JB", "20250304", "DRAFT", "0200");
             o.action("T1", "QQ", "20250305", "DRAFT", "0100");
         },
         45 + 22.5 + 90 + 45},
        {"address_and_descriptions",
         [](Office& o, RemitTo&) {
             // ":;" joins the address's two lines. It is the same break marker the stored text
             // shows between its lines.
             o.lines("CustAdd", "CustID", {"ACME"}, {"Accounts Payable:;12 Quay Street, Port Town  PT1 2AB"});
             const std::string words =
                 "The footbridge crosses the inner harbour between the ferry quay and the market square, with "
                 "a lifting span for small craft; this invoice covers the design stage and the site surveys ";
             // words is shorter than 240, so appending its own prefix makes a first line of
             // exactly 240 characters; the second line is words alone.
             o.lines("ProjDesc", "ProjID", {"P1"}, {words + words.substr(0, 240 - words.size()), words});
             // A tab in the text becomes a blank, and no question is asked.
             o.lines("TaskDesc", "ProjID, TaskID", {"P1", "T1"}, {"Piles,\tpile caps:;and abutments on both banks."});
             o.action("T1", "JB", "20250303", "DRAFT", "0100");
         },
         45},
        {"blank_keys",
         [](Office& o, RemitTo&) {
             // Task, person and action type all blank: billed, printed and
             // counted under those blank IDs, at the project's rate.
             o.action("T1", "JB", "20250303", "DRAFT", "0100");
             // 0200 at the project's 45.00 gives the 90 in the expected total.
             o.action("", "", "20250304", "", "0200");
         },
         45 + 90},
        {"nothing_to_bill",
         [](Office& o, RemitTo& remit) {
             // The remit-to address is emptied, and the only action is dated after the issue date,
             // so nothing is billed and the amount is 0.
             remit = {};
             o.action("T1", "JB", "20250501", "DRAFT", "0100");
         },
         0},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        direct.run("DELETE FROM Action");
        direct.run("DELETE FROM PIText");
        // JB is kept because the fixture seeded JB and most cases bill under that person.
        direct.run("DELETE FROM Person WHERE PersonID <> 'JB'");
        direct.run("DELETE FROM CustAdd");
        direct.run("DELETE FROM ProjDesc");
        direct.run("DELETE FROM TaskDesc");
        // Restores the remit-to address, since a case may have changed it.
        remitTo = {"Pelk Engineering Ltd", "PO Box 12", "Harbourside  HS1 1AA"};
        c.seed(office, remitTo);
        ASSERT_TRUE(generate());
        EXPECT_DOUBLE_EQ(c.amount, invoice->Rec.Amount);
        const std::string file = invoiceGolden + c.name + ".txt";
        // With ZINTU_UPDATE_GOLDEN set, the golden file is rewritten from the current text before
        // the comparison. The file is written and compared in binary, so line ends count byte for
        // byte.
        if (std::getenv("ZINTU_UPDATE_GOLDEN")) std::ofstream(file, std::ios::binary) << text();
        EXPECT_EQ(readWhole(file), text());
        EXPECT_EQ("", counts());
        EXPECT_EQ("", openViews());
        // Unloads the lookups so the next case's generate() preloads them again.
        lookups.UnloadLookups();
    }
}

TEST_F(InvoiceTextTest, MarksExactlyTheBilledActions)
{
    office.action("T1", "JB", "20250331", "DRAFT", "0100");
    office.action("T1", "JB", "20250401", "DRAFT", "0100");
    office.action("T1", "JB", "20250302", "DRAFT", "0100", "0007");
    ASSERT_TRUE(generate());
    // ActionID begins with the action's date. The action already marked 0007 keeps that mark, the
    // one on the issue date gets 0001, and the one after the issue date stays blank.
    EXPECT_EQ((std::vector<std::string>{"202503021000000|0007", "202503311000000|0001", "202504011000000|"}),
              direct.rows("SELECT substr(ActionID, 1, 15), Invoice FROM Action ORDER BY ActionID"));

    // A second run bills nothing more: the text has no task block and the
    // amount is 0.
    invoice->Rec.InvoiceID = "0002";
    // The lookups are still loaded from the first run, so the call goes straight to
    // GenerateInvoiceText instead of through generate().
    ASSERT_TRUE(GenerateInvoiceText(operations, lookups, remitTo, *project, *invoice));
    EXPECT_EQ(0, invoice->Rec.Amount);
    // Only the action from the first run carries 0001.
    EXPECT_EQ(1u, direct.rows("SELECT 1 FROM Action WHERE Invoice = '0001'").size());
}

TEST_F(InvoiceTextTest, StoresPiecesOf240AndErasesTheOldTail)
{
    office.action("T1", "JB", "20250303", "DRAFT", "0100");
    std::vector<std::string> old;
    for (int i = 0; i < 30; ++i) old.push_back("old text " + std::to_string(i));
    // Thirty old lines, more than the new text needs, so the lines past the new text's last piece
    // must be deleted.
    office.lines("PIText", "ProjID, InvoiceID", {"P1", "0001"}, old);
    ASSERT_TRUE(generate());

    const std::vector<std::string> stored = pieces();
    ASSERT_LT(3u, stored.size());
    // The new text needs between 4 and 29 pieces. That leaves old lines past its end, which the
    // later find for "old text" checks are gone.
    ASSERT_GT(30u, stored.size());
    std::string joined;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        // Strng0000 gives the four-digit form of i + 1, so line numbers run 0001, 0002 and so on
        // without gaps.
        EXPECT_EQ(pelk::Strng0000(static_cast<std::int32_t>(i + 1)), stored[i].substr(0, 4));
        const std::string piece = stored[i].substr(5);
        // Every piece but the last holds 240 characters (stored without its
        // trailing blanks).
        if (i + 1 < stored.size()) {
            EXPECT_LE(piece.size(), 240u);
        }
        // Pads each piece but the last back to 240 with blanks to rebuild the text. For example, a
        // stored piece of 230 characters gets 10 blanks.
        joined += piece + std::string(i + 1 < stored.size() ? 240 - piece.size() : 0, ' ');
    }
    EXPECT_EQ(" :; :; :;", joined.substr(0, 9)) << "three lines of one blank, each with its break";
    EXPECT_EQ(std::string::npos, joined.find("old text"));
}

// The line numbers have four digits: a text of more than 9999 pieces is
// refused whole, and nothing is billed or stored.
TEST_F(InvoiceTextTest, ATextOfMoreThan9999PiecesIsRefused)
{
    // One billable action and two old lines: both must survive the refusal unchanged.
    office.action("T1", "JB", "20250303", "DRAFT", "0100");
    office.lines("PIText", "ProjID, InvoiceID", {"P1", "0001"}, {"old text 1", "old text 2"});
    // A project description of 9100 lines of 240 letters wraps into lines of
    // 60: with their indent and breaks about 2.4 million characters.
    direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9100) "
               "SELECT 'P1', printf('%04d', i), replace(printf('%240s', ''), ' ', 'x') FROM n");
    const auto oldPieces = pieces();
    const auto oldInvoices = invoices();
    dialogs.expectError(10, 10,
                        testing::boxText("Invoice P1-0001 not generated; no action is billed.|The invoice text needs "
                                         "10016 lines of 240 characters; an invoice text holds at most 9999."));
    // 10016 is the piece count the text would need. It is over 9999, so the call fails before
    // anything is stored or marked.
    EXPECT_FALSE(generate());
    dialogs.verifyDone();
    EXPECT_EQ(oldPieces, pieces());
    EXPECT_EQ(oldInvoices, invoices());
    // Amount stays at the fixture's -1, so the failed run never assigned it.
    EXPECT_EQ(-1, invoice->Rec.Amount);
    EXPECT_EQ("", counts());
}

TEST_F(InvoiceTextTest, AFailureWhileStoringLeavesEverythingAsItWas)
{
    struct FailureCase {
        const char* name;
        std::string trigger;
        std::vector<std::string> boxes;
    };
    const std::string summary = "Invoice P1-0001 not generated; no action is billed.|";
    const std::vector<FailureCase> cases = {
        {"a text line",
         "CREATE TRIGGER fail BEFORE UPDATE ON PIText WHEN NEW.LineNumber = '0003' "
         "BEGIN SELECT RAISE(ABORT, 'injected'); END",
         {summary + "Error in Post PIText|ProjID P1|InvoiceID 0001|LineNumber 0003|"
                    "Cannot update the row in table PIText: injected"}},
        {"the old tail",
         "CREATE TRIGGER fail BEFORE DELETE ON PIText WHEN OLD.LineNumber = '0040' "
         "BEGIN SELECT RAISE(ABORT, 'injected'); END",
         {"Cannot Delete this Record|ProjID P1|InvoiceID 0001|LineNumber 0040|"
          "Cannot delete the row in table PIText: injected",
          summary + "Cannot Delete this Record|ProjID P1|InvoiceID 0001|LineNumber 0040"}},
        {"an action",
         "CREATE TRIGGER fail BEFORE UPDATE ON Action WHEN OLD.TaskID = 'T2' "
         "BEGIN SELECT RAISE(ABORT, 'injected'); END",
         {summary + "Error in Post Action|ProjID P1|TaskID T2|ActionID 2025030410000002|PersonID JB|"
                    "Cannot update the row in table Action: injected"}},
    };
    // The T2 action is the second one added. Its ActionID, 2025030410000002, appears in the
    // expected message.
    office.action("T1", "JB", "20250303", "DRAFT", "0100");
    office.action("T2", "JB", "20250304", "DRAFT", "0200");
    std::vector<std::string> old;
    for (int i = 0; i < 40; ++i) old.push_back("old text " + std::to_string(i));
    office.lines("PIText", "ProjID, InvoiceID", {"P1", "0001"}, old);
    const auto oldPieces = pieces();
    const auto oldInvoices = invoices();

    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger aborts one write, part way through storing.
        direct.run(c.trigger);
        for (const std::string& box : c.boxes) dialogs.expectError(10, 10, testing::boxText(box));
        EXPECT_FALSE(generate());
        dialogs.verifyDone();
        EXPECT_EQ(oldPieces, pieces());
        EXPECT_EQ(oldInvoices, invoices());
        EXPECT_EQ(-1, invoice->Rec.Amount);
        EXPECT_EQ("", counts());
        // Dropping the trigger lets the next case start from the same database.
        direct.run("DROP TRIGGER fail");
        lookups.UnloadLookups();
    }
}

TEST_F(InvoiceTextTest, AnotherUserHoldingTheDatabaseLeavesNothingBilled)
{
    office.action("T1", "JB", "20250303", "DRAFT", "0100");
    const auto before = invoices();
    lookups.PreloadLookups(operations);
    // The direct connection holds the write lock, so the run must ask whether to wait for the
    // other writer.
    direct.holdWriteLock();
    // The person does not wait for them.
    dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
    dialogs.expectError(10, 10, testing::boxText(std::string(notWaitedText)));
    EXPECT_FALSE(GenerateInvoiceText(operations, lookups, remitTo, *project, *invoice));
    direct.endHold();
    EXPECT_EQ(before, invoices());
    // No PIText rows existed for 0001 before, and none were stored.
    EXPECT_TRUE(pieces().empty());
    EXPECT_EQ("", counts());
}

TEST_F(InvoiceTextTest, TwoUsersBillingOneProjectBillEachActionOnce)
{
    constexpr int actions = 60;
    // Even i goes to T2 and odd i to T1, giving 30 one-hour actions on each task.
    for (int i = 0; i < actions; ++i) office.action(i % 2 ? "T1" : "T2", "JB", "20250303", "DRAFT", "0100");

    struct User {
        std::string invoiceID;
        bool result = false;
        double amount = 0;
    };
    std::vector<User> users{{"0001"}, {"0002"}};
    std::vector<std::thread> threads;
    for (User& user : users)
        threads.emplace_back([this, &user] {
            // Each thread opens its own Storage on the shared data path, so the two runs use
            // separate connections.
            storage::Storage own{testing::configurationOf({"SHARE=" + data.path()})};
            own.InitDatabases();
            // The busy timeout lets one connection wait for the other's write lock instead of
            // failing at once.
            own.ShareDatabase->connection().setBusyTimeout(testing::willHappenWithinMs);
            Operations ownOperations{own};
            Lookups ownLookups;
            ownLookups.PreloadLookups(ownOperations);
            storage::ProjInvRing ownInvoice = storage::TheBaseProjInvRing();
            // A copy of the fixture's invoice in which only the InvoiceID differs.
            storage::CopyProjInvNode(ownInvoice.get(), invoice.get());
            ownInvoice->Rec.InvoiceID = user.invoiceID;
            user.result = GenerateInvoiceText(ownOperations, ownLookups, remitTo, *project, *ownInvoice);
            user.amount = ownInvoice->Rec.Amount;
            ownLookups.UnloadLookups();
            own.CloseAllTables();
        });
    for (std::thread& thread : threads) thread.join();

    ASSERT_TRUE(users[0].result);
    ASSERT_TRUE(users[1].result);
    // 30 hours at 45.00 and 30 at 55.00, each billed by one invoice only.
    EXPECT_DOUBLE_EQ(30 * 45 + 30 * 55, users[0].amount + users[1].amount);
    // Every action carries one of the two invoice IDs, so none was left unbilled.
    EXPECT_EQ((std::vector<std::string>{}), direct.rows("SELECT ActionID FROM Action WHERE Invoice NOT IN ('0001', '0002')"));
}

}  // namespace
}  // namespace zintu::operations
