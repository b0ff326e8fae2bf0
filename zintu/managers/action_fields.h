#pragma once
// What the two managers of the Action table share about its fields: the
// time edits' mask, their "HHMM" value, and the key of the action's
// description lines.
#include <string>

#include <QString>

#include "zintu/storage/records.h"

class QLineEdit;

namespace zintu::managers {

// A time of day or hours as "HH:MM"; the edit's value is the "HHMM" text.
inline const QString actionTimeMask = QStringLiteral("99:99;_");

// The "HHMM" text of a time edit: the colon is display only.
std::string hhmmOf(const QLineEdit* edit);

// The action's key into a row of its description lines.
void actionLinesKey(storage::TActDescNode& line, const storage::TActionNode& action);

}  // namespace zintu::managers
