// The pick dialog frame, through the project picker's pages: selection
// rules, location label, result order, last key, bounds, nested calls, Add.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pelk/strings.h"
#include "pickers/picker_fixture.h"
#include "support/grid_mouse.h"
#include "support/screenshot.h"
#include "zintu/pickers/project_picker.h"

namespace zintu::pickers {
namespace {

using storage::TProjNode;
using Proj = PageOf<TableId::Proj>;

// context is the record a picker opens for, and result is the ring that receives the picks.
class PickFrameTest : public PickerTest {
protected:
    storage::RecordRing<TProjNode> context = RingOf<TableId::Proj>::theBase();
    storage::RecordRing<TProjNode> result = RingOf<TableId::Proj>::theBase();
    // added starts true so the tests can see a picker clear it when nothing was added.
    bool added = true;
    bool nothingPicked = false;

    // Returns the ProjIDs in the result ring, in its primary order.
    std::vector<std::string> picked() { return ids(result.get(), projId); }
};

TEST_F(PickFrameTest, ClicksCtrlShiftAndSpaceFollowTheSelectionRules)
{
    addProjects(6);
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        shell::ListGrid& grid = page.grid();
        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<std::string> selected;
        };
        // The steps run in order, each from the selection the one before left. Shift+click up
        // keeps the anchor at row 3, which the plain click set, and so selects rows 1 to 3.
        // Ctrl+space then removes row 3, the current row.
        const std::vector<Step> steps = {
            {"plain click", [&] { clickRow(grid, 2); }, {"P00002"}},
            {"ctrl+click adds", [&] { clickRow(grid, 4, Qt::ControlModifier); }, {"P00002", "P00004"}},
            {"ctrl+click removes", [&] { clickRow(grid, 2, Qt::ControlModifier); }, {"P00004"}},
            {"plain click starts again", [&] { clickRow(grid, 3); }, {"P00003"}},
            {"shift+click down", [&] { clickRow(grid, 5, Qt::ShiftModifier); }, {"P00003", "P00004", "P00005"}},
            {"shift+click up from the same anchor", [&] { clickRow(grid, 1, Qt::ShiftModifier); },
             {"P00001", "P00002", "P00003"}},
            {"shift+click on the anchor", [&] { clickRow(grid, 3, Qt::ShiftModifier); }, {"P00003"}},
            {"ctrl+space toggles the current row", [&] { key(grid, Qt::Key_Space, Qt::ControlModifier); }, {}},
            {"arrow down selects the row moved to", [&] { key(grid, Qt::Key_Down); }, {"P00004"}},
            {"shift+arrow extends from the anchor", [&] { key(grid, Qt::Key_Down, Qt::ShiftModifier); },
             {"P00004", "P00005"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(step.selected, selectedProjects(dialog));
        }
        // Row 5 is current after shift+arrow, of 6 records, with P00004 and P00005 selected.
        EXPECT_EQ("Rec 5 of 6 with 2 selected", page.LocationLabel->text().toStdString());

        // A search shows the nearest key at the top and empties the selection.
        QTest::keyClicks(page.SearchEdit, "p00004");
        // The typed lower-case text shows in upper case in the search edit.
        EXPECT_EQ("P00004", page.SearchEdit->text().toStdString());
        EXPECT_EQ(std::vector<std::string>{}, selectedProjects(dialog));
        EXPECT_EQ("P00004", grid.cellText(grid.TopRow(), 0).toStdString());
        // The selection is empty yet the label says 1 selected; an empty list reads the same way
        // in the next test.
        EXPECT_EQ("Rec 4 of 6 with 1 selected", page.LocationLabel->text().toStdString());
        return QDialog::Rejected;
    });
    // The dialog was rejected, so nothing is picked, added is cleared and the result ring stays
    // empty.
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    EXPECT_TRUE(nothingPicked);
    EXPECT_FALSE(added);
    EXPECT_TRUE(picked().empty());
}

TEST_F(PickFrameTest, AnEmptyListReadsRecOneOfOneAndOkPicksNothing)
{
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        // An empty list still reads "Rec 1 of 1".
        EXPECT_EQ("Rec 1 of 1 with 1 selected", page.LocationLabel->text().toStdString());
        // Row 1 holds no record, so clicking it selects nothing, and OK then picks nothing.
        clickRow(page.grid(), 1);
        EXPECT_TRUE(selectedProjects(dialog).empty());
        page.OKButton->click();
        return dialog.result();
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    EXPECT_TRUE(nothingPicked);
    EXPECT_TRUE(picked().empty());
}

TEST_F(PickFrameTest, PicksMadeAsCABComeBackAsABCWithTheirParents)
{
    addProjects(5);
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        // The clicks select P00003, then P00001, then P00002.
        clickRow(page.grid(), 3);
        clickRow(page.grid(), 1, Qt::ControlModifier);
        clickRow(page.grid(), 2, Qt::ControlModifier);
        page.OKButton->click();
        return dialog.result();
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    EXPECT_FALSE(nothingPicked);
    EXPECT_FALSE(added);
    // The picks come back in key order, not in the order they were clicked.
    EXPECT_EQ((std::vector<std::string>{"P00001", "P00002", "P00003"}), picked());
    // The picked records carry their parent copies: the customer and status descriptions seeded by
    // the fixture.
    EXPECT_EQ("Acme Corporation", pelk::Short(result->Next()->CustRec.Description.view()));
    EXPECT_EQ("Active", pelk::Short(result->Next()->ProjStatRec.Description.view()));
}

TEST_F(PickFrameTest, OkWithoutSelectionTakesTheCurrentRowAndDoubleClickConfirmsOne)
{
    addProjects(5);
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        clickRow(page.grid(), 2);
        // The second Ctrl+click removes row 2 from the selection but leaves it the current row.
        clickRow(page.grid(), 2, Qt::ControlModifier);  // nothing selected, row 2 current
        page.OKButton->click();
        return dialog.result();
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    // OK with an empty selection takes the current row.
    EXPECT_EQ(std::vector<std::string>{"P00002"}, picked());

    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        clickRow(page.grid(), 1);
        // With row 1 at the top, model index 3 is grid row 4, the row that is clicked and then
        // double-clicked.
        const QModelIndex index = page.grid().View->model()->index(3, 0);
        clickRow(page.grid(), 4);
        QTest::mouseDClick(page.grid().View->viewport(), Qt::LeftButton, {}, page.grid().View->visualRect(index).center());
        return dialog.result();
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    // The plain click on row 4 replaced the selection of row 1, so the double click confirms
    // P00004 alone.
    EXPECT_EQ(std::vector<std::string>{"P00004"}, picked());
}

// A double click by mouse on the empty rows below the records is OK: the
// dialog closes with what was selected, and with nothing picked when
// nothing is, whatever record is current.
TEST_F(PickFrameTest, ADoubleClickBelowTheRecordsClosesWithWhatWasSelected)
{
    struct Case {
        const char* what;
        int records;
        std::function<void(shell::ListGrid&)> select;
        std::vector<std::string> picks;
    };
    const Case cases[] = {
        {"one record clicked", 3, [](shell::ListGrid& grid) { clickRow(grid, 2); }, {"P00002"}},
        {"two records with Ctrl", 3,
         [](shell::ListGrid& grid) {
             clickRow(grid, 3);
             clickRow(grid, 1, Qt::ControlModifier);
         },
         {"P00001", "P00003"}},
        {"nothing selected, row 2 current", 3,
         [](shell::ListGrid& grid) {
             clickRow(grid, 2);
             clickRow(grid, 2, Qt::ControlModifier);
         },
         {}},
        {"no records", 0, [](shell::ListGrid&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the table and adds its own records, so exactly c.records rows are
        // listed.
        direct.run("DELETE FROM Proj");
        addProjects(c.records);
        // The first empty row, and the last row in view.
        for (const bool lastInView : {false, true}) {
            SCOPED_TRACE(lastInView ? "last row in view" : "first row below the records");
            dialogs.expectDialogRun("Select Project from List", [&](QDialog& dialog) {
                shell::ListGrid& grid = shownPage<TableId::Proj>(dialog).grid();
                c.select(grid);
                // The current row is saved here to show that the double click below does not move
                // it.
                const int current = grid.Row();
                // At least two empty rows must be in view, so that the first empty row and the
                // last visible row are different targets.
                ASSERT_GT(grid.VisibleRowCount(), c.records + 2) << "empty rows in view below the records";
                // The target is either the row just below the records (c.records + 1) or the last
                // row in view.
                testing::doubleClickRow(grid, lastInView ? grid.VisibleRowCount() : c.records + 1);
                EXPECT_FALSE(dialog.isVisible());
                EXPECT_EQ(QDialog::Accepted, dialog.result());
                EXPECT_EQ(current, grid.Row());
            });
            PickProj(services, context.get(), true, result.get(), added, nothingPicked);
            dialogs.verifyDone();
            // Unlike OK in the test above, this closing picks nothing when nothing is selected. In
            // the "row 2 current" case the current row does not count.
            EXPECT_EQ(c.picks, picked());
            EXPECT_EQ(c.picks.empty(), nothingPicked);
        }
    }
}

// A picked record shows selected in every cell, the current one too while
// the grid has no focus; an unpicked current cell is then in the button face.
TEST_F(PickFrameTest, APickedRecordShowsSelectedAlsoInTheUnfocusedCurrentCell)
{
    addProjects(3);
    dialogs.expectDialogRun("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        shell::ListGrid& grid = page.grid();
        const QPalette palette = grid.View->palette();
        const QColor highlight = palette.color(QPalette::Highlight);
        const QColor face = palette.color(QPalette::Button);
        // Samples one pixel, one step in from the cell's top-left corner, from a grab of the
        // grid's viewport.
        const auto fillOf = [&](int row, int column) {
            const QRect cell = grid.View->visualRect(grid.View->model()->index(row - grid.TopRow(), column));
            return grid.View->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(1, 1));
        };
        struct Case {
            const char* what;
            bool picked;
            bool focused;
            QColor current;
        };
        // Only an unpicked current cell in an unfocused grid shows the button face. A focused
        // current cell is highlighted either way.
        const Case cases[] = {
            {"picked, focused", true, true, highlight},
            {"picked, unfocused", true, false, highlight},
            {"not picked, unfocused", false, false, face},
            {"not picked, focused", false, true, highlight},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case clicks row 2 so it starts picked and current. Ctrl+click then unpicks it
            // and leaves it current.
            clickRow(grid, 2);
            if (!c.picked) clickRow(grid, 2, Qt::ControlModifier);
            ASSERT_EQ(c.picked ? std::vector<std::string>{"P00002"} : std::vector<std::string>{},
                      selectedProjects(dialog));
            if (c.focused)
                grid.View->setFocus();
            else
                page.SearchEdit->setFocus();
            ASSERT_EQ(c.focused, grid.View->hasFocus());
            EXPECT_EQ(c.current, fillOf(2, 0));
            // Column 1 of the same row is not the current cell: it follows only the pick, showing
            // highlight or Base whatever the focus.
            EXPECT_EQ(c.picked ? highlight : palette.color(QPalette::Base), fillOf(2, 1));
            // &c - cases is the case's index, 0 to 3, which names the screenshot.
            testing::screenshot(dialog, QString("picker_current_cell_%1").arg(&c - cases));
        }
        // This handler returns nothing, so the Cancel click is what ends the dialog.
        page.CancelButton->click();
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
}

TEST_F(PickFrameTest, ThePageReopensAtItsLastKeyUnlessTheOpenerClearsIt)
{
    addProjects(30);
    // The context's customer is ACME, so PickProjViaCust lists ACME's projects and shows it in the
    // title.
    context->Rec.CustID = "ACME";
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        QTest::keyClicks(page.SearchEdit, "P00012");
        // The search puts P00012 at the top, so two rows below it is P00014.
        clickRow(page.grid(), page.grid().TopRow() + 2);
        page.OKButton->click();
        return dialog.result();
    });
    PickProjViaCust(services, context.get(), true, result.get(), added, nothingPicked);
    EXPECT_EQ(std::vector<std::string>{"P00014"}, picked());
    // The last key is stored under the form key PickProj and the page ProjViaCust.
    EXPECT_EQ("P00014", std::string(states.page("PickProj", "ProjViaCust").LastKey.view()));

    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        EXPECT_EQ("P00014", page.SearchEdit->text().toStdString());
        EXPECT_EQ("P00014", page.grid().cellText(page.grid().TopRow(), 0).toStdString());
        EXPECT_EQ("ACME: Acme Corporation", page.TitleData[0]->text().toStdString());
        return QDialog::Rejected;
    });
    PickProjViaCust(services, context.get(), true, result.get(), added, nothingPicked);

    // PickProj clears its page's last key: it opens at the first project.
    states.page("PickProj", "Proj").LastKey = "P00020";
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        EXPECT_EQ("", page.SearchEdit->text().toStdString());
        EXPECT_EQ("P00001", page.grid().cellText(1, 0).toStdString());
        return QDialog::Rejected;
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
}

TEST_F(PickFrameTest, BoundsAreKeptAfterCancelAndF4RestoresTheDesignedOnes)
{
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        dialog.setGeometry(100, 120, 640, 420);
        return QDialog::Rejected;
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    // A new form, not shown by the picker, has the bounds the earlier dialog left. The bounds are
    // kept for the run, not just for one dialog.
    TPickProjForm form(services);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(QRect(100, 120, 640, 420), form.geometry());
    form.ResetWindow();
    // F4's action sets the frame's corner to 62, 69 and the client size to 525 by 385, so the
    // check mixes frame position with client size.
    EXPECT_EQ(QRect(62, 69, 525, 385), QRect(form.frameGeometry().topLeft(), form.size()));
}

// In the running dialog: the frame comes back where it was; a maximised
// picker comes back at its normal bounds; F4 gives the designed bounds,
// the frame's corner at 62, 69.
TEST_F(PickFrameTest, AMovedOrMaximisedPickerComesBackAtItsNormalBounds)
{
    QRect frame;
    dialogs.expectDialogRun("Select Project from List", [&](QDialog& dialog) {
        dialog.move(100, 120);
        dialog.resize(640, 420);
        QApplication::processEvents();
        // The frame geometry includes the window decorations. The later runs compare against it
        // for position and size together.
        frame = dialog.frameGeometry();
        ASSERT_EQ(QPoint(100, 120), frame.topLeft());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    dialogs.expectDialogRun("Select Project from List", [&](QDialog& dialog) {
        EXPECT_EQ(frame, dialog.frameGeometry());
        // The dialog is closed while maximised; the next opening must come back at the normal
        // bounds, not maximised.
        dialog.showMaximized();
        QApplication::processEvents();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    dialogs.expectDialogRun("Select Project from List", [&](QDialog& dialog) {
        EXPECT_FALSE(dialog.isMaximized());
        EXPECT_EQ(frame, dialog.frameGeometry());
        dialog.showMaximized();
        QApplication::processEvents();
        // F4 in a maximised dialog also leaves the maximised state before setting the designed
        // bounds.
        QTest::keyClick(&dialog, Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_FALSE(dialog.isMaximized());
        EXPECT_EQ(QPoint(62, 69), dialog.frameGeometry().topLeft());
        EXPECT_EQ(QSize(525, 385), dialog.size());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
}

TEST_F(PickFrameTest, ANestedCallOfTheSamePickerLeavesTheOpenOneAlone)
{
    addProjects(5);
    // Named so the handler can capture the services by reference and call the same picker from
    // inside.
    PickServices& outer = services;
    dialogs.expectDialog("Select Project from List", [&outer](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        clickRow(page.grid(), 2);
        // The same picker again, from inside this one.
        auto nestedResult = RingOf<TableId::Proj>::theBase();
        auto nestedContext = RingOf<TableId::Proj>::theBase();
        bool nestedAdded = false;
        bool nestedNothing = false;
        // The nested call shows a second dialog, which the handler registered next serves: it
        // picks row 5.
        PickProj(outer, nestedContext.get(), true, nestedResult.get(), nestedAdded, nestedNothing);
        EXPECT_EQ(std::vector<std::string>{"P00005"}, ids(nestedResult.get(), projId));
        // The outer dialog's selection is untouched by the nested picker.
        EXPECT_EQ(std::vector<std::string>{"P00002"}, selectedProjects(dialog));
        page.OKButton->click();
        return dialog.result();
    });
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        clickRow(page.grid(), 5);
        page.OKButton->click();
        return dialog.result();
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    EXPECT_EQ(std::vector<std::string>{"P00002"}, picked());
}

TEST_F(PickFrameTest, AddReturnsTheSavedRecordAndADeleteOrCancelThereIsNoPick)
{
    addProjects(2);
    struct Case {
        const char* what;
        bool managerSaves;
        bool managerDeletes;
        std::vector<std::string> picks;
        bool added;
    };
    const Case cases[] = {
        {"saved", true, false, {"NEW1"}, true},
        {"cancelled", false, false, {}, false},
        {"deleted in the manager", true, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        direct.run("DELETE FROM Proj WHERE ProjID = 'NEW1'");
        // ManageProj is the hook the Add button calls. It sets the key NEW1, writes the row only
        // when saving without deleting, and returns whether it saved.
        services.ManageProj = [&](TProjNode& record) {
            record.Rec.ProjID = "NEW1";
            if (c.managerSaves && !c.managerDeletes) direct.run("INSERT INTO Proj (ProjID) VALUES ('NEW1')");
            return c.managerSaves;
        };
        dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
            Proj& page = shownPage<TableId::Proj>(dialog);
            EXPECT_TRUE(page.AddButton->isVisibleTo(&dialog));
            page.AddButton->click();
            return dialog.result();
        });
        PickProj(services, context.get(), true, result.get(), added, nothingPicked);
        // The "deleted" case returns true, but no NEW1 row exists, so there is no pick and added
        // stays false.
        EXPECT_EQ(c.picks, picked());
        EXPECT_EQ(c.added, added);
        EXPECT_EQ(c.picks.empty(), nothingPicked);
    }

    // Without AllowAdd there is no Add button.
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        EXPECT_FALSE(shownPage<TableId::Proj>(dialog).AddButton->isVisibleTo(&dialog));
        return QDialog::Rejected;
    });
    // AllowAdd is false here, and the Add button is not shown.
    PickProj(services, context.get(), false, result.get(), added, nothingPicked);
}

TEST_F(PickFrameTest, ColumnLayoutIsKeptForTheRunAndResetOnEveryPage)
{
    addProjects(3);
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        Proj& page = shownPage<TableId::Proj>(dialog);
        // The shown page is page 1 of the form, whose column 1 is widened to 333.
        page.grid().View->horizontalHeader()->resizeSection(1, 333);
        return QDialog::Rejected;
    });
    PickProj(services, context.get(), true, result.get(), added, nothingPicked);
    {
        TPickProjForm form(services);
        // A new form's page 1 still has the width set in the earlier dialog: column layouts are
        // kept for the run.
        EXPECT_EQ(333, form.page(1).grid().positionWidths()[1]);
        form.page(2).grid().View->horizontalHeader()->resizeSection(0, 222);
        // Reset on page 1 also resets page 2, whose 222 is gone; every page goes back to its
        // defaults.
        form.page(1).grid().ResetClick();
        EXPECT_NE(333, form.page(1).grid().positionWidths()[1]);
        EXPECT_NE(222, form.page(2).grid().positionWidths()[0]);
    }
}

// A page's default widths: the larger of min(w + 1, 40) + 3 digits and the
// title with two blanks, so 12 digits for an 8-character field and 43 for a
// description of 40.
TEST_F(PickFrameTest, DefaultColumnWidthsTakeThreeDigitsMoreThanTheFieldAndOne)
{
    TPickProjForm form(services);
    shell::ListGrid& grid = form.page(2).grid();
    // Reset first, so the widths measured are the page's defaults.
    grid.ResetClick();
    const QFontMetrics metrics(grid.View->font());
    // Returns the larger of a run of digits and the title with two blanks, both measured in the
    // grid's font.
    const auto wider = [&](int digits, const char* title) {
        return std::max(metrics.horizontalAdvance(QString::fromStdString(pelk::Numbers(static_cast<std::uint8_t>(digits)))),
                        metrics.horizontalAdvance(QString(title) + "  "));
    };
    // An 8-character field gives min(9, 40) + 3 = 12 digits, as do Proj ID and Sort Value. A
    // 40-character description gives min(41, 40) + 3 = 43.
    EXPECT_EQ((std::vector<int>{wider(12, "Proj ID"), wider(43, "Description"), wider(12, "Sort Value")}),
              grid.positionWidths());
}

}  // namespace
}  // namespace zintu::pickers
