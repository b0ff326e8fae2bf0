#pragma once
// The data operations the Actions page calls beyond its grid's windows: a
// new action's stamp and default times, the week's hour totals and the
// erase of an action with its description lines. One object, so that the
// page reaches them through one place.
#include <cstdint>
#include <string>
#include <string_view>

#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::shell {

class ActionServices {
public:
    ActionServices(operations::Operations& operations, operations::Lookups& lookups)
        : operations_(operations), lookups_(lookups)
    {
    }

    // A 16-character date-time stamp no action of the node's project, task
    // and person has.
    std::string NewActionStamp(const storage::TActionNode* action);
    // The default start and stop (HHMM) of a new action of the task.
    void DefaultActionTimes(const storage::TTaskNode* task, std::string& startTime, std::string& stopTime);
    // The person's hours in the week that holds the date.
    void WeekHourTotals(std::string_view date, std::string_view personID, int weekEndDay, double& total,
                        double& billed, double& workRelated);
    // The action and its description lines, in one write.
    void EraseAction(const storage::TActionNode* action);

private:
    operations::Operations& operations_;
    operations::Lookups& lookups_;
};

}  // namespace zintu::shell
