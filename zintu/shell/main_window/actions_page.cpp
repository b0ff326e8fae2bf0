/*
 * Builds the page that shows one day's actions in a grid, sums the current user's hours for that
 * day and its week, and runs the day navigation and the Add, Copy, Edit, Find and Delete commands.
 * ActionRows colours cells, ActionsGrid loads the whole day in one go, and ActionsPage keeps the
 * shown day in the DateWorked of the grid's title record. Every change of day goes through setDay,
 * and every command that changes data ends in RefreshActions. RefreshActions sets the person
 * filter, reads the week's totals, reloads the grid and sums the day. It reads nothing until Shown
 * is set.
 */
#include "zintu/shell/main_window/actions_page.h"

#include <algorithm>
#include <exception>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/core/event_guard.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/shell/forms/calendar_form.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/env/pelk_env.h"

namespace zintu::shell {

namespace {

using Rows = ViewGridRows<schema::ViewId::ActionViaDateTime>;
using storage::TActionNode;

// Mask that timeText hands to operations::FormatWithMask for the Start, Stop, Total and Billable
// columns.
constexpr std::string_view timeMask = "!00:00;0;_";
// Depth given to ViewGridRows for view ActionViaDateTime.
constexpr std::uint8_t dayDepth = 1;

// The stored time is shortened first and then masked for display.
std::string timeText(std::string_view hhmm) { return operations::FormatWithMask(shortText(hhmm), timeMask); }

// The highlight that cellLook returns for cells that need attention.
const QColor yellow(Qt::yellow);

// Headings, widths and the text each column draws from a node. The order matters because cellLook
// picks cells by index: 0 is Start, 6 is Person ID and 10 is Billable. The three Description
// columns are the project's, the task's and the action's own.
std::vector<Rows::Column> actionColumns()
{
    return {
        {{"Start", 7}, [](const TActionNode& n) { return timeText(n.Rec.StartTime.view()); }},
        {{"Proj ID", 10}, [](const TActionNode& n) { return shortText(n.Rec.ProjID.view()); }},
        {{"Description", 41}, [](const TActionNode& n) { return shortText(n.ProjRec.Description.view()); }},
        {{"Task ID", 10}, [](const TActionNode& n) { return shortText(n.Rec.TaskID.view()); }},
        {{"Description", 41}, [](const TActionNode& n) { return shortText(n.TaskRec.Description.view()); }},
        {{"Action ID", 18}, [](const TActionNode& n) { return shortText(n.Rec.ActionID.view()); }},
        {{"Person ID", 10}, [](const TActionNode& n) { return shortText(n.Rec.PersonID.view()); }},
        {{"Stop", 7}, [](const TActionNode& n) { return timeText(n.Rec.StopTime.view()); }},
        {{"Description", 41}, [](const TActionNode& n) { return shortText(n.Rec.Description.view()); }},
        {{"Total", 7}, [](const TActionNode& n) { return timeText(n.Rec.TotalHours.view()); }},
        {{"Billable", 7}, [](const TActionNode& n) { return timeText(n.Rec.HoursBilled.view()); }},
        // No digits: the title and two blanks, at least 20 pixels.
        {{"Invoice", 0}, [](const TActionNode& n) { return shortText(n.Rec.Invoice.view()); }},
        {{"Action Type", 14}, [](const TActionNode& n) { return shortText(n.Rec.ActTypeID.view()); }},
    };
}

// A right-aligned, bold, navy label at least 56 pixels wide, used for each of the six totals.
QLabel* navyLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet("color: navy; font-weight: bold;");
    label->setMinimumWidth(56);
    return label;
}

// A stamp for the new action that no stored action of its project, task and
// person has.
std::string newActionStamp(operations::Operations& operations, const TActionNode* action)
{
    // NewActionStamp fills the string through its out parameter.
    std::string stamp;
    operations::NewActionStamp(operations, action, stamp);
    return stamp;
}

// Right-aligned by the label, so the leading blanks go.
std::string hoursText(double hours)
{
    // TotalRealToHHMMWithColon may pad with leading blanks. They are cut at the first non-blank,
    // and a text of blanks only becomes empty.
    const std::string text = pelk::TotalRealToHHMMWithColon(hours);
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// The rows keep a reference to lookups so that cellLook can read the system record later, so
// lookups must outlive them.
detail::ActionRows::ActionRows(operations::Operations& operations, const operations::Lookups& lookups)
    : ViewGridRows(operations, dayDepth, actionColumns()), lookups_(lookups)
{
}

// Colours the cell of member k in column c. An empty CellLook keeps the default look.
CellLook detail::ActionRows::cellLook(int k, int c) const
{
    const TActionNode& node = *member(k);
    switch (c) {
    case 0:
        // Start turns yellow when it differs from the previous row's Stop, for example a row that
        // stops at 1030 followed by one that starts at 1045. The first row (k 0) has no previous
        // row and is never marked.
        if (k > 0 && !pelk::StrMatch(member(k - 1)->Rec.StopTime.view(), node.Rec.StartTime.view()))
            return {yellow};
        break;
    case 6: {
        // Person ID turns yellow when it differs from the system record's default person ID;
        // without a system record it is compared with an empty view.
        const std::string_view defaultPerson =
            lookups_.SystemRecord ? lookups_.SystemRecord->Rec.DefaultPersonID.view() : std::string_view();
        if (!pelk::StrMatch(node.Rec.PersonID.view(), defaultPerson)) return {yellow};
        break;
    }
    case 10:
        // For a task that is not billable, the Billable cell takes the palette's button colour.
        // For a billable task it turns yellow when the billed hours differ from the total hours.
        if (!pelk::StrMatch(node.TaskRec.IsBillable.view(), "Y"))
            return {QGuiApplication::palette().color(QPalette::Button)};
        if (!pelk::StrMatch(node.Rec.TotalHours.view(), node.Rec.HoursBilled.view())) return {yellow};
        break;
    default:
        break;
    }
    return {};
}

// ActionRowsHolder is listed as a base before ListGrid, so actionRows is constructed before
// ListGrid receives a reference to it.
ActionsGrid::ActionsGrid(operations::Operations& operations, const operations::Lookups& lookups, TList_Env& state,
                         QWidget* parent)
    : ActionRowsHolder(operations, lookups), ListGrid(actionRows, state, "MainForm", "ActivityDG", parent)
{
    // The whole day is loaded at once: a scroll only records the top row.
    LoadsOnScroll = false;
    LoadsWholeGroup = true;
}

std::string DayTitle(std::string_view day)
{
    const std::string weekday(pelk::cutTo(pelk::DayOfWeekString(day) + " ", 11));
    return std::string(pelk::cutTo(weekday + pelk::YMDToMDY(day), 21));
}

// environment_ is read only for WeekEndDay, by the weekly totals and by the calendar picker.
ActionsPage::ActionsPage(operations::Operations& operations, operations::Lookups& lookups,
                         const ZintuConfiguration& configuration, const TPelk_Env* environment, TList_Env& state,
                         QWidget* parent)
    : QWidget(parent), operations_(operations), lookups_(lookups), configuration_(configuration),
      environment_(EnvironmentOrDefaults(environment)), state_(state)
{
    setObjectName("ActionsPage");
    // The grid is created first because buildBar and the connections below take it.
    ActivityDG = new ActionsGrid(operations, lookups, state, this);

    PrevTitleDateWorkedSB = PageButton(this, "PrevTitleDateWorkedSB", "<", "Previous Date Worked");
    PickTitleDateWorkedSB = PageButton(this, "PickTitleDateWorkedSB", "...", "Pick one Date Worked");
    NextTitleDateWorkedSB = PageButton(this, "NextTitleDateWorkedSB", ">", "Next Date Worked");
    TodaySB = PageButton(this, "TodaySB", "Today", "Jump to today");
    TitleDateWorkedLabel = new QLabel(this);
    TitleDateWorkedLabel->setObjectName("TitleDateWorkedLabel");
    TitleDateWorkedLabel->setStyleSheet("color: navy; font-weight: bold;");
    {
        QFont bold = TitleDateWorkedLabel->font();
        bold.setBold(true);
        // The width fits the longest weekday title in the bold font plus 8 pixels, so the label
        // keeps its size as the day changes.
        TitleDateWorkedLabel->setMinimumWidth(QFontMetrics(bold).horizontalAdvance("Wednesday 00/00/0000") + 8);
    }
    // buildBar receives the five command handlers in the order Add, Copy, Edit, Find, Delete.
    QHBoxLayout* bar = buildBar(
        this, *ActivityDG, "Actions", "Action", true,
        {[this] { ActivityDGAddSBClick(); }, [this] { ActivityDGCopySBClick(); }, [this] { ActivityDGEditSBClick(); },
         [this] { ActivityDGFindSBClick(); }, [this] { ActivityDGDeleteSBClick(); }});
    TodayHoursLabel = navyLabel(this, "TodayHoursLabel");
    TodayWorkRelatedLabel = navyLabel(this, "TodayWorkRelatedLabel");
    TodayBillableLabel = navyLabel(this, "TodayBillableLabel");
    WeeklyHoursLabel = navyLabel(this, "WeeklyHoursLabel");
    WeeklyWorkRelatedLabel = navyLabel(this, "WeeklyWorkRelatedLabel");
    WeeklyBillableLabel = navyLabel(this, "WeeklyBillableLabel");
    EveryoneChkBx = new QCheckBox("Everyone", this);
    EveryoneChkBx->setObjectName("EveryoneChkBx");

    auto* top = new QHBoxLayout;
    top->addWidget(PrevTitleDateWorkedSB);
    top->addWidget(PickTitleDateWorkedSB);
    top->addWidget(NextTitleDateWorkedSB);
    top->addWidget(TodaySB);
    top->addSpacing(8);
    top->addWidget(new QLabel("Date:", this));
    top->addWidget(TitleDateWorkedLabel);
    top->addStretch(1);
    // Row 0 holds the headings from column 1. Rows 1 and 2 hold Today and Weekly, with their
    // Hours, Work and Billable labels in columns 1 to 3.
    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(10);
    totals->setVerticalSpacing(0);
    const char* headings[] = {"Hours", "Work", "Billable"};
    for (int i = 0; i < 3; ++i) {
        auto* heading = new QLabel(headings[i], this);
        heading->setAlignment(Qt::AlignRight);
        totals->addWidget(heading, 0, i + 1);
    }
    totals->addWidget(new QLabel("Today", this), 1, 0);
    totals->addWidget(TodayHoursLabel, 1, 1);
    totals->addWidget(TodayWorkRelatedLabel, 1, 2);
    totals->addWidget(TodayBillableLabel, 1, 3);
    totals->addWidget(new QLabel("Weekly", this), 2, 0);
    totals->addWidget(WeeklyHoursLabel, 2, 1);
    totals->addWidget(WeeklyWorkRelatedLabel, 2, 2);
    totals->addWidget(WeeklyBillableLabel, 2, 3);
    top->addLayout(totals);
    top->addSpacing(8);
    top->addWidget(EveryoneChkBx);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addLayout(bar);
    layout->addWidget(ActivityDG, 1);

    connect(PrevTitleDateWorkedSB, &QToolButton::clicked, this,
            common::guardedSlot(this, &ActionsPage::ActivityDGPrevTitleDateWorkedSBClick));
    connect(PickTitleDateWorkedSB, &QToolButton::clicked, this,
            common::guardedSlot(this, &ActionsPage::ActivityDGPickTitleDateWorkedSBClick));
    connect(NextTitleDateWorkedSB, &QToolButton::clicked, this,
            common::guardedSlot(this, &ActionsPage::ActivityDGNextTitleDateWorkedSBClick));
    connect(TodaySB, &QToolButton::clicked, this, common::guardedSlot(this, &ActionsPage::TodaySBClick));
    // onEveryoneClick is set by the main window, and a click does nothing while it is empty.
    connect(EveryoneChkBx, &QCheckBox::clicked, this, [this] {
        common::guarded([this] {
            if (onEveryoneClick) onEveryoneClick();
        });
    });
    // A column reset reloads the rows and the totals.
    ActivityDG->onColumnsReset = [this] { RefreshActions(); };


    // The page starts on today. No rows load yet, because RefreshActions waits for Shown.
    TitleRecord()->Rec.DateWorked = pelk::DateStringYYYYMMDD();
    showDay();
}

storage::TActionNode* ActionsPage::TitleRecord() const { return ActivityDG->TitleRecord(); }

std::string ActionsPage::DayShown() const { return std::string(TitleRecord()->Rec.DateWorked.view()); }

std::string ActionsPage::CurrentUser() const
{
    // The configured user ID is resolved to a person ID through the lookups.
    return operations::CurrentPersonID(configuration_.ConfigUserID().view(), lookups_);
}

void ActionsPage::RefreshActions()
{
    // Loading stays set for the whole refresh. The Finish guard clears Loading and Restart on
    // every exit, including the early return and an exception.
    state_.Loading = true;
    struct Finish {
        TList_Env& state;
        ~Finish()
        {
            state.Restart = false;
            state.Loading = false;
        }
    } finish{state_};
    // While the page is hidden nothing is read, so the rows and labels keep what they had.
    if (!Shown) return;
    const std::string user = CurrentUser();
    detail::ActionRows& rows = ActivityDG->rowsOfDay();
    // keep filters the loaded rows: null shows everyone's actions, and otherwise only the user's
    // rows show. The day's totals below count only the user's rows in either case.
    if (EveryoneChkBx->isChecked())
        rows.keep = nullptr;
    else
        rows.keep = [user](const TActionNode& node) { return pelk::StrMatch(node.Rec.PersonID.view(), user); };
    // Both reads come before anything shown changes: a read that fails
    // leaves the day's rows and totals as they were.
    double weekHours = 0;
    double weekBillable = 0;
    double weekWork = 0;
    // WeekEndDay is narrowed to a byte for the week's totals.
    operations::WeekHourTotals(operations_, DayShown(), user, static_cast<std::uint8_t>(environment_.WeekEndDay),
                               weekHours, weekBillable, weekWork);
    ActivityDG->LoadPage();

    double hours = 0;
    double billable = 0;
    double work = 0;
    for (int k = 0; k < rows.memberCount(); ++k) {
        const TActionNode& node = *rows.member(k);
        // Rows of other people are skipped, so ticking Everyone changes what is listed but not the
        // totals.
        if (!pelk::StrMatch(node.Rec.PersonID.view(), user)) continue;
        hours += pelk::HHMMToReal(node.Rec.TotalHours.view());
        billable += pelk::HHMMToReal(node.Rec.HoursBilled.view());
        if (pelk::StrMatch(node.TaskRec.IsWorkRelated.view(), "Y")) work += pelk::HHMMToReal(node.Rec.TotalHours.view());
        // LastStopTime ends holding the Stop of the user's last row in list order. With no such
        // row it keeps its earlier value.
        lookups_.LastStopTime = node.Rec.StopTime.view();
    }
    TodayHoursLabel->setText(platform::toQt(hoursText(hours)));
    TodayBillableLabel->setText(platform::toQt(hoursText(billable)));
    TodayWorkRelatedLabel->setText(platform::toQt(hoursText(work)));
    WeeklyHoursLabel->setText(platform::toQt(hoursText(weekHours)));
    WeeklyBillableLabel->setText(platform::toQt(hoursText(weekBillable)));
    WeeklyWorkRelatedLabel->setText(platform::toQt(hoursText(weekWork)));
    ShowActionPosition();
}

void ActionsPage::showDay() { TitleDateWorkedLabel->setText(platform::toQt(DayTitle(DayShown()))); }

void ActionsPage::setDay(const std::string& day)
{
    // Both arrows are enabled again on every change of day.
    PrevTitleDateWorkedSB->setEnabled(true);
    NextTitleDateWorkedSB->setEnabled(true);
    // A day that cannot be read leaves the day shown.
    const std::string shown = DayShown();
    // Restart asks the reload to begin at the grid's top. Finish in RefreshActions clears it
    // again.
    TitleRecord()->Rec.DateWorked = day;
    state_.Restart = true;
    try {
        RefreshActions();
    } catch (...) {
        // On a failed reload the earlier day is restored before the exception goes on, and the
        // title label keeps the old day.
        TitleRecord()->Rec.DateWorked = shown;
        throw;
    }
    // The title changes only after a reload that succeeded.
    showDay();
}

// Moves one day back from the day shown; setDay does the reload.
void ActionsPage::ActivityDGPrevTitleDateWorkedSBClick() { setDay(pelk::DateXDaysFromDate(DayShown(), -1)); }

void ActionsPage::ActivityDGNextTitleDateWorkedSBClick() { setDay(pelk::DateXDaysFromDate(DayShown(), 1)); }

void ActionsPage::TodaySBClick() { setDay(pelk::DateStringYYYYMMDD()); }

void ActionsPage::ActivityDGPickTitleDateWorkedSBClick()
{
    std::string day = DayShown();
    // day is in and out: it starts as the day shown, and setDay runs with whatever the calendar
    // leaves in it.
    PickCalendarDate(environment_.WeekEndDay, day);
    setDay(day);
}

void ActionsPage::ActivityDGAddSBClick()
{
    const operations::RetryNamed retry(operations::retryAdd);
    storage::ActionRing record;
    // The new action gets a ring of its own. The project and task rings hold the pickers' contexts
    // and their results.
    storage::NewBaseActionRing(record);
    storage::ProjRing projectContext = storage::TheBaseProjRing();
    storage::ProjRing projects = storage::TheBaseProjRing();
    storage::TaskRing taskContext = storage::TheBaseTaskRing();
    storage::TaskRing tasks = storage::TheBaseTaskRing();
    // The task views stay open for the whole command, the pickers included.
    operations::ViewUse useTask(operations_, schema::ViewId::Task);
    operations::ViewUse useTaskViaSort(operations_, schema::ViewId::TaskViaSort);

    bool added = false;
    bool nothingPicked = true;
    // A cancel or an empty pick ends the command, and only the first project picked is used.
    AppLauncher().PickProjViaSortNoSearch(projectContext.get(), false, projects.get(), added, nothingPicked);
    if (nothingPicked || storage::CountInProjRing(projects.get()) == 0) return;
    const storage::TProjNode* project = projects->Next();

    taskContext->Rec.ProjID = project->Rec.ProjID.view();
    operations::ProjectTasks(operations_, project->Rec.ProjID.view(), tasks.get());
    // A project with exactly one task uses that task without asking. Otherwise the task picker
    // opens with taskContext carrying the project's ID, and its result replaces the list.
    if (storage::CountInTaskRing(tasks.get()) != 1) {
        storage::TaskRing picked = storage::TheBaseTaskRing();
        nothingPicked = true;
        AppLauncher().PickTaskViaSort(taskContext.get(), false, picked.get(), added, nothingPicked);
        tasks = std::move(picked);
        if (nothingPicked) return;
    }
    // The picker's result or the project's task list may still be empty, and then the command
    // ends.
    if (storage::CountInTaskRing(tasks.get()) == 0) return;
    const storage::TTaskNode* task = tasks->Next();

    storage::TActionNode* action = record.get();
    action->Rec.ProjID = project->Rec.ProjID.view();
    action->Rec.TaskID = task->Rec.TaskID.view();
    // ProjID, TaskID and PersonID are set before the stamp is made, because the stamp must be
    // unused among the stored actions of that project, task and person.
    action->Rec.PersonID = CurrentUser();
    action->Rec.DateWorked = DayShown();
    action->Rec.ActionID = newActionStamp(operations_, action);
    std::string start;
    std::string stop;
    // Start and stop come from DefaultActionTimes for this task. Both hour fields start at 0000,
    // and the action type is the task's default.
    operations::DefaultActionTimes(operations_, lookups_, task, start, stop);
    action->Rec.StartTime = start;
    action->Rec.StopTime = stop;
    action->Rec.TotalHours = "0000";
    action->Rec.HoursBilled = "0000";
    action->Rec.ActTypeID = task->Rec.DefaultActTypeID.view();
    action->Rec.Invoice = "";
    if (!manageNewAction(action)) return;
    // Set before the refresh, which may replace it with the Stop of the last counted row.
    lookups_.LastStopTime = action->Rec.StopTime.view();
    RefreshActions();
}

void ActionsPage::ActivityDGCopySBClick()
{
    const operations::RetryNamed retry(operations::retryCopy);
    // When Row() shows no record, the base node comes back and the command stops.
    const TActionNode* source = ActivityDG->ActionRowRecord(ActivityDG->Row());
    if (source->IsBase()) return;
    storage::ActionRing record;
    storage::NewBaseActionRing(record);
    TActionNode* action = record.get();
    // The copy keeps the source's fields, including its day and person, but gets a fresh stamp and
    // no invoice.
    storage::CopyActionNode(action, source);
    action->Rec.ActionID = newActionStamp(operations_, action);
    action->Rec.Invoice = "";
    if (!manageNewAction(action)) return;
    RefreshActions();
    // The copy is scrolled into view with up to 3 rows of the day above it.
    showActionAt(action, 3);
}

// The new action is stored before its manager opens, so that a cancel has to
// erase it again; true when the person kept it. One that could not be
// stored (the reason shown) has nothing to open.
bool ActionsPage::manageNewAction(TActionNode* action)
{
    if (!operations::storeRecord<schema::TableId::Action>(operations_, action)) return false;
    bool cancelled = true;
    // cancelled starts true, so a manager that returns without setting it counts as a cancel.
    AppLauncher().ManageAction(action, ManageEditMode, PostChanges, cancelled);
    if (cancelled) {
        const operations::RetryNamed retry(operations::newActionStays);
        // An action that stays is shown, for its Delete.
        if (!operations::EraseAction(operations_, action)) RefreshActions();
        return false;
    }
    // The kept action becomes the title record, so its DateWorked becomes the day shown and the
    // caller's refresh loads that day.
    storage::CopyActionNode(TitleRecord(), action);
    return true;
}

void ActionsPage::ActivityDGEditSBClick()
{
    TActionNode* record = ActivityDG->ActionRowRecord(ActivityDG->Row());
    if (record->IsBase()) return;
    bool cancelled = true;
    // The manager's outcome is not checked: the rows and totals reload after an edit and after a
    // cancel alike.
    AppLauncher().ManageAction(record, ManageEditMode, PostChanges, cancelled);
    RefreshActions();
}

void ActionsPage::ActivityDGFindSBClick()
{
    storage::ActionRing result;
    storage::NewBaseActionRing(result);
    TitleRecord()->Rec.DateWorked = DayShown();
    bool added = false;
    bool nothingPicked = true;
    // The title record is the picker's starting key. The first action found is copied into it,
    // which makes that action's day the day shown.
    AppLauncher().PickActionViaDateTime(TitleRecord(), true, result.get(), added, nothingPicked);
    if (nothingPicked || storage::CountInActionRing(result.get()) == 0) return;
    storage::CopyActionNode(TitleRecord(), result->Next());
    RefreshActions();
    // With 0 rows above, the found action becomes the top row where the grid allows it.
    showActionAt(result->Next(), 0);
}

void ActionsPage::showActionAt(const storage::TActionNode* action, int rowsAbove)
{
    // The whole day is loaded: the record's row is its place in the list.
    const detail::ActionRows& rows = ActivityDG->rowsOfDay();
    const TActionNode& key = *action;
    for (int k = 0; k < rows.memberCount(); ++k) {
        const TActionNode& node = *rows.member(k);
        if (pelk::StrMatch(node.Rec.ProjID.view(), key.Rec.ProjID.view()) &&
            pelk::StrMatch(node.Rec.TaskID.view(), key.Rec.TaskID.view()) &&
            pelk::StrMatch(node.Rec.ActionID.view(), key.Rec.ActionID.view()) &&
            pelk::StrMatch(node.Rec.PersonID.view(), key.Rec.PersonID.view())) {
            const int row = k + 1;
            // Grid rows count from 1 and members from 0. The top row stays at least 1 and leaves
            // up to rowsAbove rows above, capped at one less than the visible rows. For example,
            // row 10 with rowsAbove 3 and 20 visible rows gives top row 7.
            ActivityDG->setTopRow(std::max(1, row - std::min(rowsAbove, ActivityDG->VisibleRowCount() - 1)));
            ActivityDG->setRow(row);
            ShowActionPosition();
            return;
        }
    }
}

void ActionsPage::ActivityDGDeleteSBClick()
{
    const TActionNode* record = ActivityDG->ActionRowRecord(ActivityDG->Row());
    // Delete needs a real record plus both the write right and the delete right, and then the
    // grid's own confirmation.
    if (record->IsBase() || !PostChanges || !CanDelete) return;
    if (!gridCommands.askDelete()) return;
    const operations::RetryNamed retry(operations::retryDelete);
    // The erase result is not checked; the refresh shows whether the action is gone.
    operations::EraseAction(operations_, record);
    RefreshActions();
}

}  // namespace zintu::shell
