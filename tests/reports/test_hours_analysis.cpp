// The Hours Analysis: golden page logs with and without associates, with
// "Work Related Only" on and off, and over dates without actions; the grand
// total never overprinting the page's foot; a cancelled run.
#include <functional>
#include <string>
#include <vector>

#include "pelk/calendar.h"
#include "reports/office_week.h"

namespace zintu::reports {
namespace {

class HoursAnalysisTest : public OfficeWeekTest {
protected:
    HoursAnalysisTest()
    {
        choice.SelectReportRG = 4;
        choice.StartDate = "20250303";
        choice.EndDate = "20250314";
    }
};

TEST_F(HoursAnalysisTest, GoldenPageLogs)
{
    struct Case {
        const char* name;
        bool workRelatedOnly;
        const char* start;
        std::function<void()> extra;
    };
    const std::vector<Case> cases = {
        {"work_related_only", true, "20250303", nullptr},
        {"all_tasks", false, "20250303", nullptr},
        // Jo's hours over three weeks; Kim's only action is in a fourth,
        // which the weekly averages count as well.
        {"with_associates", true, "20250216",
         [this] { office.action("P2", "T1", "KM", "20250218", "0800", "0900", "Kim.", "0100", "0100"); }},
        {"without_associates", true, "20250216", nullptr},
        {"no_actions", true, "20250601", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        direct.run("DELETE FROM Action");
        seedFortnight();
        if (row.extra) row.extra();
        choice.WorkRelatedOnly = row.workRelatedOnly;
        choice.StartDate = row.start;
        choice.EndDate = row.name == std::string("no_actions") ? "20250630" : "20250314";
        progress.status = "unchanged";
        expectGolden("hours_analysis", row.name, runLog());
        EXPECT_EQ(progress.status, "unchanged");
        expectNoViewInUse();
    }
}

// The December and January days of a week that crosses the year are one
// week of the averages.
TEST_F(HoursAnalysisTest, AWeekCrossingTheYearCountsOnce)
{
    office.action("P1", "T1", "JB", "20251230", "0800", "1000", "Year end.", "0200", "0200");
    office.action("P1", "T1", "JB", "20260102", "0800", "1000", "New year.", "0200", "0200");
    choice.StartDate = "20251228";
    choice.EndDate = "20260103";
    const std::string log = runLog();
    // Hours, work hours and the weekly average are all 4:00.
    EXPECT_EQ(occurrences(log, "\"4:00\""), 6u + 3u) << log;
}

// Rows are read a batch at a time: none is lost or counted twice across
// the batches.
TEST_F(HoursAnalysisTest, EveryRowCountsOnceOverManyRows)
{
    direct.run("BEGIN");
    for (int n = 0; n < 600; ++n) {
        char start[8];
        std::snprintf(start, sizeof start, "%02d%02d", n / 60 % 24, n % 60);
        office.action("P1", "T1", n % 2 ? "JB" : "KM", n < 300 ? "20250304" : "20250311", start, start, "",
                      "0015", "0015");
    }
    direct.run("COMMIT");
    const std::string log = runLog();
    // 300 of Jo's quarter hours.
    EXPECT_NE(log.find("\"75:00\""), std::string::npos) << log;
}

// The grand total is tested for room like every group, so it never reaches
// the footer's line, however many projects come before it.
TEST_F(HoursAnalysisTest, GrandTotalNeverOverprintsTheFooter)
{
    seedProjects(16);
    for (int projects = 9; projects <= 16; ++projects) {
        SCOPED_TRACE(projects);
        direct.run("DELETE FROM Action");
        for (int n = 0; n < projects; ++n) {
            char id[16];
            std::snprintf(id, sizeof id, "Q%02d", n);
            office.action(id, "T1", "JB", "20250304", "0800", "0900", "Work.", "0100", "0100");
        }
        const platform::PageStore store = run();
        double totalBottom = -1, footerTop = -1;
        for (const platform::DrawOp& op : store.pages.back().ops) {
            if (op.text == "Grand Total") totalBottom = op.y + op.height;
            if (op.text.rfind("Printed ", 0) == 0) footerTop = op.y;
        }
        ASSERT_GE(totalBottom, 0);
        EXPECT_LE(totalBottom, footerTop + 1e-9);
        // A page the total starts has the title and the heading.
        EXPECT_EQ(occurrences(platform::PageStoreLog(store), "\"Avg Weekly Hrs\""), store.pages.size());
    }
}

TEST_F(HoursAnalysisTest, CancelledRunIsMarkedIncomplete)
{
    seedFortnight();
    progress.cancelAfter = 2;
    const std::string log = runLog();
    EXPECT_NE(log.find("\"Report cancelled - incomplete\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Grand Total"), std::string::npos) << log;
    expectNoViewInUse();
}

}  // namespace
}  // namespace zintu::reports

int main(int argc, char** argv) { return zintu::reports::RunReportTests(argc, argv); }
