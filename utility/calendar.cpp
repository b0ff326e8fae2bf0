/*
 * Does date and time arithmetic on fixed-width texts: dates as YYYYMMDD, stamps as YYYYMMDDHHMMSS
 * followed by two hundredths digits, and period codes and week IDs as a letter, a four-digit year
 * and a two-digit number. Dates are turned into day numbers counted from 30 December 1899, shifted
 * or compared as integers, and turned back into text, with sums of day numbers narrowed through
 * checkedDay so that overflow raises instead of wrapping. Week numbering is done once in
 * weekNumber and shared by WeekOfYear, WeekOfYearTA and the week-ID routines. FillDateRingWithDays
 * turns a period code and a fiscal start date into a ring of the period's days.
 */
#include "pelk/calendar.h"

#include <cmath>
#include <limits>

#include "pelk/civil_date.h"
#include "pelk/datetime.h"
#include "pelk/error.h"
#include "pelk/hours.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "pelk/text.h"

namespace pelk {

namespace {

std::string_view slice(std::string_view s, std::size_t from, std::size_t count)
{
    // A start past the end gives an empty view instead of letting substr throw out_of_range; a
    // count running past the end is shortened by substr.
    return from >= s.size() ? std::string_view() : s.substr(from, count);
}

// A date of only blanks or only dots counts as not entered, and callers then use today or a fixed
// answer instead of parsing it.
bool unsetDate(std::string_view date) { return AllSpaces(date) || AllDots(date); }

std::int32_t todayDayNumber()
{
    const LocalMoment m = readLocalClock();
    return civilToDayNumber(m.year, m.month, m.day);
}

// Day 0, 30 December 1899, was a Saturday. Before it only the remainders 0
// and -1 have ever given a weekday; the others are outside the range.
std::uint8_t weekdayOf(std::int64_t dayNumber)
{
    // C++ % keeps the sign of the dividend, so days before day 0 give remainders from -6 to -1.
    // Day 0 and every seventh day after it give 0, which is read as 7, so 1 is Sunday and 7 is
    // Saturday.
    const std::int64_t r = dayNumber % 7;
    if (r == 0 || r == -1) return 7;
    if (r < 0) raiseRange("weekday of a day before 30 December 1899");
    return static_cast<std::uint8_t>(r);
}

std::int32_t checkedDay(std::int64_t n)
{
    // Day arithmetic is done in 64 bits and narrowed here, so a result outside the int32 range
    // raises an overflow instead of wrapping.
    if (n > std::numeric_limits<std::int32_t>::max() || n < std::numeric_limits<std::int32_t>::min())
        raiseOverflow("day number overflow");
    return static_cast<std::int32_t>(n);
}

void checkLastWeekday(std::int32_t last)
{
    // Without this the search for the week's last day would never end.
    if (last < 1 || last > 7) raiseRange("last weekday outside 1 to 7");
}

struct WeekNumber {
    std::string date;  // the date the week was counted for (today for a blank one)
    // The first day on or after date whose weekday is last.
    std::string weekEnd;
    std::int32_t week = 0;
    bool nextYear = false;  // the week ends in the next year
};

// last is the weekday a week ends on, from 1 (Sunday) to 7 (Saturday). A date that does not parse
// is counted as today through DayNumber, but out.date keeps its text.
WeekNumber weekNumber(std::string_view dateArgument, std::int32_t last, bool yearEndRule = true)
{
    checkLastWeekday(last);
    WeekNumber out;
    const std::string_view cut = cutTo(dateArgument, 8);
    out.date = unsetDate(cut) || AllZeros(cut) ? DateStringYYYYMMDD() : std::string(cut);
    const std::int32_t day = DayNumber(out.date);
    std::int32_t end = day;
    while (weekdayOf(end) != last) end = checkedDay(static_cast<std::int64_t>(end) + 1);
    out.weekEnd = DateFromDayNumber(end);
    const std::string yearText(slice(out.date, 0, 4));
    const std::int32_t firstWeekday = DayOfWeekNumber(yearText + "0101");
    const std::int32_t doy = DayOfYear(out.date);
    // b shifts the count by the end weekday, and a Saturday end gives 0. For example, with last 7
    // in 2024, whose 1 January is a Monday (2), 20240106 gives (6+2-2-0)/7+1 = 1 and the Sunday
    // 20240107 gives (7+0)/7+1 = 2.
    const std::int32_t b = last == 7 ? 0 : last;
    out.week = (doy + firstWeekday - 2 - b) / 7 + 1;
    out.nextYear = slice(out.weekEnd, 0, 4) != slice(out.date, 0, 4);
    // December days of a week that ends in January: week 53 becomes 2 (and
    // 54 becomes 3); stored week IDs depend on this numbering.
    if (yearEndRule && out.nextYear && out.week > 52) out.week -= 51;
    return out;
}

// The day number of a period bound. A fiscal day that the month lacks (the
// 31st in a 30-day month) stands for the month's last day.
std::int32_t periodBound(std::int32_t year, std::int32_t month, std::string_view fiscalDay)
{
    const std::string text = Strng(year) + Strng00(month) + std::string(fiscalDay);
    const CivilDate parts = readDateText(text);
    // For example, year 2023, month 2 and fiscal day 31 build 20230231. February 2023 has 28 days,
    // so the bound is the day number of 20230228. Any other text that does not parse falls through
    // to DayNumber, which gives today.
    if (parts.year >= 1 && parts.year <= 9999 && parts.month >= 1 && parts.month <= 12 && parts.day >= 29 &&
        parts.day <= 31 && parts.day > daysInMonth(parts.year, parts.month))
        return civilToDayNumber(parts.year, parts.month, daysInMonth(parts.year, parts.month));
    return DayNumber(text);
}

void wrapMonth(std::int32_t& year, std::int32_t& month)
{
    // Twelve is subtracted only once, so a single call moves a month from 13 to 24 into the next
    // year.
    if (month > 12) {
        month -= 12;
        ++year;
    }
}

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

std::string wordedMonth(std::string_view text, bool withYear)
{
    const std::string_view t = cutTo(text, 255);
    std::int32_t month = 0;
    std::string_view year;
    // A leading M marks a month code with the year in characters 1-4 and the month in 5-6, so
    // M202409 gives September, or September, 2024 with the year. Q, W and Y codes leave the month
    // at 0 and come back as their own text. Anything else is read as a date with the month in 4-5.
    const char kind = t.empty() ? '\0' : t[0];
    if (kind == 'M') {
        month = IntVal(slice(t, 5, 2));
        year = slice(t, 1, 4);
    } else if (kind != 'Q' && kind != 'W' && kind != 'Y') {
        month = IntVal(slice(t, 4, 2));
        year = slice(t, 0, 4);
    }
    if (month < 1 || month > 12) return std::string(cutTo(t, 20));
    std::string out = kMonthNames[month - 1];
    if (withYear) {
        out += ", ";
        out += year;
    }
    return std::string(cutTo(out, 20));
}

}  // namespace

// --- Days and dates ----------------------------------------------------------------

bool IsAValidDate(std::string_view date)
{
    std::int32_t n = 0;
    // Only the first eight characters count, so the time digits after a stamp's date do not make
    // it invalid.
    return dateTextToDayNumber(cutTo(date, 8), n);
}

std::int32_t DayNumber(std::string_view date)
{
    std::int32_t n = 0;
    // A text that is not a valid date gives today's day number instead of an error, and each
    // routine below that goes through DayNumber inherits this.
    return dateTextToDayNumber(cutTo(date, 8), n) ? n : todayDayNumber();
}

std::string DateFromDayNumber(std::int32_t n)
{
    // Day numbers outside years 1 to 9999 have no eight-digit text, so they raise instead of
    // giving a wider or negative year.
    if (!dayNumberHasDate(n)) raiseConversion("day number " + std::to_string(n) + " has no date in the years 1 to 9999");
    return civilToDateText(dayNumberToCivil(n));
}

std::string DateXDaysFromDate(std::string_view date, std::int32_t n)
{
    return DateFromDayNumber(checkedDay(static_cast<std::int64_t>(DayNumber(date)) + n));
}

std::int32_t DaysElapsed(std::string_view from, std::string_view to)
{
    // The result is positive when to is later, and the same day gives 0.
    return checkedDay(static_cast<std::int64_t>(DayNumber(to)) - DayNumber(from));
}

std::int32_t DayOfYear(std::string_view date)
{
    const std::string_view d = cutTo(date, 8);
    // The first of the year is rebuilt from the first four characters, so 20240301 gives 31 + 29 +
    // 1 = 61.
    const std::string first = std::string(slice(d, 0, 4)) + "0101";
    return checkedDay(static_cast<std::int64_t>(DayNumber(d)) - DayNumber(first) + 1);
}

std::uint8_t DayOfWeekNumber(std::string_view date)
{
    const std::string_view d = cutTo(date, 8);
    // An unset date counts as Sunday (1), not as today.
    if (unsetDate(d)) return 1;
    return weekdayOf(DayNumber(d));
}

std::string DayOfWeekString(std::string_view date)
{
    static constexpr const char* names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    if (unsetDate(cutTo(date, 8))) return "Unknown";
    return names[DayOfWeekNumber(date) - 1];
}

std::string DayOfWeekAbbreviation(std::string_view date)
{
    static constexpr const char* names[7] = {"SUN", "MON", "TUE", "WED", "THR", "FRI", "SAT"};
    if (unsetDate(cutTo(date, 8))) return "???";
    return names[DayOfWeekNumber(date) - 1];
}

std::string WordedMonth(std::string_view text) { return wordedMonth(text, false); }
std::string WordedMonthAndYear(std::string_view text) { return wordedMonth(text, true); }

void FillWeekWithDays(TDateRingNode* ring, std::string_view date)
{
    const std::int64_t last = DayNumber(date);
    // The ring gets the seven days ending on date, oldest first; a date that does not parse gives
    // the week ending today.
    for (std::int64_t j = last - 6; j <= last; ++j) AddDateRing(ring, DateFromDayNumber(checkedDay(j)));
}

void FillDateRingWithDays(TDateRingNode* ring, std::string_view codeArgument, std::string_view fiscalArgument)
{
    const std::string_view code = cutTo(codeArgument, 8);
    std::string_view fiscal = cutTo(fiscalArgument, 8);
    // An unset or all-zero fiscal date falls back to 19970101, which gives January 1st as the
    // start of months and years and a Wednesday as the first day of W weeks.
    if (unsetDate(fiscal) || fiscal == "00000000") fiscal = "19970101";

    const char kind = code.empty() ? '\0' : code[0];
    // The code is a kind letter, a year in characters 1-4 and a period number in 5-6, for example
    // Q202403 for the third quarter of 2024.
    std::int32_t year = IntVal(slice(code, 1, 4));
    std::int32_t n = IntVal(slice(code, 5, 2));
    const std::int32_t fiscalMonth = IntVal(slice(fiscal, 4, 2));
    const std::string_view fiscalDay = slice(fiscal, 6, 2);
    const std::int32_t fiscalWeekday = DayOfWeekNumber(fiscal);

    std::int64_t first = 0;
    std::int64_t end = 0;
    switch (kind) {
    case 'M':
    case 'Q': {
        const std::int32_t span = kind == 'M' ? 1 : 3;
        // A period number outside 1-12 for months, or outside 1-4 for quarters, is taken as the
        // first period.
        if (n < 1 || n > (kind == 'M' ? 12 : 4)) n = 1;
        // For example, fiscal 19970101 with Q202403 gives startMonth 1 + 3*2 = 7 and endMonth 10,
        // so the days run from 20240701 up to but not including 20241001.
        std::int32_t startMonth = fiscalMonth + span * (n - 1);
        wrapMonth(year, startMonth);
        std::int32_t endYear = year;
        std::int32_t endMonth = startMonth + span;
        wrapMonth(endYear, endMonth);
        first = periodBound(year, startMonth, fiscalDay);
        end = periodBound(endYear, endMonth, fiscalDay);
        break;
    }
    case 'W':
        // Week 1 starts on the last fiscal weekday before 1 January: the loop walks to the first
        // such day on or after 1 January and then steps back a week. With a Wednesday and 2024,
        // the loop reaches 20240103, so week 1 runs from 20231227 to 20240102.
        first = DayNumber(Strng(year) + "0101");
        while (weekdayOf(first) != fiscalWeekday) ++first;
        first -= 7;
        // Period numbers 0 and 1 both give week 1.
        if (n > 1) first += 7LL * (n - 1);
        end = first + 7;
        break;
    case 'Y':
        // A Y code runs from the fiscal day in the code's year to the same day one year later.
        first = periodBound(year, fiscalMonth, fiscalDay);
        end = periodBound(year + 1, fiscalMonth, fiscalDay);
        break;
    default:
        // A code of any other kind adds nothing to the ring.
        return;
    }
    // end is exclusive, so each period gets its days once and neighbouring periods do not overlap.
    for (std::int64_t j = first; j < end; ++j) AddDateRing(ring, DateFromDayNumber(checkedDay(j)));
}

// --- Weeks -----------------------------------------------------------------------------

std::int32_t WeekOfYear(std::string_view date, std::int32_t last, std::string& weekEnd, bool& nextYear)
{
    const WeekNumber w = weekNumber(date, last);
    weekEnd = w.weekEnd;
    nextYear = w.nextYear;
    return w.week;
}

std::int32_t WeekOfYearTA(std::string_view date, std::int32_t last, std::string& weekEnd, bool& flag)
{
    // Weeks here are counted without the year-end rule. From 2001 on, comparing the
    // eight-character date as text, each week number is raised by one, and a number above 52
    // becomes week 1 with flag set.
    WeekNumber w = weekNumber(date, last, false);
    weekEnd = w.weekEnd;
    flag = false;
    if (std::string_view(w.date) >= std::string_view("20010101")) ++w.week;
    if (w.week > 52) {
        flag = true;
        w.week = 1;
    }
    return w.week;
}

void DLLWeekIDForDate(std::string_view date, std::string& weekEnd, std::uint8_t last, std::string& weekID)
{
    // Year and week both come from the date counted, which is today for a
    // blank date (never today's week with the blank date's year).
    const WeekNumber w = weekNumber(date, last);
    weekEnd = w.weekEnd;
    // When the week ends in the next year, the ID takes that year. For example, with last 7,
    // 20231231 is a Sunday in week 53 whose week ends on 20240106, so the rule makes it week 2 and
    // the ID is W202402.
    const std::string year = w.nextYear ? Strng0000(IntVal(slice(w.date, 0, 4)) + 1) : std::string(slice(w.date, 0, 4));
    std::string id(1, 'W');
    id += year;
    id += Strng00(w.week);
    weekID = std::string(cutTo(id, 8));
}

void DLLWeekIDOfDate(std::string_view date, std::uint8_t last, std::string& weekID)
{
    std::string weekEnd;
    DLLWeekIDForDate(date, weekEnd, last, weekID);
}

void DLLLastDayOfWeek(std::string_view weekIDArgument, std::uint8_t last, std::string& date)
{
    checkLastWeekday(last);
    const std::string_view wanted = withoutTrailingBlanks(cutTo(weekIDArgument, 8));
    // The search starts on 1 January of the ID's year and steps to the first day with weekday
    // last; ten steps are more than the six ever needed.
    std::string day = std::string(slice(wanted, 1, 4)) + "0101";
    for (int step = 0; step < 10 && DayOfWeekNumber(day) != last; ++step) day = DateXDaysFromDate(day, 1);
    // An ID that was never issued ends after 61 tries on the last week tried.
    for (int moves = 0;; ++moves) {
        std::string weekEnd;
        std::string id;
        DLLWeekIDForDate(day, weekEnd, last, id);
        // date holds the week end of the last ID tried, so even an ID that never matches leaves a
        // date.
        date = weekEnd;
        if (withoutTrailingBlanks(id) == wanted || moves == 60) break;
        day = DateXDaysFromDate(day, 7);
    }
}

std::int32_t WeeksElapsed(std::string_view from, std::string_view to)
{
    const std::string_view f = cutTo(from, 8);
    const std::string_view t = cutTo(to, 8);
    // Week IDs count 52 weeks to a year here: W202402 minus W202351 gives (2024*52+2) -
    // (2023*52+51) = 3.
    return (IntVal(slice(t, 1, 4)) * 52 + IntVal(slice(t, 5, 2))) - (IntVal(slice(f, 1, 4)) * 52 + IntVal(slice(f, 5, 2)));
}

// --- Stamps and hours --------------------------------------------------------------

double HoursElapsed(std::string_view a, std::string_view b)
{
    const std::string_view sa = cutTo(a, 16);
    const std::string_view sb = cutTo(b, 16);
    // The whole-day difference times 24, plus the difference of the HHMMSS times, is taken as an
    // absolute value, so the order of the arguments does not matter.
    const double days = static_cast<double>(DayNumber(slice(sb, 0, 8))) - DayNumber(slice(sa, 0, 8));
    return std::fabs(days * 24 + HHMMSSToReal(slice(sb, 8, 6)) - HHMMSSToReal(slice(sa, 8, 6)));
}

void MoveClock(std::string_view stamp, std::string& result, double hours)
{
    const std::string_view s = cutTo(stamp, 16);
    const std::int64_t day = DayNumber(slice(s, 0, 8));
    double t = HHMMSSToReal(slice(s, 8, 6)) + hours;
    // The bound keeps the loops below short, and an infinite t would never leave them.
    if (!std::isfinite(t) || std::fabs(t) > 24.0 * 4.0e6) raiseRange("MoveClock by too many hours");
    std::int64_t days = 0;
    // These loops bring t into the range from 0 to under 24 hours and count the whole days crossed
    // in either direction.
    while (t >= 24) {
        t -= 24;
        ++days;
    }
    while (t < 0) {
        t += 24;
        --days;
    }
    // When no day is crossed, the date text is kept as given instead of being rebuilt from its day
    // number.
    std::string out = days != 0 ? DateFromDayNumber(checkedDay(day + days)) : std::string(slice(s, 0, 8));
    out += RealToHHMMSS(t);
    out += "00";
    result = std::string(cutTo(out, 16));
}

namespace {

double minutesOf(std::string_view s)
{
    // Minutes, plus seconds divided by 60, plus hundredths of a second divided by 6000, read from
    // characters 10-15; for example, 12 minutes and 30 seconds give 12.5.
    return RealVal(slice(s, 10, 2)) + RealVal(slice(s, 12, 2)) / 60 + RealVal(slice(s, 14, 2)) / 6000;
}

std::string withQuarter(std::string_view s, const char* quarter)
{
    // Keeps the date and the hour, which are the first ten characters, and replaces the rest.
    return std::string(cutTo(std::string(slice(s, 0, 10)) + quarter, 16));
}

}  // namespace

void NextQuarterHour(std::string_view stamp, std::string& result)
{
    const std::string_view s = cutTo(stamp, 16);
    const double m = minutesOf(s);
    // Rounds up to a quarter hour, and because the tests are strict a time already on a quarter
    // stays as it is. Above 45 minutes the hour moves on through MoveClock, which also rolls the
    // date, so 23:50 gives 00:00 of the next day.
    if (m > 45) {
        std::string moved;
        MoveClock(s, moved, 1);
        result = withQuarter(moved, "000000");
    } else if (m > 30) {
        result = withQuarter(s, "450000");
    } else if (m > 15) {
        result = withQuarter(s, "300000");
    } else if (m > 0) {
        result = withQuarter(s, "150000");
    } else {
        result = std::string(s);
    }
}

void PrevQuarterHour(std::string_view stamp, std::string& result)
{
    const std::string_view s = cutTo(stamp, 16);
    const double m = minutesOf(s);
    // Rounds down strictly: 50 minutes gives 45, but an exact 45 gives 30 and an exact 15 gives
    // 00, while an exact hour comes back unchanged.
    if (m > 45) {
        result = withQuarter(s, "450000");
    } else if (m > 30) {
        result = withQuarter(s, "300000");
    } else if (m > 15) {
        result = withQuarter(s, "150000");
    } else if (m > 0) {
        result = withQuarter(s, "000000");
    } else {
        result = std::string(s);
    }
}

void FirstHourGreaterThan(std::string_view stamp, std::string& result)
{
    const std::string_view s = cutTo(stamp, 16);
    const double hour = IntVal(slice(s, 8, 2));
    // Moves the stamp by the hours left until the next whole hour: 10:20 moves by 11 - 10.33 =
    // 0.67 hours to 11:00, and an exact 10:00 moves a full hour.
    MoveClock(s, result, (hour + 1) - HHMMSSToReal(slice(s, 8, 6)));
}

}  // namespace pelk
