// The main window's Projects and Customers pages: Add, Copy, Edit, Find and
// Delete through the (scripted) managers and pickers, over a real data
// directory.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "pelk/strings.h"
#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_launcher.h"
#include "support/temporary_settings.h"
#include "window_fixture.h"
#include "zintu/shell/main_window/actions_page.h"
#include "zintu/shell/main_window/customers_grid.h"
#include "zintu/shell/layouts/layouts.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/grids/projects_grid.h"
#include "zintu/shell/main_window/record_pages.h"

namespace zintu::shell {
namespace {

// The seeded project count doubles as the expected row count and as the "of N" total in the
// location label, because rows are numbered from 1 and row N shows P0NN.
constexpr int projectCount = 60;
constexpr int customerCount = 30;

// Pads n to three digits after the prefix, so ("P", 7) gives "P007" and ("S", 30) gives "S030".
// These IDs then sort in the same order as their numbers.
std::string numbered(const char* prefix, int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", prefix, n);
    return text;
}

class RecordPagesTest : public testing::WindowFixture {
protected:
    // All seeding happens before openWindow, so the data is in place when the window opens.
    RecordPagesTest()
    {
        direct.run("INSERT INTO SysRec (SysRecID, Description, DefaultPersonID) VALUES ('S', 'Office', 'ANN')");
        // The inserts run in one transaction. Every project names C001 as its customer, and only
        // P002 gets tasks, so the delete test can count dependants.
        direct.run("BEGIN");
        // Projects P001 .. P060 sort as S001 .. S060; customers C001 .. C030.
        for (int n = 1; n <= projectCount; ++n)
            direct.run("INSERT INTO Proj (ProjID, SortValue, Description, CustID) VALUES (?1, ?2, ?3, 'C001')",
                       {numbered("P", n), numbered("S", n), "Project " + std::to_string(n)});
        for (int n = 1; n <= customerCount; ++n)
            direct.run("INSERT INTO Cust (CustID, Description) VALUES (?1, ?2)",
                       {numbered("C", n), "Customer " + std::to_string(n)});
        direct.run("INSERT INTO Task (ProjID, TaskID, Description) VALUES ('P002', '00000001', 'Design'), "
                   "('P002', '00000002', 'Build')");
        direct.run("COMMIT");
        // The window is opened only after COMMIT, so the seeded rows are already stored when it
        // opens.
        openWindow();
    }

    // Switching NBTS to index 1 shows the Projects page before its grid is used. customers() does
    // the same with index 2.
    ProjectsGrid& projects()
    {
        form->NBTS->setCurrentIndex(1);
        return *form->ProjDG;
    }
    CustomersGrid& customers()
    {
        form->NBTS->setCurrentIndex(2);
        return *form->CustDG;
    }
    // Position 0 holds the record's ID, as the tests read it. The edit test reads the description
    // from position 2.
    static std::string cell(const ListGrid& grid, int row, int position = 0)
    {
        return grid.cellText(row, position).toStdString();
    }
    // Counts a table's rows by fetching one value per row. The table name is pasted into the SQL,
    // so only the fixed names used in these tests are passed.
    std::size_t count(const std::string& table) { return direct.rows("SELECT 1 FROM " + table).size(); }
};

TEST_F(RecordPagesTest, AddPlacesTheNewProjectAsTheCurrentRowWithUpToThreeRowsAbove)
{
    ProjectsGrid& grid = projects();
    // Three rows above the current one, plus the current row itself, must fit in view for the
    // top-row checks to mean anything.
    ASSERT_GT(grid.VisibleRowCount(), 4);
    struct Case {
        const char* id;
        const char* sort;
        int row;
        int top;
    };
    // The cases run in order and each added row stays in the table. "MID" (S030X) follows AAA and
    // P001..P030, so it lands on row 32 with top 29. ZZZ follows all 62 earlier rows, so it lands
    // on row 63 with top 60.
    const Case cases[] = {
        {"AAA", "A", 1, 1},          // first in sort order: no rows above it
        {"MID", "S030X", 32, 29},    // after S030 (and AAA): three rows above
        {"ZZZ", "ZZZ", 63, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starting from row 5 each time shows the new position comes from the added record, not
        // from where the grid already was.
        grid.setRow(5);
        // The scripted manager acts as a saved add. It fills the key fields the page uses to find
        // the new row, and it inserts that row itself so the reloaded page contains it.
        launcher.manageProj = [&](storage::TProjNode* record, int mode, bool post, bool& cancelled) {
            EXPECT_EQ(ManageAddMode, mode);
            EXPECT_TRUE(post);
            EXPECT_EQ(grid.WindowKey(), record) << "the page list's base node";
            record->Rec.ProjID = c.id;
            record->Rec.SortValue = c.sort;
            direct.run("INSERT INTO Proj (ProjID, SortValue, Description) VALUES (?1, ?2, 'New')", {c.id, c.sort});
            cancelled = false;
        };
        form->Projects->ProjDGAddSBClick();
        EXPECT_EQ(c.row, grid.Row());
        EXPECT_EQ(c.top, grid.TopRow());
        EXPECT_EQ(c.id, cell(grid, grid.Row()));
    }
    // A cancelled add leaves the grid where it was.
    grid.setRow(4);
    // A cancelled add must leave both the current row and the scroll position alone.
    launcher.manageProj = [](storage::TProjNode*, int, bool, bool& cancelled) { cancelled = true; };
    const int top = grid.TopRow();
    form->Projects->ProjDGAddSBClick();
    EXPECT_EQ(4, grid.Row());
    EXPECT_EQ(top, grid.TopRow());
}

TEST_F(RecordPagesTest, FindMakesTheFoundProjectTheTopAndCurrentRow)
{
    ProjectsGrid& grid = projects();
    // The picker gets the page's base node as context. It answers by adding one node to the result
    // ring, and the page then goes to that project.
    launcher.pickProjViaSort = [&](storage::TProjNode* context, storage::TProjNode* result, bool& nothingPicked) {
        EXPECT_EQ(grid.WindowKey(), context);
        storage::ProjRing found = storage::TheBaseProjRing();
        found->Rec.ProjID = "P030";
        found->Rec.SortValue = "S030";
        storage::AddProjRing(result, found.get());
        nothingPicked = false;
    };
    form->Projects->ProjDGFindSBClick();
    EXPECT_EQ(30, grid.Row());
    // A found record becomes both the top row and the current row. This differs from Add, which
    // keeps up to three rows above.
    EXPECT_EQ(30, grid.TopRow());
    EXPECT_EQ("P030", cell(grid, 30));
    EXPECT_EQ("Rec 30 of 60", form->ProjectsLocationLabel->text().toStdString());

    // Nothing picked: nothing moves.
    launcher.pickProjViaSort = [](storage::TProjNode*, storage::TProjNode*, bool& nothingPicked) {
        nothingPicked = true;
    };
    form->Projects->ProjDGFindSBClick();
    EXPECT_EQ(30, grid.Row());
}

TEST_F(RecordPagesTest, FindCustomerUsesTheCustomerPicker)
{
    CustomersGrid& grid = customers();
    // Only the CustID is filled in, so the page locates the customer by ID alone.
    launcher.pickCust = [](storage::TCustNode*, storage::TCustNode* result, bool& nothingPicked) {
        storage::CustRing found = storage::TheBaseCustRing();
        found->Rec.CustID = "C020";
        storage::AddCustRing(result, found.get());
        nothingPicked = false;
    };
    form->Customers->CustDGFindSBClick();
    EXPECT_EQ(20, grid.Row());
    EXPECT_EQ(20, grid.TopRow());
    EXPECT_EQ("Rec 20 of 30", form->CustomersLocationLabel->text().toStdString());
}

TEST_F(RecordPagesTest, CopyCancelledLeavesTheGridAndConfirmedShowsTheCopy)
{
    CustomersGrid& grid = customers();
    grid.setRow(5);
    const int top = grid.TopRow();
    // Only the first four characters are compared, so any trailing padding in the ID field does
    // not affect the check.
    launcher.manageCust = [](storage::TCustNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(ManageCopyMode, mode);
        EXPECT_EQ("C005", std::string(record->Rec.CustID.view()).substr(0, 4));
        cancelled = true;
    };
    form->Customers->CustDGCopySBClick();
    EXPECT_EQ(5, grid.Row());
    EXPECT_EQ(top, grid.TopRow());
    EXPECT_EQ("C005", cell(grid, 5));
    EXPECT_EQ(std::size_t(customerCount), count("Cust"));

    // C005A sorts right after C005, so the copy lands on row 6 with three rows above it (top 3).
    launcher.manageCust = [&](storage::TCustNode* record, int, bool, bool& cancelled) {
        record->Rec.CustID = "C005A";
        direct.run("INSERT INTO Cust (CustID, Description) VALUES ('C005A', 'Copy')");
        cancelled = false;
    };
    form->Customers->CustDGCopySBClick();
    EXPECT_EQ(6, grid.Row());
    EXPECT_EQ(3, grid.TopRow());
    EXPECT_EQ("C005A", cell(grid, 6));
}

TEST_F(RecordPagesTest, EditReloadsThePageWhetherOrNotTheManagerKeptTheChange)
{
    ProjectsGrid& grid = projects();
    grid.setRow(3);
    // The manager cancels but changes the row behind the page's back. The page still shows
    // "Renamed", so Edit reloads regardless of the outcome.
    launcher.manageProj = [&](storage::TProjNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(ManageEditMode, mode);
        EXPECT_EQ("P003", std::string(record->Rec.ProjID.view()).substr(0, 4));
        // Another user changed it meanwhile.
        direct.run("UPDATE Proj SET Description = 'Renamed' WHERE ProjID = 'P003'");
        cancelled = true;
    };
    form->Projects->ProjDGEditSBClick();
    EXPECT_EQ("Renamed", cell(grid, 3, 2));
    EXPECT_EQ(3, grid.Row());
}

TEST_F(RecordPagesTest, DeleteAsksBesideItsButtonAndErasesWithDependantsOnYes)
{
    struct Case {
        const char* question;
        bool answer;
        std::size_t projects;
        std::size_t tasks;
    };
    // Answering No keeps all 60 projects and P002's two tasks. Answering Yes on row 2 removes P002
    // and both of its tasks.
    const Case cases[] = {{"Delete Project?", false, projectCount, 2}, {"Delete Project?", true, projectCount - 1, 0}};
    ProjectsGrid& grid = projects();
    // The confirmation is expected 90 pixels left of and 10 above the Delete button's global
    // top-left corner.
    const QPoint at = form->Projects->DeleteSB->mapToGlobal(QPoint(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        grid.setRow(2);
        dialogs.expectConfirm(at.x() - 90, at.y() - 10, c.question, c.answer);
        form->Projects->ProjDGDeleteSBClick();
        // Checks that the scripted confirmation was asked with the expected place and question
        // before the counts are read.
        dialogs.verifyDone();
        EXPECT_EQ(c.projects, count("Proj"));
        EXPECT_EQ(c.tasks, count("Task"));
    }
    // After P002 is erased, the rows below it move up, so row 2 now shows P003.
    EXPECT_EQ("P003", cell(grid, 2));

    CustomersGrid& customerGrid = customers();
    customerGrid.setRow(1);
    const QPoint customerAt = form->Customers->DeleteSB->mapToGlobal(QPoint(0, 0));
    dialogs.expectConfirm(customerAt.x() - 90, customerAt.y() - 10, "Delete Customer?", true);
    form->Customers->CustDGDeleteSBClick();
    EXPECT_EQ(std::size_t(customerCount - 1), count("Cust"));
    // Deleting C001 leaves 29 customers, and row 1 then shows C002, even though every project
    // still names C001.
    EXPECT_EQ("C002", cell(customerGrid, 1));
}

// The list's last record deleted by D: the record above it becomes the
// current row, the label names it, and E and D act on it.
TEST_F(RecordPagesTest, AfterTheLastRecordIsDeletedTheCurrentRowIsTheNewLastRecord)
{
    form->activateWindow();
    std::string edited;
    // Each manager records the trimmed ID of the record it was opened on. After a delete, this
    // shows which record E acts on.
    launcher.manageProj = [&](storage::TProjNode* record, int, bool, bool& cancelled) {
        edited = std::string(pelk::withoutTrailingBlanks(record->Rec.ProjID.view()));
        cancelled = true;
    };
    launcher.manageCust = [&](storage::TCustNode* record, int, bool, bool& cancelled) {
        edited = std::string(pelk::withoutTrailingBlanks(record->Rec.CustID.view()));
        cancelled = true;
    };
    struct Case {
        const char* what;
        std::function<ListGrid&()> open;
        QLabel* label;
        QToolButton* deleteButton;
        const char* question;
        const char* table;
        int count;
        const char* prefix;
    };
    const Case cases[] = {
        {"Projects", [&]() -> ListGrid& { return projects(); }, form->ProjectsLocationLabel, form->Projects->DeleteSB,
         "Delete Project?", "Proj", projectCount, "P"},
        {"Customers", [&]() -> ListGrid& { return customers(); }, form->CustomersLocationLabel,
         form->Customers->DeleteSB, "Delete Customer?", "Cust", customerCount, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListGrid& grid = c.open();
        // The last record in view at the bottom, and the current row.
        grid.setTopRow(c.count - grid.VisibleRowCount() + 1);
        grid.setRow(c.count);
        ASSERT_EQ(numbered(c.prefix, c.count), cell(grid, grid.Row()));
        grid.View->setFocus();
        const QPoint at = c.deleteButton->mapToGlobal(QPoint(0, 0));
        // Two deletes in a row check that the new last record can itself be deleted. For Projects,
        // the first pass leaves 59 ("Rec 59 of 59") and the second leaves 58.
        for (int deleted = 1; deleted <= 2; ++deleted) {
            const int last = c.count - deleted;
            SCOPED_TRACE(last);
            dialogs.expectConfirm(at.x() - 90, at.y() - 10, c.question, true);
            // D typed in the grid runs the same delete, with the same confirmation placement, as
            // the Delete button.
            QTest::keyClick(grid.View, Qt::Key_D);
            dialogs.verifyDone();
            EXPECT_EQ(std::size_t(last), count(c.table));
            EXPECT_EQ(last, grid.Row());
            EXPECT_EQ("Rec " + std::to_string(last) + " of " + std::to_string(last), c.label->text().toStdString());
            EXPECT_EQ(numbered(c.prefix, last), cell(grid, grid.Row()));
            edited.clear();
            // E is pressed after the delete, so the edit must open on the new last record, not the
            // erased one.
            QTest::keyClick(grid.View, Qt::Key_E);
            EXPECT_EQ(numbered(c.prefix, last), edited);
        }
    }
}

TEST_F(RecordPagesTest, LettersTypedInAGridRunItsCommandsAndPrintOpensTheReportManager)
{
    ProjectsGrid& grid = projects();
    form->activateWindow();
    grid.setRow(2);
    int edits = 0;
    launcher.manageProj = [&](storage::TProjNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(ManageEditMode, mode);
        EXPECT_EQ("P002", std::string(record->Rec.ProjID.view()).substr(0, 4));
        ++edits;
        cancelled = true;
    };
    grid.View->setFocus();
    // E and Return in the grid each open the editor on the current row, giving two edits.
    QTest::keyClick(grid.View, Qt::Key_E);
    QTest::keyClick(grid.View, Qt::Key_Return);
    EXPECT_EQ(2, edits);
    form->NBTS->setFocus();
    // The same letter typed on the tab bar must not run the grid's Edit command, so the count
    // stays at 2.
    QTest::keyClick(form->NBTS, Qt::Key_E);
    EXPECT_EQ(2, edits);

    CustomersGrid& customerGrid = customers();
    int customerEdits = 0;
    launcher.manageCust = [&](storage::TCustNode*, int, bool, bool& cancelled) {
        ++customerEdits;
        cancelled = true;
    };
    customerGrid.View->setFocus();
    QTest::keyClick(customerGrid.View, Qt::Key_E);
    EXPECT_EQ(1, customerEdits);

    int reports = 0;
    launcher.showReportManager = [&] { ++reports; };
    // The Projects button, the Actions page button and the Print1 action each open the report
    // manager, for three calls in all. The Customers page has no print button.
    form->Projects->PrintSB->click();
    form->Actions->PrintSB->click();
    form->Print1->trigger();
    EXPECT_EQ(3, reports);
    EXPECT_EQ(nullptr, form->Customers->PrintSB);
}

TEST_F(RecordPagesTest, ThePopupMenusNameTheirThing)
{
    struct Case {
        ListGrid* grid;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {&projects(),
         {"&Add Project", "&Copy Project", "&Edit Project", "&Find Project", "&Delete Project", "", "&Reset Columns",
          "Reset &Window"}},
        {&customers(),
         {"&Add Customer", "&Copy Customer", "&Edit Customer", "&Find Customer", "&Delete Customer", "",
          "&Reset Columns", "Reset &Window"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        // The texts are read in menu order. The empty string is the separator between the record
        // commands and the reset commands.
        for (QAction* action : c.grid->Popup->actions()) items.push_back(action->text().toStdString());
        EXPECT_EQ(c.items, items);
    }
    // The tool buttons' tips carry the same record name as the menus, without the & accelerator.
    EXPECT_EQ("Delete Customer", form->Customers->DeleteSB->toolTip().toStdString());
    EXPECT_EQ("Find Project", form->Projects->FindSB->toolTip().toStdString());
}

}  // namespace
}  // namespace zintu::shell
