// How the reports over the actions by date read the database: every row,
// parent row and description line inside a read transaction (one lock for
// many reads, not one each), each parent row once for the run, and the
// log's week lines from its own pass over the rows.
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
};

TEST_F(ReportReadsTest, EveryReadSharesALockAndEachParentRowIsReadOnce)
{
    for (int report = 1; report < ReportCount; ++report) {
        SCOPED_TRACE(report);
        choice.SelectReportRG = report;
        lookups.UnloadLookups();
        lookups.PreloadLookups(operations);
        testing::StatementTrace trace(storage.ShareDatabase->connection().connection());
        const platform::PageStore store = RSPrint(operations, lookups, choice, progress);
        EXPECT_FALSE(store.pages.empty());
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
        expectNoViewInUse();
    }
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

}  // namespace
}  // namespace zintu::reports

int main(int argc, char** argv) { return zintu::reports::RunReportTests(argc, argv); }
