/*
 * Builds the Customer manager on the ManagerRecords frame. The form has a customer ID edit, a
 * description, and an address memo kept as CustAdd lines. Two child grids list the shown
 * customer's projects and the invoices. The grids reach the other managers and pickers through the
 * callbacks in their Roads, which go through the shell launcher. Only a new key is checked, and
 * only for being blank.
 */
#include "zintu/managers/customer_manager.h"

#include "pelk/datetime.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "zintu/managers/pick_first.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

using shell::shortText;
using storage::TProjInvNode;
using storage::TProjNode;

// Object names used by the layout tables and by refuse().
constexpr const char* custIDEdit = "CustCustIDEdit";
constexpr const char* descriptionEdit = "CustDescriptionEdit";

// Designated initializers. Any field not named here takes its default from FormLayout.
const FormLayout custForm{
    .caption = "Customer Manager",
    .formKey = "BoxCustMgrForm",
    .table = "Cust",
    .windowTopic = "Window_BxCust",
    .deleteNoun = "Customer",
    .titleCaption = nullptr,
    .panelSize = QSize(600, 204),
    .okBounds = QRect(352, 172, 75, 25),
    .deleteBounds = QRect(432, 172, 75, 25),
    .cancelBounds = QRect(512, 172, 75, 25),
    .keyEdit = custIDEdit,
    .editModeFocus = descriptionEdit,
    .prevName = "DAPrevCustIDSB",
    .prevHint = "Previous Customer ID",
    .nextName = "DANextCustIDSB",
    .nextHint = "Next Customer ID",
    .prevBounds = QRect(262, 8, 22, 22),
    .nextBounds = QRect(310, 8, 22, 22),
    .pickName = "DAPickCustIDSB",
    .pickHint = "Pick Customer ID",
    .pickBounds = QRect(286, 8, 22, 22),
    .formSize = QSize(600, 500),
};

// name, label, field, length, upper case, bounds in the panel, kind, label above
const std::vector<ControlLayout> custControls{
    {custIDEdit, "ID", shown::text("CustID"), 20, true, QRect(90, 8, 168, 22), ControlKind::Edit, false,
     "Customer ID"},
    {descriptionEdit, "Description", shown::text("Description"), 40, false, QRect(90, 36, 300, 22)},
    {"AddressMemo", "Address", nullptr, 0, false, QRect(8, 84, 584, 80), ControlKind::Memo, true},
};

// Each column gives a header and a width, plus a flag that the numeric columns set, and a lambda
// that renders the cell. The three Description columns come from the project, its PrjCls record
// and its ProjStat record.
std::vector<TBoxCustMgrForm::ProjectGrid::Column> projectColumns()
{
    return {
        {{"Proj ID", 10}, [](const TProjNode& n) { return shortText(n.Rec.ProjID.view()); }},
        {{"Description", 41}, [](const TProjNode& n) { return shortText(n.Rec.Description.view()); }},
        {{"Prj Cls ID", 6}, [](const TProjNode& n) { return shortText(n.Rec.PrjClsID.view()); }},
        {{"Description", 41}, [](const TProjNode& n) { return shortText(n.PrjClsRec.Description.view()); }},
        {{"Billing Rate", 11, true}, [](const TProjNode& n) { return pelk::commasText(n.Rec.BillingRate, 8, 2); }},
        {{"PO", 32}, [](const TProjNode& n) { return shortText(n.Rec.PO.view()); }},
        {{"Payment Days", 9, true}, [](const TProjNode& n) { return pelk::commasText(n.Rec.PaymentDays, 6, 0); }},
        {{"Proj Stat ID", 4}, [](const TProjNode& n) { return shortText(n.Rec.ProjStatID.view()); }},
        {{"Description", 41}, [](const TProjNode& n) { return shortText(n.ProjStatRec.Description.view()); }},
        {{"Default Task Type ID", 4}, [](const TProjNode& n) { return shortText(n.Rec.DefaultTaskTypeID.view()); }},
        {{"Default Act Type ID", 14}, [](const TProjNode& n) { return shortText(n.Rec.DefaultActTypeID.view()); }},
        {{"Sort Value", 10}, [](const TProjNode& n) { return shortText(n.Rec.SortValue.view()); }},
    };
}

// Stored dates are shown in MDY form. Paid shows "Y" only when the stored value's short text is
// exactly "Y", and is blank otherwise.
std::vector<TBoxCustMgrForm::InvoiceGrid::Column> invoiceColumns()
{
    return {
        {{"Proj ID", 10}, [](const TProjInvNode& n) { return shortText(n.Rec.ProjID.view()); }},
        {{"Invoice ID", 6}, [](const TProjInvNode& n) { return shortText(n.Rec.InvoiceID.view()); }},
        {{"Date Issued", 12}, [](const TProjInvNode& n) { return pelk::YMDToMDY(n.Rec.DateIssued.view()); }},
        {{"Date Due", 12}, [](const TProjInvNode& n) { return pelk::YMDToMDY(n.Rec.DateDue.view()); }},
        {{"Amount", 14, true}, [](const TProjInvNode& n) { return pelk::commasText(n.Rec.Amount, 10, 2); }},
        {{"Paid", 2, false, true},
         [](const TProjInvNode& n) { return shortText(n.Rec.Paid.view()) == "Y" ? std::string("Y") : std::string(); }},
    };
}

}  // namespace

TBoxCustMgrForm::TBoxCustMgrForm(operations::Operations& operations)
    : ManagerRecords(operations, custForm, custControls, {})
{
    // Each address line's CustID is taken from the working customer, so the lines follow the key
    // being edited.
    keepDescLines<schema::TableId::CustAdd>(
        1, 200, [this](storage::TCustAddNode& line) { line.Rec.CustID = Working()->Rec.CustID; });
    makeProjectGrid();
    makeInvoiceGrid();
}

void TBoxCustMgrForm::makeProjectGrid()
{
    ProjectGrid::Roads roads;
    // The key comes from Display, not Working, so the grid lists the projects of the customer as
    // stored, not as typed.
    roads.keyFromDisplay = [this](TProjNode& key) { key.Rec.CustID = Display()->Rec.CustID; };
    roads.manage = [](TProjNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageProj(record, mode, post, cancelled);
    };
    // Picks through the projects' customer order, with the grid's context record.
    roads.pick = [](TProjNode* context, bool allowAdd, TProjNode* result, bool& added, bool& nothingPicked) {
        shell::AppLauncher().PickProjViaCust(context, allowAdd, result, added, nothingPicked);
    };
    projectGrid_ = new ProjectGrid(*this, {"ProjDG", "Project", "Projects"}, custForm.formKey, operations_, 1,
                                   projectColumns(), std::move(roads));
    addChildGrid(projectGrid_);
}

void TBoxCustMgrForm::makeInvoiceGrid()
{
    InvoiceGrid::Roads roads;
    roads.manage = [](TProjInvNode* record, int mode, bool post, bool& cancelled) {
        shell::AppLauncher().ManageInvoice(record, mode, post, cancelled);
    };
    // The grid lists every project's invoices: a new one belongs to the
    // project of the invoice at the grid's position.
    roads.prepareAdd = [](TProjInvNode&) { return AddMode; };
    // Unlike the project grid, this one sets no keyFromDisplay callback.
    invoiceGrid_ = new InvoiceGrid(*this, {"ProjInvDG", "Project Invoice", "Invoices", false}, custForm.formKey,
                                   operations_, 0, invoiceColumns(), std::move(roads));
    addChildGrid(invoiceGrid_);
}

void TBoxCustMgrForm::ManageCust(storage::TCustNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

// Only the customer ID is cleared. The description and the address are kept.
void TBoxCustMgrForm::clearOwnKey(storage::TCustNode* node) { node->Rec.CustID = ""; }

bool TBoxCustMgrForm::ValidateKey()
{
    // Only a new key is checked. A key made only of dots or spaces is refused and named as
    // "Customer ID".
    if (Editable() && Mode() < EditMode && pelk::AllDotsOrSpaces(Working()->Rec.CustID.view()))
        return refuse(custIDEdit, "Customer ID");
    return true;
}

bool TBoxCustMgrForm::pickWorking()
{
    // Working serves both as the picker's context and as the place the picked customer is copied
    // into.
    return pickFirst(*Working(), false, &shell::Launcher::PickCust, *Working());
}

}  // namespace zintu::managers
