/*
 * The To Do manager form: it edits a task read in TaskViaToDo order, with the task status as the
 * parent key shown in the title. Besides the frame's sort-value Prev, Pick and Next, addMoves
 * builds button sets for project, task and due date. Each move sets depth_ for the one call, so
 * parentDepth reports how many leading key fields that move keeps, then restores the sort depth.
 * The project and due date have pickers, and ValidateKey checks them against the project and
 * period tables. updateKeyControls locks the to-do key fields of an existing record and shows the
 * moves only then.
 */
#include "zintu/managers/todo_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QComboBox>

#include "common/core/event_guard.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/strings.h"
#include "zintu/managers/pick_first.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

using storage::TTaskNode;

constexpr const char* projEdit = "TaskProjIDEdit";
constexpr const char* taskEdit = "TaskTaskIDEdit";
constexpr const char* descriptionEdit = "TaskDescriptionEdit";
constexpr const char* dueDateEdit = "TaskDueDateEdit";
constexpr const char* taskTypeList = "TaskTaskTypeIDCboBx";
constexpr const char* actTypeList = "TaskDefaultActTypeIDCboBx";
constexpr const char* rateEdit = "TaskBillingRateEdit";
constexpr const char* billableCheck = "TaskIsBillableChkBx";
constexpr const char* workRelatedCheck = "TaskIsWorkRelatedChkBx";
constexpr const char* sortEdit = "TaskSortValueEdit";

// Rows of the panel: each move set sits right of its edit.
constexpr int projTop = 30;
// Row tops shared by the edits, the move sets and the pickers, so each set sits on the row of its
// edit. movesLeft 280 clears the widest of these edits, the sort edit, which ends at 136 + 140 =
// 276.
constexpr int taskTop = 56;
constexpr int dueDateTop = 108;
constexpr int sortTop = 212;
constexpr int movesLeft = 280;

// The frame's own sort-value buttons use the same spacing as addMoves: Prev at movesLeft, Pick at
// +24 and Next at +48, on the sort row.
const FormLayout toDoForm{
    "To Do Manager (Task)",
    "BoxToDoMgrForm",
    "Task",
    "Window_BxToDo",
    "Task",
    "Status:",
    QSize(560, 340),
    QRect(378, 308, 56, 25),
    QRect(438, 308, 56, 25),
    QRect(498, 308, 56, 25),
    projEdit,
    descriptionEdit,
    "DAPrevSortValueSB",
    "Previous Sort Value",
    "DANextSortValueSB",
    "Next Sort Value",
    QRect(movesLeft, sortTop, 22, 22),
    QRect(movesLeft + 48, sortTop, 22, 22),
    "DAPickSortValueSB",
    "Pick Sort Value",
    QRect(movesLeft + 24, sortTop, 22, 22),
};

// name, label, field, length, upper case, bounds in the panel, kind
const std::vector<ControlLayout> toDoControls{
    {projEdit, "Proj ID", shown::text("ProjID"), 8, true, QRect(136, projTop, 96, 22)},
    {taskEdit, "Task ID", shown::text("TaskID"), 8, true, QRect(136, taskTop, 96, 22)},
    {descriptionEdit, "Description", shown::text("Description"), 40, false, QRect(136, 82, 300, 22)},
    // The due date is a period ID here, picked from the periods: no date edit.
    {dueDateEdit, "Due Date", shown::text("DueDate"), 8, false, QRect(136, dueDateTop, 96, 22)},
    {taskTypeList, "Task Type", shown::lookup("TaskTypeID", LookupList::TaskType), 2, false,
     QRect(136, 134, 300, 22), ControlKind::Combo},
    {actTypeList, "Default Act Type ID", shown::lookup("DefaultActTypeID", LookupList::ActType), 12, false,
     QRect(136, 160, 340, 22), ControlKind::Combo},
    {rateEdit, "Billing Rate", shown::number("BillingRate", 8, 2), 12, true, QRect(136, 186, 96, 22)},
    {sortEdit, "Sort (Date)", shown::text("SortValue"), 16, true, QRect(136, sortTop, 140, 22), ControlKind::Edit,
     false, "Sort Value"},
    {billableCheck, "Is Billable", shown::yesNo("IsBillable"), 1, false, QRect(386, 186, 168, 22),
     ControlKind::Check},
    {workRelatedCheck, "Is Work Related", shown::yesNo("IsWorkRelated"), 1, false, QRect(386, 212, 168, 22),
     ControlKind::Check},
    {"DescMemo", "Description", nullptr, 0, false, QRect(136, 240, 330, 58), ControlKind::Memo},
};

// The due date's picker opens by its button or F3 only, not on entering the edit.
const std::vector<ForeignLayout> toDoForeign{
    {projEdit, "TaskProjIDPickerSB", "Pick Proj ID (from a table)", "TaskProjIDForeignLabel",
     QRect(movesLeft, projTop, 22, 22), QRect(movesLeft + 78, projTop, 200, 22)},
    {dueDateEdit, "TaskDueDatePickerSB", "Pick Due Date (from a table)", "TaskDueDateForeignLabel",
     QRect(movesLeft, dueDateTop, 22, 22), QRect(), false},
};

}  // namespace

// Description lines are stamped with the working task's ProjID and TaskID, as in the Task manager.
TBoxToDoMgrForm::TBoxToDoMgrForm(operations::Operations& operations, operations::Lookups& lookups)
    : ManagerRecords(operations, toDoForm, toDoControls, toDoForeign)
{
    useLookups(lookups);
    keepDescLines<schema::TableId::TaskDesc>(2, 240, [this](storage::TTaskDescNode& line) {
        line.Rec.ProjID = Working()->Rec.ProjID;
        line.Rec.TaskID = Working()->Rec.TaskID;
    });
    setMinimumSize(180, 100);
    // The order of pushes matters: moveAt finds a depth's set by index, 0 for project, 1 for task
    // and 2 for due date.
    moves_.push_back(addMoves("ProjID", "Proj ID", projTop, projDepth));
    moves_.push_back(addMoves("TaskID", "Task ID", taskTop, taskDepth));
    moves_.push_back(addMoves("DueDate", "Due Date", dueDateTop, dueDateDepth));
}

// Builds one Prev/Pick/Next set at columns 0, 1 and 2, that is x 280, 304 and 328 on the given
// row. The names follow "DA" + verb + field + "SB", for example DAPrevProjIDSB. Tooltips spell out
// "Prev" as "Previous" and keep "Pick" and "Next" as they are, for example "Pick Task ID".
TBoxToDoMgrForm::MoveSet TBoxToDoMgrForm::addMoves(const char* field, const char* hintField, int top,
                                                   std::uint8_t depth)
{
    const auto button = [this, field, hintField, top](const char* verb, int column, Qt::ArrowType arrow) {
        auto* made = new QToolButton(panel());
        made->setObjectName(QString("DA%1%2SB").arg(verb, field));
        made->setToolTip(QString("%1 %2").arg(verb == std::string_view("Prev") ? "Previous" : verb, hintField));
        made->setArrowType(arrow);
        made->setGeometry(movesLeft + 24 * column, top, 22, 22);
        made->setFocusPolicy(Qt::NoFocus);
        return made;
    };
    MoveSet set{button("Prev", 0, Qt::LeftArrow), button("Pick", 1, Qt::NoArrow), button("Next", 2, Qt::RightArrow)};
    set.pick->setText("?");
    // Prev and Next both run moveAt at this set's depth, guarded by common::guarded; Pick goes to
    // the same movePick for every set.
    connect(set.prev, &QToolButton::clicked, this, [this, depth] { common::guarded([this, depth] { moveAt(depth, -1); }); });
    connect(set.next, &QToolButton::clicked, this, [this, depth] { common::guarded([this, depth] { moveAt(depth, 1); }); });
    connect(set.pick, &QToolButton::clicked, this, common::guardedSlot(this, &TBoxToDoMgrForm::movePick));
    return set;
}

// depth_ is set only for the duration of the frame's movePrev or moveNext, so parentDepth returns
// this set's depth during the move, then returns 3 again for every other caller. For a non-sort
// move that reached an end, the frame will have disabled its own sort-value button. That button is
// re-enabled and the end is marked on this set's button instead. For example, Next by project at
// the last project disables moves_[0].next and leaves the frame's Next enabled.
void TBoxToDoMgrForm::moveAt(std::uint8_t depth, int n)
{
    depth_ = depth;
    n < 0 ? movePrev() : moveNext();
    depth_ = sortDepth;
    if (depth == sortDepth) return;
    // The frame marks the end on its own buttons, which are the sort value's.
    QToolButton* frameButton = n < 0 ? prevButton() : nextButton();
    if (frameButton->isEnabled()) return;
    frameButton->setEnabled(true);
    for (const MoveSet& set : moves_) {
        const bool mine = (depth == projDepth && &set == &moves_[0]) || (depth == taskDepth && &set == &moves_[1]) ||
                          (depth == dueDateDepth && &set == &moves_[2]);
        if (mine) (n < 0 ? set.prev : set.next)->setEnabled(false);
    }
}

void TBoxToDoMgrForm::manageToDo(TTaskNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

// Under the status parent key, both ProjID and TaskID are the record's own key, so a new record
// starts with both blank.
void TBoxToDoMgrForm::clearOwnKey(TTaskNode* node)
{
    node->Rec.ProjID = "";
    node->Rec.TaskID = "";
}

// Copies TaskStatID alone, the parent key shown in the title.
void TBoxToDoMgrForm::copyParentKey(TTaskNode* to, const TTaskNode* from) { to->Rec.TaskStatID = from->Rec.TaskStatID; }

// The Period view is opened here because ValidateKey checks due dates against periods.
// releaseViews closes the same views in reverse order.
void TBoxToDoMgrForm::useViews()
{
    operations_.use(schema::ViewId::TaskViaToDo);
    operations_.use(schema::ViewId::Task);
    operations_.use(schema::ViewId::Period);
    operations_.useParents(schema::TableId::Task);
}

void TBoxToDoMgrForm::releaseViews()
{
    operations_.releaseParents(schema::TableId::Task);
    operations_.release(schema::ViewId::Period);
    operations_.release(schema::ViewId::Task);
    operations_.release(schema::ViewId::TaskViaToDo);
}

void TBoxToDoMgrForm::ShowRecord()
{
    setInShow(true);
    operations::JoinTaskParents(operations_, Display(), "", 0);
    titleData()->setText(platform::toQt(pelk::Short(Display()->Rec.TaskStatID.view()) + ": " +
                                      pelk::Short(Display()->TaskStatRec.Description.view())));
    showFields();
    setInShow(false);
    ShowForeign(nullptr);
}

// A call with no edit joins with an empty name, while a call for an edit joins ProjID; either way
// the project label is refreshed from ProjRec.
void TBoxToDoMgrForm::ShowForeign(const char* edit)
{
    // The project is no parent key here: join it whatever the depth.
    operations::JoinTaskParents(operations_, Working(), edit == nullptr ? "" : "ProjID", 0);
    foreignLabel(projEdit)->setText(platform::toQt(pelk::Short(Working()->ProjRec.Description.view())));
}

// In an editable form, the project must exist in every mode, but a blank ProjID or TaskID is
// refused only for a new record (Mode below EditMode). The checks run in order: blank project,
// unknown project, blank task, then due date.
bool TBoxToDoMgrForm::ValidateKey()
{
    if (!Editable()) return true;
    const storage::TTaskRec& rec = Working()->Rec;
    if (Mode() < EditMode && pelk::AllDotsOrSpaces(rec.ProjID.view())) return refuse(projEdit);
    auto project = storage::Ring<storage::TProjNode>::theBase();
    project->Rec.ProjID = rec.ProjID;
    if (!operations::HasProj(operations_, project.get())) return refuse(projEdit);
    if (Mode() < EditMode && pelk::AllDotsOrSpaces(rec.TaskID.view())) return refuse(taskEdit);
    // A blank due date is allowed; any other value must be an existing PeriodID.
    if (!pelk::AllDotsOrSpaces(rec.DueDate.view())) {
        auto period = storage::Ring<storage::TPeriodNode>::theBase();
        period->Rec.PeriodID = rec.DueDate;
        if (!operations::HasPeriod(operations_, period.get())) return refuse(dueDateEdit);
    }
    return true;
}

void TBoxToDoMgrForm::openPicker(const char* edit)
{
    // The controls are read first, so edits made elsewhere survive the ShowRecord at the end. Any
    // edit other than the project opens the period picker, which fills the due date. Both pickers
    // allow adding, and a cancel returns with Working unchanged.
    ReadControls();
    if (std::string_view(edit) == projEdit) {
        auto context = storage::Ring<storage::TProjNode>::theBase();
        auto picked = storage::Ring<storage::TProjNode>::theBase();
        context->Rec.ProjID = Working()->Rec.ProjID;
        if (!pickFirst(*context, true, &shell::Launcher::PickProj, *picked)) return;
        Working()->Rec.ProjID = picked->Rec.ProjID;
    } else {
        auto context = storage::Ring<storage::TPeriodNode>::theBase();
        auto picked = storage::Ring<storage::TPeriodNode>::theBase();
        context->Rec.PeriodID = Working()->Rec.DueDate;
        if (!pickFirst(*context, true, &shell::Launcher::PickPeriod, *picked)) return;
        Working()->Rec.DueDate = picked->Rec.PeriodID;
    }
    ShowRecord();
}

bool TBoxToDoMgrForm::pickWorking()
{
    auto picked = storage::Ring<TTaskNode>::theBase();
    // Picks through the to-do order's task picker with adding not allowed, then refetches the
    // chosen task.
    if (!pickFirst(*Working(), false, &shell::Launcher::PickTaskViaToDo, *picked)) return false;
    Working()->Rec.ProjID = picked->Rec.ProjID;
    Working()->Rec.TaskID = picked->Rec.TaskID;
    operations::FetchTask(operations_, Working());
    return true;
}

// An existing record locks the task, due date and sort edits and the task type list, and hides the
// due date picker. Its move sets are shown, and every move button is re-enabled, which clears an
// end that moveAt marked on an earlier record.
void TBoxToDoMgrForm::updateKeyControls(bool exists)
{
    // The task, due date, sort value and type are keys of the to-do order.
    setEditWritable(edit(taskEdit), !exists);
    setEditWritable(edit(dueDateEdit), !exists);
    setEditWritable(edit(sortEdit), !exists);
    combo(taskTypeList)->setEnabled(!exists);
    picker(dueDateEdit)->setVisible(!exists);
    for (const MoveSet& set : moves_) {
        for (QToolButton* button : {set.prev, set.pick, set.next}) {
            button->setVisible(exists);
            button->setEnabled(true);
        }
    }
}

}  // namespace zintu::managers
