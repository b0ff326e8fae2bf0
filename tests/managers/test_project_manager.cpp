// The Project manager: its record controls and their conversions, its
// checks, the sort value that follows the project ID, the customer edit
// with its picker and label.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "office_managers_fixture.h"
#include "support/grid_mouse.h"
#include "zintu/managers/manager_child_grid.h"

namespace zintu::managers {
namespace {

// Returns the text of the form's edit with the given object name as a std::string, so the
// assertions below can compare it with plain string literals.
std::string shown(TBoxProjMgrForm& form, const char* edit) { return form.edit(edit)->text().toStdString(); }

// What is typed, what OK stores.
TEST_F(OfficeManagerTest, ProjectFieldsAreReadAndStored)
{
    // One Add of project P9 per row: the text typed into the rate, payment-days and sort-value
    // edits, and the BillingRate|PaymentDays|SortValue text that rows() is expected to return once
    // OK has stored it.
    struct Row {
        const char* what;
        const char* rate;
        const char* terms;
        const char* sortValue;
        std::string stored;
    };
    // "1,234.5" is stored as 1234.5, because the comma is read as a thousands separator. An empty
    // sort value and one of only dots are both stored as NULL. Unreadable numbers such as "abc"
    // and "x" are stored as 0.0 and are not refused.
    const Row table[] = {
        {"rate with a comma", "1,234.5", "15", "S1", "1234.5|15.0|S1"},
        {"empty sort value", "85", "30", "", "85.0|30.0| <null>"},
        {"dotted sort value", "85", "30", "...", "85.0|30.0| <null>"},
        {"unreadable numbers", "abc", "x", "S2", "0.0|0.0|S2"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        // P9 is deleted first, so each row's Add starts from a table without P9 and the rows after
        // the first are not refused as duplicates.
        direct.run("DELETE FROM Proj WHERE ProjID = 'P9'");
        // The node carries customer ACME, but the form sets BETA below, so the stored row shows
        // that what is typed wins.
        auto node = project("P1", "ACME");
        // The script is registered before ManageProj, which opens the dialog, runs this script on
        // it and then returns.
        onProject([&](TBoxProjMgrForm& form) {
            form.edit("ProjProjIDEdit")->setText("P9");
            form.edit("ProjCustIDEdit")->setText("BETA");
            form.edit("ProjBillingRateEdit")->setText(row.rate);
            form.edit("ProjPaymentDaysEdit")->setText(row.terms);
            form.edit("ProjSortValueEdit")->setText(row.sortValue);
            form.DAOKButtonClick();
        });
        // cancelled starts true, so the EXPECT_FALSE below proves that ManageProj cleared it after
        // OK.
        bool cancelled = true;
        forms->ManageProj(node.get(), AddMode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(row.stored, rows("SELECT BillingRate, PaymentDays, SortValue FROM Proj WHERE ProjID = 'P9'"));
    }
}

TEST_F(OfficeManagerTest, ProjectNumbersAreShownWithCommas)
{
    // The odd rate and the whole payment days let the display show both the thousands comma with
    // two decimals and a plain integer.
    direct.run("UPDATE Proj SET BillingRate = 1234.5, PaymentDays = 15, PO = 'PO-1', Description = 'Bridge' "
               "WHERE ProjID = 'P1'");
    auto node = project("P1");
    // The node is filled from the stored row, so Edit mode shows P1 as the database holds it.
    operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
    onProject([](TBoxProjMgrForm& form) {
        EXPECT_EQ("P1", shown(form, "ProjProjIDEdit"));
        // 1234.5 is shown as "1,234.50", with a comma and two decimals, while payment days 15 is
        // shown as "15".
        EXPECT_EQ("1,234.50", shown(form, "ProjBillingRateEdit"));
        EXPECT_EQ("15", shown(form, "ProjPaymentDaysEdit"));
        EXPECT_EQ("PO-1", shown(form, "ProjPOEdit"));
        EXPECT_EQ("ACME", shown(form, "ProjCustIDEdit"));
        // The label beside the customer edit shows that customer's description, looked up from the
        // ID.
        EXPECT_EQ("Acme Harbour Works", form.foreignLabel("ProjCustIDEdit")->text().toStdString());
        // In Edit mode the key cannot be changed.
        EXPECT_TRUE(form.edit("ProjProjIDEdit")->isReadOnly());
        form.okButton()->setFocus();
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // OK without changes reads "1,234.50" back as 1234.5, so the formatted text survives a round
    // trip unchanged.
    EXPECT_EQ("1234.5|15.0", rows("SELECT BillingRate, PaymentDays FROM Proj WHERE ProjID = 'P1'"));
}

// Add mode starts from the table's defaults: the caller's customer is not
// carried over.
TEST_F(OfficeManagerTest, NewProjectStartsFromTheDefaults)
{
    // The node's customer and its Description below are both set, so the empty edits prove that
    // Add ignores the node's contents.
    auto node = project("P1", "ACME");
    node->Rec.Description = "from the caller";
    onProject([](TBoxProjMgrForm& form) {
        EXPECT_EQ("", shown(form, "ProjProjIDEdit"));
        EXPECT_EQ("", shown(form, "ProjCustIDEdit"));
        EXPECT_EQ("", shown(form, "ProjDescriptionEdit"));
        EXPECT_FALSE(form.edit("ProjProjIDEdit")->isReadOnly());
        form.reject();
    });
    // Entering the empty customer edit opens the customer picker. This picker leaves its result
    // untouched, so the edit stays empty for the checks.
    launcher.pickCust = [](storage::TCustNode*, bool&) {};
    // cancelled starts false, so the EXPECT_TRUE proves that reject reported a cancel.
    bool cancelled = false;
    forms->ManageProj(node.get(), AddMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// OK's checks: each box beside its edit or at 100, 100; nothing stored.
TEST_F(OfficeManagerTest, ProjectChecks)
{
    struct Row {
        const char* projID;
        const char* custID;
        const char* edit;  // nullptr: at 100, 100
        const char* message;
    };
    // An empty ID and one of only dots are both refused for the project ID. Unknown customer
    // NOBODY and an empty customer are refused for the customer. P2 already exists, so its box has
    // no edit beside it and appears at 100, 100.
    const Row table[] = {
        {"", "ACME", "ProjProjIDEdit", "Invalid value: Project ID"},
        {"...", "ACME", "ProjProjIDEdit", "Invalid value: Project ID"},
        {"P9", "NOBODY", "ProjCustIDEdit", "Invalid value: Cust ID"},
        {"P9", "", "ProjCustIDEdit", "Invalid value: Cust ID"},
        {"P2", "ACME", nullptr, "Duplicate ID"},
    };
    // The picker does nothing, so the typed customer text is what OK checks.
    launcher.pickCust = [](storage::TCustNode*, bool&) {};
    for (const Row& row : table) {
        SCOPED_TRACE(row.message + std::string(" ") + row.projID + "/" + row.custID);
        auto node = project("");
        onProject([&](TBoxProjMgrForm& form) {
            form.edit("ProjProjIDEdit")->setText(row.projID);
            form.edit("ProjCustIDEdit")->setText(row.custID);
            // Example: with the form at x 200 and the edit at x 90, the box is expected at x 200 +
            // 90 - 60 = 230. For y, with the form at 150 and the edit at 40, it is 150 + 40 + 27 =
            // 217.
            QLineEdit* at = row.edit != nullptr ? form.edit(row.edit) : nullptr;
            dialogs.expectError(at ? form.x() + at->x() - 60 : 100, at ? form.y() + at->y() + 27 : 100, row.message);
            form.DAOKButtonClick();
            EXPECT_TRUE(form.isVisible());
            // After the box, focus lands on the offending edit. For the duplicate it lands on the
            // project ID edit.
            EXPECT_EQ(at ? at : form.edit("ProjProjIDEdit"), form.focusWidget());
            form.reject();
        });
        bool cancelled = false;
        forms->ManageProj(node.get(), AddMode, false, true, cancelled);
        EXPECT_TRUE(cancelled);
        // Every refused OK leaves only the two projects set up by the fixture.
        EXPECT_EQ("P1 P2", rows("SELECT ProjID FROM Proj ORDER BY 1"));
    }
}

// Leaving the project ID edit fills a sort value that sorts nothing.
TEST_F(OfficeManagerTest, SortValueFollowsTheProjectID)
{
    struct Row {
        const char* sortValue;
        const char* after;
    };
    // An empty value, all zeros, blanks and dots are each replaced by the new ID P9 when focus
    // leaves the ID edit. A real sort value such as "S7" is kept.
    const Row table[] = {{"", "P9"}, {"00000000", "P9"}, {"  ", "P9"}, {"..", "P9"}, {"S7", "S7"}};
    launcher.pickCust = [](storage::TCustNode*, bool&) {};
    for (const Row& row : table) {
        SCOPED_TRACE(row.sortValue);
        auto node = project("");
        onProject([&](TBoxProjMgrForm& form) {
            form.edit("ProjSortValueEdit")->setText(row.sortValue);
            // Qt sends focus events only to the active window, so the form is made active before
            // setFocus is expected to trigger the leave handling.
            form.activateWindow();
            QApplication::setActiveWindow(&form);
            form.edit("ProjProjIDEdit")->setFocus();
            form.edit("ProjProjIDEdit")->setText("P9");
            // Moving focus away from the ID edit is what fills the sort value. Setting the text
            // alone does not.
            form.edit("ProjDescriptionEdit")->setFocus();
            EXPECT_EQ(row.after, shown(form, "ProjSortValueEdit"));
            form.reject();
        });
        bool cancelled = false;
        forms->ManageProj(node.get(), AddMode, false, true, cancelled);
    }
}

// The customer's description follows every keystroke; entering the empty
// edit, F3 and the button open the customer picker with Add.
TEST_F(OfficeManagerTest, CustomerEditAndItsPicker)
{
    auto node = project("");
    // pickInto hands back a customer node with ID BETA, as if the user had picked it.
    launcher.pickCust = [](storage::TCustNode* result, bool& nothingPicked) {
        pickInto(result, nothingPicked, [](storage::TCustNode& n) { n.Rec.CustID = "BETA"; });
    };
    onProject([&](TBoxProjMgrForm& form) {
        QLineEdit* cust = form.edit("ProjCustIDEdit");
        QLabel* label = form.foreignLabel("ProjCustIDEdit");
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        cust->setFocus();
        // processEvents lets the focus handling run and open the picker before the pick count is
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(1, launcher.custPicks);
        EXPECT_EQ("BETA", cust->text().toStdString());
        EXPECT_EQ("Beta Builders", label->text().toStdString());
        // Each setText updates the label: "ACM" matches no customer, so the label empties, and
        // "ACME" shows that customer's description again.
        cust->setText("ACM");
        EXPECT_EQ("", label->text().toStdString());
        cust->setText("ACME");
        EXPECT_EQ("Acme Harbour Works", label->text().toStdString());
        // F3 opens the picker even when the edit holds text, and so does the button beside it. The
        // picker puts BETA back each time.
        QTest::keyClick(cust, Qt::Key_F3);
        EXPECT_EQ(2, launcher.custPicks);
        form.picker("ProjCustIDEdit")->click();
        EXPECT_EQ(3, launcher.custPicks);
        EXPECT_EQ("BETA", cust->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProj(node.get(), AddMode, false, true, cancelled);
}

TEST_F(OfficeManagerTest, ProjectHelpTopics)
{
    auto node = project("P1");
    operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
    onProject([](TBoxProjMgrForm& form) {
        form.activateWindow();
        // Each edit's help topic is "Table_Proj_" followed by its column name. Focus on any other
        // control, such as OK, gives the window's topic.
        const char* fields[][2] = {{"ProjProjIDEdit", "ProjID"},           {"ProjDescriptionEdit", "Description"},
                                   {"ProjSortValueEdit", "SortValue"},     {"ProjCustIDEdit", "CustID"},
                                   {"ProjBillingRateEdit", "BillingRate"}, {"ProjPaymentDaysEdit", "PaymentDays"},
                                   {"ProjPOEdit", "PO"}};
        for (const auto& field : fields) {
            SCOPED_TRACE(field[0]);
            form.edit(field[0])->setFocus();
            EXPECT_EQ(std::string("Table_Proj_") + field[1], form.helpTopic().toStdString());
        }
        form.okButton()->setFocus();
        EXPECT_EQ("Window_BxProj", form.helpTopic().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
}

// F7 steps through the projects in sort order and stays on the last one;
// Ctrl+F7 opens the project picker without Add and edits the project picked.
TEST_F(OfficeManagerTest, ProjectMovesAndPick)
{
    // With sort value 'A', P2 sorts before P1. So F7 from P2 reaches P1, and P1 is the last
    // project.
    direct.run("UPDATE Proj SET SortValue = 'A' WHERE ProjID = 'P2'");
    // The flag starts true. The launcher writes the picker's allow-add value into it, so false
    // after the run shows that Ctrl+F7 opened the picker without Add.
    bool pickAllowedAdd = true;
    auto node = project("P2");
    operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
    onProject([&](TBoxProjMgrForm& form) {
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ("P1", shown(form, "ProjProjIDEdit"));
        // Reaching the last project leaves Next enabled. Only the second F7, which finds nothing
        // further, keeps P1 and disables Next.
        EXPECT_TRUE(form.nextButton()->isEnabled());
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ("P1", shown(form, "ProjProjIDEdit"));
        EXPECT_FALSE(form.nextButton()->isEnabled());
        // This picker is set inside the script so that only Ctrl+F7 uses it. It returns P2 with
        // customer BETA, and the customer label follows the picked record.
        launcher.pickProj = [](storage::TProjNode* result, bool& nothingPicked) {
            pickInto(result, nothingPicked, [](storage::TProjNode& n) {
                n.Rec.ProjID = "P2";
                n.Rec.Description = "Tunnel";
                n.Rec.CustID = "BETA";
            });
        };
        QTest::keyClick(&form, Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ("P2", shown(form, "ProjProjIDEdit"));
        EXPECT_EQ("Beta Builders", form.foreignLabel("ProjCustIDEdit")->text().toStdString());
        form.reject();
    });
    launcher.pickProjAllowAdd = &pickAllowedAdd;
    bool cancelled = false;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(pickAllowedAdd);
}

// A double click by mouse on a child grid's record runs its Edit road; one
// on the empty rows below the last record runs nothing, not even on the
// current record: no manager is asked for and no box shows.
TEST_F(OfficeManagerTest, ADoubleClickBelowAChildGridsRecordsEditsNothing)
{
    // P1 gets one person row and one invoice row, so the persons grid and the invoices grids each
    // hold one record.
    direct.run("INSERT INTO ProjPers (ProjID, PersonID, BillingRate) VALUES ('P1', 'JB', 45)");
    direct.run("INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES "
               "('P1', '0001', '20261215', '20270114', 90, 'N')");
    int edits = 0;
    // Each scripted manager counts the call, insists on Edit mode and reports a cancel, so the
    // surrounding manager stays open and nothing changes.
    const auto edit = [&](int mode, bool& cancelled) {
        EXPECT_EQ(EditMode, mode);
        ++edits;
        cancelled = true;
    };
    launcher.manageTask = [&](storage::TTaskNode*, int mode, bool, bool& cancelled) { edit(mode, cancelled); };
    launcher.manageProjInv = [&](storage::TProjInvNode*, int mode, bool, bool& cancelled) { edit(mode, cancelled); };
    launcher.manageInvoice = [&](storage::TProjInvNode*, int mode, bool, bool& cancelled) { edit(mode, cancelled); };
    struct Case {
        const char* what;
        bool inProject;  // the Project manager of P1, else the Customer manager of ACME
        std::function<ChildGrid&(ManagerFrame&)> grid;
        int records;
        bool scripted;  // its Edit opens a manager the test scripts
    };
    const auto asProject = [](ManagerFrame& form) -> TBoxProjMgrForm& { return dynamic_cast<TBoxProjMgrForm&>(form); };
    const auto asCustomer = [](ManagerFrame& form) -> TBoxCustMgrForm& { return dynamic_cast<TBoxCustMgrForm&>(form); };
    // The tasks grid holds two records from the fixture. Cases with scripted false open a manager
    // that is not scripted here, so no record of theirs is double-clicked.
    const Case cases[] = {
        {"the project's tasks", true, [&](ManagerFrame& f) -> ChildGrid& { return asProject(f).TaskDG(); }, 2, true},
        {"the project's invoices", true, [&](ManagerFrame& f) -> ChildGrid& { return asProject(f).PrjInvDG(); }, 1,
         true},
        {"the project's persons", true, [&](ManagerFrame& f) -> ChildGrid& { return asProject(f).ProjPersDG(); }, 1,
         false},
        {"the customer's projects", false, [&](ManagerFrame& f) -> ChildGrid& { return asCustomer(f).ProjDG(); }, 1,
         false},
        {"the customer's invoices", false, [&](ManagerFrame& f) -> ChildGrid& { return asCustomer(f).ProjInvDG(); }, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto person = [&](ManagerFrame& form) {
            ChildGrid& child = c.grid(form);
            // The tab whose text matches the grid's caption is selected, so the grid is on screen
            // before it is clicked.
            for (int tab = 0; tab < form.tabSet()->count(); ++tab)
                if (form.tabSet()->tabText(tab) == child.design().caption) form.tabSet()->setCurrentIndex(tab);
            shell::ListGrid& grid = child.grid();
            // The test expects RowCount minus VisibleRowCount to equal the record count, for
            // example 2 for the tasks.
            EXPECT_EQ(c.records, grid.RowCount() - grid.VisibleRowCount());
            // With TopRow 1, rows 1 through c.records hold the records. For the tasks that is rows
            // 1 and 2, and rows 3 onward are empty.
            EXPECT_EQ(1, grid.TopRow());
            // There must be at least one empty row on screen below the records, or the clicks
            // below would hit nothing visible.
            EXPECT_GT(grid.VisibleRowCount(), c.records + 1) << "empty rows in view below the records";
            if (c.scripted) {
                edits = 0;
                testing::doubleClickRow(grid, c.records);
                EXPECT_EQ(1, edits) << "the last record edited";
            }
            // The last record is made current, so a click below it that wrongly acted on the
            // current row would be caught.
            grid.setRow(c.records);
            const QString label = child.locationLabel()->text();
            edits = 0;
            // Clicks land on the first empty row and on the last visible row. For the tasks that
            // is row 3 and row VisibleRowCount.
            for (const int below : {c.records + 1, grid.VisibleRowCount()}) testing::doubleClickRow(grid, below);
            EXPECT_EQ(0, edits);
            // The current row and its location label are unchanged, so the clicks below the
            // records did not move the selection either.
            EXPECT_EQ(c.records, grid.Row());
            EXPECT_EQ(label, child.locationLabel()->text());
            EXPECT_TRUE(form.isVisible());
            form.reject();
        };
        bool cancelled = false;
        if (c.inProject) {
            // The script is registered before the node is built and ManageProj runs the dialog.
            onProject(person);
            auto node = project("P1");
            operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
            forms->ManageProj(node.get(), EditMode, false, true, cancelled);
        } else {
            onCustomer(person);
            auto node = customer("ACME");
            operations::fetchRecord<schema::TableId::Cust>(operations, node.get());
            forms->ManageCust(node.get(), EditMode, false, true, cancelled);
        }
        // The script ends with reject, so each case reports a cancel.
        EXPECT_TRUE(cancelled);
        dialogs.verifyDone();
    }
}

}  // namespace
}  // namespace zintu::managers
