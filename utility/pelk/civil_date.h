#pragma once
// The one civil-date core of the library: proleptic Gregorian dates of the
// years 1 to 9999 and their day numbers, counted from 30 December 1899
// (day 0, a Saturday). Date-time values, calendar arithmetic, weeks and
// periods all stand on it.
#include <cstdint>
#include <string>
#include <string_view>

namespace pelk {

struct CivilDate {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
};

constexpr std::int32_t kFirstDayNumber = -693593;  // 1 January 0001
constexpr std::int32_t kLastDayNumber = 2958465;   // 31 December 9999

constexpr bool isLeapYear(std::int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr std::int32_t daysInMonth(std::int32_t year, std::int32_t month)
{
    constexpr std::int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

constexpr bool isValidCivilDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// Day number of a valid date (days from civil in 400-year eras; the era
// arithmetic needs no table and no loop).
constexpr std::int32_t civilToDayNumber(std::int32_t year, std::int32_t month, std::int32_t day)
{
    const std::int32_t y = year - (month <= 2 ? 1 : 0);
    const std::int32_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int32_t yearOfEra = y - era * 400;
    const std::int32_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1 March of year 0 lies 693899 days before 30 December 1899.
    return era * 146097 + dayOfEra - 693899;
}

// The date of a day number from kFirstDayNumber to kLastDayNumber.
constexpr CivilDate dayNumberToCivil(std::int32_t dayNumber)
{
    const std::int32_t z = dayNumber + 693899;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t dayOfEra = z - era * 146097;
    const std::int32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int32_t mp = (5 * dayOfYear + 2) / 153;
    const std::int32_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int32_t month = mp < 10 ? mp + 3 : mp - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr bool dayNumberHasDate(std::int64_t dayNumber)
{
    return dayNumber >= kFirstDayNumber && dayNumber <= kLastDayNumber;
}

// Year, month and day of a YYYYMMDD text, each read with WordVal (blanks and
// commas dropped, 0 when unreadable).
CivilDate readDateText(std::string_view date);

// The day number of a YYYYMMDD text; false when its fields form no real date.
bool dateTextToDayNumber(std::string_view date, std::int32_t& dayNumber);

// YYYYMMDD of a date (year 4 digits, month and day 2).
std::string civilToDateText(const CivilDate& date);

}  // namespace pelk
