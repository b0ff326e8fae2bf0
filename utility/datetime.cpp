/*
 * Converts between date-time values, the text forms of dates, times and stamps, and a seconds
 * clock counted from a base day. A date-time value is a double whose whole part is a day number
 * from civilToDayNumber and whose fraction is the part of a day. Every reading of the present goes
 * through readLocalClock, which calls the reader stored by setLocalClock, or reads the system's
 * local time when none is stored. The value forms are first decoded into a Decoded and then
 * written as digits by the small formatting helpers. The base day is kept as text in a static: the
 * first clock call fills it with today's date, and resetBaseDay empties it again.
 */
#include "pelk/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

#include "pelk/civil_date.h"
#include "pelk/error.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "pelk/text.h"

namespace pelk {

namespace {

// 24 * 3600 * 1000 milliseconds.
constexpr std::int64_t kMillisecondsPerDay = 86400000;

// Splits the present into whole seconds and the milliseconds left over. Only the whole seconds go
// through localtime_r, and tm_year (from 1900) and tm_mon (from 0) are shifted to calendar
// numbers.
LocalMoment systemMoment()
{
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min, local.tm_sec, static_cast<std::int32_t>(milliseconds)};
}

// Empty until setLocalClock stores a reader; a function-local static exists before its first use.
std::function<LocalMoment()>& clockReader()
{
    static std::function<LocalMoment()> reader;
    return reader;
}

// The library's only state: the day the seconds clock counts from.
Text<8>& baseDay()
{
    // Empty until baseDayNumber fills it, and again after resetBaseDay.
    static Text<8> day;
    return day;
}

// Unlike substr, a start at or past the end gives an empty view instead of throwing; substr itself
// shortens a count that runs past the end.
std::string_view slice(std::string_view s, std::size_t from, std::size_t count)
{
    return from >= s.size() ? std::string_view() : s.substr(from, count);
}

// Writes exactly width digits, filled from the right, so 7 at width 2 gives "07" and 2024 at width
// 2 keeps only "24".
void putDigits(std::string& out, std::int64_t value, int width)
{
    char digits[20];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

// A date-time value taken apart, rounded to the millisecond as a whole so a
// value a hair below midnight reads as the next day.
struct Decoded {
    // Filled only when decode is asked for the date; otherwise left default.
    CivilDate date;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;
};

// A clock reading already comes in parts, so nothing is rounded here.
Decoded momentParts(const LocalMoment& m)
{
    return {{m.year, m.month, m.day}, m.hour, m.minute, m.second, m.millisecond};
}

// The value becomes whole milliseconds before it is split. For x = 1.5: total 129600000, days 1,
// time 43200000, hour 12. For x = -0.25: total -21600000, days 0 (division truncates toward zero),
// time 21600000 from the absolute value, so 06:00.
Decoded decode(double x, bool needDate)
{
    // The bound keeps x * 86400000 (at most about 2.6e14) well inside llround and int64.
    if (!std::isfinite(x) || std::fabs(x) > 3.0e6) raiseRange("date-time value out of range");
    const auto total = static_cast<std::int64_t>(std::llround(x * static_cast<double>(kMillisecondsPerDay)));
    const std::int64_t days = total / kMillisecondsPerDay;
    std::int64_t time = (total < 0 ? -total : total) % kMillisecondsPerDay;
    Decoded out;
    if (needDate) {
        // Only the date forms ask for a date, so a time-only text never raises for the day number.
        if (!dayNumberHasDate(days)) raiseRange("date-time value has no date");
        out.date = dayNumberToCivil(static_cast<std::int32_t>(days));
    }
    out.hour = static_cast<std::int32_t>(time / 3600000);
    time %= 3600000;
    out.minute = static_cast<std::int32_t>(time / 60000);
    time %= 60000;
    out.second = static_cast<std::int32_t>(time / 1000);
    out.millisecond = static_cast<std::int32_t>(time % 1000);
    return out;
}

// The blank test of the date forms looks at the whole part only.
bool noDate(double x) { return !(std::trunc(x) >= 1); }

// Builds "hh:mm" or "hh:mm:ss" plus AM or PM: hour 13 gives "01:.. PM", hour 0 gives "12:.. AM".
std::string twelveHour(const Decoded& t, bool withSeconds)
{
    // Noon and midnight read 12, not 00: these texts are only shown.
    const std::int32_t shown = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::string out;
    putDigits(out, shown, 2);
    out += ':';
    putDigits(out, t.minute, 2);
    if (withSeconds) {
        out += ':';
        putDigits(out, t.second, 2);
    }
    out += t.hour >= 12 ? " PM" : " AM";
    return out;
}

std::string time24(const Decoded& t)
{
    std::string out;
    putDigits(out, t.hour, 2);
    out += ':';
    putDigits(out, t.minute, 2);
    out += ':';
    putDigits(out, t.second, 2);
    out += '.';
    // Hundredths are truncated, not rounded: 999 ms gives 99.
    putDigits(out, t.millisecond / 10, 2);
    return out;
}

std::string shortTime24(const Decoded& t)
{
    std::string out;
    putDigits(out, t.hour, 2);
    out += ':';
    putDigits(out, t.minute, 2);
    out += ':';
    putDigits(out, t.second, 2);
    return out;
}

// Eight digits with no separators, as HHMMSShh: 09:05:07.123 gives "09050712".
std::string timeDigits(const Decoded& t)
{
    std::string out;
    putDigits(out, t.hour, 2);
    putDigits(out, t.minute, 2);
    putDigits(out, t.second, 2);
    putDigits(out, t.millisecond / 10, 2);
    return out;
}

std::string monthDayYear(const Decoded& t, bool shortYear)
{
    std::string out;
    putDigits(out, t.date.month, 2);
    out += '/';
    putDigits(out, t.date.day, 2);
    out += '/';
    if (shortYear) {
        // Only the last two year digits: 2024 gives "24".
        putDigits(out, t.date.year % 100, 2);
    } else {
        putDigits(out, t.date.year, 4);
    }
    return out;
}

std::string dateDigits(const Decoded& t) { return civilToDateText(t.date); }

Decoded now() { return momentParts(readLocalClock()); }

// Text made only of blanks or only of dots counts as no value.
bool unsetText(std::string_view s) { return AllSpaces(s) || AllDots(s); }

// Fills on the right and never shortens: "2024" at width 8 gives "20240000".
std::string padRightWithZeros(std::string_view s, std::size_t width)
{
    std::string out(s);
    if (out.size() < width) out.append(width - out.size(), '0');
    return out;
}

std::int32_t todayDayNumber()
{
    const LocalMoment m = readLocalClock();
    return civilToDayNumber(m.year, m.month, m.day);
}

std::int32_t dayNumberOrToday(std::string_view date)
{
    std::int32_t n = 0;
    // A date text that cannot be read falls back to today's day number.
    return dateTextToDayNumber(date, n) ? n : todayDayNumber();
}

// Only the first call, or the first after resetBaseDay, stores today's date, so later clock values
// keep counting from that day even after midnight passes.
std::int32_t baseDayNumber()
{
    Text<8>& base = baseDay();
    if (unsetText(base.view())) base = DateStringYYYYMMDD();
    return dayNumberOrToday(base.view());
}

// Raises instead of wrapping: at hundredths a day is 8640000, so RealTimeHundreths overflows about
// 248.5 days after the base day.
std::int32_t checkedInt32(std::int64_t value, const char* what)
{
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        raiseOverflow(what);
    return static_cast<std::int32_t>(value);
}

std::int64_t secondsFromBaseDay(const LocalMoment& m)
{
    const std::int64_t base = baseDayNumber();
    // Seconds since midnight of the base day: a moment one day after it at 01:00:05 gives 86400 +
    // 3600 + 5 = 90005. A clock date before the base day gives a negative count.
    return (civilToDayNumber(m.year, m.month, m.day) - base) * 86400LL + m.hour * 3600LL + m.minute * 60LL + m.second;
}

}  // namespace

// Storing an empty function returns readLocalClock to the system clock.
void setLocalClock(std::function<LocalMoment()> reader) { clockReader() = std::move(reader); }

LocalMoment readLocalClock()
{
    const auto& reader = clockReader();
    return reader ? reader() : systemMoment();
}

// The next clock call makes the base day today again.
void resetBaseDay() { baseDay().clear(); }

// --- Texts to date-time values -------------------------------------------------

double PeriodToTDateTime(std::string_view date)
{
    // Only the first eight characters count; an unset text becomes "00000000" after padding.
    std::string_view d = cutTo(date, 8);
    if (unsetText(d)) d = {};
    const std::string text = padRightWithZeros(d, 8);
    if (text == "18991230") return 0;
    const CivilDate parts = readDateText(text);
    // A zero part or an out-of-range month or day ("20240000", month 13) gives today's day number,
    // while a date whose parts are in range but do not exist, such as February 31, gives 0.
    if (parts.year != 0 && parts.month != 0 && parts.day != 0 && parts.month <= 12 && parts.day <= 31) {
        if (!isValidCivilDate(parts.year, parts.month, parts.day)) return 0;
        return civilToDayNumber(parts.year, parts.month, parts.day);
    }
    return todayDayNumber();
}

double TimeToTDateTime(std::string_view time)
{
    std::string_view t = cutTo(time, 8);
    if (unsetText(t)) t = {};
    const std::string text = padRightWithZeros(t, 8);
    // Hours are held to 23 and minutes and seconds to 59; hundredths are not held. "1230" pads to
    // "12300000": 45000 seconds, 45000 / 86400 = 0.520833.
    const std::int32_t h = std::min<std::int32_t>(WordVal(slice(text, 0, 2)), 23);
    const std::int32_t m = std::min<std::int32_t>(WordVal(slice(text, 2, 2)), 59);
    const std::int32_t s = std::min<std::int32_t>(WordVal(slice(text, 4, 2)), 59);
    const std::int32_t hundredths = WordVal(slice(text, 6, 2));
    return (h * 3600.0 + m * 60.0 + s + hundredths / 100.0) / 86400.0;
}

double TimeStampToTDateTime(std::string_view stamp)
{
    const std::string_view s = cutTo(stamp, 16);
    // A stamp of blanks, dots or zeros is 0 rather than today.
    if (unsetText(s) || AllZeros(s)) return 0;
    // A stamp holding only a date is padded with zeros, so its time reads as midnight.
    const std::string text = padRightWithZeros(s, 16);
    return PeriodToTDateTime(slice(text, 0, 8)) + TimeToTDateTime(slice(text, 8, 8));
}

std::string TDateTimeToPeriod(double x) { return std::string(cutTo(DateStringYYYYMMDDArg(x), 8)); }

// --- Texts of the moment ---------------------------------------------------------

std::string ShortTimeString() { return twelveHour(now(), false); }
// The time forms decode without a date, so a value whose whole part has no date still gives its
// time.
std::string ShortTimeStringArg(double x) { return twelveHour(decode(x, false), false); }
std::string TimeString() { return twelveHour(now(), true); }
std::string TimeStringArg(double x) { return twelveHour(decode(x, false), true); }
std::string TimeString24() { return time24(now()); }
std::string TimeString24Arg(double x) { return time24(decode(x, false)); }
std::string ShortTimeString24() { return shortTime24(now()); }
std::string TimeString24HHMMSShh() { return timeDigits(now()); }
std::string TimeString24HHMMSShhArg(double x) { return timeDigits(decode(x, false)); }

std::string DateString() { return monthDayYear(now(), false); }
// Values below one day give eight blanks instead of a date.
std::string DateStringArg(double x) { return noDate(x) ? std::string(8, ' ') : monthDayYear(decode(x, true), false); }
std::string ShortDateString() { return monthDayYear(now(), true); }
std::string ShortDateStringArg(double x) { return noDate(x) ? std::string(8, ' ') : monthDayYear(decode(x, true), true); }
std::string DateStringYYYYMMDD() { return dateDigits(now()); }
std::string DateStringYYYYMMDDArg(double x) { return noDate(x) ? std::string(8, ' ') : dateDigits(decode(x, true)); }

std::string DateTimeStamp()
{
    // One reading feeds both halves, so the date and time come from the same moment even at
    // midnight.
    const Decoded t = now();
    return dateDigits(t) + timeDigits(t);
}

std::string DateTimeStampArg(double x)
{
    if (noDate(x)) return std::string(16, ' ');
    const Decoded t = decode(x, true);
    return dateDigits(t) + timeDigits(t);
}

// --- Reformatting ------------------------------------------------------------------

namespace {

// "MM/DD HH:MM", or "MM/DD/YY HH:MM"; a stamp too short to hold the time
// comes back as it is, cut to the width of the text.
std::string stampText(std::string_view stamp, bool withYear)
{
    // Reads month at 4, day at 6, the year's last two digits at 2, hour at 8 and minute at 10:
    // "2024031509300000" gives "03/15 09:30", or "03/15/24 09:30" with the year.
    const std::string_view s = cutTo(stamp, 16);
    if (s.size() < 15) return std::string(cutTo(s, withYear ? 14 : 11));
    std::string out(s.substr(4, 2));
    out += '/';
    out += s.substr(6, 2);
    if (withYear) {
        out += '/';
        out += s.substr(2, 2);
    }
    out += ' ';
    out += s.substr(8, 2);
    out += ':';
    out += s.substr(10, 2);
    return out;
}

}  // namespace

std::string ShortStamp(std::string_view stamp) { return stampText(stamp, false); }

std::string LongStamp(std::string_view stamp) { return stampText(stamp, true); }

// "20240315" gives "03/15/2024"; a short text leaves empty parts, so "2024" gives "//2024".
std::string YMDToMDY(std::string_view date)
{
    const std::string_view d = cutTo(date, 8);
    if (AllSpaces(d)) return std::string(8, ' ');
    std::string out(slice(d, 4, 2));
    out += '/';
    out += slice(d, 6, 2);
    out += '/';
    out += slice(d, 0, 4);
    return out;
}

std::string MDYToYMD(std::string_view text)
{
    const std::string_view t = cutTo(text, 10);
    // "  /  /    " is what an empty masked date field holds.
    if (AllSpaces(t) || withoutTrailingBlanks(t) == "  /  /") return std::string(8, ' ');
    // "03/15/2024" gives "20240315".
    std::string out(slice(t, 6, 4));
    out += slice(t, 0, 2);
    out += slice(t, 3, 2);
    return out;
}

// "20240315" gives "03152024"; the next function turns that back into "20240315".
std::string YMDToMDYWithoutSlashes(std::string_view date)
{
    const std::string_view d = cutTo(date, 8);
    std::string out(slice(d, 4, 2));
    out += slice(d, 6, 2);
    out += slice(d, 0, 4);
    return out;
}

std::string MDYToYMDWithoutSlashes(std::string_view text)
{
    const std::string_view t = cutTo(text, 8);
    std::string out(slice(t, 4, 4));
    out += slice(t, 0, 2);
    out += slice(t, 2, 2);
    return out;
}

// --- Clock from the base day -------------------------------------------------------

std::int32_t RealTime() { return checkedInt32(secondsFromBaseDay(readLocalClock()), "RealTime overflow"); }

// Seconds since the base day times 100 plus the hundredths: 90005 seconds with 370 ms gives
// 9000537.
std::int32_t RealTimeHundreths()
{
    const LocalMoment m = readLocalClock();
    return checkedInt32(secondsFromBaseDay(m) * 100 + m.millisecond / 10, "RealTimeHundreths overflow");
}

// Reads a "YYYYMMDDHHMMSShh" stamp against the same base day as RealTimeHundreths, so the two can
// be compared; an unreadable date part counts as today.
std::int32_t CalculatedTimeHundreths(std::string_view stamp)
{
    const std::int64_t base = baseDayNumber();
    const std::string_view s = cutTo(stamp, 16);
    const std::int64_t day = dayNumberOrToday(slice(s, 0, 8));
    const std::int64_t seconds = (day - base) * 86400 + WordVal(slice(s, 8, 2)) * 3600LL +
                                 WordVal(slice(s, 10, 2)) * 60LL + WordVal(slice(s, 12, 2));
    return checkedInt32(seconds * 100 + WordVal(slice(s, 14, 2)), "CalculatedTimeHundreths overflow");
}

void DelayMSecs(std::int32_t ms)
{
    // Works in hundredths, so ms / 10 truncates: a wait of 5 ms ends at once, one of 25 ms waits 2
    // hundredths.
    const std::int64_t until = static_cast<std::int64_t>(RealTimeHundreths()) + ms / 10;
    while (RealTimeHundreths() < until) std::this_thread::yield();
}

}  // namespace pelk
