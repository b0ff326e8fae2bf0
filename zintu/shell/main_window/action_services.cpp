/*
 * Forwards each Actions-page service to the matching operations function, passing the Operations
 * and Lookups given at construction. Both are held by reference, so they must outlive this object.
 * Results come back as return values or through the callers' out parameters.
 */
#include "zintu/shell/main_window/action_services.h"

#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/identifiers.h"

namespace zintu::shell {

std::string ActionServices::NewActionStamp(const storage::TActionNode* action)
{
    std::string stamp;
    operations::NewActionStamp(operations_, action, stamp);
    return stamp;
}

void ActionServices::DefaultActionTimes(const storage::TTaskNode* task, std::string& startTime, std::string& stopTime)
{
    operations::DefaultActionTimes(operations_, lookups_, task, startTime, stopTime);
}

void ActionServices::WeekHourTotals(std::string_view date, std::string_view personID, int weekEndDay, double& total,
                                    double& billed, double& workRelated)
{
    // The week-end day is narrowed to std::uint8_t, so only values from 0 to 255 pass through
    // unchanged.
    operations::WeekHourTotals(operations_, date, personID, static_cast<std::uint8_t>(weekEndDay), total, billed,
                               workRelated);
}

void ActionServices::EraseAction(const storage::TActionNode* action) { operations::EraseAction(operations_, action); }

}  // namespace zintu::shell
