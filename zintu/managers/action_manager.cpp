#include "zintu/managers/action_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/message_boxes.h"
#include "common/qt_text.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "platform/table.h"
#include "zintu/managers/action_memo.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/shell/help_window.h"
#include "zintu/shell/launcher.h"

namespace zintu::managers {

namespace {

constexpr const char* startEdit = "ActionStartTimeEdit";
constexpr const char* stopEdit = "ActionStopTimeEdit";
constexpr const char* totalEdit = "ActionTotalHoursEdit";
constexpr const char* billedEdit = "ActionHoursBilledEdit";
constexpr const char* descriptionEdit = "ActionDescriptionEdit";
constexpr const char* invoiceEdit = "ActionInvoiceEdit";

// A time of day as the mask edits show it; their value is the "HHMM" text.
const QString timeMask = QStringLiteral("99:99;_");

const FormSpec actionForm{
    "Action Manager",
    "BoxActionMgrForm",
    "Action",
    "Window_BxAction",
    "Action",
    "Proj ID:",
    QSize(586, 253),
    QRect(498, 84, 80, 25),
    QRect(498, 116, 80, 25),
    QRect(498, 180, 80, 25),
    nullptr,
    startEdit,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    QRect(),
    QRect(),
};

// name, label, field, length, upper case, bounds in the panel
const std::vector<ControlSpec> actionControls{
    {startEdit, "Start Time", "StartTime", 5, false, QRect(84, 112, 56, 22)},
    {stopEdit, "Stop Time", "StopTime", 5, false, QRect(84, 140, 56, 22)},
    {totalEdit, "Total", "TotalHours", 6, false, QRect(84, 168, 56, 22)},
    {billedEdit, "Billable", "HoursBilled", 5, false, QRect(84, 196, 56, 22)},
    {descriptionEdit, "Description", "Description", 40, false, QRect(262, 112, 226, 22)},
    {invoiceEdit, "Invoice", "Invoice", 4, true, QRect(84, 224, 56, 22)},
};

std::string trimmed(std::string_view text) { return std::string(pelk::withoutTrailingBlanks(text)); }

// "0930" as the total edit shows it, "09:30"; a negative total keeps its sign.
QString hoursShown(std::string_view hours)
{
    const std::string_view sign = !hours.empty() && hours.front() == '-' ? "-" : "";
    const std::string_view digits = hours.substr(sign.size());
    if (digits.size() < 4) return common::toQt(hours);
    return common::toQt(std::string(sign) + std::string(digits.substr(0, 2)) + ":" + std::string(digits.substr(2)));
}

QDate dateOf(std::string_view period)
{
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(pelk::PeriodToTDateTime(period)));
}

std::string periodOf(const QDate& date)
{
    return pelk::TDateTimeToPeriod(static_cast<double>(QDate(1899, 12, 30).daysTo(date)));
}

QLabel* label(QWidget* panel, const char* name, const QString& text, QRect bounds)
{
    auto* shown = new QLabel(text, panel);
    if (name != nullptr) shown->setObjectName(name);
    shown->setGeometry(bounds);
    return shown;
}

void colourBase(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

}  // namespace

TBoxActionMgrForm::TBoxActionMgrForm(operations::Operations& operations, const operations::Lookups& lookups)
    : ManagerRecords(operations, actionForm, actionControls, {}), lookups_(lookups)
{
    QWidget* panel = edit(startEdit)->parentWidget();
    label(panel, nullptr, "Task ID:", QRect(8, 30, 60, 18));
    taskTitle_ = label(panel, "DATaskIDTitleData", "", QRect(68, 30, 420, 18));
    titleData()->setGeometry(68, 8, 420, titleData()->height());
    label(panel, nullptr, "Action ID:", QRect(8, 52, 60, 18));
    actionIDLabel_ = label(panel, "ActionIDLabel", "", QRect(68, 52, 140, 18));
    label(panel, nullptr, "Person:", QRect(214, 52, 46, 18));
    personLabel_ = label(panel, "ActionPersonIDForeignLabel", "", QRect(262, 52, 226, 18));
    QPalette navy = personLabel_->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    personLabel_->setPalette(navy);

    label(panel, nullptr, "Date", QRect(8, 84, 70, 22))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dateEdit_ = new QDateEdit(panel);
    dateEdit_->setObjectName("ActionDateWorkedEdit");
    dateEdit_->setCalendarPopup(true);
    dateEdit_->setDisplayFormat("MM/dd/yyyy");
    dateEdit_->setGeometry(84, 84, 100, 22);

    label(panel, nullptr, "Action Type", QRect(188, 84, 68, 22))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    actTypeBox_ = new QComboBox(panel);
    actTypeBox_->setObjectName("ActionActTypeIDCboBx");
    actTypeBox_->setToolTip("Act Type ID");
    actTypeBox_->setFont(QFont("Courier New", 8));
    actTypeBox_->setGeometry(262, 84, 226, 22);
    actTypeBox_->installEventFilter(this);

    memo_ = new QPlainTextEdit(panel);
    memo_->setObjectName("DescMemo");
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setGeometry(262, 140, 226, 106);
    connect(memo_, &QPlainTextEdit::textChanged, this, &TBoxActionMgrForm::DescMemoChange);

    projectButton_ = new QPushButton("Project", panel);
    projectButton_->setObjectName("PickProjectButton");
    projectButton_->setToolTip("Reselect the Project and Task for this Action");
    projectButton_->setGeometry(498, 148, 80, 25);
    connect(projectButton_, &QPushButton::clicked, this, &TBoxActionMgrForm::PickProjectButtonClick);

    for (const char* time : {startEdit, stopEdit, billedEdit}) edit(time)->setInputMask(timeMask);
    edit(totalEdit)->setToolTip("Total Hours");
    edit(billedEdit)->setToolTip("Hours Billed");
    connect(edit(billedEdit), &QLineEdit::textChanged, this, [this] {
        if (!inShow()) colourBilled();
    });

    setTabOrder(dateEdit_, edit(startEdit));
    setTabOrder(edit(startEdit), edit(stopEdit));
    setTabOrder(edit(stopEdit), edit(billedEdit));
    setTabOrder(edit(billedEdit), actTypeBox_);
    setTabOrder(actTypeBox_, memo_);
    setTabOrder(memo_, okButton());
    setTabOrder(okButton(), deleteButton());
    setTabOrder(deleteButton(), projectButton_);
    setTabOrder(projectButton_, cancelButton());
    setTabOrder(cancelButton(), edit(invoiceEdit));
}

void TBoxActionMgrForm::ManageAction(storage::TActionNode* record, int mode, bool ignored, bool post,
                                     bool& cancelled)
{
    manage(record, mode, ignored, post, cancelled);
}

void TBoxActionMgrForm::clearOwnKey(storage::TActionNode* node)
{
    node->Rec.ActionID = "";
    node->Rec.PersonID = "";
}

void TBoxActionMgrForm::copyParentKey(storage::TActionNode* to, const storage::TActionNode* from)
{
    to->Rec.ProjID = from->Rec.ProjID;
    to->Rec.TaskID = from->Rec.TaskID;
}

bool TBoxActionMgrForm::billable() const { return pelk::StrMatch(Display()->TaskRec.IsBillable.view(), "Y"); }

std::string TBoxActionMgrForm::timeOf(const char* name) const { return pelk::PurgeAnyChar(text(name), ':'); }

void TBoxActionMgrForm::showTime(const char* name, std::string_view hhmm)
{
    if (name == totalEdit)
        edit(name)->setText(hoursShown(hhmm));
    else
        setText(name, hhmm);
}

BilledColour TBoxActionMgrForm::billedColour() const
{
    return BilledColourOf(timeOf(billedEdit), timeOf(totalEdit), billable());
}

void TBoxActionMgrForm::colourBilled()
{
    const BilledColour colour = billedColour();
    colourBase(edit(billedEdit), colour == BilledColour::White    ? QColor(Qt::white)
                                 : colour == BilledColour::Yellow ? QColor(Qt::yellow)
                                                                  : buttonFace());
}

void TBoxActionMgrForm::ShowRecord()
{
    setInShow(true);
    storage::TActionNode* working = Working();
    storage::TActionNode* display = Display();
    operations::JoinActionParents(operations_, display, "", 0);
    titleData()->setText(
        common::toQt(trimmed(display->Rec.ProjID.view()) + ": " + trimmed(display->ProjRec.Description.view())));
    taskTitle_->setText(
        common::toQt(trimmed(display->Rec.TaskID.view()) + ": " + trimmed(display->TaskRec.Description.view())));
    actionIDLabel_->setText(common::toQt(working->Rec.ActionID.view()));
    setText(invoiceEdit, trimmed(working->Rec.Invoice.view()));
    dateEdit_->setDate(dateOf(working->Rec.DateWorked.view()));
    showTime(startEdit, working->Rec.StartTime.view());
    showTime(stopEdit, working->Rec.StopTime.view());
    setText(descriptionEdit, trimmed(working->Rec.Description.view()));

    ActionHours hours{working->Rec.StartTime.str(), working->Rec.StopTime.str(), working->Rec.TotalHours.str(),
                      working->Rec.HoursBilled.str()};
    HoursOnShow(hours, billable());
    if (hours.total.front() != '-') working->Rec.TotalHours = hours.total;
    working->Rec.HoursBilled = hours.billed;
    showTime(totalEdit, hours.total);
    showTime(billedEdit, hours.billed);

    // The total and the description follow other fields: never typed.
    for (const char* derived : {totalEdit, descriptionEdit}) {
        QLineEdit* shown = edit(derived);
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::ClickFocus);
        colourBase(shown, buttonFace());
    }
    for (QWidget* control : {static_cast<QWidget*>(dateEdit_), static_cast<QWidget*>(actTypeBox_)})
        control->setEnabled(Editable());
    memo_->setReadOnly(!Editable());
    colourBase(memo_, Editable() ? QApplication::palette().color(QPalette::Base) : buttonFace());
    colourBilled();

    fillActTypes();
    QString memoText = memoToQt(LoadActionMemo(operations_, working));
    if (pelk::AllDotsOrSpaces(common::fromQt(memoText))) memoText = edit(descriptionEdit)->text();
    memo_->setPlainText(memoText);
    memo_->document()->setModified(false);
    setInShow(false);
    ShowForeign(nullptr);
}

void TBoxActionMgrForm::fillActTypes()
{
    actTypeBox_->clear();
    actTypeBox_->setCurrentIndex(-1);
    if (!lookups_.ActTypeLookup) return;
    for (const storage::TActTypeNode& type : storage::membersOf(lookups_.ActTypeLookup.get())) {
        std::string item = pelk::Rpad(type.Rec.ActTypeID.view(), ' ', 12) + " " + trimmed(type.Rec.Description.view());
        actTypeBox_->addItem(common::toQt(item));
        if (pelk::StrMatch(type.Rec.ActTypeID.view(), Working()->Rec.ActTypeID.view()))
            actTypeBox_->setCurrentIndex(actTypeBox_->count() - 1);
    }
}

void TBoxActionMgrForm::ShowForeign(const char*)
{
    operations::JoinActionParents(operations_, Working(), "", 2);
    personLabel_->setText(
        common::toQt(trimmed(Working()->Rec.PersonID.view()) + " " + trimmed(Working()->PersonRec.Name.view())));
}

void TBoxActionMgrForm::ActionStartTimeEditChange()
{
    if (inShow()) return;
    storage::TActionRec& rec = Working()->Rec;
    ActionHours hours{timeOf(startEdit), timeOf(stopEdit), timeOf(totalEdit), timeOf(billedEdit)};
    const bool startChanged = !pelk::StrMatch(hours.start, rec.StartTime.view());
    if (!startChanged && pelk::StrMatch(hours.stop, rec.StopTime.view())) return;
    HoursOnTimeChange(hours, startChanged, billable());
    rec.StartTime = hours.start;
    rec.StopTime = hours.stop;
    if (hours.stop != timeOf(stopEdit)) {
        setInShow(true);
        showTime(stopEdit, hours.stop);
        setInShow(false);
    }
    showTime(totalEdit, hours.total);
    showTime(billedEdit, hours.billed);
    colourBilled();
}

void TBoxActionMgrForm::ActionStopTimeEditDblClick()
{
    if (!Editable()) return;
    showTime(stopEdit, pelk::DateTimeStamp().substr(8, 4));
    ActionStartTimeEditChange();
}

void TBoxActionMgrForm::ActionHoursBilledEditDblClick()
{
    if (!Editable()) return;
    showTime(billedEdit, timeOf(totalEdit));
}

void TBoxActionMgrForm::ActionInvoiceEditDblClick()
{
    if (Editable()) setText(invoiceEdit, "");
}

void TBoxActionMgrForm::DescMemoChange()
{
    if (inShow()) return;
    setText(descriptionEdit, DescriptionFromMemo(memoFromQt(memo_->toPlainText())));
}

void TBoxActionMgrForm::ActionActTypeIDCboBxExit()
{
    if (!pelk::AllDotsOrSpaces(common::fromQt(memo_->toPlainText()))) return;
    std::string chosen = common::fromQt(actTypeBox_->currentText());
    if (const std::size_t blank = chosen.find(' ', 1); blank != std::string::npos) chosen = chosen.substr(blank);
    memo_->setPlainText(common::toQt(pelk::PurgeLeadingSpaces(chosen)));
    memo_->document()->setModified(false);
    memo_->selectAll();
}

void TBoxActionMgrForm::ReadControls()
{
    // A time still being typed counts once it is read.
    ActionStartTimeEditChange();
    storage::TActionRec& rec = Working()->Rec;
    rec.DateWorked = periodOf(dateEdit_->date());
    rec.StartTime = timeOf(startEdit);
    rec.StopTime = timeOf(stopEdit);
    rec.Description = text(descriptionEdit);
    if (std::string total; HoursBetween(rec.StartTime.view(), rec.StopTime.view(), total)) rec.TotalHours = total;
    rec.HoursBilled = timeOf(billedEdit);
    rec.Invoice = text(invoiceEdit);
    rec.ActTypeID = common::fromQt(actTypeBox_->currentText()).substr(0, 12);
}

bool TBoxActionMgrForm::ValidateKey()
{
    if (!Editable()) return true;
    const storage::TActionRec& rec = Working()->Rec;
    // A stop before the start would store and bill a negative total.
    std::string total;
    if (!HoursBetween(rec.StartTime.view(), rec.StopTime.view(), total)) return refuse(stopEdit);
    if (LaterTime(rec.HoursBilled.view(), total)) {
        QLineEdit* billed = edit(billedEdit);
        common::ErrorBoxAt(x() + billed->x() - 60, y() + billed->y() + 27, "Billed Hours cannot exceed total hours");
        billed->setFocus();
        return false;
    }
    return true;
}

bool TBoxActionMgrForm::storeWorking()
{
    if (!ManagerRecords::storeWorking()) return false;
    if (Editable() && memo_->document()->isModified()) {
        if (!SaveActionMemo(operations_, Working(), memoFromQt(memo_->toPlainText()))) return false;
        memo_->document()->setModified(false);
    }
    return true;
}

void TBoxActionMgrForm::PickProjectButtonClick()
{
    if (!Editable()) return;
    // The hours are checked, and the action stored as shown, before it moves.
    if (Mode() < EditMode) {
        if (!SaveBeforeDetail()) return;
    } else {
        ReadControls();
        if (!ValidateKey() || !storeWorking()) return;
    }
    auto projectContext = storage::Ring<storage::TProjNode>::theBase();
    auto projects = storage::Ring<storage::TProjNode>::theBase();
    projectContext->Rec.ProjID = Working()->Rec.ProjID;
    bool added = false;
    bool nothingPicked = true;
    shell::AppLauncher().PickProjViaSort(projectContext.get(), false, projects.get(), added, nothingPicked);
    if (nothingPicked || projects->Next() == projects.get()) return;

    auto taskContext = storage::Ring<storage::TTaskNode>::theBase();
    auto tasks = storage::Ring<storage::TTaskNode>::theBase();
    taskContext->Rec.ProjID = projects->Next()->Rec.ProjID;
    nothingPicked = true;
    shell::AppLauncher().PickTaskViaSort(taskContext.get(), false, tasks.get(), added, nothingPicked);
    if (nothingPicked || tasks->Next() == tasks.get()) return;

    auto moved = storage::Ring<storage::TActionNode>::theBase();
    storage::Ring<storage::TActionNode>::copy(*moved, *Working());
    moved->Rec.ProjID = tasks->Next()->Rec.ProjID;
    moved->Rec.TaskID = tasks->Next()->Rec.TaskID;
    std::string stamp;
    operations::NewActionStamp(operations_, moved.get(), stamp);
    moved->Rec.ActionID = stamp;
    if (!moveAction(moved.get())) return;
    storage::Ring<storage::TActionNode>::copy(*Working(), *moved);
    workingToDisplay();
    ShowRecord();
}

bool TBoxActionMgrForm::moveAction(const storage::TActionNode* moved)
{
    storage::Storage& store = operations_.storage();
    try {
        platform::Transaction transaction(store.ShareDatabase->connection());
        if (!operations::DuplicateAction(operations_, moved, Working())) return false;
        if (!operations::EraseAction(operations_, Working())) return false;
        transaction.commit();
        return true;
    } catch (const platform::DbError& error) {
        store.reportDbError(std::string("Error in Post Action|") + error.what());
    }
    return false;
}

void TBoxActionMgrForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && !event->modifiers().testFlag(Qt::ControlModifier)) {
        if (dateEdit_->hasFocus()) return shell::ShowHelpTopic("Table_Action_DateWorked");
        if (actTypeBox_->hasFocus()) return shell::ShowHelpTopic("Table_Action_ActTypeID");
    }
    ManagerRecords::keyPressEvent(event);
}

bool TBoxActionMgrForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edit(stopEdit)) ActionStopTimeEditDblClick();
        if (watched == edit(billedEdit)) ActionHoursBilledEditDblClick();
        if (watched == edit(invoiceEdit)) ActionInvoiceEditDblClick();
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == edit(startEdit) || watched == edit(stopEdit)) ActionStartTimeEditChange();
        // Opening the list's drop-down does not leave it.
        if (watched == actTypeBox_ && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            ActionActTypeIDCboBxExit();
    }
    return ManagerRecords::eventFilter(watched, event);
}

}  // namespace zintu::managers
