// A project billed end to end as a person bills it: the Projects page, the
// Project manager, its Invoices tab, Add, the calendar's OK, and the project
// invoice manager showing the invoice text; then the database holds the
// invoice with its text and Amount, and each of the project's open actions
// is billed to it once.
#include <cstdlib>
#include <string>
#include <vector>

#include "office_fixture.h"

namespace zintu::testing {
namespace {

using BillingRoad = OfficeTest;

TEST_F(BillingRoad, AProjectIsBilledThroughTheProjectManagerAndTheCalendar)
{
    // The first project in the Projects grid's order, and its open actions.
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    ASSERT_FALSE(project.empty());
    const std::string openActions = "SELECT ActionID FROM Action WHERE ProjID = '" + project +
                                    "' AND trim(coalesce(Invoice, ''), ' .') = '' AND DateWorked <= '" + today +
                                    "' ORDER BY ActionID";
    const std::vector<std::string> open = rows(database, openActions);
    ASSERT_FALSE(open.empty()) << "the generated office has open actions for " << project;
    const std::vector<std::string> invoicesBefore =
        rows(database, "SELECT InvoiceID FROM ProjInv WHERE ProjID = '" + project + "'");

    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    EXPECT_EQ(project, zintu->text("ProjProjIDEdit"));

    ASSERT_TRUE(zintu->clickTab("NBTS", "Invoices"));
    zintu->waitFor("text NBTS", [](const std::string& a) { return a == "text Invoices"; });
    ASSERT_TRUE(zintu->press("PrjInvDGAddSB"));
    const std::string note = zintu->waitForBox();
    EXPECT_NE(std::string::npos, note.find("Select the Date through which to calculate this Invoice")) << note;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_EQ("PelkCalForm", RemoteProgram::nameOf(zintu->waitForWindow("PelkCalForm")));
    ASSERT_TRUE(zintu->click("OKButton"));

    const std::string manager = zintu->waitForWindow("BoxPrjInvMgrForm");
    ASSERT_EQ("BoxPrjInvMgrForm", RemoteProgram::nameOf(manager))
        << "the calendar's OK goes on to the project invoice manager: " << manager;
    const std::string text = zintu->waitForText("DescMemo", [](const std::string& t) { return !t.empty(); });
    EXPECT_NE(std::string::npos, text.find(project)) << text;
    const std::string invoice = zintu->text("ProjInvInvoiceIDEdit");
    const std::string amountShown = zintu->text("ProjInvAmountEdit");
    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    ASSERT_EQ("ok", zintu->ask("close"));
    ASSERT_EQ(0, zintu->exitCode());

    // One new invoice, issued today, whose Amount is the one shown.
    const std::vector<std::string> invoicesAfter =
        rows(database, "SELECT InvoiceID FROM ProjInv WHERE ProjID = '" + project + "'");
    ASSERT_EQ(invoicesBefore.size() + 1, invoicesAfter.size());
    const std::string stored = one(database, "SELECT DateIssued, Amount FROM ProjInv WHERE ProjID = '" + project +
                                                 "' AND InvoiceID = '" + invoice + "'");
    ASSERT_EQ(0u, stored.rfind(today + "|", 0)) << stored << " invoice " << invoice;
    std::string digits;
    for (char c : amountShown)
        if (c != ',' && c != '$' && c != ' ') digits += c;
    EXPECT_NEAR(std::atof(digits.c_str()), std::atof(stored.substr(today.size() + 1).c_str()), 0.005)
        << amountShown << " / " << stored;

    // Its text: the lines the manager showed.
    const std::vector<std::string> lines = rows(database, "SELECT Text FROM PIText WHERE ProjID = '" + project +
                                                             "' AND InvoiceID = '" + invoice +
                                                             "' ORDER BY LineNumber");
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (const std::string& line : lines) joined += line;
    EXPECT_NE(std::string::npos, joined.find(project));

    // Each open action is now billed to it, and no other action is.
    EXPECT_EQ(open, rows(database, "SELECT ActionID FROM Action WHERE ProjID = '" + project + "' AND Invoice = '" +
                                       invoice + "' ORDER BY ActionID"));
    EXPECT_TRUE(rows(database, openActions).empty()) << "nothing of the project is left open up to today";
}

// Another user reads while the invoice is stored: the commit waits a moment,
// rolls back, then asks whether to wait on. While the question is on screen
// the others read and write as usual; the person's Yes (by key), once the
// reader is done, bills the project once, from a fresh read.
TEST_F(BillingRoad, ABillingThatMeetsAReaderAsksWhetherToWait)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    const std::size_t before = rows(database, "SELECT InvoiceID FROM ProjInv WHERE ProjID = '" + project + "'").size();
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    ASSERT_NO_FATAL_FAILURE(openTheBillingsCalendar(*zintu));

    sqlite3* reader = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Proj", nullptr, nullptr, nullptr));
    ASSERT_TRUE(zintu->click("OKButton"));
    const std::string question = zintu->waitForBox();
    EXPECT_NE(std::string::npos, question.find("Another user is using the data directory.")) << question;
    EXPECT_NE(std::string::npos, question.find("Wait for them to finish?")) << question;
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(reader);
    // With the box on screen and the reader gone, another user starts and
    // ends a read at once (no busy timeout; no lock of this process lets it
    // in) ...
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN; SELECT count(*) FROM Action; COMMIT", nullptr, nullptr, nullptr))
        << sqlite3_errmsg(other);
    // ... and writes: the project's open actions are read again on Yes, so
    // the hour written now is billed too.
    const std::string task = one(database, "SELECT TaskID FROM Task WHERE ProjID = '" + project + "' LIMIT 1");
    const std::string person = one(database, "SELECT PersonID FROM Person LIMIT 1");
    const std::string type = one(database, "SELECT ActTypeID FROM ActType LIMIT 1");
    const std::string added = "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, "
                              "ActTypeID, StopTime, Description, TotalHours, HoursBilled, Invoice) VALUES ('" +
                              project + "', '" + task + "', '" + today + "23595999', '" + person + "', '" + today +
                              "', '2300', '" + type + "', '2359', 'Late call', '0059', '0059', '')";
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, added.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(other);
    sqlite3_close_v2(other);
    const std::vector<std::string> open = rows(database, "SELECT ActionID FROM Action WHERE ProjID = '" + project +
                                                             "' AND trim(coalesce(Invoice, ''), ' .') = '' AND "
                                                             "DateWorked <= '" + today + "' ORDER BY ActionID");
    ASSERT_TRUE(zintu->key("y"));

    ASSERT_EQ("BoxPrjInvMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxPrjInvMgrForm")));
    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    ASSERT_EQ("ok", zintu->ask("close"));
    ASSERT_EQ(0, zintu->exitCode());
    const std::vector<std::string> invoices =
        rows(database, "SELECT InvoiceID FROM ProjInv WHERE ProjID = '" + project + "' ORDER BY InvoiceID");
    ASSERT_EQ(before + 1, invoices.size());
    // Every action open when the person said Yes is billed to the new invoice, once.
    EXPECT_EQ(open, rows(database, "SELECT ActionID FROM Action WHERE ProjID = '" + project + "' AND Invoice = '" +
                                       invoices.back() + "' ORDER BY ActionID"));
}

// Another user bills the invoice again (a new text and its amount) while
// the person, in the project invoice manager, adds a line to its text: OK
// stores nothing, the box says why, and the manager shows the stored text
// and amount; OK then leaves them as the other user stored them.
TEST_F(BillingRoad, AnInvoiceTextAnotherUserBilledAgainIsNotOverwritten)
{
    const std::string project = one(database, "SELECT ProjID FROM Proj ORDER BY SortValue, ProjID LIMIT 1");
    auto zintu = start();
    ASSERT_NO_FATAL_FAILURE(openFirstProject(*zintu));
    ASSERT_NO_FATAL_FAILURE(openTheBillingsCalendar(*zintu));
    ASSERT_TRUE(zintu->click("OKButton"));
    ASSERT_EQ("BoxPrjInvMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxPrjInvMgrForm")));
    zintu->waitForText("DescMemo", [](const std::string& t) { return !t.empty(); });
    const std::string invoice = zintu->text("ProjInvInvoiceIDEdit");
    const std::string key = "ProjID = '" + project + "' AND InvoiceID = '" + invoice + "'";

    writeAsAnotherUser(database, "UPDATE ProjInv SET Amount = 1234.5 WHERE " + key + "; DELETE FROM PIText WHERE " +
                                     key + "; INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES ('" +
                                     project + "', '" + invoice + "', '0001', 'BILLED AGAIN:;Total 1,234.50')");
    const std::string theirs = "1234.5 0001|BILLED AGAIN:;Total 1,234.50";
    const auto stored = [&] {
        std::string text = one(database, "SELECT Amount FROM ProjInv WHERE " + key);
        for (const std::string& line : rows(database, "SELECT LineNumber, Text FROM PIText WHERE " + key))
            text += " " + line;
        return text;
    };
    ASSERT_TRUE(zintu->click("DescMemo"));
    zintu->waitFor("focus", [](const std::string& a) { return a.rfind("DescMemo", 0) == 0; });
    ASSERT_TRUE(zintu->key("Ctrl+End"));
    ASSERT_TRUE(zintu->type(" Paid by cheque"));
    zintu->waitForText("DescMemo", [](const std::string& t) { return t.ends_with(" Paid by cheque"); });
    ASSERT_TRUE(zintu->press("OKButton"));
    const std::string box = zintu->waitForBox();
    EXPECT_NE(std::string::npos,
              box.find("Another user changed this project invoice since you opened it. Nothing was stored."))
        << box;
    ASSERT_TRUE(zintu->key("Return"));
    ASSERT_EQ("BoxPrjInvMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxPrjInvMgrForm")));
    EXPECT_EQ("BILLED AGAIN\\nTotal 1,234.50",
              zintu->waitForText("DescMemo", [](const std::string& t) { return t.starts_with("BILLED"); }));
    EXPECT_EQ("1,234.50", zintu->text("ProjInvAmountEdit"));
    EXPECT_EQ(theirs, stored());

    ASSERT_TRUE(zintu->press("OKButton"));
    ASSERT_EQ("BoxProjMgrForm", RemoteProgram::nameOf(zintu->waitForWindow("BoxProjMgrForm")));
    ASSERT_TRUE(zintu->press("CancelButton"));
    ASSERT_TRUE(zintu->waitForMainWindow()) << zintu->window() << " " << zintu->boxes();
    EXPECT_EQ(theirs, stored());
    ASSERT_EQ("ok", zintu->ask("close"));
    ASSERT_EQ(0, zintu->exitCode());
}

}  // namespace
}  // namespace zintu::testing
