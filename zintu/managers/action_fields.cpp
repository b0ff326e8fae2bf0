/*
 * Checks a typed time against its kind and copies the action's four key fields onto a description
 * line.
 */
#include "zintu/managers/action_fields.h"

#include "zintu/operations/interchange_format.h"

namespace zintu::managers {

bool WholeTime(std::string_view hhmm, TimeValue kind)
{
    if (hhmm.size() != 4 || !operations::isHHMMValue(hhmm)) return false;
    // A string comparison: "2359" passes as a time of day and "2400" fails, while hours may go
    // past 24.
    return kind == TimeValue::Hours || hhmm.substr(0, 2) < "24";
}

void actionLinesKey(storage::TActDescNode& line, const storage::TActionNode& action)
{
    line.Rec.ProjID = action.Rec.ProjID;
    line.Rec.TaskID = action.Rec.TaskID;
    line.Rec.ActionID = action.Rec.ActionID;
    line.Rec.PersonID = action.Rec.PersonID;
}

}  // namespace zintu::managers
