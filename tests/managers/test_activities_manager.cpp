// The Activities manager: a new action whose key is typed under the
// caller's date, its checks, its pickers and moves, and the task picker's
// Add reaching the Task manager through the program's launcher.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "action_fixture.h"
#include "support/screenshot.h"
#include "zintu/pickers/picker_launcher.h"
#include "zintu/pickers/pick_states.h"

namespace zintu::managers {
namespace {

// A record as the action picker's pages hand it in.
storage::RecordRing<storage::TActionNode> fromPicker(const char* date, const char* proj, const char* task)
{
    // Builds a bare record with only the date, project and task set, as the picker's pages hand
    // one in. Every other field is left as theBase returns it.
    auto node = storage::Ring<storage::TActionNode>::theBase();
    node->Rec.DateWorked = date;
    node->Rec.ProjID = proj;
    node->Rec.TaskID = task;
    return node;
}

// Sets an edit's text by its object name, with no key events.
void type(TBoxActMgrForm& form, const char* edit, const char* text) { form.edit(edit)->setText(text); }

TEST_F(ActionManagerTest, ActivitiesAddKeepsOnlyTheCallersDate)
{
    // The picker's date page hands in a date with a project and task. Only the date survives into
    // the new action.
    auto node = fromPicker("20261214", "P1", "T1");
    onActivities([&](TBoxActMgrForm& form) {
        // The title names the caller's date together with its weekday.
        EXPECT_EQ("20261214: Monday 14 December", form.titleData()->text().toStdString());
        // In Add mode the key edits start empty, although the record carried P1 and T1, and they
        // can be written.
        for (const char* key : {"ActionProjIDEdit", "ActionTaskIDEdit", "ActionActionIDEdit"}) {
            EXPECT_EQ("", form.edit(key)->text().toStdString());
            EXPECT_FALSE(form.edit(key)->isReadOnly());
        }
        // An empty start shows only the colon its edit supplies, and an empty person shows dots.
        EXPECT_EQ(":", form.edit("ActionStartTimeEdit")->text().toStdString());
        EXPECT_EQ("........", form.edit("ActionPersonIDEdit")->text().toStdString());
        // The focus starts on the project edit, the first key to type.
        EXPECT_EQ(form.edit("ActionProjIDEdit"), form.focusWidget());
        // A new action has nothing to move through, so the move controls are hidden. The pickers
        // beside the keys are shown.
        EXPECT_FALSE(form.prevButton()->isVisible());
        EXPECT_FALSE(form.keyMove("DANextProjIDSB")->isVisible());
        EXPECT_TRUE(form.picker("ActionTaskIDEdit")->isVisible());
        type(form, "ActionProjIDEdit", "P1");
        // Typing a project fills in its name in the label beside the edit.
        EXPECT_EQ("Bridge", form.foreignLabel("ActionProjIDEdit")->text().toStdString());
        type(form, "ActionTaskIDEdit", "T1");
        EXPECT_EQ("Design", form.foreignLabel("ActionTaskIDEdit")->text().toStdString());
        type(form, "ActionActionIDEdit", "2026121415000000");
        type(form, "ActionPersonIDEdit", "BOB");
        EXPECT_EQ("Bob Baker", form.foreignLabel("ActionPersonIDEdit")->text().toStdString());
        type(form, "ActionStartTimeEdit", "1500");
        type(form, "ActionStopTimeEdit", "1600");
        // Hours are taken as typed: billed above the total, apart from the times.
        type(form, "ActionTotalHoursEdit", "0030");
        type(form, "ActionHoursBilledEdit", "0200");
        type(form, "ActionDescriptionEdit", "Typed apart from the memo");
        form.memo()->selectAll();
        QTest::keyClicks(form.memo(), "Site visit");
        // Unlike in the Action manager, typing in the memo leaves the typed description as it was.
        EXPECT_EQ("Typed apart from the memo", form.edit("ActionDescriptionEdit")->text().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageActivities(node.get(), AddMode, true, true, cancelled);
    EXPECT_FALSE(cancelled);
    // The row is stored as typed. The type and invoice are empty.
    EXPECT_EQ("P1|T1|2026121415000000|1500|1600|0030|0200|Typed apart from the memo||",
              actionRow("2026121415000000"));
    // DateWorked is the caller's date, although no edit showed it.
    EXPECT_EQ("20261214", direct.rows("SELECT DateWorked FROM Action WHERE ActionID = '2026121415000000'").front());
    // The typed person is written back into the caller's record.
    EXPECT_EQ("BOB", node->Rec.PersonID.str());
    // The memo was written as one ActDesc row for the new action.
    EXPECT_EQ(1u, direct.rows("SELECT 1 FROM ActDesc WHERE ActionID = '2026121415000000' AND Text = 'Site visit'")
                      .size());
}

// From the picker's project or task page: nothing of the page is taken,
// and the action keeps the zero date of the record passed.
TEST_F(ActionManagerTest, ActivitiesFromAProjectPageKeepsTheZeroDate)
{
    // An empty date, as handed in from the project or task page.
    auto node = fromPicker("", "P1", "T1");
    onActivities([&](TBoxActMgrForm& form) {
        EXPECT_EQ("", form.edit("ActionProjIDEdit")->text().toStdString());
        EXPECT_EQ("", form.edit("ActionTaskIDEdit")->text().toStdString());
        type(form, "ActionProjIDEdit", "P2");
        type(form, "ActionTaskIDEdit", "T9");
        // A short ID such as X1 is accepted as the key.
        type(form, "ActionActionIDEdit", "X1");
        type(form, "ActionPersonIDEdit", "CAL");
        type(form, "ActionStartTimeEdit", "0900");
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageActivities(node.get(), AddMode, true, true, cancelled);
    EXPECT_FALSE(cancelled);
    // The stored date stays empty.
    EXPECT_EQ("", direct.rows("SELECT DateWorked FROM Action WHERE ActionID = 'X1'").front());
}

// Each check of OK, in its order, beside its edit; "Duplicate ID" at 100,
// 100. The dialog stays open and nothing is stored.
TEST_F(ActionManagerTest, ActivitiesRefusedKeys)
{
    // One refused key: what is typed into each key edit, the edit the box stands beside, and the
    // box's text.
    struct Row {
        const char* name;
        const char* proj;
        const char* task;
        const char* id;
        const char* person;
        const char* edit;  // null: "Duplicate ID"
        const char* message;
    };
    // Each row breaks one field and leaves the rest valid, so the box shows which check refused
    // it. T9 belongs to P2, not P1. Dots in the person edit count as no person. The last row types
    // the key of the fixture's existing action.
    const Row table[] = {
        {"no project", "", "T1", "A1", "ANN", "ActionProjIDEdit", "Invalid value: Proj ID"},
        {"dotted project", "....", "T1", "A1", "ANN", "ActionProjIDEdit", "Invalid value: Proj ID"},
        {"unknown project", "P7", "T1", "A1", "ANN", "ActionProjIDEdit", "Invalid value: Proj ID"},
        {"no task", "P1", "", "A1", "ANN", "ActionTaskIDEdit", "Invalid value: Task ID"},
        {"task of another project", "P1", "T9", "A1", "ANN", "ActionTaskIDEdit", "Invalid value: Task ID"},
        {"no action ID", "P1", "T1", "", "ANN", "ActionActionIDEdit", "Invalid value: Action ID"},
        {"person left at dots", "P1", "T1", "A1", "........", "ActionPersonIDEdit", "Invalid value: Person ID"},
        {"unknown person", "P1", "T1", "A1", "ZED", "ActionPersonIDEdit", "Invalid value: Person ID"},
        {"key taken", "P1", "T1", "2026121408000000", "ANN", nullptr, "Duplicate ID"},
    };
    const std::string before = actions();
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        auto node = fromPicker("20261214", "", "");
        onActivities([&](TBoxActMgrForm& form) {
            type(form, "ActionProjIDEdit", row.proj);
            type(form, "ActionTaskIDEdit", row.task);
            type(form, "ActionActionIDEdit", row.id);
            type(form, "ActionPersonIDEdit", row.person);
            // A whole start time, so no time check refuses first.
            type(form, "ActionStartTimeEdit", "0800");
            if (row.edit != nullptr) {
                QLineEdit* beside = form.edit(row.edit);
                dialogs.expectError(form.x() + beside->x() - 60, form.y() + beside->y() + 27, row.message);
            } else {
                // The duplicate key's box stands at 100, 100, not beside an edit.
                dialogs.expectError(100, 100, row.message);
            }
            form.DAOKButtonClick();
            EXPECT_TRUE(form.isVisible());
            // After the duplicate box, the focus goes to the project edit, the first key field.
            EXPECT_EQ(form.edit(row.edit != nullptr ? row.edit : "ActionProjIDEdit"), form.focusWidget());
            form.reject();
        });
        bool cancelled = false;
        forms->ManageActivities(node.get(), AddMode, true, true, cancelled);
        // Every case ends in reject, so each reports cancelled and stores nothing.
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(before, actions());
    }
}

// The times and hours of a new action typed key by key: a part of a time,
// no time of day or hours with 60 minutes or more is refused beside its edit
// and nothing is stored; whole ones are stored as typed.
TEST_F(ActionManagerTest, ActivitiesTimesTypedByKeysAreRefusedUnlessWhole)
{
    // One typed case: the edit, its keys, and the box expected, or null when OK stores.
    struct Row {
        const char* edit;
        const char* keys;
        const char* message;  // null: stored
    };
    // "93" and "7" leave a time partial, an empty start is refused as well, 25:99 is no time of
    // day, and a total of 01:60 carries 60 minutes. Only the whole 16:30 stop is stored.
    const Row table[] = {
        {"ActionStartTimeEdit", "93", "Invalid value: Start Time"},
        {"ActionStartTimeEdit", "", "Invalid value: Start Time"},
        {"ActionStopTimeEdit", "25:99", "Invalid value: Stop Time"},
        {"ActionTotalHoursEdit", "0160", "Invalid value: Total"},
        {"ActionHoursBilledEdit", "7", "Invalid value: Billable"},
        {"ActionStopTimeEdit", "16:30", nullptr},
    };
    const std::string before = actions();
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.edit) + " typed " + row.keys);
        auto node = fromPicker("20261214", "", "");
        onActivities([&](TBoxActMgrForm& form) {
            type(form, "ActionProjIDEdit", "P1");
            type(form, "ActionTaskIDEdit", "T1");
            type(form, "ActionActionIDEdit", "2026121415000000");
            type(form, "ActionPersonIDEdit", "BOB");
            // Empties the edit with Ctrl+A and Backspace, then types the keys, so the edit's own
            // key handling sees them.
            const auto retype = [](QLineEdit* edit, const char* keys) {
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, keys);
            };
            // The start is typed whole in every case. The row for the start edit then types over
            // it, and its empty keys leave it blank.
            retype(form.edit("ActionStartTimeEdit"), "1500");
            QLineEdit* typed = form.edit(row.edit);
            retype(typed, row.keys);
            if (row.message != nullptr)
                dialogs.expectError(form.x() + typed->x() - 60, form.y() + typed->y() + 27, row.message);
            QTest::mouseClick(form.okButton(), Qt::LeftButton);
            if (row.message != nullptr) {
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(typed, form.focusWidget());
                form.reject();
            }
        });
        bool cancelled = false;
        forms->ManageActivities(node.get(), AddMode, true, true, cancelled);
        EXPECT_EQ(row.message != nullptr, cancelled);
        // A refused case leaves the table as it was. The one stored case is checked after the
        // loop.
        if (row.message != nullptr) {
            EXPECT_EQ(before, actions());
        }
    }
    // The new row keeps start 1500 and stop 1630, but total and billed stay 0000, since the hours
    // are taken as typed and none were typed. Description, type and invoice are empty.
    EXPECT_EQ("P1|T1|2026121415000000|1500|1630|0000|0000|||", actionRow("2026121415000000"));
}

// Dots are no blank: entering the person edit opens no picker; F3 does, and
// an empty project edit opens its picker when entered.
TEST_F(ActionManagerTest, ActivitiesPickersOpenOnF3AndOnAnEmptyEdit)
{
    auto node = fromPicker("20261214", "", "");
    // The picker's answers for project, task and person.
    picking.projectToPick = "P2";
    picking.taskToPick = "T9";
    picking.personToPick = "CAL";
    onActivities([&](TBoxActMgrForm& form) {
        // Activating the window lets the focus enter the empty project edit. That opens the
        // project picker, which fills in P2 and its name.
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        EXPECT_EQ(1, picking.projectTablePicks);
        EXPECT_EQ("P2", form.edit("ActionProjIDEdit")->text().toStdString());
        EXPECT_EQ("Tunnel", form.foreignLabel("ActionProjIDEdit")->text().toStdString());
        QLineEdit* person = form.edit("ActionPersonIDEdit");
        // The person edit holds dots, which are no blank, so entering it opens no picker.
        person->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(person, form.focusWidget());
        EXPECT_EQ(0, picking.personPicks);
        // F3 opens the person picker for the focused edit.
        QTest::keyClick(person, Qt::Key_F3);
        EXPECT_EQ(1, picking.personPicks);
        EXPECT_EQ("CAL", person->text().toStdString());
        // The picker button beside the task edit fills in T9 and its name.
        form.picker("ActionTaskIDEdit")->click();
        EXPECT_EQ("T9", form.edit("ActionTaskIDEdit")->text().toStdString());
        EXPECT_EQ("Boring", form.foreignLabel("ActionTaskIDEdit")->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageActivities(node.get(), AddMode, true, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// The picker that opens on entering the empty project edit comes back only
// when the person enters the edit again: not when the manager returns to the
// front after the picker's Cancel, with the focus still in the edit.
TEST_F(ActionManagerTest, ActivitiesPickerOnEntryDoesNotReturnWithTheWindow)
{
    auto node = fromPicker("20261214", "", "");
    // A plain window that takes the activation, as the picker's window would.
    QWidget picker;
    picker.resize(200, 100);
    dialogs.expectDialogRun("Activities Manager (Actions)", [&](QDialog& dialog) {
        auto& form = dynamic_cast<TBoxActMgrForm&>(dialog);
        QLineEdit* project = form.edit("ActionProjIDEdit");
        QApplication::processEvents();
        // ASSERT, because the checks that follow depend on the focus being in the project edit.
        ASSERT_EQ(project, form.focusWidget());
        EXPECT_EQ(1, picking.projectTablePicks) << "the picker opens on entry";

        // The picker's window takes the activation and gives it back as it
        // closes on Cancel.
        picker.show();
        QApplication::processEvents();
        QApplication::setActiveWindow(&picker);
        QApplication::processEvents();
        // While the other window is active, the project edit is not the application's focus
        // widget.
        EXPECT_NE(project, QApplication::focusWidget());
        // Giving the activation back returns the focus to the edit, but that return does not count
        // as an entry.
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        ASSERT_EQ(project, QApplication::focusWidget()) << "the focus came back to the edit";
        EXPECT_EQ(1, picking.projectTablePicks) << "the manager's return to the front is no entry";

        // Leaving the edit and entering it again opens it again.
        QTest::keyClick(project, Qt::Key_Tab);
        QApplication::processEvents();
        QTest::mouseClick(project, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(2, picking.projectTablePicks);
        // Cancel closes the manager, which then reports cancelled.
        QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    });
    bool cancelled = false;
    forms->ManageActivities(node.get(), AddMode, true, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// An existing action: the key is read-only, the moves step through the
// actions of the same date in time order, and Pick takes the picked one.
TEST_F(ActionManagerTest, ActivitiesMovesThroughTheDate)
{
    // A second action on the same date starts at 0900, between the fixture's 0800 and 1000
    // actions.
    addAction("P2", "T9", "2026121409000000", "0900", "0930", "0030", "0030", "Survey");
    auto node = action("P1", "T1", "2026121408000000");
    onActivities([&](TBoxActMgrForm& form) {
        // An existing action's key and start are read-only. The person edit stays writable and
        // takes the focus.
        EXPECT_TRUE(form.edit("ActionProjIDEdit")->isReadOnly());
        EXPECT_TRUE(form.edit("ActionStartTimeEdit")->isReadOnly());
        EXPECT_FALSE(form.edit("ActionPersonIDEdit")->isReadOnly());
        EXPECT_EQ(form.edit("ActionPersonIDEdit"), form.focusWidget());
        EXPECT_TRUE(form.nextButton()->isVisible());
        EXPECT_TRUE(form.keyMove("DANextProjIDSB")->isVisible());
        // The pickers beside the key edits are hidden for an existing action.
        EXPECT_FALSE(form.picker("ActionProjIDEdit")->isVisible());
        // Next goes to the 0900 action under P2.
        form.moveNext();
        EXPECT_EQ("09:00", form.edit("ActionStartTimeEdit")->text().toStdString());
        EXPECT_EQ("P2", form.edit("ActionProjIDEdit")->text().toStdString());
        // F7 works like Next. Two presses reach 1000, the last action of the date, where Next is
        // disabled.
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ("10:00", form.edit("ActionStartTimeEdit")->text().toStdString());
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_FALSE(form.nextButton()->isEnabled());
        // No other action starts at 10:00: the project's move stays and marks its end.
        form.DANextProjIDSBClick();
        EXPECT_EQ("10:00", form.edit("ActionStartTimeEdit")->text().toStdString());
        // The project's move is disabled as well.
        EXPECT_FALSE(form.keyMove("DANextProjIDSB")->isEnabled());
        picking.actionToPick = "2026121408000000";
        // The task's Pick move opens the action picker, and the dialog goes to the picked action
        // at 08:00.
        form.keyMove("DAPickTaskIDSB")->click();
        EXPECT_EQ(1, picking.actionPicks);
        EXPECT_EQ("08:00", form.edit("ActionStartTimeEdit")->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageActivities(node.get(), EditMode, true, true, cancelled);
}

// The task picker's Add in the Activities manager reaches the Task manager
// through the program's launcher, and the task added there is the pick.
class ChainLauncher : public pickers::PickerLauncher {
public:
    using PickerLauncher::PickerLauncher;
    // Set by the test: the forms that open the real Activities manager, the connection used to add
    // a task, and a count of Task manager calls.
    ManagerForms* forms = nullptr;
    testing::DirectConnection* direct = nullptr;
    int taskManagers = 0;

    // Answers the task picker's Add. It checks Add mode under P1, inserts task T5 directly, and
    // hands T5 back in the record as the pick, not cancelled.
    void ManageTask(storage::TTaskNode* record, int mode, bool, bool& cancelled) override
    {
        ++taskManagers;
        EXPECT_EQ(AddMode, mode);
        EXPECT_EQ("P1", record->Rec.ProjID.str());
        direct->run("INSERT INTO Task (ProjID, TaskID, Description, IsBillable, SortValue) VALUES "
                    "('P1', 'T5', 'Survey', 'Y', 'T5')");
        record->Rec.TaskID = "T5";
        cancelled = false;
    }
    // Opens the real Activities manager, passing true as its third argument.
    void ManageActivities(storage::TActionNode* record, int mode, bool post, bool& cancelled) override
    {
        forms->ManageActivities(record, mode, true, post, cancelled);
    }
};

TEST_F(ActionManagerTest, ActivitiesPickTaskAddReachesTheTaskManager)
{
    pickers::PickStates states;
    ChainLauncher chain(operations, states, nullptr);
    chain.forms = forms.get();
    chain.direct = &direct;
    // Installing the chain as the program's launcher is what lets AppLauncher and the task picker
    // reach it.
    shell::setLauncher(&chain);
    auto node = fromPicker("20261214", "", "");
    onActivities([&](TBoxActMgrForm& form) {
        type(form, "ActionProjIDEdit", "P1");
        // For the task picker: clicks the first visible button whose object name ends in
        // AddButton, then returns the picker's result.
        dialogs.expectDialog("Select Task from List", [](QDialog& picker) {
            for (QPushButton* button : picker.findChildren<QPushButton*>())
                if (button->objectName().endsWith("AddButton") && button->isVisibleTo(&picker)) {
                    button->click();
                    break;
                }
            return picker.result();
        });
        // The task picker button leads through the picker's Add to the chain's ManageTask, so T5
        // and its description Survey come back.
        form.picker("ActionTaskIDEdit")->click();
        EXPECT_EQ("T5", form.edit("ActionTaskIDEdit")->text().toStdString());
        EXPECT_EQ("Survey", form.foreignLabel("ActionTaskIDEdit")->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    // Called through the program's launcher rather than the forms, so the chain itself opens the
    // manager.
    shell::AppLauncher().ManageActivities(node.get(), AddMode, true, cancelled);
    // The Task manager was reached exactly once.
    EXPECT_EQ(1, chain.taskManagers);
    // Puts back the fixture's launcher, which the other tests rely on.
    shell::setLauncher(&picking);
}

TEST_F(ActionManagerTest, ActivitiesScreenshot)
{
    auto node = action("P1", "T1", "2026121408000000");
    onActivities([&](TBoxActMgrForm& form) {
        EXPECT_EQ("P1", form.edit("ActionProjIDEdit")->text().toStdString());
        EXPECT_EQ("Bridge", form.foreignLabel("ActionProjIDEdit")->text().toStdString());
        EXPECT_EQ("T1", form.edit("ActionTaskIDEdit")->text().toStdString());
        EXPECT_EQ("Design", form.foreignLabel("ActionTaskIDEdit")->text().toStdString());
        EXPECT_EQ("Ann Archer", form.foreignLabel("ActionPersonIDEdit")->text().toStdString());
        EXPECT_EQ("08:00", form.edit("ActionStartTimeEdit")->text().toStdString());
        // A picture of the whole form, saved under the given name; its size must be the form's.
        const QPixmap picture = testing::screenshot(form, "activities_manager");
        EXPECT_EQ(form.size(), picture.size());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageActivities(node.get(), EditMode, true, true, cancelled);
    EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace zintu::managers
