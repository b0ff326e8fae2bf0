// The hints of the managers' controls: where a control's label is short
// ("Rate", "ID", "Sort (Date)"), its hint says what the field is; elsewhere
// the hint is the label. One table over every manager as the run builds it.
#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include "manager_fixture.h"
#include "zintu/managers/action_manager.h"
#include "zintu/managers/activities_manager.h"
#include "zintu/managers/customer_manager.h"
#include "zintu/managers/document_manager.h"
#include "zintu/managers/invoice_managers.h"
#include "zintu/managers/project_manager.h"
#include "zintu/managers/task_document_manager.h"
#include "zintu/managers/task_manager.h"
#include "zintu/managers/todo_manager.h"

namespace zintu::managers {
namespace {

// Names each manager form a row can refer to; form() below maps every value to the fixture's built
// form of that kind.
enum class Form { Proj, ProjPers, DwgDoc, TaskDoc, Task, Action, Activities, ToDo, Cust, Invoice, PrjInv };

// One expected hint: the form, the object name of the control on it, and the exact tooltip text it
// must carry.
struct Row {
    Form form;
    const char* control;
    const char* hint;
};

// Rows are looked up form by form, so the Action and Activities forms can each list controls of
// the same name, such as ActionDescriptionEdit, and each is checked on its own form.
const Row hints[] = {
    {Form::Proj, "ProjProjIDEdit", "Project ID"},
    {Form::Proj, "ProjDescriptionEdit", "Description"},
    {Form::Proj, "ProjCustIDEdit", "Cust ID"},
    {Form::Proj, "ProjCustIDPickerSB", "Pick Cust ID (from a table)"},
    {Form::Proj, "ProjBillingRateEdit", "Billing Rate"},
    {Form::Proj, "ProjPaymentDaysEdit", "Payment Days when Invoices are Due"},
    {Form::Proj, "ProjPOEdit", "Customer PO"},
    {Form::ProjPers, "ProjPersPersonIDEdit", "Person ID"},
    {Form::ProjPers, "ProjPersPersonIDPickerSB", "Pick Person ID (from a table)"},
    {Form::ProjPers, "ProjPersBillingRateEdit", "Billing Rate"},
    {Form::ProjPers, "DAPrevPersonIDSB", "Previous Person ID"},
    {Form::ProjPers, "DANextPersonIDSB", "Next Person ID"},
    {Form::DwgDoc, "DwgDocDocIDEdit", "Document ID"},
    {Form::DwgDoc, "DwgDocDocTypeRG", "Document Type"},
    {Form::DwgDoc, "DwgDocFileSpecEdit", "File Spec"},
    {Form::DwgDoc, "DAPickDocIDSB", "Pick Document ID"},
    {Form::TaskDoc, "TaskDocDocIDEdit", "Doc ID"},
    {Form::TaskDoc, "TaskDocDocIDPickerSB", "Pick Doc ID (from a table)"},
    {Form::TaskDoc, "DAPrevDocIDSB", "Previous Doc ID"},
    {Form::TaskDoc, "DAPickDocIDSB", "Pick Doc ID"},
    {Form::TaskDoc, "DANextDocIDSB", "Next Doc ID"},
    {Form::Task, "TaskTaskIDEdit", "Task ID"},
    {Form::Task, "TaskDescriptionEdit", "Description"},
    {Form::Task, "TaskTaskTypeIDCboBx", "Task Type"},
    {Form::Task, "TaskTaskStatIDCboBx", "Status"},
    {Form::Task, "TaskDefaultActTypeIDCboBx", "Default Act Type ID"},
    {Form::Task, "TaskBillingRateEdit", "Billing Rate"},
    {Form::Task, "TaskSortValueEdit", "Sort Value"},
    {Form::Task, "DAPickTaskIDSB", "Pick Task ID"},
    {Form::Action, "ActionStartTimeEdit", "Start Time"},
    {Form::Action, "ActionStopTimeEdit", "Stop Time"},
    {Form::Action, "ActionDescriptionEdit", "Description"},
    {Form::Activities, "ActionDescriptionEdit", "Description"},
    {Form::Action, "ActionTotalHoursEdit", "Total Hours"},
    {Form::Action, "ActionHoursBilledEdit", "Hours Billed"},
    {Form::Action, "ActionActTypeIDCboBx", "Act Type ID"},
    {Form::Action, "ActionDescriptionEdit", "Description"},
    {Form::Action, "ActionInvoiceEdit", "Invoice"},
    {Form::Action, "PickProjectButton", "Reselect the Project and Task for this Action"},
    {Form::Activities, "ActionProjIDEdit", "Proj ID"},
    {Form::Activities, "ActionTaskIDEdit", "Task ID"},
    {Form::Activities, "ActionActionIDEdit", "Action ID"},
    {Form::Activities, "ActionPersonIDEdit", "Person ID"},
    {Form::Activities, "ActionStartTimeEdit", "Start Time"},
    {Form::Activities, "ActionStopTimeEdit", "Stop Time"},
    {Form::Activities, "ActionDescriptionEdit", "Description"},
    {Form::Activities, "ActionTotalHoursEdit", "Total Hours"},
    {Form::Activities, "ActionHoursBilledEdit", "Hours Billed"},
    {Form::Activities, "ActionInvoiceEdit", "Invoice"},
    {Form::Activities, "ActionActTypeIDCboBx", "Act Type ID"},
    {Form::Activities, "ActionProjIDPickerSB", "Pick Proj ID (from a table)"},
    {Form::ToDo, "TaskProjIDEdit", "Proj ID"},
    {Form::ToDo, "TaskTaskIDEdit", "Task ID"},
    {Form::ToDo, "TaskDueDateEdit", "Due Date"},
    {Form::ToDo, "TaskTaskTypeIDCboBx", "Task Type"},
    {Form::ToDo, "TaskDefaultActTypeIDCboBx", "Default Act Type ID"},
    {Form::ToDo, "TaskSortValueEdit", "Sort Value"},
    {Form::ToDo, "TaskDueDatePickerSB", "Pick Due Date (from a table)"},
    {Form::Cust, "CustCustIDEdit", "Customer ID"},
    {Form::Cust, "CustDescriptionEdit", "Description"},
    {Form::Invoice, "ProjInvInvoiceIDEdit", "Invoice ID"},
    {Form::Invoice, "ProjInvDateIssuedEdit", "Date Issued"},
    {Form::Invoice, "ProjInvDateDueEdit", "Date Due"},
    {Form::Invoice, "ProjInvAmountEdit", "Amount"},
    {Form::Invoice, "ProjInvPaidChkBx", "Paid"},
    {Form::Invoice, "ProjInvDateIssuedPelkCalSB", "Pick Date Issued (from a calendar)"},
    {Form::PrjInv, "ProjInvInvoiceIDEdit", "Invoice ID"},
    {Form::PrjInv, "ProjInvAmountEdit", "Amount"},
    {Form::PrjInv, "ProjInvDateDuePelkCalSB", "Pick Date Due (from a calendar)"},
    {Form::PrjInv, "DAPickInvoiceIDSB", "Pick Invoice ID"},
};

class ManagerHintsTest : public ManagerTest {
protected:
    // Hands back the form from the fixture's forms for the given value, so a row's enum picks the
    // widget tree that findChild searches.
    QWidget& form(Form which)
    {
        switch (which) {
        case Form::Proj: return forms->projForm();
        case Form::ProjPers: return forms->projPersForm();
        case Form::DwgDoc: return forms->dwgDocForm();
        case Form::TaskDoc: return forms->taskDocForm();
        case Form::Task: return forms->taskForm();
        case Form::Action: return forms->actionForm();
        case Form::Activities: return forms->activitiesForm();
        case Form::ToDo: return forms->toDoForm();
        case Form::Cust: return forms->custForm();
        case Form::Invoice: return forms->invoiceForm();
        case Form::PrjInv: return forms->prjInvForm();
        }
        // Reached only with a value outside the enum, since every listed case returns; the project
        // form keeps every path returning a widget.
        return forms->projForm();
    }
};

TEST_F(ManagerHintsTest, EveryControlShowsItsHint)
{
    // The form is fetched twice per row, once for the trace text and once for the search, so a
    // failure names the window title next to the control.
    for (const Row& row : hints) {
        SCOPED_TRACE(std::string(form(row.form).windowTitle().toStdString()) + " " + row.control);
        // findChild searches all descendants by object name, so a control inside a tab or a group
        // box is still found.
        QWidget* control = form(row.form).findChild<QWidget*>(row.control);
        // ASSERT ends the whole test at the first missing control, so rows after it go unchecked
        // until that name is found.
        ASSERT_NE(nullptr, control);
        // The comparison is exact: case, spacing and the "(from a table)" or "(from a calendar)"
        // tails must match.
        EXPECT_EQ(row.hint, control->toolTip().toStdString());
    }
}

// The label that stands at a control: left of it, ending at most ten pixels
// before it, its middle within the control's height; or just above it.
std::string labelAt(const QWidget& control)
{
    // Geometries are in the parent's coordinates, and only labels that are direct children of the
    // control's own parent are compared, so a label in another container never counts.
    const QRect at = control.geometry();
    for (const QLabel* label : control.parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect shown = label->geometry();
        // QRect's right() is left plus width minus one. For a control at left 100, top 8 and
        // height 22 (bottom 29), a label whose right edge is from 90 to 99 and whose middle y lies
        // from 8 to 29 counts as standing left of it.
        const bool left = shown.right() < at.left() && shown.right() >= at.left() - 10 &&
                          shown.center().y() >= at.top() && shown.center().y() <= at.bottom();
        // A label above must end no more than six pixels over the control's top, and its left edge
        // must line up with the control's left edge exactly.
        const bool above = shown.bottom() < at.top() && shown.bottom() >= at.top() - 6 && shown.left() == at.left();
        // The first label that fits wins, in the order findChildren returns them.
        if (left || above) return label->text().toStdString();
    }
    // "(none)" is the answer the table below expects for a control that must stand without a
    // label.
    return "(none)";
}

// The Action managers label the memo, the description's edit, and leave
// the description that follows it without a label.
TEST_F(ManagerHintsTest, TheMemoBearsTheDescriptionsLabel)
{
    // A local table of its own: each row names a form, a control and the label text labelAt must
    // find at that control.
    const struct {
        Form form;
        const char* control;
        const char* label;
    } labels[] = {
        {Form::Action, "DescMemo", "Description"},
        {Form::Action, "ActionDescriptionEdit", "(none)"},
        {Form::Activities, "DescMemo", "Description"},
        {Form::Activities, "ActionDescriptionEdit", "(none)"},
        {Form::Task, "DescMemo", "Description"},
    };
    for (const auto& row : labels) {
        SCOPED_TRACE(std::string(form(row.form).windowTitle().toStdString()) + " " + row.control);
        const QWidget* control = form(row.form).findChild<QWidget*>(row.control);
        ASSERT_NE(nullptr, control);
        // The memo must find "Description" beside it, while the Action forms' description edit
        // must find no label at all.
        EXPECT_EQ(row.label, labelAt(*control));
    }
}

}  // namespace
}  // namespace zintu::managers
