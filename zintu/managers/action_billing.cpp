/*
 * Works the billing rules through pelk's HHMM conversions. HoursBetween gives the total and its
 * sign, and both entry points hand followTotal the sign and whether total and billed agreed;
 * agreement is judged exactly on show, and with trailing blanks ignored on a change.
 */
#include "zintu/managers/action_billing.h"

#include "pelk/hours.h"
#include "pelk/strings.h"

namespace zintu::managers {

namespace {

// The billed hours after the total changed, and whether they agreed before;
// a negative total is never billed.
void followTotal(ActionHours& hours, bool agreed, bool billable, bool positive)
{
    // Order matters: a task that is not billable is zeroed even when the two agreed, and a
    // negative total leaves billed as it was.
    if (!billable)
        hours.billed = "0000";
    else if (agreed && positive)
        hours.billed = hours.total;
}

}  // namespace

// StrGreater orders bytes after dropping trailing blanks, so times compare correctly only as
// equal-width digit texts.
bool LaterTime(std::string_view time, std::string_view than) { return pelk::StrGreater(time, than); }

bool HoursBetween(std::string_view start, std::string_view stop, std::string& total)
{
    if (LaterTime(start, stop)) {
        total = "-" + pelk::RealToHHMM(pelk::HHMMToReal(start) - pelk::HHMMToReal(stop));
        return false;
    }
    total = pelk::RealToHHMM(pelk::HHMMToReal(stop) - pelk::HHMMToReal(start));
    return true;
}

BilledColour BilledColourOf(std::string_view billed, std::string_view total, bool billable)
{
    if (pelk::StrMatch(billed, total)) return BilledColour::White;
    return billable ? BilledColour::Yellow : BilledColour::ButtonFace;
}

void HoursOnShow(ActionHours& hours, bool billable)
{
    const bool agreed = hours.total == hours.billed;
    const bool positive = HoursBetween(hours.start, hours.stop, hours.total);
    followTotal(hours, agreed, billable, positive);
}

void HoursOnTimeChange(ActionHours& hours, bool startChanged, bool billable)
{
    const bool agreed = pelk::StrMatch(hours.total, hours.billed);
    if (startChanged && LaterTime(hours.start, hours.stop))
        hours.stop = pelk::RealToHHMM(pelk::HHMMToReal(hours.start) + pelk::HHMMToReal("0006"));
    const bool positive = HoursBetween(hours.start, hours.stop, hours.total);
    followTotal(hours, agreed, billable, positive);
}

}  // namespace zintu::managers
