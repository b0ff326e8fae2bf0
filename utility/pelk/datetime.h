#pragma once
// Date and time texts and the library's clock. Dates are YYYYMMDD texts,
// times HHMMSShh, stamps YYYYMMDDHHMMSShh (hh: hundredths of a second). A
// date-time value counts days from 30 December 1899 in its whole part and the
// elapsed part of the day in its fraction.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pelk {

// The local time as the clock reports it.
struct LocalMoment {
    std::int32_t year = 1899;
    std::int32_t month = 12;
    std::int32_t day = 30;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;
};

// The clock every routine reads. Tests put their own reader in (an empty
// function brings back the system clock) and start the base day afresh.
void setLocalClock(std::function<LocalMoment()> reader);
LocalMoment readLocalClock();
void resetBaseDay();

// Texts to date-time values.
double PeriodToTDateTime(std::string_view date);      // date: 8
double TimeToTDateTime(std::string_view time);        // time: 8 HHMMSShh
double TimeStampToTDateTime(std::string_view stamp);  // stamp: 16
std::string TDateTimeToPeriod(double x);              // 8; blanks below 1

// Texts of the current moment, and of a date-time value (Arg). The 12-hour
// forms show the hours after noon and midnight as 12.
std::string ShortTimeString();  // HH:MM AM
std::string ShortTimeStringArg(double x);
std::string TimeString();  // HH:MM:SS AM
std::string TimeStringArg(double x);
std::string TimeString24();  // HH:MM:SS.hh
std::string TimeString24Arg(double x);
std::string ShortTimeString24();  // HH:MM:SS
std::string TimeString24HHMMSShh();
std::string TimeString24HHMMSShhArg(double x);
std::string DateString();  // MM/DD/YYYY
std::string DateStringArg(double x);
std::string ShortDateString();  // MM/DD/YY
std::string ShortDateStringArg(double x);
std::string DateStringYYYYMMDD();
std::string DateStringYYYYMMDDArg(double x);
std::string DateTimeStamp();  // YYYYMMDDHHMMSShh
std::string DateTimeStampArg(double x);

// Moving characters of stamp and date texts; the digits are not tested.
std::string ShortStamp(std::string_view stamp);              // MM/DD HH:MM
std::string LongStamp(std::string_view stamp);               // MM/DD/YY HH:MM
std::string YMDToMDY(std::string_view date);                 // MM/DD/YYYY
std::string MDYToYMD(std::string_view text);                 // MM/DD/YYYY -> YYYYMMDD
std::string YMDToMDYWithoutSlashes(std::string_view date);   // MMDDYYYY
std::string MDYToYMDWithoutSlashes(std::string_view text);   // MMDDYYYY -> YYYYMMDD

// Seconds and hundredths counted from midnight of the base day, the date of
// the first call of these three; past 32 bits they raise the overflow error.
std::int32_t RealTime();
std::int32_t RealTimeHundreths();
std::int32_t CalculatedTimeHundreths(std::string_view stamp);
void DelayMSecs(std::int32_t ms);

}  // namespace pelk
