/*
 * The Task manager form: it binds a task's fields to the controls laid out here, keeps the task's
 * description lines, and shows two child grids below the record, the task's actions and its linked
 * documents. Each grid takes its key from the displayed task's ProjID and TaskID. ShowRecord joins
 * the task's parents and puts the project in the title before showing fields, and ReadControls
 * reads the fields back. The grids' Add buttons run addAction and addDocuments, which write
 * records directly and then extend or reload their grid; managing and picking rows goes through
 * the launcher.
 */
#include "zintu/managers/task_manager.h"

#include <QLabel>

#include "platform/qt_text/qt_text.h"
#include "zintu/managers/pick_first.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

using storage::TActionNode;
using storage::TTaskDocNode;
using storage::TTaskNode;

// Object names of the controls, shared by the form layout, the control list and ValidateKey, which
// passes the offending edit to refuse.
constexpr const char* taskEdit = "TaskTaskIDEdit";
constexpr const char* descriptionEdit = "TaskDescriptionEdit";
constexpr const char* dueDateEdit = "TaskDueDateEdit";
constexpr const char* taskTypeList = "TaskTaskTypeIDCboBx";
constexpr const char* taskStatList = "TaskTaskStatIDCboBx";
constexpr const char* actTypeList = "TaskDefaultActTypeIDCboBx";
constexpr const char* rateEdit = "TaskBillingRateEdit";
constexpr const char* billableCheck = "TaskIsBillableChkBx";
constexpr const char* workRelatedCheck = "TaskIsWorkRelatedChkBx";
constexpr const char* sortEdit = "TaskSortValueEdit";

// The Task ID move buttons sit just right of the Task ID edit, which ends at x 216 (136 + 80):
// Prev at 220, Pick at 244 and Next at 268, each 22 wide with 2 pixels between.
const FormLayout taskForm{
    "Task Manager",
    "BoxTaskMgrForm",
    "Task",
    "Window_BxTask",
    "Task",
    "Proj ID:",
    QSize(660, 252),
    QRect(478, 218, 56, 25),
    QRect(538, 218, 56, 25),
    QRect(598, 218, 56, 25),
    taskEdit,
    nullptr,
    "DAPrevTaskIDSB",
    "Previous Task ID",
    "DANextTaskIDSB",
    "Next Task ID",
    QRect(220, 30, 22, 22),
    QRect(268, 30, 22, 22),
    "DAPickTaskIDSB",
    "Pick Task ID",
    QRect(244, 30, 22, 22),
    QSize(660, 560),
    descriptionEdit,
};

// name, label, field, length, upper case, bounds in the panel, kind
const std::vector<ControlLayout> taskControls{
    {taskEdit, "Task ID", shown::text("TaskID"), 8, true, QRect(136, 30, 80, 22)},
    {descriptionEdit, "Description", shown::text("Description"), 40, false, QRect(136, 56, 300, 22)},
    {dueDateEdit, "Due Date", shown::date("DueDate"), 10, false, QRect(136, 82, 96, 22), ControlKind::DateEdit},
    {taskTypeList, "Task Type", shown::lookup("TaskTypeID", LookupList::TaskType), 2, false,
     QRect(136, 108, 300, 22), ControlKind::Combo},
    {taskStatList, "Status", shown::lookup("TaskStatID", LookupList::TaskStat), 2, false, QRect(136, 134, 300, 22),
     ControlKind::Combo},
    {actTypeList, "Default Act Type ID", shown::lookup("DefaultActTypeID", LookupList::ActType), 12, false,
     QRect(136, 160, 340, 22), ControlKind::Combo},
    {rateEdit, "Billing Rate", shown::number("BillingRate", 8, 2), 12, true, QRect(566, 56, 88, 22)},
    // Read back by the manager: an unset sort value is stored as "0000".
    {sortEdit, "Sort (Date)", shown::text("SortValue"), 16, true, QRect(566, 82, 88, 22), ControlKind::Edit, false,
     "Sort Value"},
    {billableCheck, "Is Billable", shown::yesNo("IsBillable"), 1, false, QRect(486, 108, 168, 22),
     ControlKind::Check},
    {workRelatedCheck, "Is Work Related", shown::yesNo("IsWorkRelated"), 1, false, QRect(486, 134, 168, 22),
     ControlKind::Check},
    {"DescMemo", "Description", nullptr, 0, false, QRect(136, 188, 330, 58), ControlKind::Memo},
};

const ChildGridLayout actionGridLayout{"ActionDG", "Action", "Actions"};
const ChildGridLayout taskDocGridLayout{"TaskDocDG", "Task Document Reference", "Documentation"};

// The depth of both grids: the task's project and task ID fix their rows.
constexpr std::uint8_t taskDepth = 2;

std::string timeText(std::string_view hhmm) { return operations::FormatWithMask(pelk::Short(hhmm), "!00:00;0;_"); }

// Reorders an eight-character YYYYMMDD value into MM/DD/YYYY by taking substr(4,2), then
// substr(6,2), then substr(0,4), with slashes between.
std::string dateText(std::string_view yyyymmdd)
{
    const std::string date = pelk::Short(yyyymmdd);
    // Any other length, including an empty value, is returned unformatted rather than sliced past
    // its end.
    if (date.size() != 8) return date;
    return date.substr(4, 2) + "/" + date.substr(6, 2) + "/" + date.substr(0, 4);
}

// Each column pairs a header and width with a function from an action to its cell text; the
// Billable column adds a look function. The lookups are captured by reference, so the Action Type
// text reads the list as it is when a cell is asked for, not when the columns are built.
std::vector<TBoxTaskMgrForm::ActionGrid::Column> actionColumns(const operations::Lookups& lookups)
{
    // Action Type cell: the ID, then the description of the first type whose ID matches, found by
    // a linear scan. With no lookup list or no match, the cell is the ID followed by one blank.
    const auto actType = [&lookups](const TActionNode& n) {
        std::string text = pelk::Short(n.Rec.ActTypeID.view());
        if (lookups.ActTypeLookup)
            for (const storage::TActTypeNode& type : storage::membersOf(lookups.ActTypeLookup.get()))
                if (pelk::StrMatch(type.Rec.ActTypeID.view(), n.Rec.ActTypeID.view()))
                    return text + " " + pelk::Short(type.Rec.Description.view());
        return text + " ";
    };
    return {
        {{"Date", 11}, [](const TActionNode& n) { return dateText(n.Rec.DateWorked.view()); }},
        {{"Start", 7}, [](const TActionNode& n) { return timeText(n.Rec.StartTime.view()); }},
        {{"Action ID", 18}, [](const TActionNode& n) { return pelk::Short(n.Rec.ActionID.view()); }},
        {{"Person ID", 10}, [](const TActionNode& n) { return pelk::Short(n.Rec.PersonID.view()); }},
        {{"Stop", 7}, [](const TActionNode& n) { return timeText(n.Rec.StopTime.view()); }},
        {{"Description", 41}, [](const TActionNode& n) { return pelk::Short(n.Rec.Description.view()); }},
        {{"Total", 7}, [](const TActionNode& n) { return timeText(n.Rec.TotalHours.view()); }},
        // Billed hours that differ from the total stand out.
        {{"Billable", 7}, [](const TActionNode& n) { return timeText(n.Rec.HoursBilled.view()); },
         [](const TActionNode& n) {
             // Matching billed and total hours keep the default look; any difference, for example
             // 0100 billed against 0130 total, turns the cell yellow.
             return pelk::StrMatch(n.Rec.HoursBilled.view(), n.Rec.TotalHours.view()) ? shell::CellLook{}
                                                                                     : shell::CellLook{QColor(Qt::yellow)};
         }},
        // No digits: the title and two blanks, at least 20 pixels.
        {{"Invoice", 0}, [](const TActionNode& n) { return pelk::Short(n.Rec.Invoice.view()); }},
        {{"Action Type", 14}, actType},
    };
}

// The link record holds only the DocID; Description and FileSpec come from the DwgDocRec carried
// beside it on the same node.
std::vector<TBoxTaskMgrForm::TaskDocGrid::Column> taskDocColumns()
{
    return {
        {{"Doc ID", 18}, [](const TTaskDocNode& n) { return pelk::Short(n.Rec.DocID.view()); }},
        {{"Description", 41}, [](const TTaskDocNode& n) { return pelk::Short(n.DwgDocRec.Description.view()); }},
        {{"File Spec", 41}, [](const TTaskDocNode& n) { return pelk::Short(n.DwgDocRec.FileSpec.view()); }},
    };
}

}  // namespace

// The form passes no foreign pickers ({}). The lookups are handed to the base and also kept in
// lookups_, where addAction and the Action Type column read them.
TBoxTaskMgrForm::TBoxTaskMgrForm(operations::Operations& operations, operations::Lookups& lookups)
    : ManagerRecords(operations, taskForm, taskControls, {}), lookups_(lookups)
{
    useLookups(lookups);
    // Every description line is stamped with the working task's ProjID and TaskID, so the lines
    // follow the task being edited, even after its key is changed on screen.
    keepDescLines<schema::TableId::TaskDesc>(2, 240, [this](storage::TTaskDescNode& line) {
        line.Rec.ProjID = Working()->Rec.ProjID;
        line.Rec.TaskID = Working()->Rec.TaskID;
    });
    // The action grid's routes: its key comes from the displayed task, manage and pick go through
    // the launcher, Add runs addAction, and prepareCopy adjusts a copied row.
    ActionGrid::Roads actionRoads;
    actionRoads.keyFromDisplay = [this](TActionNode& key) {
        key.Rec.ProjID = Display()->Rec.ProjID;
        key.Rec.TaskID = Display()->Rec.TaskID;
    };
    actionRoads.manage = [](TActionNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageAction(record, mode, post, cancelled);
    };
    actionRoads.add = [this] { addAction(); };
    // A copied action gets a newly made stamp as its ActionID and an empty Invoice, so it carries
    // neither the original's key nor its invoice.
    actionRoads.prepareCopy = [this](TActionNode& copy) {
        std::string stamp;
        operations::NewActionStamp(operations_, &copy, stamp);
        copy.Rec.ActionID = stamp;
        copy.Rec.Invoice = "";
    };
    actionRoads.pick = [](TActionNode* context, bool allowAdd, TActionNode* result, bool& added, bool& nothingPicked) {
        shell::AppLauncher().PickActionViaSort(context, allowAdd, result, added, nothingPicked);
    };
    actionGrid_ = new ActionGrid(*this, actionGridLayout, taskForm.formKey, operations, taskDepth,
                                 actionColumns(lookups_), std::move(actionRoads));
    addChildGrid(actionGrid_);

    TaskDocGrid::Roads docRoads;
    docRoads.keyFromDisplay = [this](TTaskDocNode& key) {
        key.Rec.ProjID = Display()->Rec.ProjID;
        key.Rec.TaskID = Display()->Rec.TaskID;
    };
    docRoads.manage = [](TTaskDocNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageTaskDoc(record, mode, post, cancelled);
    };
    docRoads.add = [this] { addDocuments(); };
    docRoads.pick = [](TTaskDocNode* context, bool allowAdd, TTaskDocNode* result, bool& added, bool& nothingPicked) {
        shell::AppLauncher().PickTaskDoc(context, allowAdd, result, added, nothingPicked);
    };
    taskDocGrid_ = new TaskDocGrid(*this, taskDocGridLayout, taskForm.formKey, operations, taskDepth, taskDocColumns(),
                                   std::move(docRoads));
    addChildGrid(taskDocGrid_);
}

// Entry point used by the launcher; all the work is done by the base's manage.
void TBoxTaskMgrForm::ManageTask(TTaskNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

// Only TaskID is cleared. ProjID is the parent key (parentDepth 1), so it stays when a new task is
// started.
void TBoxTaskMgrForm::clearOwnKey(TTaskNode* node) { node->Rec.TaskID = ""; }

// Copies ProjID alone, the single key field that parentDepth 1 fixes.
void TBoxTaskMgrForm::copyParentKey(TTaskNode* to, const TTaskNode* from) { to->Rec.ProjID = from->Rec.ProjID; }

void TBoxTaskMgrForm::ShowRecord()
{
    setInShow(true);
    // The join must come before the title text, because the title reads the joined ProjRec's
    // Description, shown as "ProjID: description".
    operations::JoinTaskParents(operations_, Display(), "", 0);
    titleData()->setText(platform::toQt(pelk::Short(Display()->Rec.ProjID.view()) + ": " +
                                      pelk::Short(Display()->ProjRec.Description.view())));
    showFields();
    setInShow(false);
    // Called only after setInShow(false), and it joins into Working(), while the join above went
    // into Display().
    ShowForeign(nullptr);
}

void TBoxTaskMgrForm::ReadControls()
{
    readFields();
    // An unset sort value still sorts: as "0000".
    if (pelk::AllDotsOrSpaces(Working()->Rec.SortValue.view())) Working()->Rec.SortValue = "0000";
}

void TBoxTaskMgrForm::ShowForeign(const char*) { operations::JoinTaskParents(operations_, Working(), "", 1); }

bool TBoxTaskMgrForm::ValidateKey()
{
    // Only a new record in an editable form needs a key. A read-only form, or a mode at or above
    // EditMode, passes. Otherwise a TaskID of only dots or spaces is refused at the Task ID edit.
    if (!Editable() || Mode() >= EditMode) return true;
    if (pelk::AllDotsOrSpaces(Working()->Rec.TaskID.view())) return refuse(taskEdit);
    return true;
}

bool TBoxTaskMgrForm::pickWorking()
{
    storage::RecordRing<TTaskNode> picked = storage::Ring<TTaskNode>::theBase();
    // The picker opens on the working task with adding not allowed. On a cancel this returns false
    // and leaves Working unchanged; on a pick it copies the key and FetchTask reloads the rest of
    // the record.
    if (!pickFirst(*Working(), false, &shell::Launcher::PickTask, *picked)) return false;
    Working()->Rec.ProjID = picked->Rec.ProjID;
    Working()->Rec.TaskID = picked->Rec.TaskID;
    operations::FetchTask(operations_, Working());
    return true;
}

void TBoxTaskMgrForm::addAction()
{
    // The controls are read first, so the DefaultActTypeID copied below is the one on screen, not
    // the last one stored.
    ReadControls();
    // From the table's defaults: nothing of an action added, copied or found
    // before carries over into the new one.
    storage::RecordRing<TActionNode> action = storage::Ring<TActionNode>::theBase();
    TActionNode* fresh = action.get();
    // The key comes from the grid's KeyRecord, the displayed task, rather than from Working.
    fresh->Rec.ProjID = actionGrid_->KeyRecord()->Rec.ProjID;
    fresh->Rec.TaskID = actionGrid_->KeyRecord()->Rec.TaskID;
    // The task's actions are entered for the installation's default person.
    fresh->Rec.PersonID =
        lookups_.SystemRecord ? lookups_.SystemRecord->Rec.DefaultPersonID.view() : std::string_view();
    fresh->Rec.DateWorked = pelk::DateStringYYYYMMDD();
    std::string stamp;
    operations::NewActionStamp(operations_, fresh, stamp);
    fresh->Rec.ActionID = stamp;
    std::string start;
    std::string stop;
    operations::DefaultActionTimes(operations_, lookups_, Working(), start, stop);
    fresh->Rec.StartTime = start;
    fresh->Rec.StopTime = stop;
    // Both hour totals start as "0000", the same zero form ReadControls uses for an unset sort
    // value.
    fresh->Rec.TotalHours = "0000";
    fresh->Rec.HoursBilled = "0000";
    fresh->Rec.ActTypeID = Working()->Rec.DefaultActTypeID;
    fresh->Rec.Invoice = "";
    {
        // One that could not be stored (the reason shown) has nothing to open.
        operations::ViewUse use(operations_, schema::ViewId::Action);
        // The braces end the ViewUse on the Action view before the Action manager opens.
        if (!operations::storeRecord<schema::TableId::Action>(operations_, fresh)) return;
    }
    // cancelled starts true: if ManageAction returns without clearing it, the action is treated as
    // cancelled and erased.
    bool cancelled = true;
    shell::AppLauncher().ManageAction(fresh, EditMode, Editable(), cancelled);
    if (cancelled) {
        // A cancel undoes the store. The action is erased while a RetryNamed on newActionStays is
        // held, and the grid page is reloaded from storage.
        const operations::RetryNamed retry(operations::newActionStays);
        operations::EraseAction(operations_, fresh);
        actionGrid_->LoadPage();
        return;
    }
    // On acceptance, the action's stop time is kept as LastStopTime in the shared lookups, which
    // are also passed to DefaultActionTimes.
    lookups_.LastStopTime = fresh->Rec.StopTime.view();
    // ShowAdded adds the accepted action to the grid instead of reloading the page.
    actionGrid_->ShowAdded(*fresh);
}

void TBoxTaskMgrForm::addDocuments()
{
    storage::RecordRing<storage::TDwgDocNode> context = storage::Ring<storage::TDwgDocNode>::theBase();
    storage::RecordRing<storage::TDwgDocNode> picked = storage::Ring<storage::TDwgDocNode>::theBase();
    bool added = false;
    bool nothingPicked = true;
    // The picker opens on an empty drawing document and may add new documents (true). Several
    // documents can come back as members of picked.
    shell::AppLauncher().PickDwgDoc(context.get(), true, picked.get(), added, nothingPicked);
    if (!nothingPicked) {
        // One link node is reused for every picked document, and all three of its key fields are
        // rewritten on each pass.
        storage::RecordRing<TTaskDocNode> link = storage::Ring<TTaskDocNode>::theBase();
        operations::ViewUse use(operations_, schema::ViewId::TaskDoc);
        for (const storage::TDwgDocNode& document : storage::membersOf(picked.get())) {
            link->Rec.ProjID = taskDocGrid_->KeyRecord()->Rec.ProjID;
            link->Rec.TaskID = taskDocGrid_->KeyRecord()->Rec.TaskID;
            link->Rec.DocID = document.Rec.DocID;
            // A document already linked is written over with itself: still one link.
            operations::SaveTaskDoc(operations_, link.get());
        }
    }
    // The grid follows the display and reloads whether or not anything was picked.
    taskDocGrid_->followDisplay();
    taskDocGrid_->LoadPage();
}

}  // namespace zintu::managers
