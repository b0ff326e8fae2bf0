// The to-do manager: a task shown under its status, the checks of a new task
// (project, task, due date as a period), the four move sets through the
// to-do order, the project and due-date pickers, Delete and the help topics.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "document_fixture.h"
#include "support/screenshot.h"
#include "zintu/managers/todo_manager.h"
#include "zintu/operations/generated/named_operations.h"

namespace zintu::managers {
namespace {

// Tests the to-do manager dialog against fixture data. The constructor rewrites tasks P1/T1, P1/T2
// and P2/T1, adds P1/T3 under another status and two weekly periods, then installs a launcher that
// answers the project, period and to-do pickers with fixed choices. Each test first queues a
// callback through onForm, which acts on the dialog once it is shown under its caption, and then
// calls manageToDo, so the callback must be registered before that call. After the dialog closes,
// tests check the cancelled flag, the launcher's pick counters and Add flags, and the Task table
// read back through rows.
constexpr const char* caption = "To Do Manager (Task)";
constexpr const char* projEdit = "TaskProjIDEdit";
constexpr const char* taskEdit = "TaskTaskIDEdit";
constexpr const char* dueDateEdit = "TaskDueDateEdit";

// The document launcher with the pickers the to-do manager opens.
class ToDoLauncher : public DocumentLauncher {
public:
    std::string projectToPick;  // "" picks nothing
    // Counts calls to PickProj, so a test can check after the dialog closes that the project
    // picker was opened exactly once.
    int projectPicks = 0;
    // Holds the allowAdd of the latest PickProj call; it starts false, so only a call with Add
    // allowed turns it true.
    bool projectAllowAdd = false;
    std::string periodToPick;
    int periodPicks = 0;
    bool periodAllowAdd = false;
    std::string toDoToPick;  // "P2/T1"
    int toDoPicks = 0;
    // Starts true, so the EXPECT_FALSE in KeysAndPick passes only if PickTaskViaToDo actually ran
    // and stored a false allowAdd.
    bool toDoAllowAdd = true;

    // Counts the call and records allowAdd, and never reports an added project; with projectToPick
    // empty it sets nothingPicked and leaves result untouched, otherwise it appends a new node
    // carrying only the ProjID to result's ring.
    void PickProj(storage::TProjNode*, bool allowAdd, storage::TProjNode* result, bool& added,
                  bool& nothingPicked) override
    {
        ++projectPicks;
        projectAllowAdd = allowAdd;
        added = false;
        nothingPicked = projectToPick.empty();
        if (nothingPicked) return;
        auto picked = storage::Ring<storage::TProjNode>::theBase();
        picked->Rec.ProjID = projectToPick;
        storage::Ring<storage::TProjNode>::add(result, *picked);
    }
    // Works like PickProj but for periods: the new node carries only the PeriodID, which the form
    // shows as the due date.
    void PickPeriod(storage::TPeriodNode*, bool allowAdd, storage::TPeriodNode* result, bool& added,
                    bool& nothingPicked) override
    {
        ++periodPicks;
        periodAllowAdd = allowAdd;
        added = false;
        nothingPicked = periodToPick.empty();
        if (nothingPicked) return;
        auto picked = storage::Ring<storage::TPeriodNode>::theBase();
        picked->Rec.PeriodID = periodToPick;
        storage::Ring<storage::TPeriodNode>::add(result, *picked);
    }
    void PickTaskViaToDo(storage::TTaskNode*, bool allowAdd, storage::TTaskNode* result, bool& added,
                         bool& nothingPicked) override
    {
        ++toDoPicks;
        toDoAllowAdd = allowAdd;
        added = false;
        nothingPicked = toDoToPick.empty();
        if (nothingPicked) return;
        auto picked = storage::Ring<storage::TTaskNode>::theBase();
        picked->Rec.ProjID = toDoToPick.substr(0, 2);
        picked->Rec.TaskID = toDoToPick.substr(3);
        storage::Ring<storage::TTaskNode>::add(result, *picked);
    }
};

// Fixture shared by every test here; each test gets fresh rows from the constructor and the
// launcher installed in it.
class ToDoManagerTest : public DocumentManagerTest {
protected:
    ToDoLauncher toDoLauncher;

    ToDoManagerTest()
    {
        // In to-do order: P1/T1, P1/T2 (same due date and type), P2/T1 (a week
        // later), then P1/T3 under another status.
        direct.run("UPDATE Task SET TaskStatID = '00', DueDate = '20261201', TaskTypeID = 'BU', SortValue = 'A', "
                   "DefaultActTypeID = 'MEET', BillingRate = 1250 WHERE ProjID = 'P1' AND TaskID = 'T1'");
        direct.run("UPDATE Task SET TaskStatID = '00', DueDate = '20261201', TaskTypeID = 'BU', SortValue = 'B' "
                   "WHERE ProjID = 'P1' AND TaskID = 'T2'");
        direct.run("UPDATE Task SET TaskStatID = '00', DueDate = '20261208', TaskTypeID = 'DS', SortValue = 'A' "
                   "WHERE ProjID = 'P2' AND TaskID = 'T1'");
        // P1/T3 has status 99 and an earlier due date than every open task, so the move tests show
        // that moving never reaches a task under another status.
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, TaskStatID, DueDate, TaskTypeID, SortValue) "
                   "VALUES ('P1', 'T3', 'Paint', '99', '20261101', 'BU', 'A')");
        // The period IDs equal the due dates 20261201 and 20261208; 20261231 has no period, which
        // is why NewTaskChecks expects that due date to be refused.
        direct.run("INSERT INTO Period (PeriodID, Desc, StartingDate, EndingDate, PeriodType, Closed) VALUES "
                   "('20261201', 'Week 49', '20261201', '20261207', 'W', 'N'), "
                   "('20261208', 'Week 50', '20261208', '20261214', 'W', 'N')");
        // Runs after every row change, so the preloaded lookups are built from the updated tasks
        // and the new periods.
        lookups.PreloadLookups(operations);
        // The launcher needs the forms so the pickers it answers can reach them; setLauncher
        // routes the manager's pick calls to this launcher.
        toDoLauncher.forms = forms.get();
        shell::setLauncher(&toDoLauncher);
    }

    TBoxToDoMgrForm& form() { return forms->toDoForm(); }

    // Registers the callback that runs on the dialog titled with caption; call it before
    // manageToDo, which opens that dialog.
    void onForm(std::function<void(TBoxToDoMgrForm&)> answer) { onDialog<TBoxToDoMgrForm>(caption, answer); }

    // Reads the stored task by its key inside a ViewUse on the Task view, which stays open until
    // the fetch has returned.
    storage::RecordRing<storage::TTaskNode> stored(const std::string& proj, const std::string& task)
    {
        auto node = storage::Ring<storage::TTaskNode>::theBase();
        node->Rec.ProjID = proj;
        node->Rec.TaskID = task;
        operations::ViewUse use(operations, schema::ViewId::Task);
        operations::FetchTask(operations, node.get());
        return node;
    }
    // A new task under status 00, as a caller hands it in.
    static storage::RecordRing<storage::TTaskNode> underOpen()
    {
        // Only the status is set; the keys stay blank so the form opens with empty key edits.
        auto node = storage::Ring<storage::TTaskNode>::theBase();
        node->Rec.TaskStatID = "00";
        return node;
    }
    // Joins the two key edits as "P1/T1", the same shape the move and pick tables use.
    static std::string key(const TBoxToDoMgrForm& form)
    {
        return form.edit(projEdit)->text().toStdString() + "/" + form.edit(taskEdit)->text().toStdString();
    }
};

// Edit mode of a stored open task: fields filled from the row and lookups, the to-do order's keys
// locked, and all twelve move buttons shown.
TEST_F(ToDoManagerTest, ShowsTheTaskUnderItsStatus)
{
    auto node = stored("P1", "T1");
    onForm([&](TBoxToDoMgrForm& form) {
        // Flushes pending events before the title, labels and combos are read.
        QApplication::processEvents();
        EXPECT_EQ("00: Open", form.titleData()->text().toStdString());
        EXPECT_EQ("P1/T1", key(form));
        EXPECT_EQ("Bridge", form.foreignLabel(projEdit)->text().toStdString());
        EXPECT_EQ("20261201", form.edit(dueDateEdit)->text().toStdString());
        EXPECT_EQ("BU Build", form.combo("TaskTaskTypeIDCboBx")->currentText().toStdString());
        EXPECT_EQ("MEET         Meeting", form.combo("TaskDefaultActTypeIDCboBx")->currentText().toStdString());
        // The stored rate 1250 is shown with a thousands separator and two decimals.
        EXPECT_EQ("1,250.00", form.edit("TaskBillingRateEdit")->text().toStdString());
        EXPECT_EQ("A", form.edit("TaskSortValueEdit")->text().toStdString());
        EXPECT_EQ("Steel deck", form.memo()->toPlainText().toStdString());
        // Key fields of the to-do order are fixed on a stored task.
        for (const char* name : {projEdit, taskEdit, dueDateEdit, "TaskSortValueEdit"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(form.edit(name)->isReadOnly());
        }
        EXPECT_FALSE(form.combo("TaskTaskTypeIDCboBx")->isEnabled());
        EXPECT_FALSE(form.picker(projEdit)->isVisible());
        EXPECT_FALSE(form.picker(dueDateEdit)->isVisible());
        for (const char* name : {"DAPrevProjIDSB", "DAPickProjIDSB", "DANextProjIDSB", "DAPrevTaskIDSB",
                                 "DAPickTaskIDSB", "DANextTaskIDSB", "DAPrevDueDateSB", "DAPickDueDateSB",
                                 "DANextDueDateSB", "DAPrevSortValueSB", "DAPickSortValueSB", "DANextSortValueSB"}) {
            SCOPED_TRACE(name);
            auto* button = form.findChild<QToolButton*>(name);
            ASSERT_NE(nullptr, button);
            EXPECT_TRUE(button->isVisible());
        }
        EXPECT_EQ("Previous Due Date", form.findChild<QToolButton*>("DAPrevDueDateSB")->toolTip().toStdString());
        EXPECT_EQ("TaskDescriptionEdit", form.focusWidget()->objectName().toStdString());
        testing::screenshot(form, "todo_manager_edit");
        // Rejecting closes the dialog as a cancel, which the check after manageToDo expects.
        form.reject();
    });
    bool cancelled = false;
    form().manageToDo(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// The checks of a new task and what OK stores.
TEST_F(ToDoManagerTest, NewTaskChecks)
{
    struct Row {
        const char* proj;
        const char* task;
        const char* due;
        const char* failing;  // the edit refused, or a box text of its own; "" stores
        const char* box;
    };
    // Rows run in order against fresh new tasks. For example, P9 is not a project, "..." is not a
    // valid task ID, 20261231 names no period, and P1/T1 already exists, so only the last row,
    // P2/T9 due 20261208, stores.
    const Row table[] = {
        {"", "T9", "", projEdit, "Invalid value: Proj ID"},
        {"P9", "T9", "", projEdit, "Invalid value: Proj ID"},
        {"P1", "", "", taskEdit, "Invalid value: Task ID"},
        {"P1", "...", "", taskEdit, "Invalid value: Task ID"},
        {"P1", "T9", "20261231", dueDateEdit, "Invalid value: Due Date"},
        {"P1", "T1", "", "", "Duplicate ID"},
        {"P2", "T9", "20261208", "", ""},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.proj) + "/" + row.task + " " + row.due);
        auto node = underOpen();
        onForm([&](TBoxToDoMgrForm& form) {
            EXPECT_FALSE(form.edit(projEdit)->isReadOnly());
            EXPECT_FALSE(form.edit(dueDateEdit)->isReadOnly());
            EXPECT_TRUE(form.combo("TaskTaskTypeIDCboBx")->isEnabled());
            EXPECT_TRUE(form.picker(dueDateEdit)->isVisible());
            EXPECT_FALSE(form.prevButton()->isVisible());
            EXPECT_FALSE(form.findChild<QToolButton*>("DANextProjIDSB")->isVisible());
            form.edit(projEdit)->setText(row.proj);
            form.edit(taskEdit)->setText(row.task);
            form.edit(dueDateEdit)->setText(row.due);
            form.edit("TaskDescriptionEdit")->setText("Railings");
            // A refused edit shows its box at a spot measured from that edit, and after OK the
            // focus returns to it while the dialog stays open, so the test must reject it.
            if (*row.failing != 0) {
                QLineEdit* failing = form.edit(row.failing);
                dialogs.expectError(form.x() + failing->x() - 60, form.y() + failing->y() + 27, row.box);
                form.DAOKButtonClick();
                EXPECT_EQ(failing, form.focusWidget());
                form.reject();
            } else if (*row.box != 0) {
                dialogs.expectError(100, 100, row.box);
                form.DAOKButtonClick();
                form.reject();
            } else {
                // A valid task closes the dialog from OK itself, so no reject follows.
                form.DAOKButtonClick();
            }
        });
        bool cancelled = false;
        form().manageToDo(node.get(), AddMode, false, true, cancelled);
        // Each refused row ends in a reject and the one storing row ends in OK, so cancelled must
        // match whether a box text was given.
        EXPECT_EQ(*row.box != 0, cancelled);
    }
    // The status comes from the caller; a blank sort value is stored as the
    // table's own blank value, not the task manager's "0000".
    EXPECT_EQ("P2|T9|00|20261208|Railings|0000000000000000", rows("SELECT ProjID, TaskID, TaskStatID, DueDate, Description, SortValue "
                                                  "FROM Task WHERE TaskID = 'T9'"));
}

// Each move set keeps its own key fields of the to-do order, never leaving the status.
TEST_F(ToDoManagerTest, MovesThroughTheToDoOrder)
{
    struct Row {
        const char* start;
        const char* button;
        const char* after;
        bool buttonEnabled;  // false: the end was reached and the button disabled
    };
    // Trace from P1/T1: the next sort value is P1/T2 (B after A under the same date and type);
    // from P1/T2 there is none, so the key stays and the button turns off. The next due date from
    // P1/T2 crosses projects to P2/T1. Rows expecting the start key back also expect the button
    // disabled.
    const Row table[] = {
        {"T1", "DANextSortValueSB", "P1/T2", true},
        {"T2", "DANextSortValueSB", "P1/T2", false},
        {"T1", "DAPrevSortValueSB", "P1/T1", false},
        {"T1", "DANextDueDateSB", "P1/T2", true},
        {"T2", "DANextDueDateSB", "P2/T1", true},
        {"T1", "DANextProjIDSB", "P1/T1", false},
        {"T1", "DANextTaskIDSB", "P1/T1", false},
        {"T2", "DAPrevDueDateSB", "P1/T1", true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.start) + " " + row.button);
        // Every row starts from a task of P1 opened in edit mode.
        auto node = stored("P1", row.start);
        onForm([&](TBoxToDoMgrForm& form) {
            auto* button = form.findChild<QToolButton*>(row.button);
            button->click();
            EXPECT_EQ(row.after, key(form));
            // The enabled state is read after the click, so it shows whether that move hit the end
            // of its set.
            EXPECT_EQ(row.buttonEnabled, button->isEnabled());
            form.reject();
        });
        bool cancelled = false;
        form().manageToDo(node.get(), EditMode, false, true, cancelled);
    }
}

// F7 and Shift+F7 run the sort-value moves; Ctrl+F7 and every Pick open the
// to-do picker without Add.
TEST_F(ToDoManagerTest, KeysAndPick)
{
    // F7 steps to P1/T2 and Shift+F7 back to P1/T1; Ctrl+F7 opens the to-do picker, which returns
    // P2/T1, so the project label follows to Tunnel. The due-date Pick button opens that same
    // picker a second time, so two picks are counted.
    auto node = stored("P1", "T1");
    toDoLauncher.toDoToPick = "P2/T1";
    onForm([&](TBoxToDoMgrForm& form) {
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ("P1/T2", key(form));
        QTest::keyClick(&form, Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_EQ("P1/T1", key(form));
        QTest::keyClick(&form, Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ("P2/T1", key(form));
        EXPECT_EQ("Tunnel", form.foreignLabel(projEdit)->text().toStdString());
        form.findChild<QToolButton*>("DAPickDueDateSB")->click();
        form.reject();
    });
    bool cancelled = false;
    form().manageToDo(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ(2, toDoLauncher.toDoPicks);
    EXPECT_FALSE(toDoLauncher.toDoAllowAdd);
}

// The project picker fills the project and its label; the due-date picker
// gives a period's ID; both allow Add.
TEST_F(ToDoManagerTest, ProjectAndDueDatePickers)
{
    // In add mode the project and due-date pickers fill their edits, and both are called with Add
    // allowed. Retyping the project afterwards updates its label, and OK stores P1/T7 with the
    // picked due date.
    auto node = underOpen();
    toDoLauncher.projectToPick = "P2";
    toDoLauncher.periodToPick = "20261208";
    onForm([&](TBoxToDoMgrForm& form) {
        form.picker(projEdit)->click();
        EXPECT_EQ("P2", form.edit(projEdit)->text().toStdString());
        EXPECT_EQ("Tunnel", form.foreignLabel(projEdit)->text().toStdString());
        form.picker(dueDateEdit)->click();
        EXPECT_EQ("20261208", form.edit(dueDateEdit)->text().toStdString());
        form.edit(projEdit)->setText("P1");
        EXPECT_EQ("Bridge", form.foreignLabel(projEdit)->text().toStdString());
        form.edit(taskEdit)->setText("T7");
        testing::screenshot(form, "todo_manager_add");
        form.DAOKButtonClick();
    });
    // Starts true, so the later EXPECT_FALSE proves that manageToDo cleared it after OK.
    bool cancelled = true;
    form().manageToDo(node.get(), AddMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(1, toDoLauncher.projectPicks);
    EXPECT_EQ(1, toDoLauncher.periodPicks);
    EXPECT_TRUE(toDoLauncher.projectAllowAdd);
    EXPECT_TRUE(toDoLauncher.periodAllowAdd);
    EXPECT_EQ("P1|T7|20261208", rows("SELECT ProjID, TaskID, DueDate FROM Task WHERE TaskID = 'T7'"));
}

// Delete asks for confirmation at a spot measured from the Delete button; the answer is yes, so
// the row is erased and rows returns an empty string for it.
TEST_F(ToDoManagerTest, DeleteAsksAndErases)
{
    auto node = stored("P1", "T2");
    onForm([&](TBoxToDoMgrForm& form) {
        QPushButton* button = form.deleteButton();
        dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18, "Delete this Task?", true);
        form.DADeleteButtonClick();
    });
    bool cancelled = true;
    form().manageToDo(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("", rows("SELECT TaskID FROM Task WHERE ProjID = 'P1' AND TaskID = 'T2'"));
}

TEST_F(ToDoManagerTest, HelpTopics)
{
    auto node = underOpen();
    onForm([&](TBoxToDoMgrForm& form) {
        struct Row {
            const char* control;
            const char* topic;
        };
        const Row table[] = {
            {projEdit, "Table_Task_ProjID"},
            {taskEdit, "Table_Task_TaskID"},
            {"TaskDescriptionEdit", "Table_Task_Description"},
            {dueDateEdit, "Table_Task_DueDate"},
            {"TaskTaskTypeIDCboBx", "Table_Task_TaskTypeID"},
            {"TaskBillingRateEdit", "Table_Task_BillingRate"},
            {"TaskDefaultActTypeIDCboBx", "Table_Task_DefaultActTypeID"},
            {"TaskIsBillableChkBx", "Table_Task_IsBillable"},
            {"TaskIsWorkRelatedChkBx", "Table_Task_IsWorkRelated"},
            {"TaskSortValueEdit", "Table_Task_SortValue"},
            {"DAOKButton", "Window_BxToDo"},
        };
        // Makes the form the active window before focus is moved to each control and its help
        // topic is read.
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        // Ctrl held would ask for the window's topic; an earlier Ctrl+F7 may leave it marked down.
        QTest::keyRelease(&form, Qt::Key_Control);
        for (const Row& row : table) {
            SCOPED_TRACE(row.control);
            // Each control gives its own table-field topic, except the OK button, which gives the
            // window's topic.
            form.findChild<QWidget*>(row.control)->setFocus();
            // On failure, the message names the widget that actually holds the focus, or "none".
            EXPECT_EQ(row.topic, form.helpTopic().toStdString())
                << (form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "none");
        }
        form.reject();
    });
    bool cancelled = false;
    form().manageToDo(node.get(), AddMode, false, true, cancelled);
}

}  // namespace
}  // namespace zintu::managers
