/*
 * Tests pelk's calendar routines against a clock that the FakeClockTest fixture pins at noon on 15
 * March 2001. The routines covered are date checks, day numbers, weekdays, month names, week
 * numbers and IDs for a chosen last weekday, filling date rings for a period, and moving 16-digit
 * stamps. Most tests run a table of cases under SCOPED_TRACE, so a failure names its input.
 * Several cases expect a blank or impossible date to stand for today, which is why the clock is
 * fixed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "pelk/calendar.h"
#include "pelk/civil_date.h"
#include "pelk/datetime.h"
#include "pelk/error.h"
#include "pelk/rings.h"
#include "fake_clock.h"

namespace {

// The clock stands at noon on Thursday 15 March 2001, week 11.
class Calendar : public zintu::test::FakeClockTest {
protected:
    // SetUp makes pelk read `now` as its clock, so a test that assigns `now` changes what today is
    // for every later call in that test.
    Calendar() : FakeClockTest({2001, 3, 15, 12, 0, 0, 0}) {}

    // Reads each node's payload text in the ring's own iteration order, so comparing it with
    // daysFrom checks both the days and their order.
    static std::vector<std::string> dates(const pelk::DateRing& ring)
    {
        std::vector<std::string> out;
        for (const auto& node : ring) out.push_back(node.payload.str());
        return out;
    }
    // Builds the expected run with pelk's own DateXDaysFromDate, offset 0 first, so ("20010311",
    // 7) gives 20010311 through 20010317.
    static std::vector<std::string> daysFrom(const std::string& first, int count)
    {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(pelk::DateXDaysFromDate(first, i));
        return out;
    }

    // Computed from the civil date rather than through the clock, so it stays 15 March 2001 even
    // when a test moves `now`.
    const std::int32_t today = pelk::civilToDayNumber(2001, 3, 15);
};

TEST_F(Calendar, DaysAndDates)
{
    EXPECT_TRUE(pelk::IsAValidDate("20000229"));
    EXPECT_FALSE(pelk::IsAValidDate("19000229"));
    EXPECT_FALSE(pelk::IsAValidDate("        "));
    EXPECT_FALSE(pelk::IsAValidDate("00010100"));
    EXPECT_TRUE(pelk::IsAValidDate("00010101"));
    // As these asserts show, day 0 is 30 December 1899, day -693593 is 1 January of year 1, and
    // 2958466 lies past the last date, so that call throws.
    EXPECT_EQ(pelk::DayNumber("20010101"), 36892);
    // 30 February is no date, so like the empty string it yields today.
    EXPECT_EQ(pelk::DayNumber("20010230"), today);
    EXPECT_EQ(pelk::DayNumber(""), today);
    EXPECT_EQ(pelk::DateFromDayNumber(36892), "20010101");
    EXPECT_EQ(pelk::DateFromDayNumber(0), "18991230");
    EXPECT_EQ(pelk::DateFromDayNumber(-693593), "00010101");
    EXPECT_THROW(pelk::DateFromDayNumber(2958466), pelk::Error);
    EXPECT_EQ(pelk::DateXDaysFromDate("20010228", 1), "20010301");
    EXPECT_EQ(pelk::DateXDaysFromDate("20010301", -366), "20000229");
    EXPECT_THROW(pelk::DateXDaysFromDate("99991231", 1), pelk::Error);
    // Counts from the first date to the second, so stepping back one day gives -1.
    EXPECT_EQ(pelk::DaysElapsed("20010101", "20001231"), -1);
    EXPECT_EQ(pelk::DayOfYear("20001231"), 366);
    EXPECT_EQ(pelk::DayOfYear("20010101"), 1);
}

TEST_F(Calendar, Weekdays)
{
    struct Case {
        const char* date;
        int number;
        const char* name;
        const char* abbreviation;
    };
    // Sunday is 1 and Saturday is 7. Blank or unreadable text gives 1 with "Unknown", while the
    // impossible 20010230 takes today's weekday, Thursday 5.
    const Case cases[] = {
        {"20010101", 2, "Monday", "MON"},   {"20010106", 7, "Saturday", "SAT"},
        {"20010104", 5, "Thursday", "THR"}, {"20010107", 1, "Sunday", "SUN"},
        {"", 1, "Unknown", "???"},          {"        ", 1, "Unknown", "???"},
        {"........", 1, "Unknown", "???"},  {"18991230", 7, "Saturday", "SAT"},
        {"20010230", 5, "Thursday", "THR"},  // no such day: today
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(pelk::DayOfWeekNumber(c.date), c.number);
        EXPECT_EQ(pelk::DayOfWeekString(c.date), c.name);
        EXPECT_EQ(pelk::DayOfWeekAbbreviation(c.date), c.abbreviation);
    }
    // Before 30 December 1899 only two remainders ever had a weekday.
    EXPECT_EQ(pelk::DayOfWeekNumber("18991229"), 7);
    EXPECT_THROW(pelk::DayOfWeekNumber("18991228"), pelk::Error);
}

TEST_F(Calendar, MonthNames)
{
    // Eight-digit dates and M-coded months are named. A quarter code or a month 13 comes back
    // unchanged.
    EXPECT_EQ(pelk::WordedMonth("20010315"), "March");
    EXPECT_EQ(pelk::WordedMonth("M200103"), "March");
    EXPECT_EQ(pelk::WordedMonth("Q200101"), "Q200101");
    EXPECT_EQ(pelk::WordedMonth("20011315"), "20011315");
    EXPECT_EQ(pelk::WordedMonthAndYear("M200103"), "March, 2001");
    EXPECT_EQ(pelk::WordedMonthAndYear("20011201"), "December, 2001");
    EXPECT_EQ(pelk::WordedMonthAndYear("Y2001"), "Y2001");
}

TEST_F(Calendar, WeekNumbers)
{
    struct Case {
        const char* date;
        int week;
        const char* weekEnd;
        bool nextYear;
        const char* id;
    };
    // Each row is checked three ways with Saturday (7) as the last weekday: WeekOfYear,
    // DLLWeekIDForDate and DLLWeekIDOfDate. Note that 31 December 2001 and 1 January 2002 share
    // the week end 20020105 yet get weeks 2 and 1.
    const Case cases[] = {
        {"20010101", 1, "20010106", false, "W200101"},
        {"20011231", 2, "20020105", true, "W200202"},  // December days of a week ending in January
        {"20020101", 1, "20020105", false, "W200201"},
        {"20010315", 11, "20010317", false, "W200111"},
        {"20010317", 11, "20010317", false, "W200111"},
        {"20051231", 53, "20051231", false, "W200553"},
        {"20111231", 53, "20111231", false, "W201153"},  // 2011 began on a Saturday
        {"20121231", 2, "20130105", true, "W201302"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        std::string weekEnd;
        // Starting from the opposite of the expected flag proves that WeekOfYear wrote it, rather
        // than leaving it untouched.
        bool nextYear = !c.nextYear;
        EXPECT_EQ(pelk::WeekOfYear(c.date, 7, weekEnd, nextYear), c.week);
        EXPECT_EQ(weekEnd, c.weekEnd);
        EXPECT_EQ(nextYear, c.nextYear);
        std::string id;
        // Cleared so that DLLWeekIDForDate's own output is checked, not the value WeekOfYear left.
        weekEnd.clear();
        pelk::DLLWeekIDForDate(c.date, weekEnd, 7, id);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(weekEnd, c.weekEnd);
        id.clear();
        pelk::DLLWeekIDOfDate(c.date, 7, id);
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(Calendar, WeekOfABlankDateIsTodaysWeekAndYear)
{
    // With today at 31 December 2001, each blank form, "00000000" included, takes the same week as
    // that date in WeekNumbers.
    now = {2001, 12, 31, 9, 0, 0, 0};
    for (const char* blank : {"", "        ", "........", "00000000"}) {
        SCOPED_TRACE(blank);
        std::string weekEnd;
        std::string id;
        pelk::DLLWeekIDForDate(blank, weekEnd, 7, id);
        EXPECT_EQ(id, "W200202");
        EXPECT_EQ(weekEnd, "20020105");
    }
}

TEST_F(Calendar, OtherLastWeekdaysAndTheSecondNumbering)
{
    std::string weekEnd;
    bool flag = true;
    // Weeks that end on Sunday (1): 1 January 2001 was a Monday.
    EXPECT_EQ(pelk::WeekOfYear("20010101", 1, weekEnd, flag), 1);
    EXPECT_EQ(weekEnd, "20010107");
    EXPECT_EQ(pelk::WeekOfYear("20010108", 1, weekEnd, flag), 2);
    // The second numbering puts 15 March in week 12 where WeekOfYear gives 11. It sets the flag
    // for the last December days it counts as week 1, and clears it for 1 January 2000.
    EXPECT_EQ(pelk::WeekOfYearTA("20010315", 7, weekEnd, flag), 12);
    EXPECT_FALSE(flag);
    EXPECT_EQ(pelk::WeekOfYearTA("20001231", 7, weekEnd, flag), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(pelk::WeekOfYearTA("20001230", 7, weekEnd, flag), 1);  // week 53 of 2000: not counted on
    EXPECT_TRUE(flag);
    EXPECT_EQ(pelk::WeekOfYearTA("20000101", 7, weekEnd, flag), 1);
    EXPECT_FALSE(flag);
    // The last weekday must lie in 1 to 7, so both 0 and 8 throw.
    EXPECT_THROW(pelk::WeekOfYear("20010101", 0, weekEnd, flag), pelk::Error);
    EXPECT_THROW(pelk::WeekOfYear("20010101", 8, weekEnd, flag), pelk::Error);
}

TEST_F(Calendar, LastDayOfAWeekID)
{
    struct Case {
        const char* id;
        const char* date;
    };
    // DLLLastDayOfWeek maps an ID back to its week's last day, the reverse of the week ID routines
    // above.
    const Case cases[] = {
        {"W200201", "20020105"},
        {"W200111", "20010317"},
        {"W200101", "20010106"},
        {"W200202", "20020112"},  // issued to 31 December 2001 too, but leads to the later week
        {"W200553", "20051231"},
        {"W200160", "20020302"},  // never issued: the 61st week tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string date;
        pelk::DLLLastDayOfWeek(c.id, 7, date);
        EXPECT_EQ(date, c.date);
    }
    // The sign follows argument order. The week ends 22 December 2001 and 12 January 2002 lie 21
    // days apart.
    EXPECT_EQ(pelk::WeeksElapsed("W200151", "W200202"), 3);
    EXPECT_EQ(pelk::WeeksElapsed("W200202", "W200151"), -3);
}

// A day number with no date in the years 1 to 9999 is a conversion error of
// its own, whichever routine meets it at the ends of the calendar.
TEST_F(Calendar, NoDateForADayNumberIsAConversionError)
{
    std::string weekEnd;
    std::string weekID;
    std::string stamp;
    bool flag = false;
    // The FillWeekWithDays case captures this ring by reference and fills it in place.
    pelk::DateRing ring = pelk::TheBaseDateRing();
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"after 9999", [] { pelk::DateFromDayNumber(2958466); }},
        {"before year 1", [] { pelk::DateFromDayNumber(-693594); }},
        {"largest day number", [] { pelk::DateFromDayNumber(std::numeric_limits<std::int32_t>::max()); }},
        {"day after 99991231", [] { pelk::DateXDaysFromDate("99991231", 1); }},
        {"day before 00010101", [] { pelk::DateXDaysFromDate("00010101", -1); }},
        {"week before 00010103", [&] { pelk::FillWeekWithDays(ring, "00010103"); }},
        {"week of 99991231", [&] { pelk::WeekOfYear("99991231", 7, weekEnd, flag); }},
        {"second numbering of 99991231", [&] { pelk::WeekOfYearTA("99991231", 7, weekEnd, flag); }},
        {"week ID of 99991231", [&] { pelk::DLLWeekIDForDate("99991231", weekEnd, 7, weekID); }},
        {"clock past 99991231", [&] { pelk::MoveClock("9999123123000000", stamp, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A call that returns adds a failure. A pelk::Error must have the Conversion kind, and any
        // other exception escapes and fails the test.
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const pelk::Error& e) {
            EXPECT_EQ(e.kind(), pelk::ErrorKind::Conversion) << e.what();
        }
    }
    // The last valid step at each end still succeeds, so the errors above begin only past the
    // edges.
    EXPECT_EQ(pelk::DateXDaysFromDate("99991230", 1), "99991231");
    EXPECT_EQ(pelk::DateXDaysFromDate("00010102", -1), "00010101");
}

TEST_F(Calendar, FillWeekWithDays)
{
    pelk::DateRing ring = pelk::TheBaseDateRing();
    // Saturday 17 March ends the Sunday-to-Saturday week that starts on the 11th.
    pelk::FillWeekWithDays(ring, "20010317");
    EXPECT_EQ(dates(ring), daysFrom("20010311", 7));
}

TEST_F(Calendar, FillDateRingWithThePeriodsDays)
{
    struct Case {
        const char* code;
        const char* fiscal;
        const char* first;
        int count;
    };
    // The fiscal date moves the start of each period: with a 1 April year, M200102 starts 1 May. A
    // blank or zero fiscal date gives calendar months, and an unknown letter leaves the ring
    // empty.
    const Case cases[] = {
        {"M200102", "20010401", "20010501", 31},
        {"Q200104", "20010401", "20020101", 90},
        {"Y200100", "20010401", "20010401", 365},
        {"M200113", "20010401", "20010401", 30},
        {"M200100", "        ", "20010101", 31},
        {"M200112", "00000000", "20011201", 31},
        {"W200101", "20010401", "20001231", 7},
        {"W200103", "20010401", "20010114", 7},
        {"X200101", "20010401", "", 0},
        // A fiscal day that a month lacks stands for its last day.
        {"M200101", "20010131", "20010131", 28},  // 31 January to 27 February
        {"M200102", "20010131", "20010228", 31},  // 28 February to 30 March
        {"Y200100", "20000229", "20010228", 365},  // 28 February 2001 to 27 February 2002
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.fiscal);
        // Each case starts from its own copy of the base ring, so days from an earlier case cannot
        // carry over.
        pelk::DateRing ring = pelk::TheBaseDateRing();
        pelk::FillDateRingWithDays(ring, c.code, c.fiscal);
        EXPECT_EQ(dates(ring), c.count == 0 ? std::vector<std::string>() : daysFrom(c.first, c.count));
    }
}

TEST_F(Calendar, StampsMovedByHours)
{
    struct Case {
        const char* stamp;
        double hours;
        const char* moved;
    };
    // Stamps are year, month, day, hours, minutes and seconds plus two more digits, which a move
    // of 0 hours zeroes (…99 becomes …00). 1.5 hours from 23:30 crosses midnight, and 48 hours
    // from 28 February 2000 passes the leap day.
    const Case cases[] = {
        {"2001031523300000", 1.5, "2001031601000000"},
        {"2001031523300000", -24, "2001031423300000"},
        {"2001031500150000", -0.5, "2001031423450000"},
        {"2001031510000099", 0, "2001031510000000"},
        {"2000022812000000", 48, "2000030112000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        std::string result;
        pelk::MoveClock(c.stamp, result, c.hours);
        EXPECT_EQ(result, c.moved);
    }
    std::string result;
    // Goes to the next whole hour strictly after the stamp, so an exact 10:00 becomes 11:00.
    pelk::FirstHourGreaterThan("2001031523300000", result);
    EXPECT_EQ(result, "2001031600000000");
    pelk::FirstHourGreaterThan("2001031510000000", result);
    EXPECT_EQ(result, "2001031511000000");
    // Gives the same positive 2.5 in either order, unlike DaysElapsed, which keeps a sign.
    EXPECT_DOUBLE_EQ(pelk::HoursElapsed("2001031523000000", "2001031601300000"), 2.5);
    EXPECT_DOUBLE_EQ(pelk::HoursElapsed("2001031601300000", "2001031523000000"), 2.5);
}

TEST_F(Calendar, QuarterHours)
{
    struct Case {
        const char* stamp;
        const char* next;
        const char* previous;
    };
    // A stamp already on a quarter is its own next quarter. Any trailing digit, even 01 in the
    // last two, counts as past it, and 23:59 rolls over to midnight of the next day.
    const Case cases[] = {
        {"2001031510070000", "2001031510150000", "2001031510000000"},
        {"2001031510500000", "2001031511000000", "2001031510450000"},
        {"2001031510000000", "2001031510000000", "2001031510000000"},
        {"2001031510300000", "2001031510300000", "2001031510150000"},
        {"2001031510000001", "2001031510150000", "2001031510000000"},
        {"2001031523590000", "2001031600000000", "2001031523450000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        std::string result;
        pelk::NextQuarterHour(c.stamp, result);
        EXPECT_EQ(result, c.next);
        pelk::PrevQuarterHour(c.stamp, result);
        EXPECT_EQ(result, c.previous);
    }
}

}  // namespace
