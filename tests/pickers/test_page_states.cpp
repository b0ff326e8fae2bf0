// The grid-state objects of pick pages that no opener shows, and a page
// whose load fails.
#include <functional>

#include <QLabel>
#include <QScrollBar>

#include "common/core/other_user.h"
#include "pickers/picker_fixture.h"
#include "storage/storage_fixture.h"
#include "zintu/pickers/project_picker.h"
#include "zintu/pickers/record_pickers.h"

namespace zintu::pickers {
namespace {

// Each test opens a picker whose pages share grid-state objects kept in states by form key and
// page name.
class PageStatesTest : public PickerTest {
protected:
    // Out-parameters the pickers write; these tests pass them but do not check them.
    bool added = false;
    bool nothingPicked = false;

    template <TableId T>
    static PickForm<T>& formOf(QDialog& dialog)
    {
        // A dialog of another form makes the reference cast throw std::bad_cast, which fails the
        // test.
        return dynamic_cast<PickForm<T>&>(dialog);
    }

    // Opens the picker twice; the first time marks the grid-state object of
    // the page at `index`, the second finds the same object with the mark.
    template <TableId T>
    void expectKeptState(const char* title, const std::function<void()>& open, int index, const char* formKey,
                         const char* pageName)
    {
        // The address is taken before either opening. This lets the test check that the form uses
        // this very object, not one with equal contents.
        shell::TPickBox_Env& state = states.page(formKey, pageName);
        dialogs.expectDialog(title, [&, index](QDialog& dialog) {
            PickForm<T>& form = formOf<T>(dialog);
            // The page at index is not the one shown, so the test reaches a page that no opener
            // selects.
            EXPECT_NE(form.NB->currentIndex(), index) << "no opener shows the page";
            EXPECT_EQ(&form.page(index).state(), &state);
            // The hidden page's grid is still built: its model has columns.
            EXPECT_GT(form.page(index).grid().View->model()->columnCount(), 0);
            // The marks are written through the shared object during the first showing.
            state.LastKey = "KEPT";
            state.PageTopRow = 7;
            return QDialog::Rejected;
        });
        open();
        dialogs.expectDialog(title, [&, index](QDialog& dialog) {
            PickForm<T>& form = formOf<T>(dialog);
            EXPECT_EQ(&form.page(index).state(), &state);
            // The second opening still finds the mark. Neither the first dialog's close nor the
            // second's setup reset the object.
            EXPECT_EQ(pelk::Short(form.page(index).state().LastKey.view()), "KEPT");
            EXPECT_EQ(form.page(index).state().PageTopRow, 7);
            return QDialog::Rejected;
        });
        open();
        // After both dialogs close, states still hands out the same object with its mark.
        EXPECT_EQ(&states.page(formKey, pageName), &state);
        EXPECT_EQ(pelk::Short(state.LastKey.view()), "KEPT");
    }
};

TEST_F(PageStatesTest, PagesNoOpenerShowsKeepTheirGridStateObjects)
{
    // Each picker gets a record ring and a result ring, in pairs. Only their base nodes are needed
    // as arguments.
    auto project = RingOf<TableId::Proj>::theBase();
    auto projects = RingOf<TableId::Proj>::theBase();
    auto action = RingOf<TableId::Action>::theBase();
    auto actions = RingOf<TableId::Action>::theBase();
    auto reference = RingOf<TableId::TaskDoc>::theBase();
    auto references = RingOf<TableId::TaskDoc>::theBase();
    auto invoice = RingOf<TableId::ProjInv>::theBase();
    auto invoices = RingOf<TableId::ProjInv>::theBase();
    {
        SCOPED_TRACE("projects by status");
        expectKeptState<TableId::Proj>(
            "Select Project from List",
            [&] { PickProj(services, project.get(), false, projects.get(), added, nothingPicked); }, 3, "PickProj",
            "ProjViaStatus");
    }
    {
        SCOPED_TRACE("actions of a task by person");
        expectKeptState<TableId::Action>(
            "Select Action from List",
            [&] { PickActionViaDateTime(services, action.get(), false, actions.get(), added, nothingPicked); }, 1,
            "PickAction", "Action");
    }
    {
        SCOPED_TRACE("task documents by document");
        expectKeptState<TableId::TaskDoc>(
            "Select Task Document Reference from List",
            [&] { PickTaskDoc(services, reference.get(), false, references.get(), added, nothingPicked); }, 0,
            "PickTaskDoc", "TaskDocViaDoc");
    }
    {
        SCOPED_TRACE("project invoices by customer");
        expectKeptState<TableId::ProjInv>(
            "Select Project Invoice from List",
            [&] { PickProjInv(services, invoice.get(), false, invoices.get(), added, nothingPicked); }, 0,
            "PickProjInv", "ProjInvViaCust");
    }
    // The units that are only a grid-state object: one object each for the run.
    const std::pair<const char*, const char*> units[] = {
        {"PickActType", "ActType"}, {"PickPrjCls", "PrjCls"},     {"PickProjStat", "ProjStat"},
        {"PickTaskStat", "TaskStat"}, {"PickTaskType", "TaskType"},
    };
    // For these units, asking twice for a form key and page name gives one object. A key written
    // into it is read back.
    for (const auto& [form, page] : units) {
        SCOPED_TRACE(page);
        shell::TPickBox_Env& state = states.page(form, page);
        state.LastKey = "KEPT";
        EXPECT_EQ(&states.page(form, page), &state);
        EXPECT_EQ(pelk::Short(states.page(form, page).LastKey.view()), "KEPT");
    }
}

// A load that another user's lock holds up asks whether to wait for them;
// No says that nothing was read and leaves the page as it was, ready to load again: the next scroll loads the
// rows.
TEST_F(PageStatesTest, AFailedLoadClearsLoadingAndTheNextScrollLoads)
{
    // One hundred projects, so scrolling by a screen moves well past the rows first shown.
    addProjects(100);
    auto project = RingOf<TableId::Proj>::theBase();
    auto projects = RingOf<TableId::Proj>::theBase();
    dialogs.expectDialog("Select Project from List", [&](QDialog& dialog) {
        auto& page = dynamic_cast<PickPage<schema::ViewId::Proj>&>(shownPage<TableId::Proj>(dialog));
        shell::ListGrid& grid = page.grid();
        // The number of visible rows is the scroll step, so one step is meant to move the top row
        // down by a screen.
        const int visible = grid.VisibleRowCount();
        EXPECT_EQ(shownRows(grid, 1), (std::vector<std::string>{"P00001"}));

        // An exclusive transaction on the direct connection holds the lock the picker's read then
        // meets.
        direct.run("BEGIN EXCLUSIVE");
        dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), false);
        dialogs.expectError(10, 10, testing::boxText(common::NothingReadText));
        // This scroll starts the load that meets the lock. The expected confirm is answered No,
        // and the error box follows.
        grid.ScrollBar->setValue(grid.ScrollBar->value() + visible);
        // The lock is dropped before the second scroll, so that scroll can read.
        direct.run("ROLLBACK");
        // Loading is false after the failed load, so the page is ready for a later load.
        EXPECT_FALSE(page.Loading);
        // The failed scroll left the grid where it was: the top row is still 1 and shows P00001.
        EXPECT_EQ(1, grid.TopRow());
        EXPECT_EQ(shownRows(grid, 1), (std::vector<std::string>{"P00001"}));

        grid.ScrollBar->setValue(grid.ScrollBar->value() + visible);
        EXPECT_FALSE(page.Loading);
        // The top row moves down by one screen. With 15 visible rows, for example, it becomes
        // project 16, P00016.
        EXPECT_EQ(shownRows(grid, 1), (std::vector<std::string>{projectId(1 + visible)}));
        return QDialog::Rejected;
    });
    PickProj(services, project.get(), false, projects.get(), added, nothingPicked);
    dialogs.verifyDone();
}

}  // namespace
}  // namespace zintu::pickers
