#include "zintu/managers/action_fields.h"

#include <QLineEdit>

#include "platform/qt_text/qt_text.h"
#include "pelk/strings.h"

namespace zintu::managers {

std::string hhmmOf(const QLineEdit* edit) { return pelk::PurgeAnyChar(platform::fromQt(edit->text()), ':'); }

void actionLinesKey(storage::TActDescNode& line, const storage::TActionNode& action)
{
    line.Rec.ProjID = action.Rec.ProjID;
    line.Rec.TaskID = action.Rec.TaskID;
    line.Rec.ActionID = action.Rec.ActionID;
    line.Rec.PersonID = action.Rec.PersonID;
}

}  // namespace zintu::managers
