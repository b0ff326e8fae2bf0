#pragma once
// What the two managers of the Action table share about its fields: the
// time edits' mask and the key of the action's description lines.
#include <QString>

#include "zintu/storage/records.h"

namespace zintu::managers {

// A time of day or hours as "HH:MM"; the edit's value is the "HHMM" text
// (ManagerFrame::hhmm).
inline const QString actionTimeMask = QStringLiteral("99:99;_");

// The action's key into a row of its description lines.
void actionLinesKey(storage::TActDescNode& line, const storage::TActionNode& action);

}  // namespace zintu::managers
