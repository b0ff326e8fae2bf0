/*
 * Supplies the record services the windows use: the next task and invoice numbers, inserts that
 * take such a number, unique action stamps, default action times, a person's week of hours and a
 * project's first invoice since a date. Each public function opens the views it reads through
 * ViewUse for its own duration and works on scratch record rings. The inserts run NextTaskID or
 * NextInvoiceID inside runWrite, so the highest number is read and the new row stored in one write
 * transaction. NewActionStamp keeps the last stamp it gave in Operations, so later stamps from
 * this program come after it.
 */
#include "zintu/operations/identifiers.h"

#include <cstdio>
#include <stdexcept>

#include "common/core/message_boxes.h"
#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "platform/table/table.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/templates.h"
#include "zintu/storage/table_units.h"
#include "zintu/storage/view_operations.h"

namespace zintu::operations {

namespace {

using storage::Ring;

// Takes a ring from Ring<Node>::theBase and turns a null one into std::bad_alloc, so callers can
// dereference the ring without a check.
template <class Node>
storage::RecordRing<Node> scratch()
{
    storage::RecordRing<Node> ring = Ring<Node>::theBase();
    if (!ring) throw std::bad_alloc();
    return ring;
}

// The highest numeric value of a field over the project's rows of a view,
// read as a group by ProjID; 0 when there is none.
template <class Node, class Fill, class Field>
std::int32_t highestOf(Operations& operations, ViewId view, const storage::TProjNode* project, Fill fill,
                       Field field)
{
    ViewUse use(operations, view);
    storage::RecordRing<Node> key = scratch<Node>();
    key->Rec.ProjID = project->Rec.ProjID.view();
    storage::RecordRing<Node> rows = scratch<Node>();
    fill(operations.storage(), rows.get(), key.get(), 1, -1);
    std::int32_t highest = 0;
    for (const Node& row : storage::membersOf(rows.get()))
        if (const std::int32_t n = pelk::LongintVal((row.Rec.*field).view()); n > highest) highest = n;
    return highest;
}

// The next number after the highest, or false with the box when the field's
// digits are used up.
bool nextNumber(std::int32_t highest, std::int32_t limit, std::string_view what, const storage::TProjNode* project)
{
    // With limit 9999, a highest of 9998 passes and yields 9999, while a highest of 9999 shows the
    // box and returns false.
    if (highest < limit) return true;
    common::ErrorBoxAt(100, 100,
                       "No " + std::string(what) + " number is left for project " +
                           pelk::Short(project->Rec.ProjID.view()) + ".");
    return false;
}

platform::Database& databaseOf(Operations& operations, ViewId view)
{
    // The database behind the view's handle, which runWrite and ReadTransaction take.
    return operations.storage().handle(view).table().database();
}

// The stamp one hundredth of a second later, the date carried over midnight.
std::string nextHundredth(std::string_view stamp)
{
    int hour = 0, minute = 0, second = 0, hundredth = 0;
    // Reads the four two-digit fields of HHMMSShh from characters 8 to 15; the first eight
    // characters are the date.
    std::sscanf(std::string(stamp.substr(8, 8)).c_str(), "%2d%2d%2d%2d", &hour, &minute, &second, &hundredth);
    std::string date(stamp.substr(0, 8));
    // Each carry feeds the next: a time of 23595999 becomes 00000000, and the date moves on one
    // day through PeriodToTDateTime plus one.
    if (++hundredth == 100) hundredth = 0, ++second;
    if (second == 60) second = 0, ++minute;
    if (minute == 60) minute = 0, ++hour;
    if (hour == 24) {
        hour = 0;
        date = pelk::TDateTimeToPeriod(pelk::PeriodToTDateTime(date) + 1);
    }
    // Eight digits plus the terminating null.
    char time[9];
    std::snprintf(time, sizeof time, "%02d%02d%02d%02d", hour, minute, second, hundredth);
    return date + time;
}

std::string plusSixMinutes(std::string_view time)
{
    // Adds the real value of "0006" to the time's real value and converts the sum back to HHMM.
    return pelk::RealToHHMM(pelk::HHMMToReal(time) + pelk::HHMMToReal("0006"));
}

// Declared ahead so that insertWithNextID can call it before its definition.
template <TableId T, class Node, class Next>
bool insertInTransaction(Operations& operations, Node* node, Next next, std::string_view field);

template <TableId T, class Node, class Next>
bool insertWithNextID(Operations& operations, Node* node, Next next, std::string_view field)
{
    // A DbError from opening the view or from the transaction is reported as a refused write and
    // becomes false; any other exception passes through to the caller.
    try {
        // A table that cannot be opened (its columns changed) fails here.
        ViewUse use(operations, schema::primaryView(T));
        return insertInTransaction<T>(operations, node, next, field);
    } catch (const platform::DbError& error) {
        reportRefusedWrite(operations.storage(), "Error in Post " + std::string(schema::table(T).name), error);
        return false;
    }
}

template <TableId T, class Node, class Next>
bool insertInTransaction(Operations& operations, Node* node, Next next, std::string_view field)
{
    // A reference to the node's key field: TaskID for Task and InvoiceID for any other table, so
    // that writing to number writes the node.
    auto& number = [&]() -> auto& {
        if constexpr (T == TableId::Task)
            return node->Rec.TaskID;
        else
            return node->Rec.InvoiceID;
    }();
    // The caller's value, put back whenever no row is stored.
    const auto given = number;
    bool stored = false;
    try {
        stored = runWrite(databaseOf(operations, schema::primaryView(T)), [&] {
            // Inside the transaction: a project another user erased a moment ago
            // gets no new row.
            if (!parentsPresent<T>(operations, node)) return false;
            // A scratch project holding only the node's ProjID, because next takes a project node.
            storage::RecordRing<storage::TProjNode> project = scratch<storage::TProjNode>();
            project->Rec.ProjID = node->Rec.ProjID.view();
            std::string id;
            // When no number is left, next has already shown its box, and false leaves the
            // transaction with nothing inserted.
            if (!next(operations, project.get(), id)) return false;
            number = id;
            std::string reason;
            // A refused insert is reported with the table name, ProjID, field name and the number
            // tried, separated by "|", with the reason last when there is one.
            if (!storage::TableUnitOf<T>::Insert(operations.storage(), node, &reason)) {
                operations.storage().reportDbError(
                    "Error in Post " + std::string(schema::table(T).name) + "|ProjID " +
                    pelk::Short(node->Rec.ProjID.view()) + "|" + std::string(field) + " " + id +
                    (reason.empty() ? "" : "|" + reason));
                return false;
            }
            return true;
        });
    } catch (...) {
        number = given;
        throw;
    }
    // A number taken by a try that stored nothing is nobody's.
    if (!stored) number = given;
    return stored;
}

}  // namespace

void ReloadAllTables(Operations& operations)
{
    storage::Storage& storage = operations.storage();
    // Any mode other than 0 leaves the tables as they are. In mode 0 every table is closed before
    // any is reopened.
    if (storage.DriverMode != 0) return;
    storage.CloseAllTables();
    storage.ReopenAllTables();
}

void DiscardTableLists(Operations& operations) { operations.storage().FreeTableLists(); }

bool NextTaskID(Operations& operations, const storage::TProjNode* project, std::string& taskID)
{
    const std::int32_t highest = highestOf<storage::TTaskNode>(
        operations, ViewId::Task, project, storage::TaskFillList, &storage::TTaskRec::TaskID);
    if (!nextNumber(highest, 99999999, "task", project)) return false;
    // For example, a highest of 41 gives "00000042".
    taskID = pelk::Strng00000000(highest + 1);
    return true;
}

bool NextInvoiceID(Operations& operations, const storage::TProjNode* project, std::string& invoiceID)
{
    const std::int32_t highest = highestOf<storage::TProjInvNode>(
        operations, ViewId::ProjInv, project, storage::ProjInvFillList, &storage::TProjInvRec::InvoiceID);
    if (!nextNumber(highest, 9999, "invoice", project)) return false;
    // For example, a highest of 41 gives "0042".
    invoiceID = pelk::Strng0000(highest + 1);
    return true;
}

bool InsertTaskWithNextID(Operations& operations, storage::TTaskNode* task)
{
    return insertWithNextID<TableId::Task>(operations, task, NextTaskID, "TaskID");
}

bool InsertProjInvWithNextID(Operations& operations, storage::TProjInvNode* invoice)
{
    return insertWithNextID<TableId::ProjInv>(operations, invoice, NextInvoiceID, "InvoiceID");
}

void ProjectTasks(Operations& operations, std::string_view projectID, storage::TTaskNode* ring)
{
    // Both the Task view and its TaskViaSort view are held while the list is filled through
    // TaskViaSort, keyed by ProjID.
    ViewUse tasks(operations, ViewId::Task);
    ViewUse bySort(operations, ViewId::TaskViaSort);
    storage::RecordRing<storage::TTaskNode> key = scratch<storage::TTaskNode>();
    key->Rec.ProjID = projectID;
    storage::TaskViaSortFillList(operations.storage(), ring, key.get(), 1, -1);
}

void NewActionStamp(Operations& operations, std::string& stamp)
{
    // The clock stamp cut to 16 characters, YYYYMMDDHHMMSShh. Because the width is fixed,
    // comparing the strings compares the times.
    std::string next(pelk::cutTo(pelk::DateTimeStamp(), 16));
    const std::string& last = operations.lastActionStamp();
    // On the first call last is empty and the clock stamp is taken as it is. Within the same
    // hundredth, a last stamp ending 12000050 turns the clock stamp into one ending 12000051.
    if (!last.empty() && next <= last) next = nextHundredth(last);
    operations.setLastActionStamp(next);
    stamp = next;
}

void NewActionStamp(Operations& operations, const storage::TActionNode* action, std::string& stamp)
{
    NewActionStamp(operations, stamp);
    ViewUse use(operations, ViewId::Action);
    storage::RecordRing<storage::TActionNode> key = scratch<storage::TActionNode>();
    // Copies the whole action, so Exists checks its full key with each candidate ActionID; the
    // loop steps one hundredth at a time until no stored row has that key.
    Ring<storage::TActionNode>::copy(*key, *action);
    for (;;) {
        key->Rec.ActionID = stamp;
        if (!storage::TableUnitOf<TableId::Action>::Exists(operations.storage(), key->Rec)) break;
        stamp = nextHundredth(stamp);
    }
    // Records the stamp the loop settled on, so the next call starts past it.
    operations.setLastActionStamp(stamp);
}

void DefaultActionTimes(Operations& operations, const storage::TTaskNode* task, std::string_view lastStopTime,
                        std::string& startTime, std::string& stopTime)
{
    // HHMM taken from characters 8 to 11 of the clock stamp.
    const std::string now = pelk::DateTimeStamp().substr(8, 4);
    if (!pelk::AllDotsOrSpaces(lastStopTime)) {
        startTime = std::string(pelk::cutTo(lastStopTime, 4));
        stopTime = now;
    } else {
        ViewUse use(operations, ViewId::Action);
        storage::RecordRing<storage::TActionNode> last = scratch<storage::TActionNode>();
        last->Rec.ProjID = task->Rec.ProjID.view();
        last->Rec.TaskID = task->Rec.TaskID.view();
        bool found = false;
        // Looks up the last action under the task's ProjID and TaskID. Its stop time becomes the
        // start only when that action was worked today; otherwise the start is now.
        storage::ActionLastInGroup(operations.storage(), last.get(), 2, found);
        if (found && last->Rec.DateWorked.view() == pelk::DateStringYYYYMMDD())
            startTime = std::string(last->Rec.StopTime.view());
        else
            startTime = now;
        stopTime = plusSixMinutes(startTime);
    }
    // HHMM strings of fixed width compare as times: a start of "1700" with a stop of "0930" gives
    // a stop six minutes after the start.
    if (stopTime < startTime) stopTime = plusSixMinutes(startTime);
}

void DefaultActionTimes(Operations& operations, const Lookups& lookups, const storage::TTaskNode* task,
                        std::string& startTime, std::string& stopTime)
{
    DefaultActionTimes(operations, task, lookups.LastStopTime.view(), startTime, stopTime);
}

std::string CurrentPersonID(std::string_view configUserID, const Lookups& lookups)
{
    // The configured id with its trailing blanks removed; with no system record the result is
    // empty.
    if (!pelk::AllDotsOrSpaces(configUserID)) return std::string(pelk::withoutTrailingBlanks(configUserID));
    if (!lookups.SystemRecord) return {};
    return pelk::Short(lookups.SystemRecord->Rec.DefaultPersonID.view());
}

void WeekHours::add(const storage::TActionRec& action, bool workRelatedTask)
{
    // TotalHours feeds both the total and, for a work-related task, workRelated; billed comes from
    // HoursBilled.
    const double hours = pelk::HHMMToReal(action.TotalHours.view());
    total += hours;
    billed += pelk::HHMMToReal(action.HoursBilled.view());
    if (workRelatedTask) workRelated += hours;
}

void WeekHourTotals(Operations& operations, std::string_view date, std::string_view currentPersonID,
                    std::uint8_t weekEndDay, double& total, double& billed, double& workRelated)
{
    total = billed = workRelated = 0;
    std::string lastDay, weekID;
    // Yields lastDay, the last day of the week holding the date. The loop walks lastValue minus 6
    // up to lastValue, so the seven days end on lastDay, oldest first.
    pelk::DLLWeekIDForDate(pelk::cutTo(date, 8), lastDay, weekEndDay, weekID);
    const double lastValue = pelk::PeriodToTDateTime(lastDay);

    ViewUse actions(operations, ViewId::Action);
    ViewUse byDate(operations, ViewId::ActionViaDateTime);
    // The tasks are fetched through a handle held for the whole count: a
    // fetch on a closed handle would open and check the table each time.
    ViewUse tasks(operations, ViewId::Task);
    // The week's days and tasks under one read lock.
    platform::ReadTransaction reading(databaseOf(operations, ViewId::Action));
    storage::RecordRing<storage::TActionNode> key = scratch<storage::TActionNode>();
    storage::RecordRing<storage::TActionNode> day = scratch<storage::TActionNode>();
    storage::RecordRing<storage::TTaskNode> task = scratch<storage::TTaskNode>();
    bool haveTask = false;
    WeekHours hours;
    for (int d = 6; d >= 0; --d) {
        // Emptied for each day, so the previous day's rows are not counted again.
        Ring<storage::TActionNode>::empty(day.get());
        key->Rec.DateWorked = pelk::TDateTimeToPeriod(lastValue - d);
        storage::ActionViaDateTimeFillList(operations.storage(), day.get(), key.get(), 1, -1);
        for (const storage::TActionNode& action : storage::membersOf(day.get())) {
            if (!pelk::StrMatch(action.Rec.PersonID.view(), currentPersonID)) continue;
            // The task is fetched only when an action's project or task differs from the one held,
            // so consecutive actions of one task reuse the fetch.
            if (!haveTask || !pelk::StrMatch(action.Rec.ProjID.view(), task->Rec.ProjID.view()) ||
                !pelk::StrMatch(action.Rec.TaskID.view(), task->Rec.TaskID.view())) {
                task->Rec.ProjID = action.Rec.ProjID.view();
                task->Rec.TaskID = action.Rec.TaskID.view();
                fetchRecord<TableId::Task>(operations, task.get());
                // The keys are set again after the fetch, whatever it left in them, so the next
                // action is compared with this action's task.
                task->Rec.ProjID = action.Rec.ProjID.view();
                task->Rec.TaskID = action.Rec.TaskID.view();
                haveTask = true;
            }
            // An action counts as work-related only when its task's field is exactly "Y".
            hours.add(action.Rec, task->Rec.IsWorkRelated.view() == "Y");
        }
    }
    total = hours.total;
    billed = hours.billed;
    workRelated = hours.workRelated;
}

void FirstInvoiceSince(Operations& operations, std::string_view projectID, std::string_view date,
                       std::string& invoice)
{
    // Cleared first, so the result is empty when no row qualifies.
    invoice.clear();
    ViewUse actions(operations, ViewId::Action);
    ViewUse bySort(operations, ViewId::ActionViaSort);
    storage::RecordRing<storage::TActionNode> row = scratch<storage::TActionNode>();
    row->Rec.ProjID = projectID;
    bool found = false;
    // Positions at the nearest row for the ProjID; the loop stops at the first row of another
    // project or when no row is found.
    storage::ActionViaSortFindNearest(operations.storage(), row.get(), 1, found);
    while (found && pelk::StrMatch(row->Rec.ProjID.view(), projectID)) {
        // A row qualifies when DateWorked is not earlier than the date and its Invoice is neither
        // blank nor all dots; the first such row in ActionViaSort order wins.
        if (!pelk::StrGreater(date, row->Rec.DateWorked.view()) && !pelk::AllDotsOrSpaces(row->Rec.Invoice.view())) {
            invoice = std::string(row->Rec.Invoice.view());
            return;
        }
        storage::ActionViaSortNext(operations.storage(), row.get(), found);
    }
}

}  // namespace zintu::operations
