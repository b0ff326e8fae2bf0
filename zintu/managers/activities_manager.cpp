/*
 * Builds the Activities manager on the ManagerRecords frame, reading actions through their
 * date-and-time order. The layout tables describe the panel, the edits and the pickers. The
 * constructor adds a Prev, a Pick and a Next button for the project, the task and the action ID.
 * moveKey sets moveDepth_, which parentDepth() reports to the frame while it steps, and then
 * resets it to 1. ValidateKey checks the key fields against Proj, Task and Person, and checks that
 * the times are whole. updateKeyControls shows these buttons and locks the key edits only for a
 * stored action.
 */
#include "zintu/managers/activities_manager.h"

#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "common/core/event_guard.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/strings.h"
#include "zintu/managers/action_fields.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

// Object names shared by the layout tables and by the lookups edit(), picker() and foreignLabel().
constexpr const char* projEdit = "ActionProjIDEdit";
constexpr const char* taskEdit = "ActionTaskIDEdit";
constexpr const char* actionEdit = "ActionActionIDEdit";
constexpr const char* personEdit = "ActionPersonIDEdit";
constexpr const char* startEdit = "ActionStartTimeEdit";
constexpr const char* stopEdit = "ActionStopTimeEdit";
constexpr const char* descriptionEdit = "ActionDescriptionEdit";
constexpr const char* totalEdit = "ActionTotalHoursEdit";
constexpr const char* billedEdit = "ActionHoursBilledEdit";
constexpr const char* invoiceEdit = "ActionInvoiceEdit";
constexpr const char* actTypeList = "ActionActTypeIDCboBx";

// The Prev, Pick and Next names here belong to the start time's buttons, which the frame moves at
// the default depth of 1.
const FormLayout activitiesForm{
    "Activities Manager (Actions)",
    "BoxActMgrForm",
    "Action",
    "Window_BxAct",
    "Action",
    "Date:",
    QSize(589, 340),
    QRect(502, 32, 80, 25),
    QRect(502, 64, 80, 25),
    QRect(502, 96, 80, 25),
    projEdit,
    personEdit,
    "DAPrevStartTimeSB",
    "Previous Start Time",
    "DANextStartTimeSB",
    "Next Start Time",
    QRect(140, 144, 22, 22),
    QRect(184, 144, 22, 22),
    "DAPickStartTimeSB",
    "Pick Start Time",
    QRect(162, 144, 22, 22),
};

// name, label, field, length, upper case, bounds in the panel
const std::vector<ControlLayout> activitiesControls{
    {projEdit, "Proj ID", shown::text("ProjID"), 8, true, QRect(80, 32, 76, 22)},
    {taskEdit, "Task ID", shown::text("TaskID"), 8, true, QRect(80, 60, 76, 22)},
    {actionEdit, "Action ID", shown::text("ActionID"), 16, true, QRect(80, 88, 136, 22)},
    {personEdit, "Person ID", shown::text("PersonID"), 8, true, QRect(80, 116, 76, 22)},
    {startEdit, "Start Time", shown::hours("StartTime"), 5, false, QRect(80, 144, 56, 22)},
    {stopEdit, "Stop Time", shown::hours("StopTime"), 5, false, QRect(290, 144, 56, 22)},
    {totalEdit, "Total", shown::hours("TotalHours"), 5, false, QRect(80, 172, 56, 22), ControlKind::Edit, false,
     "Total Hours"},
    {billedEdit, "Billable", shown::hours("HoursBilled"), 5, false, QRect(290, 172, 56, 22), ControlKind::Edit, false,
     "Hours Billed"},
    {invoiceEdit, "Invoice", shown::text("Invoice"), 4, true, QRect(80, 200, 56, 22)},
    {actTypeList, "Action Type", shown::lookup("ActTypeID", LookupList::ActType), 12, false,
     QRect(290, 200, 200, 22), ControlKind::Combo, false, "Act Type ID"},
    // The memo bears the description's label.
    {descriptionEdit, "", shown::text("Description"), 40, false, QRect(80, 228, 410, 22), ControlKind::Edit, false,
     "Description"},
    {"DescMemo", "Description", nullptr, 0, false, QRect(80, 256, 410, 76), ControlKind::Memo},
};

// Only the project, the task and the person get a picker button and a label showing the foreign
// record's description or name.
const std::vector<ForeignLayout> activitiesForeign{
    {projEdit, "ActionProjIDPickerSB", "Pick Proj ID (from a table)", "ActionProjIDForeignLabel",
     QRect(160, 32, 22, 22), QRect(232, 32, 258, 22)},
    {taskEdit, "ActionTaskIDPickerSB", "Pick Task ID (from a table)", "ActionTaskIDForeignLabel",
     QRect(160, 60, 22, 22), QRect(232, 60, 258, 22)},
    {personEdit, "ActionPersonIDPickerSB", "Pick Person ID (from a table)", "ActionPersonIDForeignLabel",
     QRect(160, 116, 22, 22), QRect(232, 116, 258, 22)},
};

// The moves the frame does not place: one row per key, at the depth of the
// date-and-time order that keeps the fields before it.
struct KeyMoves {
    // Used to build the button names "DA<verb><key>SB", which keyMove and moveKey look up.
    const char* key;  // "ProjID"
    const char* label;
    // Handed to the frame as parentDepth() while this key's buttons are moving.
    std::uint8_t depth;
    int left;
    int top;
};
// Each row holds three 22-pixel buttons side by side, starting at left.
const KeyMoves keyMoveRows[] = {
    {"ProjID", "Proj ID", 2, 160, 32},
    {"TaskID", "Task ID", 3, 160, 60},
    {"ActionID", "Action ID", 4, 220, 88},
};

}  // namespace

TBoxActMgrForm::TBoxActMgrForm(operations::Operations& operations, const operations::Lookups& lookups)
    : ManagerRecords(operations, activitiesForm, activitiesControls, activitiesForeign)
{
    useLookups(lookups);
    // The description memo is kept as ActDesc lines. Each line's key is filled from the working
    // action by actionLinesKey.
    keepDescLines<schema::TableId::ActDesc>(
        4, 240, [this](storage::TActDescNode& line) { actionLinesKey(line, *Working()); });
    titleData()->setObjectName("DADateWorkedTitleData");
    // All four time edits take the same input mask.
    for (const char* time : {startEdit, stopEdit, totalEdit, billedEdit}) edit(time)->setInputMask(actionTimeMask);

    // The buttons are parented to the panel that holds the project edit, so the coordinates in
    // keyMoveRows are panel coordinates.
    QWidget* panel = edit(projEdit)->parentWidget();
    for (const KeyMoves& row : keyMoveRows) {
        // A new array is made on each pass. This is why depth and n are copied into locals below
        // before the lambda captures them.
        const struct {
            const char* verb;
            const char* hint;
            int n;  // -1 back, 1 on, 0 the picker
            Qt::ArrowType arrow;
        } buttons[] = {{"Prev", "Previous ", -1, Qt::LeftArrow}, {"Pick", "Pick ", 0, Qt::NoArrow},
                       {"Next", "Next ", 1, Qt::RightArrow}};
        int left = row.left;
        for (const auto& kind : buttons) {
            auto* button = new QToolButton(panel);
            // For example, "DAPrevProjIDSB", "DAPickProjIDSB" and "DANextProjIDSB".
            button->setObjectName(QString("DA%1%2SB").arg(kind.verb, row.key));
            button->setToolTip(QString(kind.hint) + row.label);
            button->setArrowType(kind.arrow);
            if (kind.n == 0) button->setText("?");
            button->setGeometry(left, row.top, 22, 22);
            button->setFocusPolicy(Qt::NoFocus);
            // The buttons stay hidden until updateKeyControls shows them for a stored action.
            button->hide();
            // For ProjID this places Prev at 160, Pick at 182 and Next at 204.
            left += 22;
            const std::uint8_t depth = row.depth;
            const int n = kind.n;
            connect(button, &QToolButton::clicked, this, [this, depth, n] {
                common::guarded([this, depth, n] {
                    if (n == 0)
                        movePick();
                    else
                        moveKey(depth, n);
                });
            });
            keyMoves_.push_back(button);
        }
    }
}

// A linear search by object name that returns nullptr when no button has that name.
QToolButton* TBoxActMgrForm::keyMove(const char* name) const
{
    for (QToolButton* button : keyMoves_)
        if (button->objectName() == name) return button;
    return nullptr;
}

void TBoxActMgrForm::ManageActivities(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post,
                                      bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

// PersonID and DateWorked are not cleared, so a new action keeps the person and the date.
void TBoxActMgrForm::clearOwnKey(storage::TActionNode* node)
{
    node->Rec.ProjID = "";
    node->Rec.TaskID = "";
    node->Rec.ActionID = "";
    node->Rec.StartTime = "";
}

// The date is the caller's: the only value a new action keeps of the record passed.
void TBoxActMgrForm::copyParentKey(storage::TActionNode* to, const storage::TActionNode* from)
{
    to->Rec.DateWorked = from->Rec.DateWorked;
}

void TBoxActMgrForm::ShowRecord()
{
    // The title is built from Display, but ShowForeign runs after the show flag is cleared and
    // joins Working instead.
    setInShow(true);
    // This join fills PeriodRec, whose Desc is used in the title next to DateWorked.
    operations::JoinActionViaDateTimeParents(operations_, Display(), "", 0);
    titleData()->setText(
        platform::toQt(std::string(Display()->Rec.DateWorked.view()) + ": " +
                     pelk::Short(Display()->PeriodRec.Desc.view())));
    showFields();
    setInShow(false);
    ShowForeign(nullptr);
}

void TBoxActMgrForm::ShowForeign(const char* editName)
{
    // A null edit name refreshes all three labels with an empty filter.
    const std::string_view name = editName == nullptr ? "" : editName;
    const char* filter = name == projEdit ? "ProjID" : name == taskEdit ? "TaskID" : name == personEdit ? "PersonID" : "";
    // Joins Working rather than Display, so the labels follow the IDs as typed.
    operations::JoinActionViaDateTimeParents(operations_, Working(), filter, 1);
    foreignLabel(projEdit)->setText(platform::toQt(pelk::Short(Working()->ProjRec.Description.view())));
    foreignLabel(taskEdit)->setText(platform::toQt(pelk::Short(Working()->TaskRec.Description.view())));
    foreignLabel(personEdit)->setText(platform::toQt(pelk::Short(Working()->PersonRec.Name.view())));
}

bool TBoxActMgrForm::ValidateKey()
{
    if (!Editable()) return true;
    const storage::TActionRec& rec = Working()->Rec;
    // Modes below EditMode are new records. The blank checks apply only to them, while the
    // existence checks run in every editable mode.
    const bool newKey = Mode() < EditMode;
    if (newKey && pelk::AllDotsOrSpaces(rec.ProjID.view())) return refuse(projEdit);
    {
        operations::ViewUse use(operations_, schema::ViewId::Proj);
        auto project = storage::Ring<storage::TProjNode>::theBase();
        project->Rec.ProjID = rec.ProjID;
        // An ID that is not in Proj is refused even when the key is not new.
        if (!operations::HasProj(operations_, project.get())) return refuse(projEdit);
    }
    if (newKey && pelk::AllSpaces(rec.TaskID.view())) return refuse(taskEdit);
    {
        operations::ViewUse use(operations_, schema::ViewId::Task);
        auto task = storage::Ring<storage::TTaskNode>::theBase();
        task->Rec.ProjID = rec.ProjID;
        task->Rec.TaskID = rec.TaskID;
        // The task is looked up under both ProjID and TaskID, so a task ID that belongs to another
        // project fails.
        if (!operations::HasTask(operations_, task.get())) return refuse(taskEdit);
    }
    if (newKey && pelk::AllSpaces(rec.ActionID.view())) return refuse(actionEdit);
    // The default person of a new action is all dots: no person yet.
    if (newKey && pelk::AllDotsOrSpaces(rec.PersonID.view())) return refuse(personEdit);
    // This ViewUse stays held until the method returns, which covers the person check and the time
    // checks.
    operations::ViewUse use(operations_, schema::ViewId::Person);
    auto person = storage::Ring<storage::TPersonNode>::theBase();
    person->Rec.PersonID = rec.PersonID;
    if (!operations::HasPerson(operations_, person.get())) return refuse(personEdit);
    // The start of a stored action is its key, shown and not typed.
    if (newKey && !WholeTime(hhmm(startEdit), TimeValue::OfDay)) return refuse(startEdit);
    // Stop is checked as a time of day, and total and billed are checked as hours, in every
    // editable mode.
    for (const auto& [name, kind] : {std::pair{stopEdit, TimeValue::OfDay}, std::pair{totalEdit, TimeValue::Hours},
                                      std::pair{billedEdit, TimeValue::Hours}})
        if (!WholeTime(hhmm(name), kind)) return refuse(name);
    return true;
}

void TBoxActMgrForm::openPicker(const char* editName)
{
    // Reads the edits first, so the picker's context uses typed values and ShowRecord does not
    // drop unsaved input.
    ReadControls();
    storage::TActionRec& rec = Working()->Rec;
    bool added = false;
    bool nothingPicked = true;
    const std::string_view name = editName;
    if (name == projEdit) {
        auto context = storage::Ring<storage::TProjNode>::theBase();
        auto picked = storage::Ring<storage::TProjNode>::theBase();
        context->Rec.ProjID = rec.ProjID;
        shell::AppLauncher().PickProj(context.get(), true, picked.get(), added, nothingPicked);
        // Returns without redisplaying when nothing was picked or the result ring is empty, that
        // is when Next() is the anchor itself.
        if (nothingPicked || picked->Next() == picked.get()) return;
        rec.ProjID = picked->Next()->Rec.ProjID;
    } else if (name == taskEdit) {
        auto context = storage::Ring<storage::TTaskNode>::theBase();
        auto picked = storage::Ring<storage::TTaskNode>::theBase();
        context->Rec.ProjID = rec.ProjID;
        context->Rec.TaskID = rec.TaskID;
        shell::AppLauncher().PickTask(context.get(), true, picked.get(), added, nothingPicked);
        if (nothingPicked || picked->Next() == picked.get()) return;
        // Picking a task also takes its project, so the two stay consistent.
        rec.ProjID = picked->Next()->Rec.ProjID;
        rec.TaskID = picked->Next()->Rec.TaskID;
    } else {
        auto context = storage::Ring<storage::TPersonNode>::theBase();
        auto picked = storage::Ring<storage::TPersonNode>::theBase();
        context->Rec.PersonID = rec.PersonID;
        shell::AppLauncher().PickPerson(context.get(), true, picked.get(), added, nothingPicked);
        if (nothingPicked || picked->Next() == picked.get()) return;
        rec.PersonID = picked->Next()->Rec.PersonID;
    }
    ShowRecord();
}

bool TBoxActMgrForm::pickWorking()
{
    // The context is a copy of the working action. Adding from this picker is not allowed.
    auto context = storage::Ring<storage::TActionNode>::theBase();
    auto picked = storage::Ring<storage::TActionNode>::theBase();
    storage::Ring<storage::TActionNode>::copy(*context, *Working());
    bool added = false;
    bool nothingPicked = true;
    shell::AppLauncher().PickActionViaDateTime(context.get(), false, picked.get(), added, nothingPicked);
    if (nothingPicked || picked->Next() == picked.get()) return false;
    storage::Ring<storage::TActionNode>::copy(*Working(), *picked->Next());
    return true;
}

std::uint8_t TBoxActMgrForm::stepWorking(int n)
{
    // Keeps the status so moveKey can tell whether the step reached an end.
    lastStatus_ = ManagerRecords::stepWorking(n);
    return lastStatus_;
}

void TBoxActMgrForm::moveKey(std::uint8_t depth, int n)
{
    // The buttons are re-enabled before each move, so an end reached earlier does not stay marked.
    for (QToolButton* button : keyMoves_) button->setEnabled(true);
    moveDepth_ = depth;
    // Reset so that a stale status is not read if the frame does not step.
    lastStatus_ = operations::movedAsAsked;
    if (n < 0)
        movePrev();
    else
        moveNext();
    moveDepth_ = 1;
    // The frame marks the end on the start time's button; it belongs to this key's.
    const bool atEnd = n < 0 ? lastStatus_ == operations::startReached : lastStatus_ == operations::endReached;
    if (!atEnd) return;
    (n < 0 ? prevButton() : nextButton())->setEnabled(true);
    for (const KeyMoves& row : keyMoveRows)
        if (row.depth == depth)
            keyMove((QString(n < 0 ? "DAPrev" : "DANext") + row.key + "SB").toUtf8().constData())->setEnabled(false);
}

void TBoxActMgrForm::updateKeyControls(bool exists)
{
    // The project and person edits are not in this list, so they stay as the frame leaves them.
    for (const char* key : {taskEdit, actionEdit, startEdit}) setEditWritable(edit(key), !exists);
    picker(taskEdit)->setVisible(!exists);
    // All nine buttons are visible only while a stored action is shown.
    for (QToolButton* button : keyMoves_) {
        button->setVisible(exists);
        button->setEnabled(true);
    }
}

}  // namespace zintu::managers
