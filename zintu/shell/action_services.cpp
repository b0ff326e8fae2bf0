/*
 * Gives the shell its action services: unique stamps for new actions, default start and stop
 * times, a person's hour totals for a week, and deletion of an action. New stamps are kept unique
 * across the process through one stamp shared at file scope. The week totals load the action view
 * one day at a time for seven days and add up the matching rows.
 */
#include "zintu/shell/action_services.h"

#include "pelk/calendar.h"
#include "pelk/datetime.h"
#include "pelk/hours.h"
#include "pelk/strings.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/shell/configuration.h"
#include "zintu/storage/generated/table_units.h"

namespace zintu::shell {

namespace {
// The last stamp handed out, shared by every ActionServices in the process.
std::string lastStamp;
}  // namespace

std::string ActionServices::NewActionStamp(const storage::TActionNode*)
{
    // Two actions made within one hundredth still get different stamps.
    std::string stamp = pelk::DateTimeStamp();
    while (stamp <= lastStamp) stamp = pelk::DateTimeStamp();
    lastStamp = stamp;
    return stamp;
}

void ActionServices::DefaultActionTimes(const storage::TTaskNode*, std::string& startTime, std::string& stopTime)
{
    // Four characters from offset 8 of the stamp serve as the time now.
    const std::string now = pelk::DateTimeStamp().substr(8, 4);
    const std::string last(lookups_.LastStopTime.view());
    // A blank or dotted last stop time means no earlier stop, so the start is now.
    startTime = pelk::AllDotsOrSpaces(last) ? now : last;
    // The stop time never comes before the start time, comparing the strings.
    stopTime = now > startTime ? now : startTime;
}

void ActionServices::WeekHourTotals(std::string_view date, std::string_view personID, int, double& total,
                                    double& billed, double& workRelated)
{
    total = billed = workRelated = 0;
    std::string lastDate;
    std::string weekID;
    WeekIdFor(date, lastDate, weekID);
    storage::ActionRing ring;
    storage::NewBaseActionRing(ring);
    operations::ViewUse use(operations_, schema::ViewId::ActionViaDateTime);
    operations::ParentsUse parents(operations_, schema::TableId::Action);
    // Seven days, from six days before lastDate up to lastDate itself, each loaded into the
    // emptied ring.
    for (int back = 6; back >= 0; --back) {
        storage::EmptyActionRings(ring.get());
        ring->Rec.DateWorked = pelk::DateXDaysFromDate(lastDate, -back);
        std::int32_t count = 0;
        std::uint8_t status = 0;
        operations::LoadActionViaDateTimeWindow(operations_, ring.get(), 1, false, false, 1, 0, -1, count, status);
        for (const storage::TActionNode& node : storage::membersOf(ring.get())) {
            // The view is by date and time, not by person, so other people's rows are skipped
            // here.
            if (!pelk::StrMatch(node.Rec.PersonID.view(), personID)) continue;
            total += pelk::HHMMToReal(node.Rec.TotalHours.view());
            billed += pelk::HHMMToReal(node.Rec.HoursBilled.view());
            // Work-related hours come from the task's flag and count total hours, not billed
            // hours.
            if (pelk::StrMatch(node.TaskRec.IsWorkRelated.view(), "Y"))
                workRelated += pelk::HHMMToReal(node.Rec.TotalHours.view());
        }
    }
}

void ActionServices::EraseAction(const storage::TActionNode* action)
{
    storage::DeleteAction(operations_.storage(), action);
}

}  // namespace zintu::shell
