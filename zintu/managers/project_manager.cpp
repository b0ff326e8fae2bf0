/*
 * Builds the Project manager form from static tables for its layout, its controls and one customer
 * picker. The constructor hooks in lookup lists, description lines, and three child grids whose
 * callback sets (roads) key each row by the displayed project and hand managing and picking to the
 * app launcher. The overrides read controls, check the key, show the customer label and picker,
 * and pick the working project through its sort view. Adding an invoice is the one path that
 * stores records itself: it picks a date, bills the project, opens the invoice and shows it.
 */
#include "zintu/managers/project_manager.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "zintu/managers/pick_first.h"
#include "zintu/operations/billing.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/lookups.h"
#include "zintu/shell/forms/calendar_form.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/print_texts/remit_to.h"

namespace zintu::managers {

namespace {

using shell::shortText;
using storage::TProjInvNode;
using storage::TProjPersNode;
using storage::TTaskNode;

constexpr const char* projIDEdit = "ProjProjIDEdit";
constexpr const char* descriptionEdit = "ProjDescriptionEdit";
constexpr const char* sortValueEdit = "ProjSortValueEdit";
constexpr const char* prjClsList = "ProjPrjClsIDCboBx";
constexpr const char* custIDEdit = "ProjCustIDEdit";
constexpr const char* rateEdit = "ProjBillingRateEdit";
constexpr const char* paymentDaysEdit = "ProjPaymentDaysEdit";
constexpr const char* poEdit = "ProjPOEdit";
constexpr const char* projStatList = "ProjProjStatIDCboBx";
constexpr const char* taskTypeList = "ProjDefaultTaskTypeIDCboBx";
constexpr const char* actTypeList = "ProjDefaultActTypeIDCboBx";

// The key edit spans x 100 to 182, so Prev, Pick and Next sit just right of it at x 186, 210 and
// 234. OK, Delete and Cancel sit at y 292, below the description memo, which ends at y 284.
const FormLayout projForm{
    .caption = "Project Manager",
    .formKey = "BoxProjMgrForm",
    .table = "Proj",
    .windowTopic = "Window_BxProj",
    .deleteNoun = "Project",
    .titleCaption = nullptr,
    .panelSize = QSize(640, 324),
    .okBounds = QRect(392, 292, 75, 25),
    .deleteBounds = QRect(472, 292, 75, 25),
    .cancelBounds = QRect(552, 292, 75, 25),
    .keyEdit = projIDEdit,
    .editModeFocus = nullptr,
    .prevName = "DAPrevProjIDSB",
    .prevHint = "Previous Project ID",
    .nextName = "DANextProjIDSB",
    .nextHint = "Next Project ID",
    .prevBounds = QRect(186, 8, 22, 22),
    .nextBounds = QRect(234, 8, 22, 22),
    .pickName = "DAPickProjIDSB",
    .pickHint = "Pick Project ID",
    .pickBounds = QRect(210, 8, 22, 22),
    .formSize = QSize(640, 600),
};

// name, label, field, length (a list's: its ID's width), upper case, bounds in the panel, kind
const std::vector<ControlLayout> projControls{
    {projIDEdit, "Proj ID", shown::text("ProjID"), 8, true, QRect(100, 8, 82, 22), ControlKind::Edit, false,
     "Project ID"},
    {descriptionEdit, "Description", shown::text("Description"), 40, false, QRect(340, 8, 290, 22)},
    // Read back by the manager: an unset sort value is stored as " <null>".
    {sortValueEdit, "Sort Value", shown::text("SortValue"), 8, true, QRect(100, 36, 82, 22)},
    {prjClsList, "Prj Cls ID", shown::lookup("PrjClsID", LookupList::PrjCls), 4, false, QRect(340, 36, 290, 22),
     ControlKind::Combo},
    {custIDEdit, "Cust ID", shown::text("CustID"), 20, true, QRect(100, 64, 160, 22)},
    {rateEdit, "Rate", shown::number("BillingRate", 8, 2), 12, true, QRect(100, 92, 90, 22), ControlKind::Edit,
     false, "Billing Rate"},
    {paymentDaysEdit, "Terms", shown::number("PaymentDays", 6, 0), 10, true, QRect(240, 92, 60, 22),
     ControlKind::Edit, false, "Payment Days when Invoices are Due"},
    {poEdit, "PO", shown::text("PO"), 30, false, QRect(340, 92, 290, 22), ControlKind::Edit, false, "Customer PO"},
    {projStatList, "Proj Stat ID", shown::lookup("ProjStatID", LookupList::ProjStat), 2, false,
     QRect(100, 120, 200, 22), ControlKind::Combo},
    {taskTypeList, "Default Task Type ID", shown::lookup("DefaultTaskTypeID", LookupList::TaskType), 2, false,
     QRect(440, 120, 190, 22), ControlKind::Combo},
    {actTypeList, "Default Act Type ID", shown::lookup("DefaultActTypeID", LookupList::ActType), 12, false,
     QRect(440, 148, 190, 22), ControlKind::Combo},
    {"DescMemo", "Description", nullptr, 0, false, QRect(8, 196, 624, 88), ControlKind::Memo, true},
};

// Only the customer ID has a picker and a label. The button at x 262 follows the edit's right edge
// at 260. As the sole entry, openPicker ignores which edit called it, and ShowForeign only tests
// it for null.
const std::vector<ForeignLayout> projForeign{
    {custIDEdit, "ProjCustIDPickerSB", "Pick Cust ID (from a table)", "ProjCustIDForeignLabel",
     QRect(262, 64, 22, 22), QRect(290, 64, 340, 22)},
};

// A sort value that sorts nothing: empty, or all dots, blanks or zeros.
bool emptySortValue(std::string_view text) { return pelk::AllDotsOrSpaces(text) || pelk::AllZeros(text); }

// Text for a check column: only a flag that shortText reduces to exactly Y shows Y; N, blank or
// any other value shows an empty cell.
std::string checkText(std::string_view flag) { return shortText(flag) == "Y" ? "Y" : ""; }

// The three Description columns read different records: the task status's, the task type's and the
// task's own. The billing rate uses the same 8-digit, 2-decimal format as the project's rate
// field.
std::vector<TBoxProjMgrForm::TaskGrid::Column> taskColumns()
{
    return {
        {{"Due Date", 10}, [](const TTaskNode& n) { return shortText(n.Rec.DueDate.view()); }},
        {{"Status", 4}, [](const TTaskNode& n) { return shortText(n.Rec.TaskStatID.view()); }},
        {{"Description", 41}, [](const TTaskNode& n) { return shortText(n.TaskStatRec.Description.view()); }},
        {{"Task Type", 4}, [](const TTaskNode& n) { return shortText(n.Rec.TaskTypeID.view()); }},
        {{"Description", 41}, [](const TTaskNode& n) { return shortText(n.TaskTypeRec.Description.view()); }},
        {{"Sort (Date)", 18}, [](const TTaskNode& n) { return shortText(n.Rec.SortValue.view()); }},
        {{"Task ID", 10}, [](const TTaskNode& n) { return shortText(n.Rec.TaskID.view()); }},
        {{"Description", 41}, [](const TTaskNode& n) { return shortText(n.Rec.Description.view()); }},
        {{"Billing Rate", 11, true}, [](const TTaskNode& n) { return pelk::commasText(n.Rec.BillingRate, 8, 2); }},
        {{"Billable", 2, false, true}, [](const TTaskNode& n) { return checkText(n.Rec.IsBillable.view()); }},
        {{"Work Related", 2, false, true}, [](const TTaskNode& n) { return checkText(n.Rec.IsWorkRelated.view()); }},
        {{"Default Act Type ID", 14}, [](const TTaskNode& n) { return shortText(n.Rec.DefaultActTypeID.view()); }},
    };
}

std::vector<TBoxProjMgrForm::InvoiceGrid::Column> invoiceColumns()
{
    return {
        {{"Invoice ID", 6}, [](const TProjInvNode& n) { return shortText(n.Rec.InvoiceID.view()); }},
        {{"Date Issued", 12}, [](const TProjInvNode& n) { return pelk::YMDToMDY(n.Rec.DateIssued.view()); }},
        {{"Date Due", 12}, [](const TProjInvNode& n) { return pelk::YMDToMDY(n.Rec.DateDue.view()); }},
        {{"Amount", 14, true}, [](const TProjInvNode& n) { return pelk::commasText(n.Rec.Amount, 10, 2); }},
        {{"Paid", 2, false, true}, [](const TProjInvNode& n) { return checkText(n.Rec.Paid.view()); }},
    };
}

std::vector<TBoxProjMgrForm::PersonGrid::Column> personColumns()
{
    return {
        {{"Person ID", 10}, [](const TProjPersNode& n) { return shortText(n.Rec.PersonID.view()); }},
        {{"Name", 41}, [](const TProjPersNode& n) { return shortText(n.PersonRec.Name.view()); }},
        {{"Billing Rate", 11, true}, [](const TProjPersNode& n) { return pelk::commasText(n.Rec.BillingRate, 8, 2); }},
    };
}

}  // namespace

// lookups_ is kept by reference, so the Lookups object must outlive the form; it is used again
// when an invoice is billed.
TBoxProjMgrForm::TBoxProjMgrForm(operations::Operations& operations, const operations::Lookups& lookups)
    : ManagerRecords(operations, projForm, projControls, projForeign), lookups_(lookups)
{
    useLookups(lookups);
    // The callback sets each description line's ProjID from the working project, which ties the
    // lines to it.
    keepDescLines<schema::TableId::ProjDesc>(
        1, 240, [this](storage::TProjDescNode& line) { line.Rec.ProjID = Working()->Rec.ProjID; });
    makeTaskGrid();
    makeInvoiceGrid();
    makePersonGrid();
}

void TBoxProjMgrForm::makeTaskGrid()
{
    TaskGrid::Roads roads;
    // Rows are keyed by the displayed project, not the working copy, so the tab lists the tasks of
    // the project on screen even while its fields are being edited.
    roads.keyFromDisplay = [this](TTaskNode& key) { key.Rec.ProjID = Display()->Rec.ProjID; };
    roads.manage = [](TTaskNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageTask(record, mode, post, cancelled);
    };
    roads.prepareAdd = [this](TTaskNode& task) { return prepareTask(task); };
    // The copy takes the project's next number; the task manager's source
    // then already bears it, so no description or document goes with it.
    roads.prepareCopy = [this](TTaskNode& task) {
        std::string taskID;
        // If no next number comes back, the copy keeps the task ID it was copied with.
        if (operations::NextTaskID(operations_, Working(), taskID)) task.Rec.TaskID = taskID;
    };
    roads.pick = [](TTaskNode* context, bool allowAdd, TTaskNode* result, bool& added, bool& nothingPicked) {
        shell::AppLauncher().PickTaskViaSort(context, allowAdd, result, added, nothingPicked);
    };
    taskGrid_ = new TaskGrid(*this, {"TaskDG", "Task", "Tasks"}, projForm.formKey, operations_, 1, taskColumns(),
                             std::move(roads));
    addChildGrid(taskGrid_);
}

void TBoxProjMgrForm::makeInvoiceGrid()
{
    InvoiceGrid::Roads roads;
    roads.keyFromDisplay = [this](TProjInvNode& key) { key.Rec.ProjID = Display()->Rec.ProjID; };
    roads.manage = [](TProjInvNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageProjInv(record, mode, post, cancelled);
    };
    // Add does not use prepareAdd: PrjInvDGAddSBClick bills the project and stores the invoice
    // itself before opening it.
    roads.add = [this] { PrjInvDGAddSBClick(); };
    roads.pick = [](TProjInvNode* context, bool allowAdd, TProjInvNode* result, bool& added, bool& nothingPicked) {
        shell::AppLauncher().PickProjInv(context, allowAdd, result, added, nothingPicked);
    };
    invoiceGrid_ = new InvoiceGrid(*this, {"PrjInvDG", "Project Invoice", "Invoices"}, projForm.formKey, operations_,
                                   1, invoiceColumns(), std::move(roads));
    addChildGrid(invoiceGrid_);
}

void TBoxProjMgrForm::makePersonGrid()
{
    // Persons get only keying and manage roads; no pick, add or prepare callback is set for this
    // grid.
    PersonGrid::Roads roads;
    roads.keyFromDisplay = [this](TProjPersNode& key) { key.Rec.ProjID = Display()->Rec.ProjID; };
    roads.manage = [](TProjPersNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageProjPers(record, mode, false, post, cancelled);
    };
    personGrid_ = new PersonGrid(*this, {"ProjPersDG", "Project Person Relationship", "Persons on Project", false},
                                 projForm.formKey, operations_, 1, personColumns(), std::move(roads));
    addChildGrid(personGrid_);
}

void TBoxProjMgrForm::ManageProj(storage::TProjNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

// A project has no parent key (copyParentKey does nothing, parentDepth is 0), so clearing ProjID
// empties the whole key.
void TBoxProjMgrForm::clearOwnKey(storage::TProjNode* node) { node->Rec.ProjID = ""; }

// A sort value of only dots or blanks, such as three blanks, is stored as the marker " <null>". A
// sort value of zeros is kept here, unlike the check on leaving the ID edit.
void TBoxProjMgrForm::ReadControls()
{
    readFields();
    if (pelk::AllDotsOrSpaces(Working()->Rec.SortValue.view())) Working()->Rec.SortValue = " <null>";
}

// With no edit the join gets an empty field name, otherwise CustID. Then the label shows the short
// form of the joined customer's description.
void TBoxProjMgrForm::ShowForeign(const char* edit)
{
    operations::JoinProjParents(operations_, Working(), edit == nullptr ? "" : "CustID", 0);
    foreignLabel(custIDEdit)->setText(platform::toQt(pelk::Short(Working()->CustRec.Description.view())));
}

// A form that is not editable accepts any key. The project ID must be non-blank only in modes
// below EditMode. In every editable mode the customer ID must name an existing customer.
bool TBoxProjMgrForm::ValidateKey()
{
    if (!Editable()) return true;
    if (Mode() < EditMode && pelk::AllDotsOrSpaces(Working()->Rec.ProjID.view()))
        return refuse(projIDEdit, "Project ID");
    operations::ViewUse use(operations_, schema::ViewId::Cust);
    storage::RecordRing<storage::TCustNode> customer = storage::Ring<storage::TCustNode>::theBase();
    customer->Rec.CustID = Working()->Rec.CustID;
    if (!operations::HasCust(operations_, customer.get())) return refuse(custIDEdit);
    return true;
}

// Controls are read first so typed values survive the ShowRecord at the end. The picker starts
// from the current customer ID, and the first pick is written back into the same node; pickFirst
// allows this because it copies the context before picking. If nothing is picked, Working stays as
// it was.
void TBoxProjMgrForm::openPicker(const char*)
{
    ReadControls();
    storage::RecordRing<storage::TCustNode> customer = storage::Ring<storage::TCustNode>::theBase();
    customer->Rec.CustID = Working()->Rec.CustID;
    if (!pickFirst(*customer, true, &shell::Launcher::PickCust, *customer)) return;
    Working()->Rec.CustID = customer->Rec.CustID;
    ShowRecord();
}

bool TBoxProjMgrForm::pickWorking()
{
    // Working is both the picker's context and the place the first pick lands. No add is offered,
    // and a false result leaves Working unchanged.
    return pickFirst(*Working(), false, &shell::Launcher::PickProjViaSort, *Working());
}

void TBoxProjMgrForm::ProjProjIDEditExit()
{
    // Reads the edits' text, not Working. For instance, a sort value of 000 or blank becomes the
    // typed ID, such as P100.
    if (emptySortValue(text(sortValueEdit))) setText(sortValueEdit, text(projIDEdit));
}

bool TBoxProjMgrForm::eventFilter(QObject* watched, QEvent* event)
{
    // This is skipped while a record is being shown, so filling the controls never rewrites the
    // sort value. The event always goes on to the base filter, and its result is returned.
    if (event->type() == QEvent::FocusOut && watched == edit(projIDEdit) && !inShow()) ProjProjIDEditExit();
    return ManagerRecords::eventFilter(watched, event);
}

int TBoxProjMgrForm::prepareTask(TTaskNode& task)
{
    // The grid's project ID is saved before init and written back after it, so the reset node
    // keeps its project.
    const std::string projID(task.Rec.ProjID.view());
    storage::Ring<TTaskNode>::init(task);
    std::string taskID;
    // With no next task number, the add is abandoned with -1 before any field is set.
    if (!operations::NextTaskID(operations_, Working(), taskID)) return -1;
    const auto& project = Working()->Rec;
    task.Rec.ProjID = projID;
    task.Rec.TaskID = taskID;
    task.Rec.TaskTypeID = project.DefaultTaskTypeID;
    task.Rec.DefaultActTypeID = project.DefaultActTypeID;
    // Type, activity type and rate come from the project's defaults. The status starts at 00 and
    // the due date at today's date.
    task.Rec.TaskStatID = "00";
    task.Rec.DueDate = pelk::DateStringYYYYMMDD();
    task.Rec.BillingRate = project.BillingRate;
    // Copy mode: the prepared values are shown with the key writable.
    return CopyMode;
}

// Does nothing on a read-only form. The hint box appears 90 pixels left of and 10 pixels above the
// Add button's top-left corner.
void TBoxProjMgrForm::PrjInvDGAddSBClick()
{
    if (!Editable()) return;
    const QPoint origin = invoiceGrid_->addButton()->mapToGlobal(QPoint(0, 0));
    common::InfoBoxAt(origin.x() - 90, origin.y() - 10, "Select the Date through which to calculate this Invoice");
    storage::RecordRing<TProjInvNode> invoice = storage::Ring<TProjInvNode>::theBase();
    invoice->Rec.ProjID = invoiceGrid_->KeyRecord()->Rec.ProjID;
    invoice->Rec.Paid = "N";
    std::string date = pelk::DateStringYYYYMMDD();
    if (!shell::PickCalendarDate(environment().WeekEndDay, date)) return;
    invoice->Rec.DateIssued = date;
    // The due date is the chosen date plus the project's payment days; with 30, it falls 30 days
    // after the issue date.
    invoice->Rec.DateDue = pelk::DateXDaysFromDate(date, Working()->Rec.PaymentDays);
    // Controls are read before billing, so values typed into the form are in Working when
    // BillProject reads it.
    ReadControls();
    // Numbered, stored, billed and stored again as one write: a failure has
    // been shown and leaves nothing behind.
    if (!operations::BillProject(operations_, lookups_, shell::ReadRemitTo(), *Working(), *invoice)) {
        invoiceGrid_->LoadPage();
        return;
    }
    bool cancelled = true;
    shell::AppLauncher().ManageProjInv(invoice.get(), EditMode, Editable(), cancelled);
    // Stored and billed whether or not that dialog was cancelled.
    invoiceGrid_->ShowAdded(*invoice);
}

}  // namespace zintu::managers
