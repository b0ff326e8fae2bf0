#pragma once
// The small services windows call when they create or refresh records:
// reloading the open tables, freeing the table lists, the next task and
// invoice number of a project, its tasks for a new action, a new action's
// identifier and default times, a person's hours of one week and the invoice
// that billed a project's actions from a date on. Each takes its views
// through the use counts and gives them back before it returns.
#include <cstdint>
#include <string>
#include <string_view>

#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::operations {

class Lookups;

// Every table that was open is closed and opened again, so that it shows
// what other users wrote; only in the STANDARD mode.
void ReloadAllTables(Operations& operations);
// Frees the storage's table lists, at program end.
void DiscardTableLists(Operations& operations);

// One more than the highest numeric task number of the project, 8 digits
// with leading zeros (a number that is not numeric counts as 0). Past
// 99999999 no number is left: an error box says so and false comes back.
// Call it inside the write transaction that inserts the task, as
// InsertTaskWithNextID does, so two users never get the same number.
bool NextTaskID(Operations& operations, const storage::TProjNode* project, std::string& taskID);
// The same for project invoices: 4 digits, up to 9999.
bool NextInvoiceID(Operations& operations, const storage::TProjNode* project, std::string& invoiceID);

// In one write transaction: the next number of the node's project into the
// node's key, then an insert that fails on an existing key. False when no
// number is left or the row could not be stored (both reported).
bool InsertTaskWithNextID(Operations& operations, storage::TTaskNode* task);
bool InsertProjInvWithNextID(Operations& operations, storage::TProjInvNode* invoice);

// Appends the project's tasks to the ring, in the order of their sort values.
void ProjectTasks(Operations& operations, std::string_view projectID, storage::TTaskNode* ring);

// The current date-time stamp (YYYYMMDDHHMMSShh) for a new action's ActionID,
// never one this program gave before: within the same hundredth it takes the
// next one.
void NewActionStamp(Operations& operations, std::string& stamp);
// The same, and also past every hundredth that a stored action of the
// node's project, task and person already has.
void NewActionStamp(Operations& operations, const storage::TActionNode* action, std::string& stamp);

// The default start and stop ("HHMM") of a new action of the task.
// lastStopTime: the stop time of the last action added in this run (blank
// when none); the caller keeps it.
void DefaultActionTimes(Operations& operations, const storage::TTaskNode* task, std::string_view lastStopTime,
                        std::string& startTime, std::string& stopTime);

// The same, with the last stop time the application's lookups keep.
void DefaultActionTimes(Operations& operations, const Lookups& lookups, const storage::TTaskNode* task,
                        std::string& startTime, std::string& stopTime);

// The person whose hours the program counts: the configured user when it is
// neither blank nor all dots, else the system record's default person.
std::string CurrentPersonID(std::string_view configUserID, const Lookups& lookups);

// The person's hours, as real numbers, in the week that holds the date
// ("YYYYMMDD"), weeks ending on weekEndDay (1 Sunday .. 7 Saturday): total,
// billed, and total on tasks that are work-related.
void WeekHourTotals(Operations& operations, std::string_view date, std::string_view currentPersonID,
                    std::uint8_t weekEndDay, double& total, double& billed, double& workRelated);

// The sums of WeekHourTotals, added action by action in date and time
// order: plain sums of the converted hours, so that a caller that reads the
// week's actions itself gets the very same figures.
struct WeekHours {
    double total = 0;
    double billed = 0;
    double workRelated = 0;
    // workRelatedTask: the action's task is work-related (a missing task is not).
    void add(const storage::TActionRec& action, bool workRelatedTask);
};

// The invoice of the project's first billed action, in task then date order,
// dated on or after the date; empty when there is none.
void FirstInvoiceSince(Operations& operations, std::string_view projectID, std::string_view date,
                       std::string& invoice);

}  // namespace zintu::operations
