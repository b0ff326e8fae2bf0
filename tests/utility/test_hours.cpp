/*
 * Checks the pelk hour helpers with gtest: reading HHMM, HHMMSS and their longer total forms into
 * real hours, validating hour strings, writing real hours back as fixed or colon texts, and
 * summing or differencing hour texts. Each test feeds literal inputs and compares exact outputs,
 * so the cases record how each helper rounds, cuts and handles range. A formatter that cannot fit
 * the hours into its width is expected to throw pelk::Error rather than drop a digit.
 */
#include <gtest/gtest.h>

#include <string>

#include "pelk/error.h"
#include "pelk/hours.h"

namespace {

TEST(HoursTexts, TextsToRealHours)
{
    // 0930 reads as 9 + 30/60. A bare 9 reads as whole hours and an empty text as 0. Non-digit
    // hours read as 0 while the minutes still count, so AB30 gives 0.5.
    EXPECT_DOUBLE_EQ(pelk::HHMMToReal("0930"), 9.5);
    EXPECT_DOUBLE_EQ(pelk::HHMMToReal("9"), 9.0);
    EXPECT_DOUBLE_EQ(pelk::HHMMToReal(""), 0);
    EXPECT_DOUBLE_EQ(pelk::HHMMToReal("AB30"), 0.5);
    // Characters past the four HHMM places are ignored, so 093099 reads like 0930.
    EXPECT_DOUBLE_EQ(pelk::HHMMToReal("093099"), 9.5);
    EXPECT_DOUBLE_EQ(pelk::HHMMSSToReal("013015"), 1.5 + 15.0 / 3600);
    // The total form holds six hour digits and then two minute digits: 00012315 is 123 hours and
    // 15 minutes.
    EXPECT_DOUBLE_EQ(pelk::TotalHHMMToReal("00012315"), 123.25);
    EXPECT_DOUBLE_EQ(pelk::TotalHHMMToReal("1,0000030"), 10000 + 3.0 / 60);  // cut to 8 first
    // Ten characters split into six hour digits, minutes 30 and seconds 36, so the result is 1 +
    // 30/60 + 36/3600 = 1.51.
    EXPECT_DOUBLE_EQ(pelk::TotalHHMMSSToReal("0000013036"), 1.51);
}

TEST(HoursTexts, HourStringIsValid)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // 2400 and 0960 fail on the hour and the minute. A leading blank, a three-digit 930 and the
    // empty text are accepted, but a minus sign is not.
    const Case cases[] = {{"2359", true}, {"2400", false}, {"0960", false}, {" 930", true},
                          {"930", true},  {"", true},      {"-100", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pelk::HourStringIsValid(c.text), c.valid);
    }
}

TEST(HoursTexts, RealHoursToTexts)
{
    struct Case {
        double hours;
        const char* hhmm;
        const char* colon;
        const char* total;
        const char* totalColon;
    };
    // A null hhmm marks a value too large or negative for four digits, where RealToHHMM must throw
    // instead. The total colon form drops leading zero hours, leaving :MM below one hour.
    const Case cases[] = {
        {9.5, "0930", "09:30", "00000930", "9:30"},
        {9.999, "1000", "10:00", "00001000", "10:00"},       // 59.94 minutes carry
        {1.0 / 120, "0000", "00:00", "00000000", ":00"},     // half a minute goes to the even 0
        {0.025, "0002", "00:02", "00000002", ":02"},         // 1.5 minutes go to the even 2
        {0.5, "0030", "00:30", "00000030", ":30"},
        {0, "0000", "00:00", "00000000", ":00"},
        {99.99, "9959", "99:59", "00009959", "99:59"},
        {123.25, nullptr, nullptr, "00012315", "123:15"},
        {100.25, nullptr, nullptr, "00010015", "100:15"},
        {-1.5, nullptr, nullptr, "-0000130", "-1:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        if (c.hhmm != nullptr) {
            EXPECT_EQ(pelk::RealToHHMM(c.hours), c.hhmm);
            EXPECT_EQ(pelk::RealToHHMMWithColon(c.hours), c.colon);
        } else {
            EXPECT_THROW(pelk::RealToHHMM(c.hours), pelk::Error);
        }
        EXPECT_EQ(pelk::TotalRealToHHMM(c.hours), c.total);
        EXPECT_EQ(pelk::TotalRealToHHMMWithColon(c.hours), c.totalColon);
    }
    // The OrBlank variant gives an empty text for zero and the usual colon text otherwise.
    EXPECT_EQ(pelk::TotalRealToHHMMWithColonOrBlank(0), "");
    EXPECT_EQ(pelk::TotalRealToHHMMWithColonOrBlank(12.25), "12:15");
    // One million hours does not fit the six hour digits of the total form, so both calls must
    // throw.
    EXPECT_THROW(pelk::TotalRealToHHMM(1000000), pelk::Error);
    EXPECT_THROW(pelk::TotalRealToHHMM(3e9), pelk::Error);
}

TEST(HoursTexts, RealHoursToTextsWithSeconds)
{
    // 0.2345 hours is 14.07 minutes, and 0.07 minutes is 4.2 seconds, which shows as 04.
    EXPECT_EQ(pelk::RealToHHMMSS(1.2345), "011404");
    EXPECT_EQ(pelk::RealToHHMMSSWithColon(1.2345), "01:14:04");
    EXPECT_EQ(pelk::TotalRealToHHMMSS(1.2345), "0000011404");
    EXPECT_EQ(pelk::TotalRealToHHMMSSWithColon(1.2345), "1:14:04");
    // Below one hour the total colon form leaves the hour part empty, even for zero.
    EXPECT_EQ(pelk::TotalRealToHHMMSSWithColon(0), ":00:00");
    EXPECT_EQ(pelk::TotalRealToHHMMSSWithColon(0.5), ":30:00");
    EXPECT_EQ(pelk::TotalRealToHHMMSSWithColonOrBlank(0), "");
    EXPECT_EQ(pelk::RealToHHMMSS(1.0 - 1.0 / 7200), "010000");  // 59:59.5 carries
    // 100 hours needs three hour digits, so the four-place form must throw.
    EXPECT_THROW(pelk::RealToHHMMSS(100), pelk::Error);
}

TEST(HoursTexts, HundredHoursRaiseInsteadOfLosingADigit)
{
    try {
        pelk::RealToHHMM(100.25);
        ADD_FAILURE() << "no range error";
    } catch (const pelk::Error& e) {
        EXPECT_EQ(e.kind(), pelk::ErrorKind::Range);
    }
    // The preset dots show that a sum that throws leaves the result text untouched; 9000 plus 1000
    // would be 100 hours.
    std::string result = "....";
    EXPECT_THROW(pelk::SumHHMM("9000", "1000", result), pelk::Error);
    EXPECT_EQ(result, "....");
}

TEST(HoursTexts, SumsAndDifferences)
{
    std::string result;
    // The span is the same whichever time comes first.
    pelk::DiffHHMM("0930", "1145", result);
    EXPECT_EQ(result, "0215");
    pelk::DiffHHMM("1145", "0930", result);
    EXPECT_EQ(result, "0215");
    // Sums are not wrapped at 24 hours: 2358 + 0006 carries the minutes into 2404.
    pelk::SumHHMM("2000", "0500", result);
    EXPECT_EQ(result, "2500");
    pelk::SumHHMM("2358", "0006", result);
    EXPECT_EQ(result, "2404");
    pelk::SumHHMMSS("013015", "002945", result);
    EXPECT_EQ(result, "020000");
    pelk::DiffHHMMSS("013015", "020000", result);
    EXPECT_EQ(result, "002945");
    // One hour and half a minute rounds down to 1.0, while 1.51 hours is 90.6 minutes and rounds
    // up to 91.
    EXPECT_DOUBLE_EQ(pelk::RoundHoursToMinute(1 + 1.0 / 120), 1.0);
    EXPECT_DOUBLE_EQ(pelk::RoundHoursToMinute(1.51), 1.5 + 1.0 / 60);
}

}  // namespace
