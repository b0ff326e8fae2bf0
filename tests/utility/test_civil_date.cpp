/*
 * Checks the day-number conversions and the date-text functions against an independent day-by-day
 * count and against fixed edge values. The fixture pins the local clock to one set moment before
 * each walk test and clears it afterwards, so no result depends on the real date. The walk keeps a
 * day number and a weekday in step with a plain Gregorian calendar. It compares each library
 * result for the eight-character YYYYMMDD text against them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pelk/calendar.h"
#include "pelk/civil_date.h"
#include "pelk/datetime.h"

namespace {

// An independent reckoning: walk the calendar day by day from 1 January 1900
// (day 2, a Monday) with plain month lengths.
int monthLength(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 1900 and 2100 are not leap years and 2000 is, so the walk meets all three
    // cases.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

std::string digits(int value, int width)
{
    std::string s = std::to_string(value);
    // Left-pads with zeros, so digits(7, 2) gives "07".
    return std::string(width - s.size(), '0') + s;
}

class CivilDateProperty : public ::testing::Test {
protected:
    void SetUp() override
    {
        pelk::setLocalClock([] { return pelk::LocalMoment{2001, 3, 15, 12, 0, 0, 0}; });
    }
    // An empty function clears the clock override so it does not carry into other tests.
    void TearDown() override { pelk::setLocalClock({}); }
};

TEST_F(CivilDateProperty, EveryDayFrom1900To2100AgreesWithADayByDayWalk)
{
    std::int32_t dayNumber = 2;
    int weekday = 2;  // Monday
    int failures = 0;
    // Stops after five failures, so a systematic error reports a few dates rather than thousands.
    for (int year = 1900; year <= 2100 && failures < 5; ++year) {
        int dayOfYear = 0;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= monthLength(year, month); ++day) {
                ++dayOfYear;
                const std::string text = digits(year, 4) + digits(month, 2) + digits(day, 2);
                // The added 0.75 is a time of day; converting back must drop it and give only the
                // date text.
                const bool ok = pelk::civilToDayNumber(year, month, day) == dayNumber &&
                                pelk::IsAValidDate(text) && pelk::DayNumber(text) == dayNumber &&
                                pelk::DateFromDayNumber(dayNumber) == text &&
                                pelk::DayOfWeekNumber(text) == weekday && pelk::DayOfYear(text) == dayOfYear &&
                                pelk::PeriodToTDateTime(text) == dayNumber &&
                                pelk::TDateTimeToPeriod(dayNumber + 0.75) == text;
                if (!ok) {
                    ADD_FAILURE() << "disagreement at " << text << " (day " << dayNumber << ")";
                    ++failures;
                }
                ++dayNumber;
                // Weekdays run 1 to 7 and 7 wraps to 1; starting a Monday at 2 makes the day
                // before it 1.
                weekday = weekday % 7 + 1;
            }
            // The day after the month's last is no date.
            const std::string past = digits(year, 4) + digits(month, 2) + digits(monthLength(year, month) + 1, 2);
            if (pelk::IsAValidDate(past)) {
                ADD_FAILURE() << past << " taken for a date";
                ++failures;
            }
        }
    }
    // After the last day of 2100 the counter has moved one past, onto 1 January 2101.
    EXPECT_EQ(dayNumber, pelk::civilToDayNumber(2101, 1, 1));
}

TEST(CivilDateCore, EdgesOfTheRange)
{
    EXPECT_EQ(pelk::civilToDayNumber(1899, 12, 30), 0);
    EXPECT_EQ(pelk::civilToDayNumber(2001, 1, 1), 36892);
    const pelk::CivilDate first = pelk::dayNumberToCivil(pelk::kFirstDayNumber);
    EXPECT_EQ(first.year, 1);
    EXPECT_EQ(first.month, 1);
    EXPECT_EQ(first.day, 1);
    const pelk::CivilDate last = pelk::dayNumberToCivil(pelk::kLastDayNumber);
    EXPECT_EQ(last.year, 9999);
    EXPECT_EQ(last.month, 12);
    EXPECT_EQ(last.day, 31);
    EXPECT_TRUE(pelk::isValidCivilDate(2000, 2, 29));
    EXPECT_FALSE(pelk::isValidCivilDate(1900, 2, 29));
    EXPECT_FALSE(pelk::isValidCivilDate(0, 1, 1));
    EXPECT_FALSE(pelk::isValidCivilDate(10000, 1, 1));
    // Steps of 997 sample the whole range from year 1 to year 9999 without visiting every day.
    for (std::int32_t n = pelk::kFirstDayNumber; n <= pelk::kLastDayNumber; n += 997) {
        const pelk::CivilDate d = pelk::dayNumberToCivil(n);
        ASSERT_EQ(pelk::civilToDayNumber(d.year, d.month, d.day), n);
    }
}

}  // namespace
