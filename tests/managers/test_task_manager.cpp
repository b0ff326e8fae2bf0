// The task manager: its fields as they are read and shown, the checks of a
// new task, the Actions grid's roads (a new action from the table's
// defaults, a copy into a record of its own, billed hours on yellow), the
// Documentation grid's Add, Delete with the dependants, and a chain of
// dialogs that asks for the task manager again while it is open.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "document_fixture.h"
#include "pelk/datetime.h"
#include "support/screenshot.h"
#include "zintu/managers/task_manager.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/generated/named_operations.h"

namespace zintu::managers {
namespace {

constexpr const char* caption = "Task Manager";
constexpr const char* taskEdit = "TaskTaskIDEdit";

class TaskManagerTest : public DocumentManagerTest {
protected:
    TaskManagerTest() { lookups.PreloadLookups(operations); }

    void onForm(std::function<void(TBoxTaskMgrForm&)> answer) { onDialog<TBoxTaskMgrForm>(caption, answer); }

    // The task as stored, as a caller hands it in.
    storage::RecordRing<storage::TTaskNode> stored(const std::string& proj, const std::string& task)
    {
        auto node = storage::Ring<storage::TTaskNode>::theBase();
        node->Rec.ProjID = proj;
        node->Rec.TaskID = task;
        operations::ViewUse use(operations, schema::ViewId::Task);
        operations::FetchTask(operations, node.get());
        return node;
    }
    static storage::RecordRing<storage::TTaskNode> fresh(const std::string& proj)
    {
        auto node = storage::Ring<storage::TTaskNode>::theBase();
        node->Rec.ProjID = proj;
        return node;
    }
    std::string tasks() { return rows("SELECT ProjID, TaskID FROM Task ORDER BY 1, 2"); }
    std::string actions()
    {
        return rows("SELECT TaskID, PersonID, Description, Invoice, ActTypeID FROM Action ORDER BY ActionID");
    }

    // The shown rows of a grid, "|" between rows, blanks between cells.
    template <class Grid>
    static std::string gridRows(Grid& grid, int positions)
    {
        std::string text;
        for (int row = 1; row < 20 && !grid.grid().cellText(row, 0).isEmpty(); ++row) {
            std::string line;
            for (int position = 0; position < positions; ++position)
                line += (position == 0 ? "" : " ") + grid.grid().cellText(row, position).toStdString();
            text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }
    // OK pressed with the mouse: the button takes the focus from the grid first.
    static void pressOk(TBoxTaskMgrForm& form) { QTest::mouseClick(form.okButton(), Qt::LeftButton); }
    static void focusGrid(TBoxTaskMgrForm& form, QWidget* view)
    {
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        view->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(TaskManagerTest, ShowsTheTask)
{
    direct.run("UPDATE Task SET DueDate = '20261224', TaskTypeID = 'DS', TaskStatID = '99', BillingRate = 1250, "
               "DefaultActTypeID = 'MEET', SortValue = 'B7' WHERE ProjID = 'P1' AND TaskID = 'T1'");
    auto node = stored("P1", "T1");
    onForm([&](TBoxTaskMgrForm& form) {
        EXPECT_EQ("P1: Bridge", form.titleData()->text().toStdString());
        EXPECT_EQ("T1", form.edit(taskEdit)->text().toStdString());
        EXPECT_TRUE(form.edit(taskEdit)->isReadOnly());
        EXPECT_EQ("Deck", form.edit("TaskDescriptionEdit")->text().toStdString());
        EXPECT_EQ("12/24/2026", form.edit("TaskDueDateEdit")->text().toStdString());
        EXPECT_EQ("DS Design", form.combo("TaskTaskTypeIDCboBx")->currentText().toStdString());
        EXPECT_EQ("99 Closed", form.combo("TaskTaskStatIDCboBx")->currentText().toStdString());
        EXPECT_EQ("MEET         Meeting", form.combo("TaskDefaultActTypeIDCboBx")->currentText().toStdString());
        EXPECT_EQ("1,250.00", form.edit("TaskBillingRateEdit")->text().toStdString());
        EXPECT_EQ("B7", form.edit("TaskSortValueEdit")->text().toStdString());
        EXPECT_TRUE(form.check("TaskIsBillableChkBx")->isChecked());
        EXPECT_TRUE(form.check("TaskIsWorkRelatedChkBx")->isChecked());
        EXPECT_EQ("Steel deck", form.memo()->toPlainText().toStdString());
        EXPECT_EQ("Actions", form.tabSet()->tabText(0).toStdString());
        EXPECT_EQ("Documentation", form.tabSet()->tabText(1).toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// What OK stores of what was typed.
TEST_F(TaskManagerTest, ReadsTheFields)
{
    struct Row {
        const char* sort;
        const char* rate;
        std::string stored;  // SortValue|BillingRate
        const char* shownRate;
    };
    const Row table[] = {
        {"", "1,250.5", "0000|1250.5", "1,250.50"},
        {"...", "12", "0000|12.0", "12.00"},
        {"  ", "abc", "0000|0.0", "0.00"},
        {"A1", "0.5", "A1|0.5", "0.50"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string("sort '") + row.sort + "' rate " + row.rate);
        auto node = stored("P1", "T2");
        onForm([&](TBoxTaskMgrForm& form) {
            form.edit("TaskSortValueEdit")->setText(row.sort);
            form.edit("TaskBillingRateEdit")->setText(row.rate);
            pressOk(form);
        });
        bool cancelled = true;
        forms->ManageTask(node.get(), EditMode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(row.stored, rows("SELECT SortValue, BillingRate FROM Task WHERE TaskID = 'T2' AND ProjID = 'P1'"));
        onForm([&](TBoxTaskMgrForm& form) {
            EXPECT_EQ(row.shownRate, form.edit("TaskBillingRateEdit")->text().toStdString());
            form.reject();
        });
        forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    }
}

// Another user changes fields of the task shown (and of the next one) while
// the dialog is open: the person's rate is stored by the move, OK stores the
// next task untouched, and neither save undoes the other user's changes.
TEST_F(TaskManagerTest, SavesKeepWhatAnotherUserChangedMeanwhile)
{
    auto node = stored("P1", "T1");
    onForm([&](TBoxTaskMgrForm& form) {
        direct.run("UPDATE Task SET Description = 'Deck, steel', IsBillable = 'N' WHERE ProjID = 'P1' AND TaskID = 'T1'");
        form.edit("TaskBillingRateEdit")->setText("95.5");
        form.moveNext();
        EXPECT_EQ("T2", form.edit(taskEdit)->text().toStdString());
        direct.run("UPDATE Task SET SortValue = 'Z9', BillingRate = 7.125 WHERE ProjID = 'P1' AND TaskID = 'T2'");
        pressOk(form);
    });
    bool cancelled = true;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("T1|Deck, steel|N|95.5|0000 T2|Piers|Y|7.125|Z9",
              rows("SELECT TaskID, Description, IsBillable, BillingRate, SortValue FROM Task WHERE ProjID = 'P1' "
                   "ORDER BY TaskID"));
}

// A new task from the picker's Add: the table's defaults, the project of
// the caller; its ID is required and must be new in the project.
TEST_F(TaskManagerTest, NewTask)
{
    auto node = stored("P1", "T1");
    onForm([&](TBoxTaskMgrForm& form) {
        QLineEdit* key = form.edit(taskEdit);
        EXPECT_EQ("", key->text().toStdString());
        EXPECT_FALSE(key->isReadOnly());
        // A new task starts at its description.
        EXPECT_EQ(form.edit("TaskDescriptionEdit"), form.focusWidget());
        EXPECT_EQ("", form.edit("TaskDescriptionEdit")->text().toStdString());
        EXPECT_EQ("", form.memo()->toPlainText().toStdString());
        EXPECT_EQ("Rec 0 of 0", form.actionGrid().locationLabel()->text().toStdString());
        for (const char* typed : {"", "..."}) {
            key->setText(typed);
            dialogs.expectError(form.x() + key->x() - 60, form.y() + key->y() + 27, "Invalid value: Task ID");
            form.DAOKButtonClick();
            EXPECT_EQ(key, form.focusWidget());
        }
        key->setText("T2");
        dialogs.expectError(100, 100, "Duplicate ID");
        form.DAOKButtonClick();
        key->setText("T3");
        form.edit("TaskDescriptionEdit")->setText("Railings");
        form.combo("TaskTaskTypeIDCboBx")->setCurrentIndex(0);
        form.memo()->setPlainText("Posts\nand rails");
        form.memo()->document()->setModified(true);
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageTask(node.get(), AddMode, true, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|T3|Railings|BU|0000000000000000", rows("SELECT ProjID, TaskID, Description, TaskTypeID, SortValue FROM Task "
                                             "WHERE TaskID = 'T3'"));
    EXPECT_EQ("0001|Posts:;and rails", rows("SELECT LineNumber, Text FROM TaskDesc WHERE TaskID = 'T3'"));
}

// A status that no lookup row holds stays the task's status.
TEST_F(TaskManagerTest, UnlistedStatusIsKept)
{
    direct.run("UPDATE Task SET TaskStatID = '55' WHERE ProjID = 'P1' AND TaskID = 'T2'");
    auto node = stored("P1", "T2");
    onForm([&](TBoxTaskMgrForm& form) { pressOk(form); });
    bool cancelled = true;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("55", rows("SELECT TaskStatID FROM Task WHERE ProjID = 'P1' AND TaskID = 'T2'"));
}

// The Actions grid lists the task's actions by date; billed hours that
// differ from the total are on yellow.
TEST_F(TaskManagerTest, ActionsGridShowsBilledHoursThatDiffer)
{
    auto node = stored("P1", "T1");
    onForm([&](TBoxTaskMgrForm& form) {
        auto& grid = form.actionGrid();
        EXPECT_EQ("12/01/2026 08:00 2026120108000000 BOB 09:30 Survey 01:30 01:30 0001 MEET Meeting|"
                  "12/02/2026 10:00 2026120210000000 ANN 12:00 Sketches 02:00 01:00  DRAW Drawing",
                  gridRows(grid, 10));
        EXPECT_EQ("Rec 1 of 2", grid.locationLabel()->text().toStdString());
        const shell::GridRows& rows = grid.grid().rows();
        EXPECT_FALSE(rows.cellLook(0, 7).background.isValid());
        EXPECT_EQ(QColor(Qt::yellow), rows.cellLook(1, 7).background);
        EXPECT_FALSE(rows.cellLook(1, 6).background.isValid());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
}

// Add on a new task stores the task first; the new action comes from the
// table's defaults with the road's fields: the system record's person even
// when a user is configured, the action type chosen in the form, no
// description of an action handled before. A cancel erases it again.
TEST_F(TaskManagerTest, AddActionFromDefaults)
{
    auto node = fresh("P1");
    int calls = 0;
    launcher.actionsToPick = {"2026120108000000"};
    launcher.manageAction = [&](storage::TActionNode* record, int mode, bool post, bool& cancelled) {
        ++calls;
        EXPECT_EQ(EditMode, mode);
        EXPECT_TRUE(post);
        EXPECT_EQ(1, std::stoi(rows("SELECT COUNT(*) FROM Action WHERE ActionID = '" + std::string(record->Rec.ActionID.view()) + "'")));
        EXPECT_EQ("P1", std::string(record->Rec.ProjID.view()).substr(0, 2));
        EXPECT_EQ("T5", std::string(record->Rec.TaskID.view()).substr(0, 2));
        EXPECT_EQ("ANN", std::string(record->Rec.PersonID.view()).substr(0, 3));
        EXPECT_EQ("", std::string(pelk::withoutTrailingBlanks(record->Rec.Description.view())));
        EXPECT_EQ("MEET", std::string(pelk::withoutTrailingBlanks(record->Rec.ActTypeID.view())));
        EXPECT_EQ("0000", std::string(record->Rec.TotalHours.view()));
        EXPECT_EQ(pelk::DateStringYYYYMMDD(), std::string(record->Rec.DateWorked.view()));
        if (calls == 1) return;  // cancelled
        record->Rec.StopTime = "1745";
        operations::ViewUse use(operations, schema::ViewId::Action);
        operations::SaveAction(operations, record);
        cancelled = false;
    };
    onForm([&](TBoxTaskMgrForm& form) {
        form.edit(taskEdit)->setText("T5");
        form.combo("TaskDefaultActTypeIDCboBx")->setCurrentIndex(1);
        auto& grid = form.actionGrid();
        // A find first leaves the found action in the grid's position record.
        grid.FindClick();
        EXPECT_EQ(EditMode, form.Mode());
        EXPECT_TRUE(form.edit(taskEdit)->isReadOnly());
        grid.AddClick();
        EXPECT_EQ(0, std::stoi(rows("SELECT COUNT(*) FROM Action WHERE TaskID = 'T5'")));
        grid.AddClick();
        EXPECT_EQ("17:45", grid.grid().cellText(grid.grid().Row(), 4).toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), AddMode, true, true, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(2, calls);
    EXPECT_EQ("P1|T1 P1|T2 P1|T5 P2|T1", tasks());
    EXPECT_EQ("1745", std::string(lookups.LastStopTime.view()));
    EXPECT_EQ("T5|ANN|||MEET", rows("SELECT TaskID, PersonID, Description, Invoice, ActTypeID FROM Action "
                                    "WHERE TaskID = 'T5'"));
}

// The Actions grid's Add held up by another user and not waited for: a new
// action that could not be stored opens no Action manager, and Add tries it
// again; one whose erase after Cancel was not waited for stays, shown, for
// its Delete.
TEST_F(TaskManagerTest, AddActionNotWaitedForSaysWhatTriesAgain)
{
    storage.ShareDatabase->connection().setBusyTimeout(50);
    auto node = stored("P1", "T1");
    launcher.manageAction = [&](storage::TActionNode*, int, bool, bool& cancelled) {
        cancelled = true;
        direct.holdWriteLock();
    };
    const std::string wait = testing::boxText(std::string(common::WaitForWriterQuestion));
    const std::string before = actions();
    onForm([&](TBoxTaskMgrForm& form) {
        auto& grid = form.actionGrid();
        dialogs.expectConfirm(100, 100, wait, false);
        dialogs.expectError(10, 10, testing::boxText(operations::notWaitedBox(operations::retryAdd)));
        direct.holdWriteLock();
        grid.AddClick();
        dialogs.verifyDone();
        direct.endHold();
        EXPECT_EQ(0, launcher.actionManagerCalls);
        EXPECT_EQ(before, actions());

        dialogs.expectConfirm(100, 100, wait, false);
        dialogs.expectError(10, 10, testing::boxText(operations::notWaitedBox(operations::newActionStays)));
        grid.AddClick();
        dialogs.verifyDone();
        direct.endHold();
        EXPECT_EQ(1, launcher.actionManagerCalls);
        EXPECT_EQ(before + " T1|ANN|||", actions());
        EXPECT_EQ("Rec 1 of 3", grid.locationLabel()->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, true, true, cancelled);
}

TEST_F(TaskManagerTest, AddActionToATaskIDTakenStops)
{
    auto node = fresh("P1");
    onForm([&](TBoxTaskMgrForm& form) {
        form.edit(taskEdit)->setText("T2");
        dialogs.expectError(100, 100, "Duplicate ID");
        form.actionGrid().AddClick();
        EXPECT_EQ(AddMode, form.Mode());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), AddMode, true, true, cancelled);
    EXPECT_EQ(0, launcher.actionManagerCalls);
    EXPECT_EQ("P1|T1 P1|T2 P2|T1", tasks());
}

// Copy gives a new ID and an empty invoice to a record of its own: a
// cancelled copy stores nothing and leaves the row as it was.
TEST_F(TaskManagerTest, CopyActionIntoARecordOfItsOwn)
{
    auto node = stored("P1", "T1");
    std::string copiedID;
    bool keep = false;
    launcher.manageAction = [&](storage::TActionNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(CopyMode, mode);
        copiedID = std::string(record->Rec.ActionID.view());
        EXPECT_NE("2026120108000000", copiedID);
        EXPECT_EQ("", std::string(pelk::withoutTrailingBlanks(record->Rec.Invoice.view())));
        EXPECT_EQ(keep ? "Surveyed" : "Survey", std::string(pelk::withoutTrailingBlanks(record->Rec.Description.view())));
        // The manager changed its record before the cancel, and another user the row.
        record->Rec.Description = "Changed";
        if (!keep) {
            direct.run("UPDATE Action SET Description = 'Surveyed' WHERE ActionID = '2026120108000000'");
            return;
        }
        operations::ViewUse use(operations, schema::ViewId::Action);
        operations::SaveAction(operations, record);
        cancelled = false;
    };
    onForm([&](TBoxTaskMgrForm& form) {
        auto& grid = form.actionGrid();
        grid.grid().setRow(1);
        grid.CopyClick();
        // A cancelled copy leaves the row and reads the rows again.
        EXPECT_EQ("Surveyed", grid.grid().cellText(1, 5).toStdString());
        EXPECT_EQ("2026120108000000", std::string(grid.CurrentRecord()->Rec.ActionID.view()));
        keep = true;
        grid.grid().setRow(1);
        grid.CopyClick();
        EXPECT_EQ(copiedID, std::string(grid.CurrentRecord()->Rec.ActionID.view()));
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("T1|BOB|Surveyed|0001|MEET T1|ANN|Sketches||DRAW T1|BOB|Changed||MEET", actions());
    // The copy carries none of the action's description lines.
    EXPECT_EQ(1, std::stoi(rows("SELECT COUNT(*) FROM ActDesc")));
}

// With the Actions grid focused, OK (and so Enter) edits the current action
// and the dialog stays open.
TEST_F(TaskManagerTest, OkOnTheGridEditsTheAction)
{
    auto node = stored("P1", "T1");
    launcher.manageAction = [&](storage::TActionNode* record, int mode, bool, bool&) {
        EXPECT_EQ(EditMode, mode);
        EXPECT_EQ("2026120210000000", std::string(record->Rec.ActionID.view()));
    };
    onForm([&](TBoxTaskMgrForm& form) {
        auto& grid = form.actionGrid();
        focusGrid(form, grid.grid().View);
        grid.grid().setRow(2);
        QTest::keyClick(grid.grid().View, Qt::Key_Return);
        EXPECT_EQ(1, launcher.actionManagerCalls);
        EXPECT_TRUE(form.isVisible());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
}

// Add on the Documentation tab links every document picked; a document
// already linked stays one link.
TEST_F(TaskManagerTest, LinkPickedDocuments)
{
    auto node = stored("P1", "T1");
    launcher.documentsToPick = {"D1", "D3"};
    onForm([&](TBoxTaskMgrForm& form) {
        form.tabSet()->setCurrentIndex(1);
        auto& grid = form.taskDocGrid();
        EXPECT_EQ("D1 Deck drawing deck.doc|D2 Load table loads.xls", gridRows(grid, 3));
        grid.AddClick();
        EXPECT_TRUE(launcher.lastDocumentAllowAdd);
        EXPECT_EQ("D1 Deck drawing deck.doc|D2 Load table loads.xls|D3 Site photo site.jpg", gridRows(grid, 3));
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("P1|T1|D1 P1|T1|D2 P1|T1|D3 P1|T2|D1 P2|T1|D1", taskDocs());
}

// Deleting the task erases its actions with their lines, its lines and its links.
TEST_F(TaskManagerTest, DeleteErasesTheDependants)
{
    auto node = stored("P1", "T1");
    onForm([&](TBoxTaskMgrForm& form) {
        QPushButton* button = form.deleteButton();
        dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18, "Delete this Task?", true);
        form.DADeleteButtonClick();
    });
    bool cancelled = true;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|T2 P2|T1", tasks());
    EXPECT_EQ("", actions());
    EXPECT_EQ("0", rows("SELECT COUNT(*) FROM ActDesc") + rows("SELECT COUNT(*) FROM TaskDesc WHERE TaskID = 'T1' "
                                                              "AND ProjID = 'P1'").substr(1));
    EXPECT_EQ("P1|T2|D1 P2|T1|D1", taskDocs());
}

// Find Action, Add, (the Activities manager, its task picker) Add: a
// further task manager serves the second request, and the first one's
// records are as they were.
TEST_F(TaskManagerTest, ChainLeavesTheFirstTaskManagerAlone)
{
    auto node = stored("P1", "T1");
    TBoxTaskMgrForm* first = nullptr;
    launcher.actionsToPick.clear();
    // The action picker's Add stands for the Activities manager, whose task
    // picker's Add opens the task manager in add mode.
    bool chained = false;
    launcher.manageAction = nullptr;
    auto findThroughAdd = [&] {
        auto task = fresh("P1");
        bool cancelled = true;
        onForm([&](TBoxTaskMgrForm& second) {
            EXPECT_NE(first, &second);
            EXPECT_EQ("", second.edit(taskEdit)->text().toStdString());
            second.edit(taskEdit)->setText("T9");
            second.edit("TaskDescriptionEdit")->setText("Lighting");
            second.DAOKButtonClick();
        });
        shell::AppLauncher().ManageTask(task.get(), AddMode, true, cancelled);
        EXPECT_FALSE(cancelled);
        chained = true;
    };
    onForm([&](TBoxTaskMgrForm& form) {
        first = &form;
        form.edit("TaskDescriptionEdit")->setText("Deck, typed");
        launcher.onActionPick = findThroughAdd;
        form.actionGrid().FindClick();
        EXPECT_TRUE(chained);
        EXPECT_EQ("T1", std::string(form.Working()->Rec.TaskID.view()).substr(0, 2));
        EXPECT_EQ("T1", std::string(form.Display()->Rec.TaskID.view()).substr(0, 2));
        EXPECT_EQ("Deck, typed", form.edit("TaskDescriptionEdit")->text().toStdString());
        EXPECT_EQ("T1", form.edit(taskEdit)->text().toStdString());
        pressOk(form);
    });
    bool cancelled = true;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|T1|Deck, typed P1|T2|Piers P1|T9|Lighting P2|T1|Bore",
              rows("SELECT ProjID, TaskID, Description FROM Task ORDER BY 1, 2"));
}

// Ctrl+F7 picks another task of the project (without Add); F7 walks the
// project's tasks and stops at its last.
TEST_F(TaskManagerTest, PickAndMovesStayInTheProject)
{
    auto node = stored("P1", "T1");
    launcher.tasksToPick = {"T2"};
    onForm([&](TBoxTaskMgrForm& form) {
        QTest::keyClick(&form, Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(1, launcher.taskPicks);
        EXPECT_EQ("T2", form.edit(taskEdit)->text().toStdString());
        EXPECT_EQ("Piers", form.edit("TaskDescriptionEdit")->text().toStdString());
        EXPECT_EQ("", gridRows(form.actionGrid(), 1));
        QTest::keyClick(&form, Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_EQ("T1", form.edit(taskEdit)->text().toStdString());
        EXPECT_EQ("Rec 1 of 2", form.actionGrid().locationLabel()->text().toStdString());
        QTest::keyClick(&form, Qt::Key_F7);
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ("T2", form.edit(taskEdit)->text().toStdString());
        EXPECT_FALSE(form.nextButton()->isEnabled());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
}

// Each tab shows its own grid, filled: the task's actions, then its documents.
TEST_F(TaskManagerTest, Screenshots)
{
    auto node = stored("P1", "T1");
    onForm([&](TBoxTaskMgrForm& form) {
        QApplication::processEvents();
        EXPECT_TRUE(form.actionGrid().isVisible());
        EXPECT_FALSE(form.taskDocGrid().isVisible());
        EXPECT_EQ("12/01/2026|12/02/2026", gridRows(form.actionGrid(), 1));
        EXPECT_EQ("Rec 1 of 2", form.actionGrid().locationLabel()->text().toStdString());
        testing::screenshot(form, "task_manager_actions");
        form.tabSet()->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_FALSE(form.actionGrid().isVisible());
        EXPECT_TRUE(form.taskDocGrid().isVisible());
        EXPECT_EQ("D1 Deck drawing deck.doc|D2 Load table loads.xls", gridRows(form.taskDocGrid(), 3));
        testing::screenshot(form, "task_manager_documentation");
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTask(node.get(), EditMode, false, true, cancelled);
}

}  // namespace
}  // namespace zintu::managers
