#pragma once
// The Action manager's billing arithmetic over "HHMM" texts: the total
// follows start and stop, the billed hours follow the total while the two
// agree and are zero for a task that is not billable, and the billed edit's
// colour says how billed and total relate; and the description an action
// takes from its memo. Plain texts in and out, so the rules hold apart from
// the dialog's widgets.
#include <string>
#include <string_view>

namespace zintu::managers {

enum class BilledColour { White, ButtonFace, Yellow };

// The times and hours an action's dialog shows: four-character "HHMM" texts;
// a total before its start is "-" and the text of its magnitude.
struct ActionHours {
    std::string start;
    std::string stop;
    std::string total;
    std::string billed;
};

// One time later than another: the texts compared character by character.
bool LaterTime(std::string_view time, std::string_view than);
// stop - start as "HHMM"; false, with the total "-" and the magnitude, when
// the stop lies before the start (a negative total is never stored).
bool HoursBetween(std::string_view start, std::string_view stop, std::string& total);
// White when billed and total agree (trailing blanks ignored); otherwise the
// button-face colour for a task that is not billable, else yellow.
BilledColour BilledColourOf(std::string_view billed, std::string_view total, bool billable);

// When a record is shown: the total from the times, and the billed hours
// zero for a task that is not billable, else the new total when they agreed
// before (compared exactly, as stored).
void HoursOnShow(ActionHours& hours, bool billable);
// When a time was changed: a start later than the stop moves the stop to six
// minutes after it (only when the start changed; no wrap past midnight); the
// total follows, and the billed hours as on show, except that agreement is
// judged on the texts shown before the change.
void HoursOnTimeChange(ActionHours& hours, bool startChanged, bool billable);

}  // namespace zintu::managers
