/*
 * Builds and runs the report print manager dialog. The constructor creates the controls, lays them
 * out, connects them and keeps room for hidden ones, in that order, and then sets both dates. Each
 * showing reloads the project description, the title list and the current person. Choosing a
 * report shows its controls from ReportControlTable and sets Orientation. OK marks the form busy,
 * runs the report through a FormProgress that feeds the status line and Gauge1 and polls Cancel,
 * and then shows the pages modally in the preview. While Busy is set, OK, Close and Escape do
 * nothing.
 */
#include "zintu/reports/windows/report_manager.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/core/event_guard.h"
#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/reports/windows/preview_form.h"
#include "zintu/reports/print/report_printer.h"
#include "zintu/reports/bodies/report_run.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/layouts/program_settings.h"
#include "zintu/storage/view_operations.h"

namespace zintu::reports {

// Indexed by SelectedReport(), which is always 0..4, the same order as ReportNames and the button
// ids. The controls as first made match row 0 (only Work Related hidden), so no click is needed
// for the first report.
const std::array<ReportControls, 5> ReportControlTable = {{
    // project, hours, start date, work related, billing rates
    {true, true, true, false, true},     // Project Hours
    {false, false, false, false, false}, // Time Card by Task
    {false, false, false, false, false}, // Time Card by Type
    {false, false, true, false, false},  // Work Hours Log
    {false, false, true, true, false},   // Hours Analysis
}};

namespace {

// The position is the button id, the index into ReportControlTable and choice.SelectReportRG.
const char* const ReportNames[] = {"Project Hours", "Time Card by Task", "Time Card by Type", "Work Hours Log",
                                   "Hours Analysis"};
// The position is the button id that HoursChoice() returns and runReport passes as choice.RG.
const char* const HoursNames[] = {"Hours between Start and End Dates", "Uninvoiced Hours through End Date",
                                  "All Hours in Project through End Date", "All Hours in Project",
                                  "Hours in the First Invoice Found"};

const QColor Navy(0, 0, 128);
const QColor Teal(0, 128, 128);
const QColor Maroon(128, 0, 0);

// palette() returns a copy, so the changed copy has to be set back on the widget for the colour to
// apply.
void colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Each button's id is its index in items, so checkedId() is that index. The QButtonGroup is
// parented to the box, so it goes with it, and the caller gets it through `buttons`.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title, const char* const* items, int count,
                      QButtonGroup*& buttons)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    buttons = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    for (int index = 0; index < count; ++index) {
        auto* item = new QRadioButton(items[index], box);
        buttons->addButton(item, index);
        column->addWidget(item);
    }
    return box;
}

// A date edit that takes a whole date typed over it. Ctrl+A selects the
// whole date and the next key starts it again at the month. A section
// filled to its last digit moves on by itself, so a "/" typed right after
// it is the same step and is not taken a second time.
class WholeDateEdit final : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // Example: Ctrl+A, then "1", "2", "/": the "1" selects the month section first; after "2"
    // fills the month, the base edit moves to the day and movedOn_ is set, so the "/" is swallowed
    // rather than skipping the day too.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::SelectAll)) {
            lineEdit()->selectAll();
            replacing_ = true;
            movedOn_ = false;
            event->accept();
            return;
        }
        const QString typed = event->text();
        const bool separator = typed == "/";
        if (separator && movedOn_) {
            movedOn_ = false;
            event->accept();
            return;
        }
        // Only a printable key starts the retyping at the first section; any other key, such as an
        // arrow, ends the replacing state and leaves the selection alone.
        if (replacing_ && !typed.isEmpty() && typed.front().isPrint()) setSelectedSection(sectionAt(0));
        replacing_ = false;
        // Recorded before the base handler so a move to the next section caused by this key can be
        // seen afterwards.
        const int section = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        // Only a single digit that moved the section arms the swallowing of the next "/"; any
        // other key clears it.
        movedOn_ = typed.size() == 1 && typed.front().isDigit() && currentSectionIndex() != section;
    }
    void focusInEvent(QFocusEvent* event) override
    {
        // A fresh focus starts with no pending Ctrl+A and no swallowed separator left from the
        // last visit.
        replacing_ = movedOn_ = false;
        QDateEdit::focusInEvent(event);
    }

private:
    bool replacing_ = false;
    bool movedOn_ = false;
};

// Shown as M/d/yyyy with a calendar popup, limited to 1900 through 9999.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* edit = new WholeDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("M/d/yyyy");
    edit->setMinimumDate(QDate(1900, 1, 1));
    edit->setMaximumDate(QDate(9999, 12, 31));
    return edit;
}

// Reads an eight-digit "yyyyMMdd" string; text in any other form gives an invalid QDate.
QDate dateOf(const std::string& yyyymmdd) { return QDate::fromString(platform::toQt(yyyymmdd), "yyyyMMdd"); }

// Digits are zero-padded and the year is always four digits in the edits' range, so comparing
// these strings orders dates in time, which EndDateEditChange relies on.
std::string textOf(const QDate& date) { return platform::fromQt(date.toString("yyyyMMdd")); }

// With `enable`, a hidden control is also disabled and a shown one enabled; without it, the
// enabled state is left as it is.
void setShown(QWidget* widget, bool on, bool enable = false)
{
    widget->setVisible(on);
    if (enable) widget->setEnabled(on);
}

}  // namespace

// The status label, Gauge1 and Cancel, as a run sees them. Window messages
// run between rows, so Cancel can be pressed; not more often than every
// few hundredths of a second, so a long report is not slowed by them.
class TBoxRepMgrForm::FormProgress final : public ReportProgress {
public:
    explicit FormProgress(TBoxRepMgrForm& form) : form_(form) {}

    void SetStatus(const std::string& text) override { form_.MyStatusLabel->setText(platform::toQt(text)); }
    void StartGauge(std::int32_t maximum) override { form_.StartGauge(maximum); }
    void AdvanceGauge() override
    {
        // Stops at the maximum, so a run that advances more often than it counted leaves the bar
        // full rather than overflowing it.
        if (form_.Gauge1->value() < form_.Gauge1->maximum()) form_.Gauge1->setValue(form_.Gauge1->value() + 1);
    }
    void SetGaugePosition(std::int32_t position) override
    {
        // Gauge1's maximum is never below 0 (StartGauge and OKButtonClick set it), so the clamp
        // bounds are in order.
        form_.Gauge1->setValue(std::clamp(position, 0, form_.Gauge1->maximum()));
    }
    bool CancelRequested() override
    {
        // The first call always polls, because the timer has not started; after that, events are
        // processed at most once every 40 ms.
        if (!polled_.isValid() || polled_.elapsed() >= 40) {
            QCoreApplication::processEvents();
            polled_.start();
        }
        // Once set, stopped stays true for the rest of the run, so OKButtonClick can report the
        // cancel afterwards.
        if (form_.CancelRequested) stopped = true;
        return form_.CancelRequested;
    }

    // The run saw the cancel and stopped short.
    bool stopped = false;

private:
    TBoxRepMgrForm& form_;
    QElapsedTimer polled_;
};

TBoxRepMgrForm::TBoxRepMgrForm(operations::Operations& operations, const operations::Lookups& lookups,
                               std::string configUserID, QWidget* parent)
    : QDialog(parent), ReportProject(storage::TheBaseProjRing()), ReportPerson(storage::TheBasePersonRing()),
      operations_(operations), lookups_(lookups), configUserID_(std::move(configUserID))
{
    setObjectName("BoxRepMgrForm");
    setWindowTitle("Report Print Manager");
    makeChoiceControls();
    makeButtons();
    makeProgressControls();
    layOutControls();
    connectControls();
    keepRoomOfHiddenControls();

    // FormCreate: both dates today.
    const QDate today = dateOf(pelk::DateStringYYYYMMDD());
    // The end date is set first, through the connection already made, so EndDateEditChange
    // compares it with the start date before the start is set too.
    EndDateEdit->setDate(today);
    StartDateEdit->setDate(today);
}

// The report, the project, the dates, the hours, the title line and the
// options.
void TBoxRepMgrForm::makeChoiceControls()
{
    SelectReportRG = radioGroup(this, "SelectReportRG", " Select Report ", ReportNames, 5, SelectReportButtons);
    // Report 0 checked at the start; SelectReportRGClick is not run here, because the controls are
    // already made as that report needs them.
    SelectReportButtons->button(0)->setChecked(true);

    ProjProjIDLabel = new QLabel("Proj ID", this);
    ProjProjIDLabel->setObjectName("ProjProjIDLabel");
    ProjIDEdit = new QLineEdit(this);
    ProjIDEdit->setObjectName("ProjIDEdit");
    ProjIDEdit->setToolTip("Project ID");
    ProjIDEdit->setMaxLength(8);
    ProjIDEdit->setFixedWidth(90);
    DAPickProjIDSB = new QToolButton(this);
    DAPickProjIDSB->setObjectName("DAPickProjIDSB");
    DAPickProjIDSB->setToolTip("Pick Project ID");
    DAPickProjIDSB->setText("...");
    // Without focus, Tab moves from the ID straight on to the next field.
    DAPickProjIDSB->setFocusPolicy(Qt::NoFocus);
    ProjDescLabel = new QLabel(this);
    ProjDescLabel->setObjectName("ProjDescLabel");
    // A stored description is shown as it stands and never taken as rich text.
    ProjDescLabel->setTextFormat(Qt::PlainText);
    ProjDescLabel->setMinimumWidth(260);
    colour(ProjDescLabel, QPalette::WindowText, Navy);

    Label1 = new QLabel("Start Date", this);
    StartDateEdit = dateEdit(this, "StartDateEdit");
    Label2 = new QLabel("End Date", this);
    EndDateEdit = dateEdit(this, "EndDateEdit");

    RG = radioGroup(this, "RG", " Hours Included ", HoursNames, 5, RGButtons);
    // "Uninvoiced Hours through End Date" is the starting choice.
    RGButtons->button(1)->setChecked(true);

    Label3 = new QLabel("Title Description", this);
    SysRecCbo = new QComboBox(this);
    SysRecCbo->setObjectName("SysRecCbo");
    // Editable, so a title not in the list can be typed; runReport takes currentText(), not an
    // index.
    SysRecCbo->setEditable(true);
    SysRecCbo->setMinimumWidth(300);

    WorkRelatedChkBx = new QCheckBox("Work Related Only", this);
    WorkRelatedChkBx->setObjectName("WorkRelatedChkBx");
    // Starts checked but hidden; only Hours Analysis shows it, and its checked state still goes
    // into every run's choice.
    WorkRelatedChkBx->setChecked(true);
    WorkRelatedChkBx->hide();
    ShowBillingRatesChkBx = new QCheckBox("Show Billing Rates", this);
    ShowBillingRatesChkBx->setObjectName("ShowBillingRatesChkBx");
    ShowBillingRatesChkBx->setChecked(true);
}

void TBoxRepMgrForm::makeButtons()
{
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    // Enter runs the report; Cancel and Close are not auto-default, so Enter still means OK when
    // one of them has the focus.
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setAutoDefault(false);
}

// The status line, the two gauges and the hidden label that names the
// description font.
void TBoxRepMgrForm::makeProgressControls()
{
    MyStatusLabel = new QLabel(this);
    MyStatusLabel->setObjectName("MyStatusLabel");
    MyStatusLabel->setTextFormat(Qt::PlainText);
    QFont statusFont = MyStatusLabel->font();
    statusFont.setBold(true);
    statusFont.setItalic(true);
    MyStatusLabel->setFont(statusFont);
    colour(MyStatusLabel, QPalette::WindowText, Teal);
    // Both gauges are made alike through pointers to the members; they stay hidden until
    // SetRunning(true).
    for (QProgressBar** gauge : {&Gauge1, &Gauge2}) {
        *gauge = new QProgressBar(this);
        (*gauge)->setTextVisible(false);
        (*gauge)->setFixedHeight(12);
        // The bar's fill is taken from the Highlight role, so that role carries the colour.
        colour(*gauge, QPalette::Highlight, Maroon);
        (*gauge)->hide();
    }
    Gauge1->setObjectName("Gauge1");
    Gauge2->setObjectName("Gauge2");
    FontLabel = new QLabel(this);
    FontLabel->setObjectName("FontLabel");
    FontLabel->setFont(QFont("Liberation Sans", 10));
    FontLabel->hide();
}

void TBoxRepMgrForm::layOutControls()
{
    auto* project = new QGridLayout;
    project->addWidget(ProjProjIDLabel, 0, 0);
    auto* projectEdit = new QHBoxLayout;
    projectEdit->addWidget(ProjIDEdit);
    projectEdit->addWidget(DAPickProjIDSB);
    // Stretch 1 gives the description the spare width of the row, after the fixed-width ID and the
    // pick button.
    projectEdit->addWidget(ProjDescLabel, 1);
    project->addLayout(projectEdit, 0, 1);
    project->addWidget(Label1, 1, 0);
    project->addWidget(StartDateEdit, 1, 1, Qt::AlignLeft);
    project->addWidget(Label2, 2, 0);
    project->addWidget(EndDateEdit, 2, 1, Qt::AlignLeft);
    project->addWidget(Label3, 3, 0);
    project->addWidget(SysRecCbo, 3, 1);
    project->addWidget(WorkRelatedChkBx, 4, 1);
    project->addWidget(ShowBillingRatesChkBx, 5, 1);

    auto* choices = new QHBoxLayout;
    choices->addWidget(SelectReportRG);
    choices->addWidget(RG);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(project);
    layout->addWidget(MyStatusLabel);
    layout->addWidget(Gauge1);
    layout->addWidget(Gauge2);
    // The stretch keeps the buttons at the bottom when the form is taller than its contents.
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TBoxRepMgrForm::connectControls()
{
    connect(SelectReportButtons, &QButtonGroup::idClicked, this,
            common::guardedSlot(this, &TBoxRepMgrForm::SelectReportRGClick));
    // textEdited fires only on typing, not on setText, so the setText below does not call back
    // into this handler.
    connect(ProjIDEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typed in upper case, the caret kept.
        const int caret = ProjIDEdit->cursorPosition();
        // The caret is read before setText, which would move it to the end.
        if (text != text.toUpper()) {
            ProjIDEdit->setText(text.toUpper());
            ProjIDEdit->setCursorPosition(caret);
        }
    });
    // textChanged fires on typing and on setText alike, so the upper-casing and the pick button's
    // setText both reload the project too.
    connect(ProjIDEdit, &QLineEdit::textChanged, this, common::guardedSlot(this, &TBoxRepMgrForm::ProjIDEditChange));
    connect(DAPickProjIDSB, &QToolButton::clicked, this, common::guardedSlot(this, &TBoxRepMgrForm::DAPickProjIDSBClick));
    connect(EndDateEdit, &QDateEdit::dateChanged, this, common::guardedSlot(this, &TBoxRepMgrForm::EndDateEditChange));
    connect(OKButton, &QPushButton::clicked, this, common::guardedSlot(this, &TBoxRepMgrForm::OKButtonClick));
    connect(CancelButton, &QPushButton::clicked, this, common::guardedSlot(this, &TBoxRepMgrForm::CancelButtonClick));
    // close() goes through closeEvent, which refuses while a report runs.
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
}

// A report's hidden controls keep their room, so the form does not jump
// from one report to the next; the gauges keep theirs, so a run does not
// grow the form for good.
void TBoxRepMgrForm::keepRoomOfHiddenControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{RG, ProjIDEdit, ProjProjIDLabel, ProjDescLabel,
                                                            DAPickProjIDSB, StartDateEdit, Label1, Gauge1, Gauge2}) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }
}

TBoxRepMgrForm::~TBoxRepMgrForm() = default;

// checkedId() is -1 when nothing is checked; taking 0 then keeps the ReportControlTable index in
// range.
int TBoxRepMgrForm::SelectedReport() const { return std::max(SelectReportButtons->checkedId(), 0); }

void TBoxRepMgrForm::SelectReport(int report)
{
    // With a report id that has no button, nothing is checked anew, but the controls are still set
    // for whichever report is checked.
    if (QAbstractButton* item = SelectReportButtons->button(report)) item->setChecked(true);
    SelectReportRGClick();
}

int TBoxRepMgrForm::HoursChoice() const { return std::max(RGButtons->checkedId(), 0); }

std::string TBoxRepMgrForm::StartDate() const { return textOf(StartDateEdit->date()); }
std::string TBoxRepMgrForm::EndDate() const { return textOf(EndDateEdit->date()); }
void TBoxRepMgrForm::SetStartDate(const std::string& date) { StartDateEdit->setDate(dateOf(date)); }
void TBoxRepMgrForm::SetEndDate(const std::string& date) { EndDateEdit->setDate(dateOf(date)); }

void TBoxRepMgrForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base class has shown the form, on every showing, not only the first.
    common::guarded([this] { FormShow(); });
}

void TBoxRepMgrForm::FormShow()
{
    MyStatusLabel->setText(IdleStatus);
    // Because this runs on every showing, a reused form reloads the project description, the title
    // list and the person each time.
    LoadChoices();
}

void TBoxRepMgrForm::LoadChoices()
{
    // Reloads the project named by the ID kept from the last showing, because its record may have
    // changed since.
    ProjIDEditChange();

    SysRecCbo->clear();
    {
        // The SysRec view is held only for this block, so it is let go before the Person view is
        // taken.
        operations::ViewUse use(operations_, operations::ViewId::SysRec);
        storage::SysRecRing rows = storage::TheBaseSysRecRing();
        storage::SysRecRing key = storage::TheBaseSysRecRing();
        storage::SysRecFillList(operations_.storage(), rows.get(), key.get(), 0, -1);
        for (const auto& row : storage::membersOf(rows.get()))
            SysRecCbo->addItem(platform::toQt(pelk::Short(row.Rec.Description.view())));
    }
    // The first title is chosen, or none when no SysRec rows were loaded.
    SysRecCbo->setCurrentIndex(SysRecCbo->count() > 0 ? 0 : -1);

    // Cleared first so that no field of an earlier person is left if the fetch finds nothing.
    ReportPerson->Rec = storage::TPersonRec{};
    ReportPerson->Rec.PersonID = operations::CurrentPersonID(configUserID_, lookups_);
    operations::ViewUse use(operations_, operations::ViewId::Person);
    operations::FetchPerson(operations_, ReportPerson.get());
}

void TBoxRepMgrForm::SelectReportRGClick()
{
    const int report = SelectedReport();
    const ReportControls& shown = ReportControlTable[static_cast<std::size_t>(report)];
    for (QWidget* control : std::initializer_list<QWidget*>{ProjIDEdit, ProjProjIDLabel, ProjDescLabel, DAPickProjIDSB})
        setShown(control, shown.project, true);
    // Only the project controls and RG are disabled when hidden; the dates and check boxes are
    // only hidden, and the check boxes' enabled state is left to SetRunning.
    setShown(RG, shown.hours, true);
    setShown(StartDateEdit, shown.startDate);
    setShown(Label1, shown.startDate);
    setShown(WorkRelatedChkBx, shown.workRelated);
    setShown(ShowBillingRatesChkBx, shown.billingRates);
    // runReport reads this for the printer's unprintable margins and passes it to RSPrint.
    Orientation = ReportOrientation(report);
}

void TBoxRepMgrForm::ProjIDEditChange()
{
    // Reset so that no field of the last project is left behind when the new ID is fetched.
    ReportProject->Rec = storage::TProjRec{};
    ReportProject->Rec.ProjID = platform::fromQt(ProjIDEdit->text());
    // No such project: the project's defaults, a blank description and an
    // ID of dots, which the report names in its title and no action has.
    {
        operations::ViewUse use(operations_, operations::ViewId::Proj);
        operations::FetchProj(operations_, ReportProject.get());
    }
    // A project that is not found shows a blank description.
    ProjDescLabel->setText(platform::toQt(pelk::Short(ReportProject->Rec.Description.view())));
}

void TBoxRepMgrForm::DAPickProjIDSBClick()
{
    storage::ProjRing context = storage::TheBaseProjRing();
    storage::ProjRing picked = storage::TheBaseProjRing();
    bool added = false;
    bool nothingPicked = true;
    shell::AppLauncher().PickProj(context.get(), false, picked.get(), added, nothingPicked);
    // Returns with the ID unchanged when the pick was cancelled or came back empty.
    if (nothingPicked || storage::CountInProjRing(picked.get()) == 0) return;
    // The first picked project is used; setText fires textChanged, which loads its description.
    ProjIDEdit->setText(platform::toQt(pelk::Short(picked->Next()->Rec.ProjID.view())));
}

void TBoxRepMgrForm::EndDateEditChange()
{
    // Only an end date moved before the start pulls the start date along to it; a start date set
    // after the end is not checked here.
    if (StartDate() > EndDate()) StartDateEdit->setDate(EndDateEdit->date());
}

void TBoxRepMgrForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The gauges follow the form's width minus 24 pixels, never below 0, so they fit without
    // pushing the form wider.
    for (QProgressBar* gauge : {Gauge1, Gauge2}) gauge->setFixedWidth(std::max(width() - 24, 0));
}

void TBoxRepMgrForm::SetRunning(bool on)
{
    Busy = on;
    // Cleared when a run starts so a yes from an earlier run cannot stop this one.
    if (on) CancelRequested = false;
    else MyStatusLabel->setText(IdleStatus);
    OKButton->setEnabled(!on);
    SelectReportRG->setEnabled(!on);
    WorkRelatedChkBx->setEnabled(!on);
    ShowBillingRatesChkBx->setEnabled(!on);
    Gauge1->setVisible(on);
    Gauge2->setVisible(on);
    platform::dialogs().setBusyCursor(on);
}

void TBoxRepMgrForm::StartGauge(std::int32_t maximum)
{
    // A negative count, such as days from a start after the end, becomes an empty 0..0 range.
    Gauge1->setRange(0, std::max<std::int32_t>(maximum, 0));
    Gauge1->setValue(0);
}

void TBoxRepMgrForm::RSBeforePrint(platform::PageStore& store) const
{
    SelectPrinter(store, shell::StoredPrinterChoice());
}

void TBoxRepMgrForm::OKButtonClick()
{
    // Refuses a second run while one is going, including an OK delivered by CancelRequested's
    // processEvents.
    if (Busy) return;
    // Reset to an empty 0..1 bar, so a report that never calls StartGauge shows nothing left over
    // from the last run.
    for (QProgressBar* gauge : {Gauge1, Gauge2}) {
        gauge->setRange(0, 1);
        gauge->setValue(0);
    }
    SetRunning(true);
    bool stopped = false;
    {
        // Its destructor ends the running state however the block is left, even if runReport
        // throws.
        struct Idle {
            TBoxRepMgrForm& form;
            ~Idle() { form.SetRunning(false); }
        } idle{*this};
        FormProgress progress(*this);
        runReport(progress);
        // Copied before `progress` goes out of scope with the block.
        stopped = progress.stopped;
    }
    // Written after Idle's destructor has put back IdleStatus, so the cancel message stays shown.
    if (stopped) MyStatusLabel->setText(CancelledStatus);
}

void TBoxRepMgrForm::runReport(FormProgress& progress)
{
    ReportChoice choice;
    choice.SelectReportRG = SelectedReport();
    choice.RG = HoursChoice();
    choice.ReportProject = ReportProject->Rec;
    choice.StartDate = StartDate();
    choice.EndDate = EndDate();
    choice.SysRecCbo = platform::fromQt(SysRecCbo->currentText());
    choice.ShowBillingRates = ShowBillingRatesChkBx->isChecked();
    choice.WorkRelatedOnly = WorkRelatedChkBx->isChecked();
    choice.ReportPerson = ReportPerson->Rec;
    choice.PrintedAt = pelk::ShortTimeString() + " " + pelk::DateString();

    platform::PageStore chosen;
    // Only the printer choice is wanted from this store; the report's pages come from RSPrint.
    RSBeforePrint(chosen);
    // The margins depend on the chosen printer and on Orientation from the last report selection.
    const platform::PageMargins unprintable = reportPrinter().UnprintableMargins(chosen.printerName, Orientation);
    lastPages_ = RSPrint(operations_, lookups_, choice, progress, Orientation, unprintable);
    // The printer and PDF file are copied onto the new pages so the preview prints or saves where
    // Print Setup said.
    lastPages_.printerName = chosen.printerName;
    lastPages_.pdfFile = chosen.pdfFile;
    // A cancelled run still goes on to the preview with the pages made so far, and the status line
    // says it is incomplete.
    if (progress.stopped) MyStatusLabel->setText(CancelledStatus);
    // Shown while Busy is still set, so the manager's Close and Escape stay refused until the
    // preview closes.
    TRPPreviewForm preview(lastPages_, true, this);
    platform::dialogs().runModal(preview);
}

void TBoxRepMgrForm::CancelButtonClick()
{
    // The result is 0 whether the dialog closes or a running report is cancelled.
    setResult(0);
    if (!Busy) {
        QDialog::reject();
        return;
    }
    // Asks at most once per run after a yes; after a no it asks again on the next click.
    // FormProgress sees the yes at its next poll.
    if (!CancelRequested) CancelRequested = common::AskYesNoAt(100, 100, "Cancel this process?");
}

void TBoxRepMgrForm::closeEvent(QCloseEvent* event)
{
    if (Busy) {
        // A close while a report runs is ignored, and the form stays open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TBoxRepMgrForm::reject()
{
    // Escape and the window's close: refused while a report runs.
    if (!Busy) QDialog::reject();
}

}  // namespace zintu::reports
