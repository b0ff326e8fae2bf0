#include "zintu/managers/action_fields.h"

namespace zintu::managers {

void actionLinesKey(storage::TActDescNode& line, const storage::TActionNode& action)
{
    line.Rec.ProjID = action.Rec.ProjID;
    line.Rec.TaskID = action.Rec.TaskID;
    line.Rec.ActionID = action.Rec.ActionID;
    line.Rec.PersonID = action.Rec.PersonID;
}

}  // namespace zintu::managers
