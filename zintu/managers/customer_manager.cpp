#include "zintu/managers/customer_manager.h"

#include "pelk/strings.h"
#include "zintu/shell/launcher.h"

namespace zintu::managers {

namespace {

constexpr const char* custIDEdit = "CustCustIDEdit";
constexpr const char* descriptionEdit = "CustDescriptionEdit";

const FormSpec custForm{
    .caption = "Customer Manager",
    .formKey = "BoxCustMgrForm",
    .table = "Cust",
    .windowTopic = "Window_BxCust",
    .thing = "Customer",
    .titleCaption = nullptr,
    .panelSize = QSize(560, 220),
    .okBounds = QRect(312, 188, 75, 25),
    .deleteBounds = QRect(392, 188, 75, 25),
    .cancelBounds = QRect(472, 188, 75, 25),
    .keyEdit = custIDEdit,
    .editModeFocus = descriptionEdit,
    .prevName = "DAPrevCustIDSB",
    .prevHint = "Previous Customer ID",
    .nextName = "DANextCustIDSB",
    .nextHint = "Next Customer ID",
    .prevBounds = QRect(262, 8, 22, 22),
    .nextBounds = QRect(310, 8, 22, 22),
};

// name, label, field, length, upper case, bounds in the panel
const std::vector<ControlSpec> custControls{
    {custIDEdit, "ID", "CustID", 20, true, QRect(90, 8, 168, 22)},
    {descriptionEdit, "Description", "Description", 40, false, QRect(90, 36, 300, 22)},
};

std::string trimmed(std::string_view text) { return std::string(pelk::withoutTrailingBlanks(text)); }

}  // namespace

TBoxCustMgrForm::TBoxCustMgrForm(operations::Operations& operations)
    : ManagerRecords(operations, custForm, custControls, {})
{
}

void TBoxCustMgrForm::ManageCust(storage::TCustNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

void TBoxCustMgrForm::clearOwnKey(storage::TCustNode* node) { node->Rec.CustID = ""; }

void TBoxCustMgrForm::ShowRecord()
{
    setInShow(true);
    setText(custIDEdit, trimmed(Working()->Rec.CustID.view()));
    setText(descriptionEdit, trimmed(Working()->Rec.Description.view()));
    setInShow(false);
}

void TBoxCustMgrForm::ReadControls()
{
    Working()->Rec.CustID = text(custIDEdit);
    Working()->Rec.Description = text(descriptionEdit);
}

bool TBoxCustMgrForm::ValidateKey()
{
    if (Editable() && Mode() < EditMode && pelk::AllDotsOrSpaces(Working()->Rec.CustID.view()))
        return refuse(custIDEdit, "Customer ID");
    return true;
}

}  // namespace zintu::managers
