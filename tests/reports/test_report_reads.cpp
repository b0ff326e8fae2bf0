// How the reports over the actions by date read the database: every row,
// parent row and description line inside a read transaction (one lock for
// many reads, not one each), each parent row once for the run, the
// log's week lines from its own pass over the rows, and the other persons'
// rows from the index alone.
#include <functional>
#include <map>
#include <string>

#include "reports/office_week.h"
#include "support/statement_trace.h"

namespace zintu::reports {
namespace {

class ReportReadsTest : public OfficeWeekTest {
protected:
    ReportReadsTest()
    {
        seedFortnight();
        choice.StartDate = "20250303";
        choice.EndDate = "20250314";
    }

    // Runs reports 1 to 4 afresh, each under a trace of its statements,
    // and checks what each ran.
    void forEachReport(const std::function<void(const testing::StatementTrace&)>& check)
    {
        for (int report = 1; report < ReportCount; ++report) {
            SCOPED_TRACE(report);
            choice.SelectReportRG = report;
            lookups.UnloadLookups();
            lookups.PreloadLookups(operations);
            testing::StatementTrace trace(storage.ShareDatabase->connection().connection());
            const platform::PageStore store = RSPrint(operations, lookups, choice, progress);
            EXPECT_FALSE(store.pages.empty());
            check(trace);
            expectNoViewInUse();
        }
    }
};

TEST_F(ReportReadsTest, EveryReadSharesALockAndEachParentRowIsReadOnce)
{
    forEachReport([](const testing::StatementTrace& trace) {
        for (const std::string table : {"Action", "ActDesc", "Task", "Proj", "Person", "ActType", "Period"}) {
            SCOPED_TRACE(table);
            const auto reads = trace.matching(" FROM \"" + table + "\" ");
            std::map<std::string, int> times;
            for (const testing::StatementTrace::Ran& ran : reads) {
                EXPECT_TRUE(ran.inTransaction) << ran.sql;
                ++times[ran.sql];
            }
            // A parent row read twice: the same statement with the same key.
            if (table != "Action" && table != "ActDesc") {
                for (const auto& [sql, n] : times) EXPECT_EQ(n, 1) << sql;
            }
        }
    });
}

// The week lines count the person's actions of the weeks printed, days
// outside the dates included, as the rows pass: no day of a week is read
// again for its line.
TEST_F(ReportReadsTest, TheLogReadsEachDayOnce)
{
    choice.SelectReportRG = 3;
    lookups.PreloadLookups(operations);
    testing::StatementTrace trace(storage.ShareDatabase->connection().connection());
    const std::string log = platform::PageStoreLog(RSPrint(operations, lookups, choice, progress));
    // 3:30 + 2:00 + 2:45 + 1:00 (03/02), then 4:00 + 1:30 + 1:00 (03/15).
    EXPECT_NE(log.find("\"9:15\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"6:30\""), std::string::npos) << log;
    // One walk over the two weeks from their first day, not a read of each
    // of their days besides.
    EXPECT_EQ(trace.count(" FROM \"Action\" INDEXED BY \"Action.IdxViaDateTime\" WHERE (\"DateWorked\") >= "), 0u);
    EXPECT_GE(trace.count(" FROM \"Action\" "), 1u);
}

// Only the person's rows are read whole: the others' keys come from the
// date index alone, which holds every field of its order.
TEST_F(ReportReadsTest, OtherPersonsRowsAreReadFromTheDateIndexAlone)
{
    forEachReport([](const testing::StatementTrace& trace) {
        const auto walk = trace.matching(" FROM \"Action\" INDEXED BY \"Action.IdxViaDateTime\" ");
        EXPECT_FALSE(walk.empty());
        for (const testing::StatementTrace::Ran& ran : walk)
            EXPECT_EQ(ran.sql.find("\"Description\""), std::string::npos) << ran.sql;
    });
}

// A row of the person that its key, as read, does not find again (stored by
// another program with a key wider than its field, or NULL) is read whole
// with its batch, and counts like any other.
TEST_F(ReportReadsTest, ARowItsKeyDoesNotFindIsReadWhole)
{
    struct Case {
        const char* name;
        const char* actionId;  // SQL
    };
    const Case cases[] = {
        {"wider than its field", "'WIDEACTIONID00001234'"},
        {"NULL", "NULL"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        direct.run(std::string("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, "
                               "StopTime, Description, TotalHours, HoursBilled, Invoice, ActTypeID) VALUES ('P2', "
                               "'T1', ") +
                   row.actionId + ", 'JB', '20250306', '1600', '1700', 'Stored elsewhere.', '0100', '0100', '', "
                                  "'SITE')");
        // Time Card by Task of the week ending 03/08: the row's hour joins
        // P2's 2:45 and the week's 9:15.
        choice.SelectReportRG = 1;
        choice.EndDate = "20250308";
        const std::string log = runLog();
        EXPECT_NE(log.find("\"3:45\""), std::string::npos) << log;
        EXPECT_NE(log.find("\"10:15\""), std::string::npos) << log;
        expectNoViewInUse();
        direct.run("DELETE FROM Action WHERE Description = 'Stored elsewhere.'");
    }
}

}  // namespace
}  // namespace zintu::reports

int main(int argc, char** argv) { return zintu::reports::RunReportTests(argc, argv); }
