/*
 * Builds the two project-invoice managers over the ProjInv table on one shared base class. The
 * customer invoice form and the project invoice form share the header controls and a layout
 * builder; they differ in panel size and in the height of the button row, and the project form
 * adds a memo for the invoice text and a Print button. The base keeps the PIText lines keyed to
 * the working invoice, puts calendar buttons beside both date edits, titles the panel with the
 * project, checks that a new invoice's project exists, and takes the picker's choice. Printing
 * sends the memo's wrapped lines, as displayed, to the report printer.
 */
#include "zintu/managers/invoice_managers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include "common/core/event_guard.h"
#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/reports/print/report_printer.h"
#include "zintu/shell/forms/calendar_form.h"
#include "zintu/shell/forms/file_dialogs.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/layouts/program_settings.h"

namespace zintu::managers {

namespace {

// These object names are how the edits are found for layout, calendar buttons and refusals.
constexpr const char* invoiceEdit = "ProjInvInvoiceIDEdit";
constexpr const char* issuedEdit = "ProjInvDateIssuedEdit";
constexpr const char* dueEdit = "ProjInvDateDueEdit";
constexpr const char* amountEdit = "ProjInvAmountEdit";
constexpr const char* paidCheck = "ProjInvPaidChkBx";

// The header's controls, labels above them; the project invoice manager
// adds its memo below.
std::vector<ControlLayout> headerControls()
{
    // name, label, field, length, upper case, bounds in the panel, kind, label above
    return {
        {invoiceEdit, "Invoice ID", shown::text("InvoiceID"), 4, true, QRect(8, 52, 56, 22), ControlKind::Edit,
         true},
        {issuedEdit, "Date Issued", shown::date("DateIssued"), 10, false, QRect(150, 52, 90, 22),
         ControlKind::DateEdit, true},
        {dueEdit, "Date Due", shown::date("DateDue"), 10, false, QRect(278, 52, 90, 22), ControlKind::DateEdit, true},
        {amountEdit, "Amount", shown::number("Amount", 10, 2), 15, true, QRect(8, 104, 120, 22), ControlKind::Edit,
         true},
        {paidCheck, "Paid", shown::yesNo("Paid"), 1, false, QRect(150, 104, 80, 22), ControlKind::Check},
    };
}

// The customer form uses the header controls exactly as they are.
const std::vector<ControlLayout> invoiceControls = headerControls();

// The project form appends the memo at y 186, 294 high, so it reaches y 480 in the 488-high panel.
const std::vector<ControlLayout> prjInvControls = [] {
    std::vector<ControlLayout> controls = headerControls();
    controls.push_back({"DescMemo", "Invoice Text", nullptr, 0, false, QRect(8, 186, 542, 294), ControlKind::Memo, true});
    return controls;
}();

// The three buttons sit 80 pixels apart from the right edge of the panel. For example, the
// 420-wide panel places them at x 172, 252 and 332, each 75 wide with 5-pixel gaps.
FormLayout invoiceFormLayout(const char* caption, const char* formKey, const char* windowTopic, QSize panel,
                         int buttonsTop)
{
    FormLayout form{caption,
                  formKey,
                  "ProjInv",
                  windowTopic,
                  "Project Invoice",
                  "Proj ID:",
                  panel,
                  QRect(panel.width() - 248, buttonsTop, 75, 25),
                  QRect(panel.width() - 168, buttonsTop, 75, 25),
                  QRect(panel.width() - 88, buttonsTop, 75, 25),
                  invoiceEdit,
                  issuedEdit,
                  "DAPrevInvoiceIDSB",
                  "Previous Invoice ID",
                  "DANextInvoiceIDSB",
                  "Next Invoice ID",
                  QRect(68, 52, 22, 22),
                  QRect(116, 52, 22, 22)};
    // The pick fields are set after the brace list rather than inside it. The pick button sits at
    // x 92, between the Prev button at 68 and the Next button at 116.
    form.pickName = "DAPickInvoiceIDSB";
    form.pickHint = "Pick Invoice ID";
    form.pickBounds = QRect(92, 52, 22, 22);
    return form;
}

// The customer form puts its buttons at y 140, below the amount row that ends at y 126.
const FormLayout invoiceForm =
    invoiceFormLayout("Customer Invoice Manager", "BoxInvoiceMgrForm", "Window_BxInv", QSize(420, 176), 140);
// The project form raises its buttons to y 100, clearing y 140 for the Print button and leaving
// the memo room below it.
const FormLayout prjInvForm =
    invoiceFormLayout("Project Invoice Manager", "BoxPrjInvMgrForm", "Window_BxPInv", QSize(558, 488), 100);

struct CalendarButton {
    const char* edit;
    const char* name;
    const char* hint;
};
// calendarButton finds a button by its edit's name, so each edit appears here at most once.
const CalendarButton calendarButtons[] = {
    {issuedEdit, "ProjInvDateIssuedPelkCalSB", "Pick Date Issued (from a calendar)"},
    {dueEdit, "ProjInvDateDuePelkCalSB", "Pick Date Due (from a calendar)"},
};

}  // namespace

ProjInvManagerForm::ProjInvManagerForm(operations::Operations& operations, const FormLayout& form,
                                       const std::vector<ControlLayout>& controls)
    : ManagerRecords(operations, form, controls, {})
{
    // The invoice's text, shown only where the form has its memo, is kept as
    // read in both: the amount is its total, and a save that changes one
    // while another user changed the other is refused.
    keepDescLines<schema::TableId::PIText>(
        2, 240,
        [this](storage::TPITextNode& line) {
            // Each text line is stamped with the working invoice's ProjID and InvoiceID, so the
            // lines follow the invoice's key.
            line.Rec.ProjID = Working()->Rec.ProjID;
            line.Rec.InvoiceID = Working()->Rec.InvoiceID;
        },
        "invoice text");
    for (const CalendarButton& entry : calendarButtons) {
        auto* button = new QToolButton(panel());
        button->setObjectName(entry.name);
        button->setToolTip(entry.hint);
        button->setText("...");
        const QRect at = edit(entry.edit)->geometry();
        // QRect::right() is left + width - 1, so the issued edit at x 150 and 90 wide ends at 239,
        // and its button starts at 242 with the same top and height.
        button->setGeometry(at.right() + 3, at.top(), 22, at.height());
        // NoFocus keeps a click on the button from taking the keyboard focus away from the edits.
        button->setFocusPolicy(Qt::NoFocus);
        // The pointer is copied so the lambda captures it by value; it points at a string literal,
        // which lives for the whole run.
        const char* dateEdit = entry.edit;
        connect(button, &QToolButton::clicked, this,
                [this, dateEdit] { common::guarded([this, dateEdit] { pickDate(dateEdit); }); });
        enableWhenEditable(button);
    }
}

QToolButton* ProjInvManagerForm::calendarButton(const char* dateEdit) const
{
    for (const CalendarButton& entry : calendarButtons)
        if (std::string_view(entry.edit) == dateEdit) return panel()->findChild<QToolButton*>(entry.name);
    return nullptr;
}

void ProjInvManagerForm::pickDate(const char* dateEdit)
{
    // Nothing happens in a read-only dialog.
    if (!Editable()) return;
    std::string picked = date(dateEdit);
    // The edit's current text is passed in as the starting date. If the calendar returns false,
    // the edit keeps its value.
    if (!shell::PickCalendarDate(environment().WeekEndDay, picked)) return;
    setDate(dateEdit, picked);
}

void ProjInvManagerForm::ShowRecord()
{
    setInShow(true);
    operations::JoinProjInvParents(operations_, Display(), "", 0);
    // Set after the parents join, from Display's ProjID and its project's description joined by ":
    // ", e.g. "P1: Kitchen".
    titleData()->setText(platform::toQt(pelk::Short(Display()->Rec.ProjID.view()) + ": " +
                                      pelk::Short(Display()->ProjRec.Description.view())));
    showFields();
    setInShow(false);
}

bool ProjInvManagerForm::ValidateKey()
{
    // As in the other managers, only a new record in an editable dialog is checked.
    if (!Editable() || Mode() >= EditMode) return true;
    if (pelk::AllDotsOrSpaces(Working()->Rec.InvoiceID.view())) return refuse(invoiceEdit);
    // A new invoice belongs to a project that exists, never to an unset one.
    storage::RecordRing<storage::TProjNode> project = storage::Ring<storage::TProjNode>::theBase();
    // The project comes from Display, not from Working, because the caller fixes the project.
    project->Rec.ProjID = Display()->Rec.ProjID;
    // A blank project ID, or one that HasProj does not find, is refused with "Proj ID" named.
    if (pelk::AllDotsOrSpaces(Display()->Rec.ProjID.view()) || !operations::HasProj(operations_, project.get()))
        return refuse(invoiceEdit, "Proj ID");
    return true;
}

bool ProjInvManagerForm::pickWorking()
{
    storage::RecordRing<storage::TProjInvNode> context = storage::Ring<storage::TProjInvNode>::theBase();
    storage::RecordRing<storage::TProjInvNode> result = storage::Ring<storage::TProjInvNode>::theBase();
    // The working invoice goes to the picker as its context.
    storage::Ring<storage::TProjInvNode>::copy(*context, *Working());
    bool added = false;
    bool nothingPicked = true;
    shell::AppLauncher().PickProjInv(context.get(), false, result.get(), added, nothingPicked);
    // A ring whose base points to itself holds no picked node, so this case is treated like a
    // cancel.
    if (nothingPicked || result->Next() == result.get()) return false;
    storage::Ring<storage::TProjInvNode>::copy(*Working(), *result->Next());
    // The row as stored now, whatever the picker carried.
    operations::FetchProjInv(operations_, Working());
    return true;
}

// Only InvoiceID is cleared; ProjID is the parent key and stays.
void ProjInvManagerForm::clearOwnKey(storage::TProjInvNode* node) { node->Rec.InvoiceID = ""; }

void ProjInvManagerForm::copyParentKey(storage::TProjInvNode* to, const storage::TProjInvNode* from)
{
    // Only ProjID is copied, matching parentDepth 1, where the project is the one parent field.
    to->Rec.ProjID = from->Rec.ProjID;
}

TBoxInvoiceMgrForm::TBoxInvoiceMgrForm(operations::Operations& operations)
    : ProjInvManagerForm(operations, invoiceForm, invoiceControls)
{
}

void TBoxInvoiceMgrForm::ManageInvoice(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post,
                                       bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

TBoxPrjInvMgrForm::TBoxPrjInvMgrForm(operations::Operations& operations)
    : ProjInvManagerForm(operations, prjInvForm, prjInvControls)
{
    // The invoice text is laid out in columns: a fixed-pitch font.
    memo()->setFont(QFont("Courier New", 8));
    printButton_ = new QPushButton("Print", panel());
    printButton_->setObjectName("PrintButton");
    printButton_->setToolTip("Print the invoice text");
    // Placed at y 140, below the amount row and above the memo at 186.
    printButton_->setGeometry(8, 140, 75, 25);
    printButton_->setFocusPolicy(Qt::NoFocus);
    connect(printButton_, &QPushButton::clicked, this,
            common::guardedSlot(this, &TBoxPrjInvMgrForm::PrintButtonClick));
}

void TBoxPrjInvMgrForm::ManageProjInv(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post,
                                      bool& cancelled)
{
    manage(record, mode, fromPickerAdd, post, cancelled);
}

std::vector<std::string> TBoxPrjInvMgrForm::memoLines() const
{
    std::vector<std::string> lines;
    // Each text block is one paragraph. When its layout has lines, each wrapped visual line
    // becomes its own string; otherwise the whole paragraph is pushed. For example, a paragraph
    // wrapped onto two lines yields two strings.
    for (QTextBlock block = memo()->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() == 0) {
            lines.push_back(platform::fromQt(text));
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back(platform::fromQt(text.mid(line.textStart(), line.textLength())));
        }
    }
    return lines;
}

void TBoxPrjInvMgrForm::PrintButtonClick()
{
    // The file is asked for before the hourglass shows.
    shell::PrinterChoice choice = shell::StoredPrinterChoice();
    // The file name is asked for on this call's copy of the stored choice; cancelling the dialog
    // returns before any printing starts.
    std::string file = platform::pathFromQt(choice.pdfFile);
    if (!shell::ChoosePrintFile(file)) return;
    choice.pdfFile = platform::pathToQt(file);
    std::string error;
    bool printed = false;
    {
        // The busy cursor is switched off in the destructor, so it is reset however the block
        // ends.
        struct Busy {
            Busy() { platform::dialogs().setBusyCursor(true); }
            ~Busy() { platform::dialogs().setBusyCursor(false); }
        } busy;
        printed = reports::PrintTextLines(memoLines(), choice, error);
    }
    if (!printed) {
        // This window has no preview: Print Setup is the one way left.
        if (error == reports::printerNotStarted)
            error += "|Choose an output file in Print Setup, on the main window's File menu.";
        // An empty error text falls back to a general message.
        common::ErrorBoxAt(100, 100, error.empty() ? std::string("The invoice text was not printed.") : error);
        return;
    }
    // A file is named, as the preview's Save PDF names its file.
    if (!file.empty())
        common::InfoBoxAt(100, 100, common::BoxText("The invoice text was printed into ").name(file).add("."));
}

}  // namespace zintu::managers
