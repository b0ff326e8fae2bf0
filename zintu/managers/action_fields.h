#pragma once
// What the two managers of the Action table share about its fields: the
// time edits' mask and check, and the key of the action's description lines.
#include <string_view>

#include <QString>

#include "zintu/storage/records.h"

namespace zintu::managers {

// A time of day or hours as "HH:MM"; the edit's value is the "HHMM" text
// (ManagerFrame::hhmm).
// Every digit is required, yet the edit still gives what was typed so far:
// OK checks it (WholeTime) rather than store a part.
inline const QString actionTimeMask = QStringLiteral("00:00;_");

// What a time edit holds: a time of day (start, stop) or hours (total, billed).
enum class TimeValue { OfDay, Hours };

// Whether an "HHMM" text is whole and possible: four digits with minutes
// under 60, and for a time of day hours under 24.
bool WholeTime(std::string_view hhmm, TimeValue kind);

// The action's key into a row of its description lines.
void actionLinesKey(storage::TActDescNode& line, const storage::TActionNode& action);

}  // namespace zintu::managers
