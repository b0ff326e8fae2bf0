// The Work Hours Log in landscape: golden page logs of two weeks, of several
// pages within one week, of a week crossing the year and of no selected rows;
// a cancelled run; the PDF's page size and text.
#include <functional>
#include <string>
#include <vector>

#include "pelk/calendar.h"
#include "reports/office_week.h"

namespace zintu::reports {
namespace {

// Every test of this fixture prints report 3 and sets its own dates; its rows come from
// seedFortnight, from seedBusyDays, or from office.action calls made in the test itself.
class WorkHoursLogTest : public OfficeWeekTest {
protected:
    WorkHoursLogTest() { choice.SelectReportRG = 3; }

    // Three actions a day with long descriptions, from `first` on for `days`.
    void seedBusyDays(const std::string& first, int days)
    {
        // For seedBusyDays("20250303", 12) the offsets 0 to 11 go to pelk::DateXDaysFromDate, with
        // three actions on each date, so 36 rows in all.
        for (int day = 0; day < days; ++day) {
            const std::string date = pelk::DateXDaysFromDate(first, day);
            for (const char* start : {"0800", "1100", "1400"}) {
                // Start and stop get the same value, so the hours come only from the "0200" and
                // "0130" arguments. The returned id ties the long description line below to this
                // action, and the several-page cases rely on days full of such lines.
                const std::string id = office.action("P1", "T1", "JB", date, start, start, "Deck checks and notes",
                                                     "0200", "0130");
                office.actionLines("P1", "T1", id, "JB",
                                   {"Deck checks and notes on the bearing pads, the drainage outlets and the "
                                    "expansion joint at the north abutment."});
            }
        }
    }
};

TEST_F(WorkHoursLogTest, TwoWeeksWithTheirWeekLinesAndAverages)
{
    seedFortnight();
    choice.StartDate = "20250303";
    choice.EndDate = "20250314";
    const std::string log = runLog();
    expectGolden("work_hours_log", "two_weeks", log);
    EXPECT_NE(log.find("pages 2 landscape 11x8.5"), std::string::npos);
    EXPECT_EQ(progress.status, "Generating Work Hours Log");
    EXPECT_EQ(progress.gaugeMax, 11);
    // The weeks' totals count every work-related hour of the week, the
    // Sunday and Saturday outside the dates included: 3:30 + 2:00 + 2:45 +
    // 1:00 (03/02), then 4:00 + 1:30 + 1:00 (03/15).
    EXPECT_NE(log.find("\"9:15\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"6:30\""), std::string::npos) << log;
    // 15:45 is 9:15 + 6:30, the two week totals added together.
    EXPECT_NE(log.find("\"15:45\""), std::string::npos) << log;
    // Both texts belong to rows that seedFortnight adds and that the log must leave out.
    EXPECT_EQ(log.find("Timesheets"), std::string::npos) << log;
    EXPECT_EQ(log.find("Kim's drawings"), std::string::npos) << log;
    expectNoViewInUse();
}

TEST_F(WorkHoursLogTest, GoldenPageLogsOfTheEdgeCases)
{
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        std::function<void()> seed;
    };
    // Each case's seed is a std::function that captures this. It runs after the previous case's
    // Action and ActDesc rows are deleted, so a golden log holds only its own case's rows.
    const std::vector<Case> cases = {
        {"several_pages", "20250303", "20250314", [this] { seedBusyDays("20250303", 12); }},
        {"year_end", "20251229", "20260106",
         [this] {
             office.action("P1", "T1", "JB", "20251230", "0800", "1000", "Year end.", "0200", "0200");
             office.action("P1", "T2", "JB", "20260102", "0800", "0900", "New year.", "0100", "0100");
             // 01/05/2026 falls in the following week, so this case prints two week lines.
             office.action("P2", "T1", "JB", "20260105", "0800", "1100", "Next week.", "0300", "0200");
         }},
        // No selected rows: no week line, zero totals.
        {"no_rows", "20250401", "20250430", [this] { seedFortnight(); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Only these two tables are cleared, so the projects and tasks that the seeds name stay in
        // place.
        direct.run("DELETE FROM Action");
        direct.run("DELETE FROM ActDesc");
        row.seed();
        choice.StartDate = row.start;
        choice.EndDate = row.end;
        expectGolden("work_hours_log", row.name, runLog());
        expectNoViewInUse();
    }
}

// The December and January days of one week share its week line, which
// names the week's own Saturday, and its hours count once.
TEST_F(WorkHoursLogTest, AWeekCrossingTheYearIsOneWeek)
{
    office.action("P1", "T1", "JB", "20251230", "0800", "1000", "Year end.", "0200", "0200");
    office.action("P1", "T2", "JB", "20260102", "0800", "0900", "New year.", "0100", "0100");
    office.action("P2", "T1", "JB", "20260105", "0800", "1100", "Next week.", "0300", "0200");
    choice.StartDate = "20251229";
    choice.EndDate = "20260106";
    const std::string log = runLog();
    // The week ending 01/03/2026 takes 12/30 and 01/02, and the week ending 01/10/2026 takes
    // 01/05, so exactly two week lines print.
    EXPECT_EQ(occurrences(log, "Week ending"), 2u) << log;
    EXPECT_EQ(occurrences(log, "\"  Week ending 01/03/2026\""), 1u) << log;
    EXPECT_EQ(occurrences(log, "\"  Week ending 01/10/2026\""), 1u) << log;
    // Worked hours are 2:00 + 1:00 + 3:00 = 6:00; 9:00 is what counting the crossing week's 3:00
    // twice would give.
    EXPECT_NE(log.find("\"6:00\""), std::string::npos) << log;
    EXPECT_EQ(log.find("\"9:00\""), std::string::npos) << log;
    EXPECT_NE(log.find("pages 2 "), std::string::npos) << log;
}

TEST_F(WorkHoursLogTest, NoSelectedRowsPrintNoWeekLineAndZeroTotals)
{
    seedFortnight();
    choice.StartDate = "20250401";
    choice.EndDate = "20250430";
    const std::string log = runLog();
    EXPECT_EQ(log.find("Week ending"), std::string::npos) << log;
    // A zero may print as 0:00 or as :00, so both spellings are counted together.
    EXPECT_EQ(occurrences(log, "\"0:00\"") + occurrences(log, "\":00\""), 3u) << log;
    EXPECT_NE(log.find("\"  Grand Total\""), std::string::npos) << log;
}

TEST_F(WorkHoursLogTest, SeveralPagesInOneWeekRepeatTheHeadingAndTheDate)
{
    seedBusyDays("20250303", 6);
    choice.StartDate = "20250303";
    choice.EndDate = "20250308";
    const std::string log = runLog();
    // Pages are counted by their "page " lines in the log. The column heading must repeat once per
    // page, while the week line prints only once.
    const std::size_t pages = occurrences(log, "\npage ");
    EXPECT_GE(pages, 2u);
    EXPECT_EQ(occurrences(log, "\"Description\""), pages);
    EXPECT_EQ(occurrences(log, "Week ending"), 1u);
}

TEST_F(WorkHoursLogTest, CancelledRunIsMarkedIncomplete)
{
    seedFortnight();
    choice.StartDate = "20250303";
    choice.EndDate = "20250314";
    // Once the run is cancelled, the mark is printed and the run never reaches its Grand Total
    // line.
    progress.cancelAfter = 3;
    const std::string log = runLog();
    EXPECT_NE(log.find("\"Report cancelled - incomplete\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Grand Total"), std::string::npos) << log;
    expectNoViewInUse();
}

TEST_F(WorkHoursLogTest, LandscapePdf)
{
    seedFortnight();
    choice.StartDate = "20250303";
    choice.EndDate = "20250314";
    const platform::PageStore store = run();
    const std::string path = data.path() + "log.pdf";
    std::string error;
    ASSERT_TRUE(platform::WritePageStorePdf(store, QString::fromStdString(path), &error)) << error;
    const std::string info = commandOutput("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // 792 x 612 points is 11 x 8.5 in at 72 points an inch, the landscape size that the page log
    // states.
    EXPECT_NE(info.find("792 x 612"), std::string::npos) << info;
    // pdftotext -layout with - writes the page text to standard output, and the searches below
    // look through that text.
    const std::string text = commandOutput("pdftotext -layout '" + path + "' -");
    for (const char* expected : {"Pelk Engineering Ltd", "Work Time Log for Jo Bell", "03/03/2025 - 03/14/2025",
                                 "Date", "Start", "Project", "Task", "Description", "08:00", "10:30",
                                 "Harbour footbridge", "Deck design", "Deck framing plan.", "Week ending 03/08/2025",
                                 "Week ending 03/15/2025", "Grand Total", "Weekly Average Worked",
                                 "Weekly Average Billable", "Page 1 of 2", "Page 2 of 2"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace zintu::reports

int main(int argc, char** argv) { return zintu::reports::RunReportTests(argc, argv); }
