/*
 * Runs the Action table's dialog on top of ManagerRecords. actionForm and actionControls describe
 * the form; the constructor adds labels, the project button, time masks and tab order; the hours
 * rules come from action_billing. ShowRecord fills the form under inShow so the change handlers
 * stay quiet, and leaving the start or stop edit runs ActionStartTimeEditChange, which recomputes
 * total and billed and writes the times into the working record. ReadControls, ValidateKey and
 * keepsRules read and check before a store, and PickProjectButtonClick stores first, then moves
 * the action to another task inside one write.
 */
#include "zintu/managers/action_manager.h"

#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "platform/table/table.h"
#include "zintu/managers/action_fields.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/shell/help/help_window.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

namespace {

// Object names of the form's widgets: edit() and combo() find widgets by them, and showTime
// compares name pointers against them.
constexpr const char* startEdit = "ActionStartTimeEdit";
constexpr const char* stopEdit = "ActionStopTimeEdit";
constexpr const char* totalEdit = "ActionTotalHoursEdit";
constexpr const char* billedEdit = "ActionHoursBilledEdit";
constexpr const char* descriptionEdit = "ActionDescriptionEdit";
constexpr const char* invoiceEdit = "ActionInvoiceEdit";
constexpr const char* dateEdit = "ActionDateWorkedEdit";
constexpr const char* actTypeList = "ActionActTypeIDCboBx";

const FormLayout actionForm{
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
// The times, the hours and the description follow each other: the manager
// shows and reads them.
const std::vector<ControlLayout> actionControls{
    {dateEdit, "Date", shown::date("DateWorked"), 8, false, QRect(84, 84, 100, 22), ControlKind::DateEdit},
    {startEdit, "Start Time", "StartTime", 5, false, QRect(84, 112, 56, 22)},
    {stopEdit, "Stop Time", "StopTime", 5, false, QRect(84, 140, 56, 22)},
    {totalEdit, "Total", "TotalHours", 6, false, QRect(84, 168, 56, 22), ControlKind::Edit, false, "Total Hours"},
    {billedEdit, "Billable", "HoursBilled", 5, false, QRect(84, 196, 56, 22), ControlKind::Edit, false,
     "Hours Billed"},
    // The memo is the description's edit and bears its label; this one only follows it.
    {descriptionEdit, "", "Description", 40, false, QRect(262, 112, 226, 22), ControlKind::Edit, false, "Description"},
    {invoiceEdit, "Invoice", shown::text("Invoice"), 4, true, QRect(84, 224, 56, 22)},
    {actTypeList, "Action Type", shown::lookup("ActTypeID", LookupList::ActType), 12, false, QRect(262, 84, 226, 22),
     ControlKind::Combo, false, "Act Type ID"},
    // F1 in the memo gives the window's topic.
    {"DescMemo", "Description", nullptr, 0, false, QRect(262, 140, 226, 106), ControlKind::Memo},
};

// "0930" as the total edit shows it, "09:30"; a negative total keeps its sign.
QString hoursShown(std::string_view hours)
{
    // "0930" gives "09:30" and "-0030" gives "-00:30"; fewer than four digits are shown as they
    // are.
    const std::string_view sign = !hours.empty() && hours.front() == '-' ? "-" : "";
    const std::string_view digits = hours.substr(sign.size());
    if (digits.size() < 4) return platform::toQt(hours);
    return platform::toQt(std::string(sign) + std::string(digits.substr(0, 2)) + ":" + std::string(digits.substr(2)));
}

QLabel* label(QWidget* panel, const char* name, const QString& text, QRect bounds)
{
    // Parented to the panel, so Qt owns and deletes it.
    auto* shown = new QLabel(text, panel);
    if (name != nullptr) shown->setObjectName(name);
    shown->setGeometry(bounds);
    return shown;
}

void colourBase(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Only the Base role changes, the background behind the text.
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// Read from the application palette on each call, so it follows the current style.
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

}  // namespace

TBoxActionMgrForm::TBoxActionMgrForm(operations::Operations& operations, const operations::Lookups& lookups)
    : ManagerRecords(operations, actionForm, actionControls, {})
{
    useLookups(lookups);
    // The lambda reads Working() each time it is called, so each line is keyed to the action being
    // worked on at that moment.
    keepDescLines<schema::TableId::ActDesc>(
        4, 240, [this](storage::TActDescNode& line) { actionLinesKey(line, *Working()); });
    // The added labels and button go on the same panel as the start edit.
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

    connect(memo(), &QPlainTextEdit::textChanged, this, &TBoxActionMgrForm::DescMemoChange);

    projectButton_ = new QPushButton("Project", panel);
    projectButton_->setObjectName("PickProjectButton");
    projectButton_->setToolTip("Reselect the Project and Task for this Action");
    projectButton_->setGeometry(498, 148, 80, 25);
    connect(projectButton_, &QPushButton::clicked, this, &TBoxActionMgrForm::PickProjectButtonClick);

    // The total keeps no mask: it is read-only, and hoursShown may put a '-' in front of it.
    for (const char* time : {startEdit, stopEdit, billedEdit}) edit(time)->setInputMask(actionTimeMask);
    connect(edit(billedEdit), &QLineEdit::textChanged, this, [this] {
        // During ShowRecord the colour is set once, at its end.
        if (!inShow()) colourBilled();
    });

    setTabOrder(edit(dateEdit), edit(startEdit));
    setTabOrder(edit(startEdit), edit(stopEdit));
    setTabOrder(edit(stopEdit), edit(billedEdit));
    setTabOrder(edit(billedEdit), combo(actTypeList));
    setTabOrder(combo(actTypeList), memo());
    setTabOrder(memo(), okButton());
    setTabOrder(okButton(), deleteButton());
    setTabOrder(deleteButton(), projectButton_);
    setTabOrder(projectButton_, cancelButton());
    // The invoice edit comes last, after Cancel.
    setTabOrder(cancelButton(), edit(invoiceEdit));
}

void TBoxActionMgrForm::ManageAction(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post,
                                     bool& cancelled)
{
    // Forwards every argument to manage.
    manage(record, mode, fromPickerAdd, post, cancelled);
}

void TBoxActionMgrForm::clearOwnKey(storage::TActionNode* node)
{
    // Only the action's own key is cleared; copyParentKey supplies project and task.
    node->Rec.ActionID = "";
    node->Rec.PersonID = "";
}

void TBoxActionMgrForm::copyParentKey(storage::TActionNode* to, const storage::TActionNode* from)
{
    to->Rec.ProjID = from->Rec.ProjID;
    to->Rec.TaskID = from->Rec.TaskID;
}

// Reads the task joined into Display, trailing blanks ignored, so a join must have run first.
bool TBoxActionMgrForm::billable() const { return pelk::StrMatch(Display()->TaskRec.IsBillable.view(), "Y"); }

void TBoxActionMgrForm::showTime(const char* name, std::string_view hhmm)
{
    // A pointer comparison, which holds because callers pass the same constants.
    if (name == totalEdit)
        edit(name)->setText(hoursShown(hhmm));
    else
        setText(name, hhmm);
}

BilledColour TBoxActionMgrForm::billedColour() const
{
    // Uses the edits' texts, not the record, so the colour follows what is typed.
    return BilledColourOf(hhmm(billedEdit), hhmm(totalEdit), billable());
}

void TBoxActionMgrForm::colourBilled()
{
    const BilledColour colour = billedColour();
    // White and yellow are fixed; the third colour follows the application palette.
    colourBase(edit(billedEdit), colour == BilledColour::White    ? QColor(Qt::white)
                                 : colour == BilledColour::Yellow ? QColor(Qt::yellow)
                                                                  : buttonFace());
}

void TBoxActionMgrForm::ShowRecord()
{
    // Keeps the change handlers and the billed recolouring from reacting while fields are set;
    // cleared before ShowForeign.
    setInShow(true);
    storage::TActionNode* working = Working();
    storage::TActionNode* display = Display();
    // Fills the display record's project and task parts, which the titles below and billable()
    // read.
    operations::JoinActionParents(operations_, display, "", 0);
    titleData()->setText(
        platform::toQt(pelk::Short(display->Rec.ProjID.view()) + ": " +
                     pelk::Short(display->ProjRec.Description.view())));
    taskTitle_->setText(
        platform::toQt(pelk::Short(display->Rec.TaskID.view()) + ": " +
                     pelk::Short(display->TaskRec.Description.view())));
    actionIDLabel_->setText(platform::toQt(working->Rec.ActionID.view()));
    showFields();
    showTime(startEdit, working->Rec.StartTime.view());
    showTime(stopEdit, working->Rec.StopTime.view());
    showDescription(pelk::Short(working->Rec.Description.view()));

    // Copies the stored texts, so HoursOnShow works apart from the record.
    ActionHours hours{working->Rec.StartTime.str(), working->Rec.StopTime.str(), working->Rec.TotalHours.str(),
                      working->Rec.HoursBilled.str()};
    HoursOnShow(hours, billable());
    // A negative total is shown but not stored, while the billed hours are written back on every
    // show.
    if (hours.total.front() != '-') working->Rec.TotalHours = hours.total;
    working->Rec.HoursBilled = hours.billed;
    showTime(totalEdit, hours.total);
    showTime(billedEdit, hours.billed);

    // The total and the description follow other fields: never typed.
    for (const char* derived : {totalEdit, descriptionEdit}) {
        // The total and description are read-only, reachable only by click, and coloured like a
        // button.
        QLineEdit* shown = edit(derived);
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::ClickFocus);
        colourBase(shown, buttonFace());
    }
    colourBilled();

    // Without lines the memo shows the description, which is not an edit of it.
    if (pelk::AllDotsOrSpaces(platform::fromQt(memo()->toPlainText()))) {
        memo()->setPlainText(edit(descriptionEdit)->text());
        memo()->document()->setModified(false);
        descMemoFilled();
    }
    setInShow(false);
    ShowForeign(nullptr);
}

void TBoxActionMgrForm::ShowForeign(const char*)
{
    // A second join, on the working record, gives the person's name.
    operations::JoinActionParents(operations_, Working(), "", 2);
    personLabel_->setText(
        platform::toQt(pelk::Short(Working()->Rec.PersonID.view()) + " " +
                     pelk::Short(Working()->PersonRec.Name.view())));
}

void TBoxActionMgrForm::ActionStartTimeEditChange()
{
    // Edits made while ShowRecord fills the form are not changes.
    if (inShow()) return;
    storage::TActionRec& rec = Working()->Rec;
    // Works on the edits' texts, so the result matches what is shown.
    ActionHours hours{hhmm(startEdit), hhmm(stopEdit), hhmm(totalEdit), hhmm(billedEdit)};
    // A part of a time, or no time of day, gives no hours; OK refuses it.
    if (!WholeTime(hours.start, TimeValue::OfDay) || !WholeTime(hours.stop, TimeValue::OfDay)) return;
    // startChanged is judged against the record; when neither time differs from it, the handler
    // returns at once.
    const bool startChanged = !pelk::StrMatch(hours.start, rec.StartTime.view());
    if (!startChanged && pelk::StrMatch(hours.stop, rec.StopTime.view())) return;
    HoursOnTimeChange(hours, startChanged, billable());
    // The record holds the times at once, so the next call sees no change unless they are edited
    // again.
    rec.StartTime = hours.start;
    rec.StopTime = hours.stop;
    // A stop moved by HoursOnTimeChange is shown under inShow, so handlers that check the flag
    // ignore it.
    if (hours.stop != hhmm(stopEdit)) {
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
    // Takes four characters from offset 8 of the stamp as the stop, then reruns the change so
    // total and billed follow.
    showTime(stopEdit, pelk::DateTimeStamp().substr(8, 4));
    ActionStartTimeEditChange();
}

void TBoxActionMgrForm::ActionHoursBilledEditDblClick()
{
    if (!Editable()) return;
    // Copies the total into billed, so the two agree.
    showTime(billedEdit, hhmm(totalEdit));
}

void TBoxActionMgrForm::ActionInvoiceEditDblClick()
{
    if (Editable()) setText(invoiceEdit, "");
}

void TBoxActionMgrForm::DescMemoChange()
{
    if (inShow()) return;
    // The memo's line breaks become CRLF before DescriptionFromMemo reads them.
    showDescription(operations::DescriptionFromMemo(platform::fromQt(memo()->toPlainText().replace("\n", "\r\n"))));
}

// Never typed, so nothing wants the cursor at its end: the start of the text
// is what says what the action was.
void TBoxActionMgrForm::showDescription(std::string_view text)
{
    setText(descriptionEdit, text);
    edit(descriptionEdit)->setCursorPosition(0);
}

void TBoxActionMgrForm::ActionActTypeIDCboBxExit()
{
    // Fills the memo from the chosen type only while the memo is empty or only dots.
    if (!pelk::AllDotsOrSpaces(platform::fromQt(memo()->toPlainText()))) return;
    std::string chosen = platform::fromQt(combo(actTypeList)->currentText());
    // Takes the text after the first blank past the first position: "ADM Administration" gives
    // "Administration" once leading spaces go; with no blank the whole text is used.
    if (const std::size_t blank = chosen.find(' ', 1); blank != std::string::npos) chosen = chosen.substr(blank);
    memo()->setPlainText(platform::toQt(pelk::PurgeLeadingSpaces(chosen)));
    memo()->document()->setModified(false);
    descMemoFilled();
    // Selected, so typing replaces the filled text.
    memo()->selectAll();
}

void TBoxActionMgrForm::ReadControls()
{
    // A time still being typed counts once it is read.
    ActionStartTimeEditChange();
    readFields();
    storage::TActionRec& rec = Working()->Rec;
    rec.StartTime = hhmm(startEdit);
    rec.StopTime = hhmm(stopEdit);
    rec.Description = text(descriptionEdit);
    // The total is stored only when the stop is not before the start; billed is read from its edit
    // as typed.
    if (std::string total; HoursBetween(rec.StartTime.view(), rec.StopTime.view(), total)) rec.TotalHours = total;
    rec.HoursBilled = hhmm(billedEdit);
}

bool TBoxActionMgrForm::ValidateKey()
{
    // A record that cannot be edited passes unchecked.
    if (!Editable()) return true;
    // Start and stop must be whole times of day and billed whole hours; the first edit that fails
    // is refused.
    for (const auto& [name, kind] : {std::pair{startEdit, TimeValue::OfDay}, std::pair{stopEdit, TimeValue::OfDay},
                                      std::pair{billedEdit, TimeValue::Hours}})
        if (!WholeTime(hhmm(name), kind)) return refuse(name);
    const storage::TActionRec& rec = Working()->Rec;
    // A stop before the start would store and bill a negative total.
    std::string total;
    if (!HoursBetween(rec.StartTime.view(), rec.StopTime.view(), total)) return refuse(stopEdit);
    // Text comparison of equal-width digits: billed "0130" against total "0100" is refused.
    if (LaterTime(rec.HoursBilled.view(), total)) {
        QLineEdit* billed = edit(billedEdit);
        // The box is placed by the billed edit's position within the form.
        common::ErrorBoxAt(x() + billed->x() - 60, y() + billed->y() + 27, "Billed Hours cannot exceed total hours");
        billed->setFocus();
        return false;
    }
    return true;
}

bool TBoxActionMgrForm::keepsRules(const storage::TActionRec& row) const
{
    std::string total;
    // The same two rules as ValidateKey, applied to a row and without dialogs.
    return HoursBetween(row.StartTime.view(), row.StopTime.view(), total) && !LaterTime(row.HoursBilled.view(), total);
}

void TBoxActionMgrForm::PickProjectButtonClick()
{
    if (!Editable()) return;
    // Held for the whole pick and move.
    const operations::RetryNamed retry(operations::retryProject);
    // The hours are checked, and the action stored as shown, before it moves.
    if (!storeBeforeMove()) return;
    auto projectContext = storage::Ring<storage::TProjNode>::theBase();
    auto projects = storage::Ring<storage::TProjNode>::theBase();
    projectContext->Rec.ProjID = Working()->Rec.ProjID;
    bool added = false;
    bool nothingPicked = true;
    shell::AppLauncher().PickProjViaSort(projectContext.get(), false, projects.get(), added, nothingPicked);
    // Next() back at the base means the picker returned nothing.
    if (nothingPicked || projects->Next() == projects.get()) return;

    auto taskContext = storage::Ring<storage::TTaskNode>::theBase();
    auto tasks = storage::Ring<storage::TTaskNode>::theBase();
    // Tasks are picked within the first project picked.
    taskContext->Rec.ProjID = projects->Next()->Rec.ProjID;
    nothingPicked = true;
    shell::AppLauncher().PickTaskViaSort(taskContext.get(), false, tasks.get(), added, nothingPicked);
    if (nothingPicked || tasks->Next() == tasks.get()) return;

    auto moved = storage::Ring<storage::TActionNode>::theBase();
    if (!moveAction(*tasks->Next(), moved.get())) return;
    // The moved row becomes the working record, the read state and the display, and is shown
    // again.
    storage::Ring<storage::TActionNode>::copy(*Working(), *moved);
    keepWorkingAsRead();
    workingToDisplay();
    ShowRecord();
}

bool TBoxActionMgrForm::moveAction(const storage::TTaskNode& task, storage::TActionNode* moved)
{
    storage::Storage& store = operations_.storage();
    try {
        // The fetch, new stamp, copy and erase run inside one runWrite on the shared database's
        // connection.
        return operations::runWrite(store.ShareDatabase->connection(), [&] {
            // The row as stored moves: another user's change to a field the
            // person left (a billing's invoice mark) goes with it.
            auto stored = storage::Ring<storage::TActionNode>::theBase();
            storage::Ring<storage::TActionNode>::copy(*stored, *Working());
            operations::FetchAction(operations_, stored.get());
            // When the fetch leaves a different ActionID, the working record stands in for the
            // stored one.
            if (!(stored->Rec.ActionID == Working()->Rec.ActionID))
                storage::Ring<storage::TActionNode>::copy(*stored, *Working());
            storage::Ring<storage::TActionNode>::copy(*moved, *stored);
            moved->Rec.ProjID = task.Rec.ProjID;
            moved->Rec.TaskID = task.Rec.TaskID;
            std::string stamp;
            // The moved action gets a new stamp as its ActionID.
            operations::NewActionStamp(operations_, moved, stamp);
            moved->Rec.ActionID = stamp;
            // && erases the old row only after the copy is written; a false from either step makes
            // the move fail.
            return operations::DuplicateAction(operations_, moved, stored.get()) &&
                   operations::EraseAction(operations_, stored.get());
        });
    } catch (const platform::DbError& error) {
        // A database refusal is reported, and the move fails.
        operations::reportRefusedWrite(store, "Error in Post Action", error);
    }
    return false;
}

bool TBoxActionMgrForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Double clicks reach their handlers through this filter rather than through signals.
        if (watched == edit(stopEdit)) ActionStopTimeEditDblClick();
        if (watched == edit(billedEdit)) ActionHoursBilledEditDblClick();
        if (watched == edit(invoiceEdit)) ActionInvoiceEditDblClick();
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving the start or the stop edit is what recomputes the hours.
        if (watched == edit(startEdit) || watched == edit(stopEdit)) ActionStartTimeEditChange();
        // Opening the list's drop-down does not leave it.
        if (watched == combo(actTypeList) && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            ActionActTypeIDCboBxExit();
    }
    // Every event also goes on to ManagerRecords.
    return ManagerRecords::eventFilter(watched, event);
}

}  // namespace zintu::managers
