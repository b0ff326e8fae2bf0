/*
 * Tests the date and time conversions against a fake local clock, which FakeClock starts on 15
 * March 2001 at 09:03:07 and 45 milliseconds. Date values are day numbers from civilToDayNumber
 * with the time of day as a fraction, so texts map to and from doubles. The moment texts read the
 * clock, the Arg forms format a value they are given, and the stamp helpers only move characters
 * around. RealTime counts from the base day's midnight, and DelayMSecs is checked against a clock
 * that moves one millisecond per read.
 */
#include <gtest/gtest.h>

#include <string>

#include "pelk/calendar.h"
#include "pelk/civil_date.h"
#include "pelk/datetime.h"
#include "pelk/error.h"
#include "fake_clock.h"

namespace {

class FakeClock : public zintu::test::FakeClockTest {
protected:
    // Texts show hundredths, so the 45 milliseconds read as 04, cut rather than rounded.
    FakeClock() : FakeClockTest({2001, 3, 15, 9, 3, 7, 45}) {}
    // Changes only the time of day on the shared fake moment, leaving the date at 15 March 2001
    // for later calls.
    void at(int hour, int minute, int second, int millisecond)
    {
        now.hour = hour;
        now.minute = minute;
        now.second = second;
        now.millisecond = millisecond;
    }

    // Several unreadable or blank date texts come back as this day number, so cases compare
    // against it.
    const double march15 = pelk::civilToDayNumber(2001, 3, 15);
};

TEST_F(FakeClock, DateTextsToValues)
{
    struct Case {
        const char* text;
        double value;
    };
    // Blank, zero and out-of-range month or day texts read as the clock's day, while 20010230 and
    // 18991230 read as 0. A seven-character text still converts to a day number, and 99991231
    // gives 2958465.
    const Case cases[] = {
        {"20010230", 0},        {"18991230", 0},        {"", march15},        {"00000000", march15},
        {"20011301", march15},  {"        ", march15},  {"........", march15}, {"2001013", 36921},
        {"20010315", march15},  {"99991231", 2958465},  {"20010100", march15}, {"20010132", march15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(pelk::PeriodToTDateTime(c.text), c.value);
    }
}

TEST_F(FakeClock, TimeAndStampTextsToValues)
{
    // Time texts are HHMMSShh: 12:00:00 and 50 hundredths is 43200.5 seconds over 86400. All nines
    // are capped at 23:59:59.99, and a two-character text is hours alone, so 06 is a quarter day.
    EXPECT_DOUBLE_EQ(pelk::TimeToTDateTime("12000050"), (43200 + 0.5) / 86400);
    EXPECT_DOUBLE_EQ(pelk::TimeToTDateTime("99999999"), (23 * 3600 + 59 * 60 + 59 + 0.99) / 86400);
    EXPECT_DOUBLE_EQ(pelk::TimeToTDateTime("06"), 0.25);
    EXPECT_DOUBLE_EQ(pelk::TimeToTDateTime("        "), 0);
    // A stamp is a date text followed by a time text. A zero or empty stamp is 0, and a stamp cut
    // after the hour adds half a day to the date.
    EXPECT_DOUBLE_EQ(pelk::TimeStampToTDateTime("0000000000000000"), 0);
    EXPECT_DOUBLE_EQ(pelk::TimeStampToTDateTime(""), 0);
    EXPECT_DOUBLE_EQ(pelk::TimeStampToTDateTime("2001031512000050"), march15 + 0.5 + 0.5 / 86400);
    EXPECT_DOUBLE_EQ(pelk::TimeStampToTDateTime("2001031512"), march15 + 0.5);
    // Values below one day, negatives included, have no date and format as eight blanks; the
    // fraction of a day never moves the date.
    EXPECT_EQ(pelk::TDateTimeToPeriod(0.75), "        ");
    EXPECT_EQ(pelk::TDateTimeToPeriod(-3), "        ");
    EXPECT_EQ(pelk::TDateTimeToPeriod(march15), "20010315");
    EXPECT_EQ(pelk::TDateTimeToPeriod(march15 + 0.999), "20010315");
}

TEST_F(FakeClock, TwelveHourFormsShowTwelveAtNoonAndMidnight)
{
    struct Case {
        int hour;
        int minute;
        const char* shortTime;
        const char* time;
    };
    // Twelve-hour texts map hour 0 to 12 AM and hour 12 to 12 PM. Each case is checked on the
    // clock and again on the same moment given as a value, with the seconds fixed at 9.
    const Case cases[] = {
        {12, 5, "12:05 PM", "12:05:09 PM"},
        {0, 5, "12:05 AM", "12:05:09 AM"},
        {13, 5, "01:05 PM", "01:05:09 PM"},
        {11, 59, "11:59 AM", "11:59:09 AM"},
        {23, 0, "11:00 PM", "11:00:09 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortTime);
        at(c.hour, c.minute, 9, 0);
        EXPECT_EQ(pelk::ShortTimeString(), c.shortTime);
        EXPECT_EQ(pelk::TimeString(), c.time);
        // Builds the same moment as a day value: 12:05:09 is 43509 seconds over 86400 added to the
        // date.
        const double value = march15 + (c.hour * 3600 + c.minute * 60 + 9) / 86400.0;
        EXPECT_EQ(pelk::ShortTimeStringArg(value), c.shortTime);
        EXPECT_EQ(pelk::TimeStringArg(value), c.time);
    }
}

TEST_F(FakeClock, TextsOfTheMoment)
{
    // Hundredths come from the 45 milliseconds by truncation, giving 04. At 23:59:59.999 the stamp
    // stays on the same day with 99 rather than rolling over.
    EXPECT_EQ(pelk::TimeString24(), "09:03:07.04");
    EXPECT_EQ(pelk::ShortTimeString24(), "09:03:07");
    EXPECT_EQ(pelk::TimeString24HHMMSShh(), "09030704");
    EXPECT_EQ(pelk::DateString(), "03/15/2001");
    EXPECT_EQ(pelk::ShortDateString(), "03/15/01");
    EXPECT_EQ(pelk::DateStringYYYYMMDD(), "20010315");
    EXPECT_EQ(pelk::DateTimeStamp(), "2001031509030704");
    at(23, 59, 59, 999);
    EXPECT_EQ(pelk::DateTimeStamp(), "2001031523595999");
}

TEST_F(FakeClock, TextsOfAValue)
{
    const double value = march15 + (9 * 3600 + 3 * 60 + 7 + 0.5) / 86400;
    EXPECT_EQ(pelk::TimeString24Arg(value), "09:03:07.50");
    EXPECT_EQ(pelk::TimeString24HHMMSShhArg(value), "09030750");
    EXPECT_EQ(pelk::DateStringArg(value), "03/15/2001");
    EXPECT_EQ(pelk::ShortDateStringArg(value), "03/15/01");
    EXPECT_EQ(pelk::DateStringYYYYMMDDArg(value), "20010315");
    EXPECT_EQ(pelk::DateTimeStampArg(value), "2001031509030750");
    // For values under one day the date texts are blanks and the stamp is 16 blanks, while the
    // time texts still use the fraction, so 0.5 is noon.
    EXPECT_EQ(pelk::DateStringArg(0.9), "        ");
    EXPECT_EQ(pelk::ShortDateStringArg(0), "        ");
    EXPECT_EQ(pelk::DateStringYYYYMMDDArg(-1), "        ");
    EXPECT_EQ(pelk::DateTimeStampArg(0.5), std::string(16, ' '));
    EXPECT_EQ(pelk::TimeString24Arg(0.5), "12:00:00.00");
    // A value a hair below midnight is the next day at 00:00.
    EXPECT_EQ(pelk::DateTimeStampArg(march15 + 0.9999999999), "2001031600000000");
    // 3.0e6 days lies beyond the 2958465 that 99991231 reads as, and the date text raises
    // pelk::Error for it.
    EXPECT_THROW(pelk::DateStringArg(3.0e6), pelk::Error);
}

TEST(StampTexts, CharactersMoveWithoutTests)
{
    // The stamp helpers move characters to fixed places without checking them. A text of the wrong
    // length comes back unchanged, and a blank or empty date gives eight blanks.
    EXPECT_EQ(pelk::ShortStamp("2001031514302512"), "03/15 14:30");
    EXPECT_EQ(pelk::LongStamp("2001031514302512"), "03/15/01 14:30");
    EXPECT_EQ(pelk::ShortStamp("20010315"), "20010315");
    EXPECT_EQ(pelk::LongStamp("200103151430"), "200103151430");
    EXPECT_EQ(pelk::YMDToMDY("20010315"), "03/15/2001");
    EXPECT_EQ(pelk::YMDToMDY("        "), "        ");
    EXPECT_EQ(pelk::YMDToMDY(""), "        ");
    EXPECT_EQ(pelk::YMDToMDY("........"), "../../....");
    EXPECT_EQ(pelk::MDYToYMD("03/15/2001"), "20010315");
    EXPECT_EQ(pelk::MDYToYMD("  /  /    "), "        ");
    EXPECT_EQ(pelk::MDYToYMD("  /  /"), "        ");
    EXPECT_EQ(pelk::MDYToYMD(""), "        ");
    EXPECT_EQ(pelk::YMDToMDYWithoutSlashes("20010315"), "03152001");
    EXPECT_EQ(pelk::MDYToYMDWithoutSlashes("03152001"), "20010315");
    EXPECT_EQ(pelk::YMDToMDYWithoutSlashes("        "), "        ");
}

TEST_F(FakeClock, SecondsAndHundredthsFromTheBaseDay)
{
    // At 00:00:01.505 on the base day, RealTime gives whole seconds and RealTimeHundreths cuts to
    // 150. CalculatedTimeHundreths counts from the same midnight, so a day later adds 8640000 and
    // a day earlier is negative.
    at(0, 0, 1, 505);
    EXPECT_EQ(pelk::RealTime(), 1);
    EXPECT_EQ(pelk::RealTimeHundreths(), 150);
    EXPECT_EQ(pelk::CalculatedTimeHundreths("2001031500000150"), 150);
    EXPECT_EQ(pelk::CalculatedTimeHundreths("2001031600000150"), 8640150);
    EXPECT_EQ(pelk::CalculatedTimeHundreths("2001031400000000"), -8640000);
    // The next day the clock keeps counting from the base day's midnight.
    now.day = 16;
    at(0, 0, 2, 0);
    EXPECT_EQ(pelk::RealTime(), 86402);
    EXPECT_EQ(pelk::RealTimeHundreths(), 8640200);
    // About 248 days on, hundredths no longer fit 32 bits; seconds still do.
    now = {2001, 11, 20, 0, 0, 0, 0};
    // 250 days is 2,160,000,000 hundredths, past the 2,147,483,647 a signed 32-bit value holds, so
    // RealTimeHundreths raises an Overflow error. The 21,600,000 seconds still fit.
    EXPECT_EQ(pelk::RealTime(), 250 * 86400);
    try {
        pelk::RealTimeHundreths();
        ADD_FAILURE() << "no overflow";
    } catch (const pelk::Error& e) {
        EXPECT_EQ(e.kind(), pelk::ErrorKind::Overflow);
    }
}

TEST_F(FakeClock, DelayWaitsForTheClockToMoveOn)
{
    int reads = 0;
    // Swaps in a clock that counts its reads and reports that count as the millisecond, so each
    // read moves time on by one millisecond.
    pelk::setLocalClock([this, &reads] {
        ++reads;
        pelk::LocalMoment m = now;
        m.millisecond = reads;  // one millisecond per read
        return m;
    });
    pelk::DelayMSecs(5);
    EXPECT_LE(reads, 3);  // the start, the base day, one look
    reads = 0;
    // A 100 ms delay needs at least 100 reads of this clock, and the bound of 120 checks that it
    // does not poll far more often than the clock moves.
    pelk::DelayMSecs(100);
    EXPECT_GE(reads, 100);
    EXPECT_LE(reads, 120);
}

}  // namespace
