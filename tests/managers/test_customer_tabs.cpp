// The Customer manager's address memo and tabs: the address lines kept,
// rewritten and erased; copy and delete with their dependants; the
// customer's projects and every project invoice.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "office_managers_fixture.h"
#include "pelk/strings.h"
#include "support/screenshot.h"

namespace zintu::managers {
namespace {

// Seeds ACME with four address lines and BETA with one, gives ACME a project P3, adds invoices for
// P1 and P2 and one action, then drives the Customer manager on those rows. stored() fetches a
// customer the way a caller hands it in, and lines() reduces its address to "LineNumber:length"
// pairs so that long text compares briefly. The tests edit the address memo, copy and delete a
// customer, and work the Projects and Invoices tabs, each checking afterwards the rows that are
// left. The cases in AddressLines run in order against one database, so each case sees what the
// case before it stored.
class CustomerTabsTest : public OfficeManagerTest {
protected:
    CustomerTabsTest()
    {
        direct.run("INSERT INTO CustAdd (CustID, LineNumber, Text) VALUES ('ACME', '0001', 'Accounts Payable:;'), "
                   "('ACME', '0002', '12 Quay Street'), ('ACME', '0003', 'Port Town'), ('ACME', '0004', 'PT1 2AB'), "
                   "('BETA', '0001', 'Beta Yard')");
        direct.run("INSERT INTO Proj (ProjID, SortValue, Description, CustID) VALUES ('P3', 'P3', 'Quay', 'ACME')");
        direct.run("INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES "
                   "('P1', '0001', '20250331', '20250430', 246.25, 'Y'), ('P2', '0001', '20250401', '20250416', 90, 'N')");
        // Adds the action that the Delete test expects to vanish with ACME's projects.
        office.action("T1", "JB", "20250303", "DRAFT", "0200", "0001");
    }

    storage::RecordRing<storage::TCustNode> stored(const std::string& id)
    {
        auto node = customer(id);
        operations::fetchRecord<schema::TableId::Cust>(operations, node.get());
        return node;
    }
    // For example, ACME's "12 Quay Street" gives "0002:14", and a customer with no lines gives "".
    std::string lines(const std::string& id)
    {
        return rows("SELECT LineNumber || ':' || length(Text) FROM CustAdd WHERE CustID = '" + id +
                    "' ORDER BY LineNumber");
    }
};

TEST_F(CustomerTabsTest, AddressLines)
{
    // One memo edit: a label for the trace, the change made to the memo and the expected lines()
    // result after OK.
    struct Case {
        const char* what;
        std::function<void(QPlainTextEdit&)> edit;  // null: the memo untouched
        std::string after;
    };
    const std::string piece(200, 'x');
    const Case cases[] = {
        {"untouched", nullptr, "0001:18 0002:14 0003:9 0004:7"},
        {"three pieces of 200", [&](QPlainTextEdit& m) { m.setPlainText(QString::fromStdString(piece + piece + "tail")); },
         "0001:200 0002:200 0003:4"},
        {"emptied", [](QPlainTextEdit& m) { m.setPlainText(""); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = stored("ACME");
        onCustomer([&](TBoxCustMgrForm& form) {
            // Only the first case still sees the fixture's address; the cases after it read what
            // the previous case stored.
            if (std::string(c.what) == "untouched") {
                EXPECT_EQ("Accounts Payable\n", form.memo()->toPlainText().toStdString().substr(0, 17));
            }
            // The description changes in every case, so there is always something to save, even
            // when the memo is untouched.
            form.edit("CustDescriptionEdit")->setText("Acme Harbour Works Ltd");
            if (c.edit) {
                c.edit(*form.memo());
                // setPlainText alone is not typing, so the flag is set by hand. The untouched case
                // leaves it unset and keeps the four stored lines.
                form.memo()->document()->setModified(true);  // as typing marks it
            }
            form.okButton()->setFocus();
            form.DAOKButtonClick();
        });
        bool cancelled = true;
        forms->ManageCust(node.get(), EditMode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(c.after, lines("ACME"));
    }
}

// A copy takes the address lines but none of the projects.
TEST_F(CustomerTabsTest, CopyTakesTheAddressNotTheProjects)
{
    auto node = stored("ACME");
    onCustomer([](TBoxCustMgrForm& form) {
        // Copy mode opens with the source ID, which is replaced before OK so that the copy gets a
        // new key.
        EXPECT_EQ("ACME", form.edit("CustCustIDEdit")->text().toStdString());
        form.edit("CustCustIDEdit")->setText("ACME2");
        form.okButton()->setFocus();
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageCust(node.get(), CopyMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("0001:18 0002:14 0003:9 0004:7", lines("ACME2"));
    EXPECT_EQ("", rows("SELECT ProjID FROM Proj WHERE CustID = 'ACME2'"));
    // ACME keeps P1 and P3: the copy took none of them and moved none.
    EXPECT_EQ("P1 P3", rows("SELECT ProjID FROM Proj WHERE CustID = 'ACME' ORDER BY 1"));
}

// Deleting a customer erases its projects with their tasks, actions and
// invoices, and its address.
TEST_F(CustomerTabsTest, DeleteErasesTheProjectsWithTheirRows)
{
    auto node = stored("ACME");
    onCustomer([&](TBoxCustMgrForm& form) {
        QPushButton* button = form.deleteButton();
        // The confirmation is expected at an offset from the Delete button's position on the form;
        // answering true accepts it.
        dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18, "Delete this Customer?", true);
        form.DADeleteButtonClick();
    });
    bool cancelled = true;
    forms->ManageCust(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("BETA", rows("SELECT CustID FROM Cust ORDER BY 1"));
    // ACME's P1 and P3 are gone; BETA's P2 stays.
    EXPECT_EQ("P2", rows("SELECT ProjID FROM Proj ORDER BY 1"));
    EXPECT_EQ("", rows("SELECT TaskID FROM Task"));
    EXPECT_EQ("", rows("SELECT ActionID FROM Action"));
    // Only P2's invoice survives; P1's went with its project.
    EXPECT_EQ("P2", rows("SELECT ProjID FROM ProjInv"));
    EXPECT_EQ("", lines("ACME"));
}

// The Projects tab lists the customer's projects; a project added there
// starts with a blank customer, and once it is this customer's it is the
// selected row. The Invoices tab lists every project's invoices; one added
// there belongs to the project of the invoice at the grid's position.
TEST_F(CustomerTabsTest, ProjectsAndInvoicesTabs)
{
    auto node = stored("ACME");
    onCustomer([&](TBoxCustMgrForm& form) {
        QTabBar* tabs = form.tabSet();
        ASSERT_EQ(2, tabs->count());
        EXPECT_EQ("Projects", tabs->tabText(0).toStdString());
        EXPECT_EQ("Invoices", tabs->tabText(1).toStdString());
        tabs->setCurrentIndex(0);
        // Two records: ACME's projects P1 and P3, with P1 current.
        EXPECT_EQ("Rec 1 of 2", form.ProjDG().locationLabel()->text().toStdString());
        EXPECT_EQ("P3", form.ProjDG().grid().cellText(2, 0).toStdString());
        EXPECT_EQ("45.00", form.ProjDG().grid().cellText(1, 4).toStdString());
        // Queued before AddClick opens the Project manager; the new project starts with no
        // customer, and the handler assigns it to ACME.
        onProject([](TBoxProjMgrForm& project) {
            EXPECT_EQ("", project.edit("ProjCustIDEdit")->text().toStdString());
            project.edit("ProjProjIDEdit")->setText("P2A");
            project.edit("ProjCustIDEdit")->setText("ACME");
            project.DAOKButtonClick();
        });
        // Makes any customer pick during the add a no-op, so the test never opens a picker dialog.
        launcher.pickCust = [](storage::TCustNode*, bool&) {};
        form.ProjDG().AddClick();
        // The grid's current row is the project just added, P2A.
        EXPECT_EQ("P2A", form.ProjDG().grid().cellText(form.ProjDG().grid().Row(), 0).toStdString());
        testing::screenshot(form, "customer_manager_tab0");

        tabs->setCurrentIndex(1);
        // The tab also lists P2's invoice although P2 belongs to BETA. The date 20250401 shows as
        // 04/01/2025 and the amount 90 as 90.00.
        EXPECT_EQ("P1", form.ProjInvDG().grid().cellText(1, 0).toStdString());
        EXPECT_EQ("P2", form.ProjInvDG().grid().cellText(2, 0).toStdString());
        EXPECT_EQ("04/01/2025", form.ProjInvDG().grid().cellText(2, 2).toStdString());
        EXPECT_EQ("90.00", form.ProjInvDG().grid().cellText(2, 4).toStdString());
        std::string addedTo;
        // Records the project that the new invoice belongs to and cancels, so no invoice is
        // stored.
        launcher.manageInvoice = [&](storage::TProjInvNode* invoice, int mode, bool, bool& cancelled) {
            EXPECT_EQ(AddMode, mode);
            addedTo = std::string(pelk::withoutTrailingBlanks(invoice->Rec.ProjID.view()));
            cancelled = true;
        };
        form.ProjInvDG().AddClick();
        // The grid sits on row 1, P1's invoice, so the new invoice takes P1.
        EXPECT_EQ("P1", addedTo);
        testing::screenshot(form, "customer_manager_tab1");
        form.reject();
    });
    bool cancelled = false;
    forms->ManageCust(node.get(), EditMode, false, true, cancelled);
    // P2A stays stored although the customer dialog was rejected, because the Project manager
    // saved it on its own OK.
    EXPECT_EQ("P1|ACME P2|BETA P2A|ACME P3|ACME", rows("SELECT ProjID, CustID FROM Proj ORDER BY 1"));
}

}  // namespace
}  // namespace zintu::managers
