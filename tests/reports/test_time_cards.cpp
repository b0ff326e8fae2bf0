// Time Card by Task and by Type: golden page logs of one week (a project of
// one task and one of two, action types, a week crossing the year, a person
// with no hours), the page break, a cancelled run and the command line.
#include <string>
#include <vector>

#include "reports/office_week.h"
#include "zintu/reports/bodies/report_to_pdf.h"

namespace zintu::reports {
namespace {

class TimeCardTest : public OfficeWeekTest {};

struct Case {
    const char* name;
    int report;
    const char* endDate;
    const char* person;
};

TEST_F(TimeCardTest, GoldenPageLogs)
{
    seedFortnight();
    // The week from Sunday 12/28/2025 to Saturday 01/03/2026.
    office.action("P1", "T1", "JB", "20251229", "0800", "1000", "Year end.", "0200", "0200");
    office.action("P1", "T2", "JB", "20260102", "0800", "0900", "New year.", "0100", "0100", "", "MEET");
    office.action("P1", "T2", "JB", "20260104", "0800", "0900", "Next week.", "0100", "0100");
    const std::vector<Case> cases = {
        // A Wednesday: the whole week that holds it.
        {"by_task", 1, "20250305", "JB"},
        {"by_type", 2, "20250305", "JB"},
        {"by_task_year_end", 1, "20251230", "JB"},
        {"by_type_year_end", 2, "20251230", "JB"},
        {"no_hours", 1, "20250305", "NH"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        choice.SelectReportRG = row.report;
        choice.EndDate = row.endDate;
        choice.ReportPerson.PersonID = row.person;
        choice.ReportPerson.Name = row.person == std::string("NH") ? "Nat Hale" : "Jo Bell";
        expectGolden("time_cards", row.name, runLog());
        EXPECT_EQ(progress.status, "Generating Time Card Summary Report");
        EXPECT_EQ(progress.gaugeMax, 7);
        expectNoViewInUse();
    }
}

TEST_F(TimeCardTest, OneTaskIsBoxedAndSeveralHaveABoxedProjectTotal)
{
    seedFortnight();
    choice.SelectReportRG = 1;
    choice.EndDate = "20250308";
    const std::string log = runLog();
    // P1 has two tasks: 4:30 (the Sunday's hour included) and 2:00 unboxed,
    // then 6:30 boxed; P2's one task 2:45 boxed. Non-work-related tasks and
    // Kim's hours are left out.
    EXPECT_NE(log.find("\"Time Card Summary by Task for Jo Bell, Week Ending 03/08/2025\""), std::string::npos);
    EXPECT_NE(log.find("\"6:30\""), std::string::npos) << log;
    EXPECT_NE(log.find("\" Week Total  \""), std::string::npos) << log;
    EXPECT_NE(log.find("\"9:15\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Office administration"), std::string::npos) << log;
    EXPECT_EQ(log.find("ADMIN"), std::string::npos) << log;
    // Library roof sorts before the footbridge by its sort value.
    EXPECT_LT(log.find("\"Library roof\""), log.find("\"Harbour footbridge\""));
}

// A week after the last action lists nothing, not the last action.
TEST_F(TimeCardTest, AWeekAfterEveryActionIsEmpty)
{
    seedFortnight();
    choice.SelectReportRG = 1;
    choice.EndDate = "20300105";
    const std::string log = runLog();
    EXPECT_EQ(log.find("Harbour footbridge"), std::string::npos) << log;
    EXPECT_NE(log.find("\":00\""), std::string::npos) << log;
}

TEST_F(TimeCardTest, ManyProjectsRepeatTheHeadingOnTheNextPage)
{
    seedProjects(30, "20250304");
    choice.SelectReportRG = 1;
    choice.EndDate = "20250308";
    const std::string log = runLog();
    EXPECT_NE(log.find("pages 2 "), std::string::npos) << log;
    EXPECT_EQ(occurrences(log, "\"Customer\""), 2u);
    EXPECT_NE(log.find("\"30:00\""), std::string::npos) << log;
}

// A project of 70 tasks runs past the first page: the task line that would
// land on the page's last line goes to the next page, under the heading.
TEST_F(TimeCardTest, ATaskLineNeverOverprintsTheFooter)
{
    for (int n = 0; n < 70; ++n) {
        char task[8];
        std::snprintf(task, sizeof task, "T%02d", n);
        office.task("P2", task, std::string("Survey ") + task, true, 0, task);
        office.action("P2", task, "JB", "20250304", "0800", "0900", "Work.", "0100", "0100");
    }
    choice.SelectReportRG = 1;
    choice.EndDate = "20250308";
    const platform::PageStore store = run();
    ASSERT_EQ(store.pages.size(), 2u);
    expectNothingOverTheFooter(store);
    EXPECT_EQ(occurrences(platform::PageStoreLog(store), "\"Customer\""), 2u);
    EXPECT_NE(platform::PageStoreLog(store).find("\"70:00\""), std::string::npos);
}

// Projects of two action types each, after none to four projects of one
// type, so that a project total lands on each line of a page's foot in turn.
TEST_F(TimeCardTest, AProjectTotalNeverOverprintsTheFooter)
{
    for (int single = 0; single <= 4; ++single) {
        SCOPED_TRACE(single);
        direct.run("DELETE FROM Action");
        direct.run("DELETE FROM Task WHERE ProjID LIKE 'Q%'");
        direct.run("DELETE FROM Proj WHERE ProjID LIKE 'Q%'");
        seedProjects(16, "20250304");
        for (int n = single; n < 16; ++n) {
            char id[16];
            std::snprintf(id, sizeof id, "Q%02d", n);
            office.action(id, "T1", "JB", "20250305", "0800", "0900", "Talk.", "0100", "0100", "", "MEET");
        }
        choice.SelectReportRG = 2;
        choice.EndDate = "20250308";
        expectNothingOverTheFooter(run());
    }
}

// Sixteen projects of one task fill the first page up to two lines above
// its foot; a run cancelled then still has its mark, two lines, on the page.
TEST_F(TimeCardTest, TheCancelledMarkNeverOverprintsTheFooter)
{
    seedProjects(16, "20250304");
    office.action("P1", "T1", "KM", "20250306", "0900", "1000", "Kim's.", "0100", "0100");
    choice.SelectReportRG = 1;
    choice.EndDate = "20250308";
    progress.cancelAfter = 16;
    const platform::PageStore store = run();
    expectNothingOverTheFooter(store);
    const std::string log = platform::PageStoreLog(store);
    EXPECT_NE(log.find("\"Report cancelled - incomplete\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"Project Q15\""), std::string::npos) << log;
}

TEST_F(TimeCardTest, CancelledRunIsMarkedIncomplete)
{
    seedFortnight();
    choice.SelectReportRG = 2;
    choice.EndDate = "20250308";
    progress.cancelAfter = 2;
    const std::string log = runLog();
    EXPECT_NE(log.find("\"Report cancelled - incomplete\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Week Total"), std::string::npos) << log;
    expectNoViewInUse();
}

TEST_F(TimeCardTest, CommandLineWritesEachReportWithoutAProject)
{
    seedFortnight();
    storage.CloseAllTables();
    for (int report = 1; report <= 4; ++report) {
        SCOPED_TRACE(report);
        const std::string path = data.path() + "report" + std::to_string(report) + ".pdf";
        std::ostringstream errors;
        ASSERT_EQ(RunReportToPdf({"SHARE=" + data.path(), "USER=JB", "--report-pdf=" + path,
                                  "--report=" + std::to_string(report), "--start=20250303", "--end=20250314"},
                                 "/nonexistent/zintu", errors),
                  0)
            << errors.str();
        const std::string text = commandOutput("pdftotext -layout '" + path + "' -");
        EXPECT_NE(text.find("Jo Bell"), std::string::npos) << text;
        EXPECT_NE(text.find("Library roof"), std::string::npos) << text;
    }
    std::ostringstream usage;
    EXPECT_EQ(RunReportToPdf({"--report-pdf=x.pdf", "--report=5"}, "/nonexistent/zintu", usage), 2);
    EXPECT_NE(usage.str().find("Usage:"), std::string::npos);
}

}  // namespace
}  // namespace zintu::reports

int main(int argc, char** argv) { return zintu::reports::RunReportTests(argc, argv); }
