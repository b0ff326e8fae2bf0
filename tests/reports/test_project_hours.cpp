// The Project Hours report: golden page logs of a small seeded office for
// each hours choice, associates, long descriptions and page breaks; a
// cancelled run; one report written as PDF and read back with pdftotext.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pdf_pages.h"
#include "reports/report_fixture.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/reports/bodies/report_to_pdf.h"

namespace zintu::reports {
namespace {

// Runs the Project Hours report against a small seeded office and checks what it prints. The
// constructor seeds a system record, two activity types, two people and two tasks. It also fills
// the report choice for project P1 over March 2025, with a fixed print time, so page logs stay the
// same from run to run. Each test then seeds actions and sets the hours choice (RG) and the
// billing-rates flag. It runs the report and checks one of four things: a golden page log, counts
// of texts in the log, the draw ops of the page store, or the text that pdftotext and pdfinfo read
// back from a written PDF.
class ProjectHoursTest : public ReportTest {
protected:
    ProjectHoursTest()
    {
        direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID, Description) VALUES ('S', 'JB', 'Office')");
        direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('CAD', 'CAD work'), ('MEET', 'Meetings')");
        office.person("JB", "Jo Bell", 0);
        office.person("KM", "Kim Marsh", 40);
        office.task("T1", 0);
        office.task("T2", 55);
        // No Proj row is inserted here, yet the PDF test finds "Harbour footbridge" in the output,
        // so runs made through the fixture take the project from these choice fields.
        choice.ReportProject.ProjID = "P1";
        choice.ReportProject.Description = "Harbour footbridge";
        choice.ReportProject.BillingRate = 45;
        // Dates are yyyymmdd strings. The February and April actions that seedMonth adds fall
        // outside this window, so only the hours choices that ignore the dates can print them.
        choice.StartDate = "20250301";
        choice.EndDate = "20250331";
        choice.SysRecCbo = "Pelk Engineering Ltd";
        // A fixed print time keeps the footer, and so every golden log, identical between runs;
        // the page-break test searches for this text.
        choice.PrintedAt = "09:15 AM 04/01/2025";
    }

    // A small month of work: two actions on one day, a long description in
    // lines, an empty description, an invoiced action and another project's.
    void seedMonth()
    {
        // The last two arguments are hours in hhmm form; the matching test for the PDF shows
        // "0230" printed as "2:30".
        office.action("P1", "T1", "JB", "20250303", "0800", "1030", "Site survey.", "0230", "0230");
        // The stored description is cut short, and the full text goes into ActDesc lines tied to
        // this action through the returned ID, task and person. The two hour figures differ here
        // (0145 against 0130), so a mix-up between the two columns would change the golden log.
        const std::string id = office.action("P1", "T2", "JB", "20250303", "1100", "1245",
                                             "Railing design review with the client an", "0145", "0130");
        office.actionLines("T2", id, "JB",
                           {"Railing design review with the client and the fabricator, covering the post spacing, "
                            "the handrail profile and the finish of the stainless fittings at both landings."});
        // An empty description with the MEET activity type, so the report must print a row with
        // nothing in the description column.
        office.action("P1", "T1", "JB", "20250305", "0900", "1000", "", "0100", "0100", "", "MEET");
        // The only invoiced action of the month, dated February, which lies outside the date
        // window; the first_invoice_none case blanks this invoice.
        office.action("P1", "T1", "JB", "20250220", "0800", "0900", "February work", "0100", "0100", "0001");
        // April, after the window, with zero hours in the second figure.
        office.action("P1", "T1", "JB", "20250410", "0800", "0900", "April work", "0100", "0000");
        // Work on project P2, on a day inside the window, so it must never appear in P1's report.
        office.action("P2", "T1", "JB", "20250304", "0800", "1700", "Other project", "0900", "0900");
    }

    // Fixes the golden directory for this report, so each case's name selects its own file.
    void expectGolden(const std::string& name, const std::string& log)
    {
        ReportTest::expectGolden("project_hours", name, log);
    }
};

// One row per golden log. hoursChoice goes to choice.RG, and extra, when set, adds actions after
// the month has been seeded.
struct GoldenCase {
    const char* name;
    int hoursChoice;
    bool billingRates;
    std::function<void(Office&)> extra;
};

TEST_F(ProjectHoursTest, GoldenPageLogs)
{
    const std::vector<GoldenCase> cases = {
        {"dates", 0, false, nullptr},
        {"uninvoiced_thru", 1, true, nullptr},
        {"all_thru", 2, false, nullptr},
        {"all_in_project", 3, true, nullptr},
        {"first_invoice", 4, false, nullptr},
        {"first_invoice_none", 4, true,
         [](Office& o) { o.action("P1", "T1", "JB", "20240101", "0800", "0900", "Old", "0100", "0100", "0002"); }},
        {"associates", 3, true,
         [](Office& o) {
             // A second person's actions on P1 are what turn these cases into the associates
             // cases; this one falls on a day JB also worked.
             o.action("P1", "T2", "KM", "20250303", "1300", "1500", "Weld inspection.", "0200", "0200");
             // Half an hour worked and a quarter billed, with an empty description, so the
             // associate's totals differ from the hours worked.
             o.action("P1", "T1", "KM", "20250306", "0800", "0830", "", "0030", "0015");
         }},
        {"associates_no_rates", 3, false,
         [](Office& o) { o.action("P1", "T2", "KM", "20250303", "1300", "1500", "Weld inspection.", "0200", "0200"); }},
    };
    for (const GoldenCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Both tables are cleared before each case, so actions added by one case's extra do not
        // carry into the next case's log.
        direct.run("DELETE FROM Action");
        direct.run("DELETE FROM ActDesc");
        seedMonth();
        // With invoice 0001 blanked, the only invoiced action left is the one from 2024 with
        // invoice 0002 that this case adds.
        if (row.name == std::string("first_invoice_none")) direct.run("UPDATE Action SET Invoice = '' WHERE Invoice = '0001'");
        if (row.extra) row.extra(office);
        choice.RG = row.hoursChoice;
        choice.ShowBillingRates = row.billingRates;
        // Lookups are unloaded between cases, so each run loads them again instead of reusing
        // those loaded by the run before.
        lookups.UnloadLookups();
        expectGolden(row.name, runLog());
        EXPECT_EQ(progress.status, "Generating Project Hours Report");
        // After each run, both Action views are back to no use, which shows the report releases
        // what it opened.
        EXPECT_EQ(operations.useCount(operations::ViewId::Action), 0);
        EXPECT_EQ(operations.useCount(operations::ViewId::ActionViaDateTime), 0);
    }
}

TEST_F(ProjectHoursTest, PageBreaksRepeatTheHeadingAndTheDate)
{
    // Twenty-eight days with three actions each gives 84 rows. That is enough for two pages and is
    // also the gauge maximum checked at the end.
    for (int day = 1; day <= 28; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "202503%02d", day);
        for (const char* start : {"0800", "1000", "1300"})
            office.action("P1", "T1", "JB", date, start, start, "Drawing checks for the deck.", "0100", "0100");
    }
    choice.RG = 0;
    const std::string log = runLog();
    expectGolden("page_break", log);
    // The heading and the footer on every page.
    std::size_t heads = 0, footers = 0;
    // The column heading's "Description" is counted once per page; two pages give two headings.
    for (std::size_t at = log.find("\"Description\""); at != std::string::npos; at = log.find("\"Description\"", at + 1))
        ++heads;
    for (std::size_t at = log.find("\"Printed 09:15 AM"); at != std::string::npos; at = log.find("\"Printed", at + 1))
        ++footers;
    // Two headings and two footers mean the heading was repeated after the page break, not printed
    // only once.
    EXPECT_EQ(heads, 2u);
    EXPECT_EQ(footers, 2u);
    EXPECT_NE(log.find("\"Page 2 of 2\""), std::string::npos);
    // The gauge maximum equals the number of rows read: 28 × 3 = 84.
    EXPECT_EQ(progress.gaugeMax, 84);
}

// The totals with billing rates are three lines, or nine with an associate:
// after 46 rows, respectively 40, the last of them would land on the
// footer's line, so they go to the next page under the heading.
TEST_F(ProjectHoursTest, TotalsNeverOverprintTheFooter)
{
    struct Case {
        int rows;
        bool associate;
    };
    choice.RG = 3;
    choice.ShowBillingRates = true;
    // Forty-six rows for JB alone, or forty rows with the first one given to KM, the associate
    // that makes the totals block longer.
    for (const Case& c : {Case{46, false}, Case{40, true}}) {
        SCOPED_TRACE(std::to_string(c.rows) + (c.associate ? " with an associate" : ""));
        direct.run("DELETE FROM Action");
        for (int n = 0; n < c.rows; ++n) {
            char start[8];
            // Start hours cycle from 00 to 23; the first 24 rows fall on 3 March and the rest on 4
            // March.
            std::snprintf(start, sizeof start, "%02d00", n % 24);
            office.action("P1", "T1", c.associate && n == 0 ? "KM" : "JB", n < 24 ? "20250303" : "20250304", start,
                          start, "Drawing checks.", "0100", "0100");
        }
        const platform::PageStore store = run();
        // expectNothingOverTheFooter checks the whole store, so totals landing on the footer's
        // line would fail here before the page count is checked.
        expectNothingOverTheFooter(store);
        ASSERT_EQ(store.pages.size(), 2u);
        bool totalsOnTheSecondPage = false;
        for (const platform::DrawOp& op : store.pages[1].ops)
            if (op.text.find("TOTAL DOLLARS") != std::string::npos) totalsOnTheSecondPage = true;
        EXPECT_TRUE(totalsOnTheSecondPage);
        // A second heading shows the totals moved to a fresh page under the heading.
        EXPECT_EQ(occurrences(platform::PageStoreLog(store), "\"Description\""), 2u);
    }
}

// An action whose memo has more than one line: its description holds
// blanks where the stored line holds the line break, and the text is still
// printed once.
TEST_F(ProjectHoursTest, AMemoOfSeveralLinesIsPrintedOnce)
{
    // Each memo holds one CR LF, which DescriptionFromMemo turns into the stored description.
    const std::vector<std::string> memos = {
        "Railing review\r\nWelds checked at both landings and at the posts.",
        // The line break falls on the description's last character.
        "Railing review of the landing fittings,\r\nand the posts.",
    };
    choice.RG = 3;
    for (const std::string& memo : memos) {
        SCOPED_TRACE(memo);
        direct.run("DELETE FROM Action");
        direct.run("DELETE FROM ActDesc");
        const std::string id = office.action("P1", "T1", "JB", "20250303", "0800", "0900",
                                             operations::DescriptionFromMemo(memo), "0100", "0100");
        std::string stored = memo;
        // The stored line keeps ":;" where the memo had CR LF; this is the form the report has to
        // rebuild into two printed lines.
        stored.replace(stored.find("\r\n"), 2, ":;");
        office.actionLines("T1", id, "JB", {stored});
        const std::string log = runLog();
        // "Railing" appears once: the report prints the description or the lines, never both.
        EXPECT_EQ(occurrences(log, "Railing"), 1u) << log;
        // The text after the line break still reaches the log.
        EXPECT_NE(log.find("posts."), std::string::npos) << log;
    }
}

TEST_F(ProjectHoursTest, CancelledRunIsMarkedIncomplete)
{
    seedMonth();
    choice.RG = 3;
    choice.ShowBillingRates = true;
    // The run is cancelled after two rows. The gauge stops at 2, the cancel mark is printed and
    // the totals are left out.
    progress.cancelAfter = 2;
    const std::string log = runLog();
    EXPECT_NE(log.find("\"Report cancelled - incomplete\""), std::string::npos) << log;
    EXPECT_EQ(log.find("TOTAL DOLLARS"), std::string::npos) << log;
    EXPECT_EQ(progress.gauge, 2);
}

TEST_F(ProjectHoursTest, UnknownProjectPrintsTitleHeadingAndZeroTotals)
{
    seedMonth();
    // No action belongs to "NONE", so the report prints its title and heading and totals of $0.00.
    // It omits the effective rate line, which the test shows is absent when the dollar total is
    // zero.
    choice.ReportProject.ProjID = "NONE";
    choice.ReportProject.Description = "";
    choice.RG = 3;
    choice.ShowBillingRates = true;
    const std::string log = runLog();
    EXPECT_NE(log.find("\"  TOTAL DOLLARS:  $0.00\""), std::string::npos) << log;
    EXPECT_EQ(log.find("EFFECTIVE RATE"), std::string::npos) << log;
}

TEST_F(ProjectHoursTest, PdfHoldsTheReportText)
{
    seedMonth();
    choice.RG = 3;
    choice.ShowBillingRates = true;
    // Calling RSPrint directly skips the fixture's run helpers, so the lookups are loaded here
    // first.
    lookups.PreloadLookups(operations);
    const platform::PageStore store = RSPrint(operations, lookups, choice, progress);
    const std::string path = data.path() + "hours.pdf";
    std::string error;
    ASSERT_TRUE(platform::WritePageStorePdf(store, QString::fromStdString(path), &error)) << error;
    // When ZINTU_KEEP_PDF names a path, the written PDF is copied there, so the file can be
    // inspected after the test.
    if (const char* keep = std::getenv("ZINTU_KEEP_PDF")) std::filesystem::copy_file(path, keep,
                                                           std::filesystem::copy_options::overwrite_existing);
    // pdfinfo must report exactly one page for the month's rows.
    EXPECT_NE(commandOutput("pdfinfo '" + path + "'").find("Pages:           1"), std::string::npos);
    const std::string text = commandOutput("pdftotext -layout '" + path + "' -");
    // The -layout text is searched for title, heading, a row's date, time, hours and description,
    // the totals, and the footer.
    for (const char* expected : {"Harbour footbridge", "Project Hours Report: Project P1", "All hours in Project",
                                 "Date", "Description", "03/03/2025", "08:00", "2:30", "Site survey.",
                                 "TOTAL DOLLARS:", "Page 1 of 1", "Printed 09:15 AM 04/01/2025"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
}

// Totals of 10,000 hours and more (110 and 120 actions of 99:59): in the
// boxed totals each figure stays in its cell, a blank's width at least
// from the one before it, instead of running into it.
TEST_F(ProjectHoursTest, LargeTotalsKeepTheirColumnsApart)
{
    // The recursive query adds 230 actions of 99:59 each: 110 for JB and 120 for KM, spread over 1
    // to 5 March. Padding i to eight digits in ActionID keeps each ID unique. In minutes, 110 ×
    // 5999 = 659890, which is 10998:10, and 120 × 5999 = 719880, which is 11998:00. Added together
    // they make 22996:10.
    direct.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 230) "
               "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, ActTypeID, "
               "Description, TotalHours, HoursBilled, Invoice) "
               "SELECT 'P1', 'T1', printf('2025030%d%08d', i % 5 + 1, i), CASE WHEN i <= 110 THEN 'JB' ELSE 'KM' END, "
               "printf('2025030%d', i % 5 + 1), '0000', '2359', 'CAD', 'Long shift', '9959', '9959', '' FROM n");
    choice.RG = 3;
    choice.ShowBillingRates = true;
    lookups.PreloadLookups(operations);
    const platform::PageStore store = RSPrint(operations, lookups, choice, progress);
    const std::string path = data.path() + "large.pdf";
    std::string error;
    ASSERT_TRUE(platform::WritePageStorePdf(store, QString::fromStdString(path), &error)) << error;
    // The hours cell ends at 3.2 in, the billed cell at 3.8 in.
    const double hoursRight = 3.2 * 72;
    const double billedRight = 3.8 * 72;
    const double blank = 2.78;  // Arial 10
    std::vector<std::string> totals;
    const std::vector<testing::PdfWord> words = testing::pdfWords(path, static_cast<int>(store.pages.size()));
    // Two neighbouring words on the same line, each at least eight characters of digits and
    // colons, can only be a pair of boxed totals.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const testing::PdfWord& hours = words[i];
        const testing::PdfWord& billed = words[i + 1];
        const auto total = [](const std::string& word) {
            return word.size() >= 8 && word.find_first_not_of("0123456789:") == std::string::npos;
        };
        if (!total(hours.text) || !total(billed.text) || billed.yMin != hours.yMin) continue;
        SCOPED_TRACE(hours.text + " " + billed.text);
        totals.push_back(hours.text + " " + billed.text);
        // Each figure may overshoot its cell's right edge by at most half a point.
        EXPECT_LE(hours.xMax, hoursRight + 0.5);
        EXPECT_LE(billed.xMax, billedRight + 0.5);
        // Half a point of slack also allows for rounding in pdftotext's word boxes.
        EXPECT_GE(billed.xMin, hours.xMax + blank - 0.5) << "a blank's width apart";
    }
    // Associate, Principal and Combined.
    EXPECT_EQ((std::vector<std::string>{"11998:00 11998:00", "10998:10 10998:10", "22996:10 22996:10"}), totals);
}

TEST_F(ProjectHoursTest, CommandLineWritesTheReportAsPdf)
{
    seedMonth();
    // The command line run reads the project from the Proj table instead of the fixture's choice,
    // so the row is inserted here.
    direct.run("INSERT INTO Proj (ProjID, Description, BillingRate) VALUES ('P1', 'Harbour footbridge', 45)");
    // Tables are closed before the command line run, which opens the data in the share that SHARE=
    // names.
    storage.CloseAllTables();
    const std::string path = data.path() + "cli.pdf";
    std::ostringstream errors;
    // An exit code of 0 means the PDF was written; any message goes to errors and is shown if the
    // check fails.
    EXPECT_EQ(RunReportToPdf({"SHARE=" + data.path(), "--report-pdf=" + path, "--project=P1", "--hours=3",
                              "--billing-rates"},
                             "/nonexistent/zintu", errors),
              0)
        << errors.str();
    const std::string text = commandOutput("pdftotext -layout '" + path + "' -");
    EXPECT_NE(text.find("Harbour footbridge"), std::string::npos) << text;
    EXPECT_NE(text.find("Railing design review"), std::string::npos) << text;
    EXPECT_NE(text.find("TOTAL DOLLARS:"), std::string::npos) << text;

    // A project that is not there reads as its defaults: no description,
    // an ID of dots in the title, and no action.
    EXPECT_EQ(RunReportToPdf({"SHARE=" + data.path(), "--report-pdf=" + path, "--project=NOSUCH", "--hours=3",
                              "--billing-rates"},
                             "/nonexistent/zintu", errors),
              0)
        << errors.str();
    const std::string unknown = commandOutput("pdftotext -layout '" + path + "' -");
    EXPECT_NE(unknown.find("Project Hours Report: Project ........"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("NOSUCH"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("Railing design review"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("$0.00"), std::string::npos) << unknown;

    std::ostringstream usage;
    // Without SHARE= or --project=, and with --hours=9, the run returns 2 and prints the usage
    // text.
    EXPECT_EQ(RunReportToPdf({"--report-pdf=" + path, "--hours=9"}, "/nonexistent/zintu", usage), 2);
    EXPECT_NE(usage.str().find("Usage:"), std::string::npos);
}

}  // namespace
}  // namespace zintu::reports

int main(int argc, char** argv) { return zintu::reports::RunReportTests(argc, argv); }
