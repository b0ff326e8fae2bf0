#include "zintu/managers/project_manager.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "common/qt_text.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/lookups.h"
#include "zintu/shell/launcher.h"

namespace zintu::managers {

namespace {

constexpr const char* projIDEdit = "ProjProjIDEdit";
constexpr const char* descriptionEdit = "ProjDescriptionEdit";
constexpr const char* sortValueEdit = "ProjSortValueEdit";
constexpr const char* custIDEdit = "ProjCustIDEdit";
constexpr const char* rateEdit = "ProjBillingRateEdit";
constexpr const char* paymentDaysEdit = "ProjPaymentDaysEdit";
constexpr const char* poEdit = "ProjPOEdit";

const FormSpec projForm{
    .caption = "Project Manager",
    .formKey = "BoxProjMgrForm",
    .table = "Proj",
    .windowTopic = "Window_BxProj",
    .thing = "Project",
    .titleCaption = nullptr,
    .panelSize = QSize(640, 300),
    .okBounds = QRect(392, 268, 75, 25),
    .deleteBounds = QRect(472, 268, 75, 25),
    .cancelBounds = QRect(552, 268, 75, 25),
    .keyEdit = projIDEdit,
    .editModeFocus = nullptr,
    .prevName = "DAPrevProjIDSB",
    .prevHint = "Previous Project ID",
    .nextName = "DANextProjIDSB",
    .nextHint = "Next Project ID",
    .prevBounds = QRect(186, 8, 22, 22),
    .nextBounds = QRect(234, 8, 22, 22),
};

// name, label, field, length, upper case, bounds in the panel
const std::vector<ControlSpec> projControls{
    {projIDEdit, "Proj ID", "ProjID", 8, true, QRect(100, 8, 82, 22)},
    {descriptionEdit, "Description", "Description", 40, false, QRect(340, 8, 290, 22)},
    {sortValueEdit, "Sort Value", "SortValue", 8, true, QRect(100, 36, 82, 22)},
    {custIDEdit, "Cust ID", "CustID", 20, true, QRect(100, 64, 160, 22)},
    {rateEdit, "Rate", "BillingRate", 12, true, QRect(100, 92, 90, 22)},
    {paymentDaysEdit, "Terms", "PaymentDays", 10, true, QRect(240, 92, 60, 22)},
    {poEdit, "PO", "PO", 30, false, QRect(340, 92, 290, 22)},
};

const std::vector<ForeignSpec> projForeign{
    {custIDEdit, "ProjCustIDPickerSB", "Pick Cust ID (from a table)", "ProjCustIDForeignLabel",
     QRect(262, 64, 22, 22), QRect(290, 64, 340, 22)},
};

std::string trimmed(std::string_view text) { return std::string(pelk::withoutTrailingBlanks(text)); }

// A sort value that sorts nothing: empty, or all dots, blanks or zeros.
bool emptySortValue(std::string_view text)
{
    return pelk::AllDotsOrSpaces(text) || pelk::AllZeros(text);
}

}  // namespace

TBoxProjMgrForm::TBoxProjMgrForm(operations::Operations& operations, const operations::Lookups& lookups)
    : ManagerRecords(operations, projForm, projControls, projForeign), lookups_(lookups)
{
}

void TBoxProjMgrForm::ManageProj(storage::TProjNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

void TBoxProjMgrForm::clearOwnKey(storage::TProjNode* node) { node->Rec.ProjID = ""; }

void TBoxProjMgrForm::ShowRecord()
{
    setInShow(true);
    const auto& rec = Working()->Rec;
    setText(projIDEdit, trimmed(rec.ProjID.view()));
    setText(descriptionEdit, trimmed(rec.Description.view()));
    setText(custIDEdit, trimmed(rec.CustID.view()));
    setText(rateEdit, pelk::PurgeSpaces(pelk::StrngRealCommas(rec.BillingRate, 8, 2)));
    setText(paymentDaysEdit, pelk::PurgeSpaces(pelk::StrngRealCommas(rec.PaymentDays, 6, 0)));
    setText(poEdit, trimmed(rec.PO.view()));
    setText(sortValueEdit, trimmed(rec.SortValue.view()));
    setInShow(false);
    ShowForeign(nullptr);
}

void TBoxProjMgrForm::ReadControls()
{
    auto& rec = Working()->Rec;
    rec.ProjID = text(projIDEdit);
    rec.Description = text(descriptionEdit);
    rec.CustID = text(custIDEdit);
    rec.BillingRate = pelk::RealVal(text(rateEdit));
    rec.PaymentDays = pelk::LongintVal(text(paymentDaysEdit));
    rec.PO = text(poEdit);
    const std::string sortValue = text(sortValueEdit);
    rec.SortValue = pelk::AllDotsOrSpaces(sortValue) ? std::string(" <null>") : sortValue;
}

void TBoxProjMgrForm::ShowForeign(const char* edit)
{
    operations::JoinProjParents(operations_, Working(), edit == nullptr ? "" : "CustID", 0);
    foreignLabel(custIDEdit)->setText(common::toQt(trimmed(Working()->CustRec.Description.view())));
}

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

void TBoxProjMgrForm::openPicker(const char*)
{
    ReadControls();
    storage::RecordRing<storage::TCustNode> context = storage::Ring<storage::TCustNode>::theBase();
    storage::RecordRing<storage::TCustNode> result = storage::Ring<storage::TCustNode>::theBase();
    context->Rec.CustID = Working()->Rec.CustID;
    bool added = false;
    bool nothingPicked = true;
    shell::AppLauncher().PickCust(context.get(), true, result.get(), added, nothingPicked);
    if (nothingPicked || result->Next() == result.get()) return;
    Working()->Rec.CustID = result->Next()->Rec.CustID;
    ShowRecord();
}

void TBoxProjMgrForm::ProjProjIDEditExit()
{
    if (emptySortValue(text(sortValueEdit))) setText(sortValueEdit, text(projIDEdit));
}

bool TBoxProjMgrForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == edit(projIDEdit) && !inShow()) ProjProjIDEditExit();
    return ManagerRecords::eventFilter(watched, event);
}

}  // namespace zintu::managers
