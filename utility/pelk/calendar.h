#pragma once
// Calendar arithmetic on YYYYMMDD texts: validity, day numbers (days from
// 30 December 1899), weekdays (1 Sunday ... 7 Saturday), week numbers and
// week IDs ("W" + year + two-digit week) for weeks that end on a chosen
// weekday, the days of a week or of an accounting period, and stamps moved
// by hours.
#include <cstdint>
#include <string>
#include <string_view>

#include "pelk/rings.h"

namespace pelk {

// Days and dates. A date whose fields form no real date counts as today.
bool IsAValidDate(std::string_view date);
std::int32_t DayNumber(std::string_view date);
std::string DateFromDayNumber(std::int32_t n);  // a day without a date raises the range error
std::string DateXDaysFromDate(std::string_view date, std::int32_t n);
std::int32_t DaysElapsed(std::string_view from, std::string_view to);
std::int32_t DayOfYear(std::string_view date);
std::uint8_t DayOfWeekNumber(std::string_view date);
std::string DayOfWeekString(std::string_view date);
std::string DayOfWeekAbbreviation(std::string_view date);
std::string WordedMonth(std::string_view text);         // a date or a month period code
std::string WordedMonthAndYear(std::string_view text);  // "March, 2001"
void FillWeekWithDays(TDateRingNode* ring, std::string_view date);
void FillDateRingWithDays(TDateRingNode* ring, std::string_view code, std::string_view fiscalStart);

// Weeks. `last` is the weekday that ends a week (the main program uses 7,
// Saturday); one outside 1 to 7 raises the range error.
std::int32_t WeekOfYear(std::string_view date, std::int32_t last, std::string& weekEnd, bool& nextYear);
std::int32_t WeekOfYearTA(std::string_view date, std::int32_t last, std::string& weekEnd, bool& flag);
void DLLWeekIDForDate(std::string_view date, std::string& weekEnd, std::uint8_t last, std::string& weekID);
void DLLWeekIDOfDate(std::string_view date, std::uint8_t last, std::string& weekID);
void DLLLastDayOfWeek(std::string_view weekID, std::uint8_t last, std::string& date);
std::int32_t WeeksElapsed(std::string_view from, std::string_view to);

// Stamps and hours.
double HoursElapsed(std::string_view a, std::string_view b);
void MoveClock(std::string_view stamp, std::string& result, double hours);
void NextQuarterHour(std::string_view stamp, std::string& result);
void PrevQuarterHour(std::string_view stamp, std::string& result);
void FirstHourGreaterThan(std::string_view stamp, std::string& result);

}  // namespace pelk
