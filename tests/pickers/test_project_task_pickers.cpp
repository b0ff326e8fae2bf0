// The project and task pickers' own pages: the sort page without search,
// the customer page, the task pages and their Shift ranges in page order.
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "pickers/picker_fixture.h"
#include "support/screenshot.h"
#include "zintu/pickers/project_picker.h"
#include "zintu/pickers/task_picker.h"
#include "zintu/shell/help/help_window.h"

namespace zintu::pickers {
namespace {

using storage::TProjNode;
using storage::TTaskNode;

// Drives the project and task pickers through their modal dialogs. Each test queues a handler with
// dialogs.expectDialog or expectDialogRun under the window's title, then calls a Pick function,
// which opens that dialog and runs the handler on it. project and task carry the context that
// selects what is listed (CustID, ProjID), and projects and tasks receive the picks. The added and
// nothingPicked flags report how the dialog ended. A handler's checks run only while its dialog is
// open, so each expectation must be queued before the Pick call that consumes it.
class ProjectTaskPickerTest : public PickerTest {
protected:
    storage::RecordRing<TProjNode> project = RingOf<TableId::Proj>::theBase();
    storage::RecordRing<TProjNode> projects = RingOf<TableId::Proj>::theBase();
    storage::RecordRing<TTaskNode> task = RingOf<TableId::Task>::theBase();
    storage::RecordRing<TTaskNode> tasks = RingOf<TableId::Task>::theBase();
    bool added = false;
    bool nothingPicked = false;

    // Reads the picks straight from the open form's Selection ring, before OK or Cancel returns
    // anything. The reference dynamic_cast throws if the dialog is not a task form.
    static std::vector<std::string> selectedTasks(QDialog& dialog)
    {
        return ids(dynamic_cast<PickForm<TableId::Task>&>(dialog).Selection.get(), taskId);
    }
};

TEST_F(ProjectTaskPickerTest, SortPageWithoutSearchListsActiveProjectsAllAtOnce)
{
    // Sort order Z1 (status 10), A2, B3 (blank status), C4 ... and more than a screenful.
    addProject("Z1", "0001", "10");
    // Z1 and, in the loop, C7 get status "10" and are left off the page, while B3's blank status
    // is listed. That leaves 40 - 2 = 38 rows, starting A2, B3, C4, C5, C6, C8.
    addProject("A2", "0002", "00");
    addProject("B3", "0003", "  ");
    for (int i = 4; i <= 40; ++i) {
        char sort[8];
        // Zero-padded to four digits, so "0004".."0040" compare as strings in the same order as
        // the numbers.
        std::snprintf(sort, sizeof sort, "%04d", i);
        addProject("C" + std::to_string(i), sort, i == 7 ? "10" : "00");
    }
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        PageOf<TableId::Proj>& page = shownPage<TableId::Proj>(dialog);
        EXPECT_EQ("ProjViaSort", page.objectName().toStdString());
        EXPECT_FALSE(page.SearchEdit->isVisibleTo(&dialog));
        EXPECT_EQ(page.grid().View, dialog.focusWidget());
        shell::ListGrid& grid = page.grid();
        EXPECT_EQ((std::vector<std::string>{"A2", "B3", "C4", "C5", "C6", "C8"}), shownRows(grid, 6));
        EXPECT_EQ("Rec 1 of 38 with 1 selected", page.LocationLabel->text().toStdString());
        EXPECT_EQ("Sort Value", grid.View->model()->headerData(2, Qt::Horizontal).toString().toStdString());

        // Scrolled down, a resize still shows each row's own project.
        grid.setTopRow(10);
        EXPECT_EQ("C12", grid.cellText(10, 0).toStdString());
        dialog.resize(dialog.width(), dialog.height() + 120);
        QApplication::processEvents();
        // After the resize, row 10 must still read C12 and row 1 must still read A2.
        EXPECT_EQ("C12", grid.cellText(10, 0).toStdString());
        EXPECT_EQ("A2", grid.cellText(1, 0).toStdString());

        // A Shift range leaves out the project of another status between its ends.
        clickRow(grid, grid.TopRow());
        // From top row 10 to row 13 selects C12..C15, four projects with no skipped status between
        // them.
        clickRow(grid, grid.TopRow() + 3, Qt::ShiftModifier);
        EXPECT_EQ(4u, selectedProjects(dialog).size());
        grid.setTopRow(1);
        clickRow(grid, 3);
        // Rows 3 to 6 are C4, C5, C6 and C8, so the range never holds C7, whose status keeps it
        // off the page.
        clickRow(grid, 6, Qt::ShiftModifier);
        EXPECT_EQ((std::vector<std::string>{"C4", "C5", "C6", "C8"}), selectedProjects(dialog));
        // Only the dialog's state is checked, so the dialog is rejected and nothing is returned.
        return QDialog::Rejected;
    });
    PickProjViaSortNoSearch(services, project.get(), false, projects.get(), added, nothingPicked);
}

// F1 on the pages without a search field (those of Add Action) gives a page
// that says how the list is used without one.
TEST_F(ProjectTaskPickerTest, HelpOnAPickerWithoutSearchSaysSo)
{
    addProject("P1", "0001", "00");
    addTask("P1", "T1", "S1");
    addTask("P1", "T2", "S2");
    // The task picker lists the tasks of the project named in the input record's ProjID.
    task->Rec.ProjID = "P1";
    struct Row {
        const char* title;
        std::function<void()> open;
        const char* topic;
        const char* words;
    };
    const Row rows[] = {
        {"Select Project from List",
         [&] { PickProjViaSortNoSearch(services, project.get(), false, projects.get(), added, nothingPicked); },
         "Window_PickProjForm", "When you add an action, the list has no search field"},
        {"Select Task from List", [&] { PickTaskViaSort(services, task.get(), false, tasks.get(), added, nothingPicked); },
         "Window_PickTaskForm", "The tasks in their sort order, as when you add an action, have no search field"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        dialogs.expectDialog(row.title, [&row](QDialog& dialog) {
            QWidget* focus = dialog.focusWidget();
            EXPECT_NE(nullptr, focus);
            // Without a focus widget there is nothing to send F1 to, so the row ends here instead
            // of sending a key to null.
            if (focus == nullptr) return int(QDialog::Rejected);
            EXPECT_EQ(nullptr, qobject_cast<QLineEdit*>(focus)) << "no search field has the focus";
            // F1 goes to the focused widget, which must be the list rather than a line edit, since
            // neither page shows a search field.
            QTest::keyClick(focus, Qt::Key_F1);
            shell::HelpWindow& help = shell::ProgramHelp();
            EXPECT_TRUE(help.isVisible());
            EXPECT_EQ(row.topic, help.currentTopic().toStdString());
            const QString text = help.browser()->toPlainText().simplified();
            EXPECT_TRUE(text.contains(row.words)) << text.toStdString();
            testing::screenshot(help, QString("help_") + row.topic);
            return int(QDialog::Rejected);
        });
        row.open();
        // Checks that the queued dialog was actually shown before the next row queues another.
        dialogs.verifyDone();
        // Closing help between rows makes the next row's isVisible check prove that its own F1
        // opened the window.
        shell::CloseProgramHelp();
    }
}

TEST_F(ProjectTaskPickerTest, CustomerPageOfACustomerWithoutProjectsShowsItsTitle)
{
    addProjects(3);
    // A customer with none of the three projects, so the page shows the customer's title over an
    // empty list.
    project->Rec.CustID = "EMPTY";
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        PageOf<TableId::Proj>& page = shownPage<TableId::Proj>(dialog);
        EXPECT_EQ("EMPTY: Nobody Ltd", page.TitleData[0]->text().toStdString());
        EXPECT_EQ("Cust ID", page.TitleLabels[0]->text().toStdString());
        EXPECT_EQ("", page.grid().cellText(1, 0).toStdString());
        // The customer page's grid has two columns.
        EXPECT_EQ(2, page.grid().View->model()->columnCount());
        // OK with no row picked returns nothing, so nothingPicked is set.
        page.OKButton->click();
        return dialog.result();
    });
    PickProjViaCust(services, project.get(), true, projects.get(), added, nothingPicked);
    EXPECT_TRUE(nothingPicked);
}

TEST_F(ProjectTaskPickerTest, AddOnTheCustomerPageGivesTheManagerTheCustomer)
{
    project->Rec.CustID = "ACME";
    std::string given;
    // The stub records the customer ID it is handed and returns false, so the test sees exactly
    // what Add passes to the manager.
    services.ManageProj = [&](TProjNode& record) {
        given = pelk::Short(record.Rec.CustID.view());
        return false;
    };
    dialogs.expectDialog("Select Project from List", [](QDialog& dialog) {
        shownPage<TableId::Proj>(dialog).AddButton->click();
        return dialog.result();
    });
    PickProjViaCust(services, project.get(), true, projects.get(), added, nothingPicked);
    EXPECT_EQ("ACME", given);
    // With the manager returning false, the picker ends with nothing picked.
    EXPECT_TRUE(nothingPicked);
}

TEST_F(ProjectTaskPickerTest, TaskSortPageOpensAtTheTopEveryTimeWithoutSearchOrAdd)
{
    addProject("P1", "1", "00");
    for (int i = 1; i <= 30; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "T%02d", i);
        char sort[8];
        // T01 gets S30 and T30 gets S01, so the page opens with T30 on row 1. In general, row n
        // holds T(31-n).
        std::snprintf(sort, sizeof sort, "S%02d", 31 - i);  // sort order is the reverse of the IDs
        addTask("P1", id, sort);
    }
    // T99 in P2 has the lowest sort value, so T30 heading row 1 shows that only P1's tasks are
    // listed.
    addTask("P2", "T99", "S00");
    task->Rec.ProjID = "P1";
    // The second round checks that the page again opens with T30 on row 1, although the first
    // round scrolled to row 10.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dialogs.expectDialog("Select Task from List", [](QDialog& dialog) {
            PageOf<TableId::Task>& page = shownPage<TableId::Task>(dialog);
            EXPECT_EQ("TaskViaSort", page.objectName().toStdString());
            EXPECT_FALSE(page.SearchEdit->isVisibleTo(&dialog));
            EXPECT_FALSE(page.AddButton->isVisibleTo(&dialog));
            // With Search and Add hidden, the location label sits at x 8.
            EXPECT_EQ(8, page.LocationLabel->x());
            EXPECT_EQ("P1: Project P1", page.TitleData[0]->text().toStdString());
            EXPECT_EQ(9, page.grid().View->model()->columnCount());
            EXPECT_EQ("T30", page.grid().cellText(1, 0).toStdString());
            page.grid().setTopRow(10);
            // Row 12 holds T(31-12) = T19, the task expected back.
            clickRow(page.grid(), 12);
            page.OKButton->click();
            return dialog.result();
        });
        PickTaskViaSort(services, task.get(), true, tasks.get(), added, nothingPicked);
        EXPECT_EQ(std::vector<std::string>{"T19"}, ids(tasks.get(), taskId));
        // The returned task carries its project's record, whose Description is "Project P1".
        EXPECT_EQ("Project P1", pelk::Short(tasks->Next()->ProjRec.Description.view()));
    }
}

TEST_F(ProjectTaskPickerTest, AShiftRangeTakesTheRowsBetweenTheClicksInThePagesOrder)
{
    addProject("P1", "1", "00");
    // Sort order: T5, T1, T4, T2, T3.
    addTask("P1", "T1", "B");
    addTask("P1", "T2", "D");
    addTask("P1", "T3", "E");
    addTask("P1", "T4", "C");
    // Sort values B, D, E, C, A give the page order T5, T1, T4, T2, T3, so rows 2 to 4 are T1, T4,
    // T2.
    addTask("P1", "T5", "A");
    task->Rec.ProjID = "P1";
    dialogs.expectDialog("Select Task from List", [](QDialog& dialog) {
        shell::ListGrid& grid = shownPage<TableId::Task>(dialog).grid();
        struct Case {
            int first;
            int second;
            std::vector<std::string> selected;  // in the order the range was read
        };
        const Case cases[] = {
            {2, 4, {"T1", "T4", "T2"}},  // down: T1 .. T2, though T4 sorts after T2 by ID
            {4, 2, {"T1", "T4", "T2"}},  // up
            {1, 5, {"T5", "T1", "T4", "T2", "T3"}},
            {3, 3, {"T4"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.second));
            // Each plain click starts a new selection, so earlier cases do not carry over into the
            // next.
            clickRow(grid, c.first);
            clickRow(grid, c.second, Qt::ShiftModifier);
            EXPECT_EQ(c.selected, selectedTasks(dialog));
        }
        return QDialog::Rejected;
    });
    PickTaskViaSort(services, task.get(), false, tasks.get(), added, nothingPicked);
}

TEST_F(ProjectTaskPickerTest, TaskPageReopensAtTheLastTaskAndReturnsPicksInKeyOrder)
{
    addProject("P1", "1", "00");
    // Each task's sort value equals its ID, so page order and key order agree here.
    for (const char* id : {"T1", "T2", "T3", "T4"}) addTask("P1", id, id);
    task->Rec.ProjID = "P1";
    dialogs.expectDialog("Select Task from List", [](QDialog& dialog) {
        PageOf<TableId::Task>& page = shownPage<TableId::Task>(dialog);
        EXPECT_EQ("Task", page.objectName().toStdString());
        EXPECT_EQ(2, page.grid().View->model()->columnCount());
        clickRow(page.grid(), 4);
        // T4 is clicked before T2, yet the result lists T2 first, because picks come back in key
        // order.
        clickRow(page.grid(), 2, Qt::ControlModifier);
        page.OKButton->click();
        return dialog.result();
    });
    PickTask(services, task.get(), true, tasks.get(), added, nothingPicked);
    EXPECT_EQ((std::vector<std::string>{"T2", "T4"}), ids(tasks.get(), taskId));

    dialogs.expectDialog("Select Task from List", [](QDialog& dialog) {
        PageOf<TableId::Task>& page = shownPage<TableId::Task>(dialog);
        // On reopening, the search field holds T2, the first task returned last time, and the
        // grid's top row shows T2.
        EXPECT_EQ("T2", page.SearchEdit->text().toStdString());
        EXPECT_EQ("T2", page.grid().cellText(page.grid().TopRow(), 0).toStdString());
        return QDialog::Rejected;
    });
    PickTask(services, task.get(), true, tasks.get(), added, nothingPicked);
    // The second dialog is rejected, so this call reports nothingPicked.
    EXPECT_TRUE(nothingPicked);
}

// On the sort page, where sort values and project IDs run in different
// orders: a typed whole project ID goes to that project; a text that names no
// project goes to the nearest at or after the sort value last located and
// the text.
TEST_F(ProjectTaskPickerTest, SortPageFindGoesToTheProjectWhoseIdIsTyped)
{
    // Sort order: 26000005, 17000008, 18000078, 26000002.
    addProject("17000008", "0100", "00");
    addProject("18000078", "0200", "00");
    addProject("26000002", "0300", "00");
    // Sort value "0050" puts 26000005 first in sort order, ahead of 17000008, 18000078 and
    // 26000002.
    addProject("26000005", "0050", "00");
    struct Case {
        const char* typed;
        const char* picked;
    };
    // "1800007" names no project and, on a freshly opened page, lands on 26000005, the first
    // project in sort order.
    const Case cases[] = {{"18000078", "18000078"}, {"26000005", "26000005"}, {"17000008", "17000008"},
                          {"26000002", "26000002"}, {"1800007", "26000005"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The handler returns nothing: the dialog keeps running, and the Return typed here ends it
        // with the located project picked.
        dialogs.expectDialogRun("Select Project from List", [&](QDialog& dialog) {
            auto* page = dialog.findChild<PickPanels*>("ProjViaSort");
            ASSERT_NE(nullptr, page);
            // The whole text goes in with keyClicks, unlike the following test, which sends one
            // keyClick per character.
            QTest::keyClicks(page->SearchEdit, c.typed);
            QTest::keyClick(page->SearchEdit, Qt::Key_Return);
        });
        // Each case opens a fresh picker, so no located record carries over between cases.
        PickProjViaSort(services, project.get(), false, projects.get(), added, nothingPicked);
        EXPECT_EQ(std::vector<std::string>{c.picked}, ids(projects.get(), projId));
    }
}

// Typed key by key, text that is no whole ID locates the nearest project at
// or after the pair (sort value of the record last located, typed text): the
// sort value stays that of the row at the top, and the search moves on from
// there. A whole ID still goes to its project.
TEST_F(ProjectTaskPickerTest, SortPageFindOfAPartKeepsTheSortValueOfTheRowLocated)
{
    // Sort order: 17000008, 26000005, 18000078, 26000002.
    addProject("17000008", "0050", "00");
    addProject("26000005", "0100", "00");
    addProject("18000078", "0200", "00");
    addProject("26000002", "0300", "00");
    struct Case {
        const char* typed;
        const char* picked;
    };
    // For "18": the "1" locates 17000008 at ("0050", "1"). Then ("0050", "18") sorts after
    // 17000008, so the search moves on to 26000005.
    const Case cases[] = {
        {"3", "26000005"},         // ("0050", "3"): past 17000008
        {"24000009", "26000005"},  // "2" goes to 26000005; "24..." stays at its sort value
        {"1", "17000008"},
        {"18", "26000005"},
        {"18000078", "18000078"},  // a whole ID goes to its project
        {"26000002", "26000002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.expectDialogRun("Select Project from List", [&](QDialog& dialog) {
            auto* page = dialog.findChild<PickPanels*>("ProjViaSort");
            ASSERT_NE(nullptr, page);
            // One keyClick per character, so the search runs after every key and each step starts
            // from the record the previous key located.
            for (const char* key = c.typed; *key != 0; ++key) QTest::keyClick(page->SearchEdit, *key);
            QTest::keyClick(page->SearchEdit, Qt::Key_Return);
        });
        PickProjViaSort(services, project.get(), false, projects.get(), added, nothingPicked);
        EXPECT_EQ(std::vector<std::string>{c.picked}, ids(projects.get(), projId));
    }
}

// In the dialog's own loop, on every page with a search edit of a picker of
// several pages: Down moves into the grid, Enter picks the record found.
TEST_F(ProjectTaskPickerTest, EnterAndDownInTheSearchEditOfEveryPage)
{
    addProjects(5);
    addTask("P00002", "T1", "T1");
    addTask("P00002", "T2", "T2");
    // Sets the customer for the ProjViaCust page.
    project->Rec.CustID = "ACME";
    // Sets the project whose tasks the Task page lists.
    task->Rec.ProjID = "P00002";
    struct Case {
        const char* page;
        const char* typed;
        std::function<void()> open;
        std::function<std::vector<std::string>()> picked;
    };
    // These capture this, so each call reads the output ring after its picker has closed.
    const auto projectsPicked = [this] { return ids(projects.get(), projId); };
    const auto tasksPicked = [this] { return ids(tasks.get(), taskId); };
    const Case cases[] = {
        {"ProjViaCust", "P00003",
         [&] { PickProjViaCust(services, project.get(), false, projects.get(), added, nothingPicked); },
         projectsPicked},
        {"Proj", "P00004", [&] { PickProj(services, project.get(), false, projects.get(), added, nothingPicked); },
         projectsPicked},
        // The sort page's search key is not its leading field: Enter alone
        // takes the first project in sort order.
        {"ProjViaSort", "", [&] { PickProjViaSort(services, project.get(), false, projects.get(), added, nothingPicked); },
         projectsPicked},
        {"Task", "T2", [&] { PickTask(services, task.get(), false, tasks.get(), added, nothingPicked); }, tasksPicked},
    };
    // Each entry lines up with the case of the same index, read through i as the loop advances.
    const std::vector<std::string> expected[] = {{"P00003"}, {"P00004"}, {"P00001"}, {"T2"}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // rfind with position 0 is a prefix test: page names starting with "Task" open the task
        // picker's window, all others the project picker's.
        dialogs.expectDialogRun(std::string(c.page).rfind("Task", 0) == 0 ? "Select Task from List"
                                                                          : "Select Project from List",
                                [&](QDialog& dialog) {
                                    auto* page = dialog.findChild<PickPanels*>(c.page);
                                    ASSERT_NE(nullptr, page);
                                    // findChild also finds hidden pages, so visibility shows that
                                    // this page is the one opened.
                                    ASSERT_TRUE(page->isVisible());
                                    QTest::keyClick(page->SearchEdit, Qt::Key_Down);
                                    // Panel2 holds the grid, so the focus must land somewhere
                                    // inside it after Down.
                                    EXPECT_TRUE(page->Panel2->isAncestorOf(QApplication::focusWidget()))
                                        << "the grid has the focus";
                                    // Focus goes back to the search edit so the typed text and
                                    // Return reach it rather than the grid.
                                    page->SearchEdit->setFocus();
                                    QTest::keyClicks(page->SearchEdit, c.typed);
                                    QTest::keyClick(page->SearchEdit, Qt::Key_Return);
                                });
        c.open();
        // Compares the picks with the expected entry for this case, then advances i to the next
        // one.
        EXPECT_EQ(expected[i++], c.picked());
    }
}

}  // namespace
}  // namespace zintu::pickers
