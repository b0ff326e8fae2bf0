// The imports: a round trip from one data directory to another, a second
// import that changes nothing, the edge cases of the format as a table,
// Cancel at a given step, and rows the table refuses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interchange_fixture.h"
#include "other_user_seam.h"
#include "support/file_size_limit.h"
#include "support/unprivileged.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/interchange.h"

namespace zintu::operations {
namespace {

using schema::TableId;
using testing::boxText;
using testing::Office;
using testing::ScratchDirectory;
using testing::ScriptedDialogs;
using testing::writeWhole;

// The 16-column header of a Proj block, ending in CRLF.
const char* const projHeader =
    "\"Proj\",\"ProjID\",\"Description\",\"PrjClsID\",\"CustID\",\"BillingRate\",\"PO\",\"PaymentDays\","
    "\"ProjStatID\",\"DefaultTaskTypeID\",\"DefaultActTypeID\",\"SortValue\",\"LastReference\",\"LastLog\","
    "\"TotalHours\",\"TotalWorkHours\"\r\n";
// A failure before the first batch: a second run would meet its reason again,
// unless it was another user holding the database.
const std::string noneStored = "|0 rows of the file were stored.";
const std::string noneStoredYet = "|0 rows of the file were stored; importing the same file again completes it.";

const char* const actionHeader =
    "\"Action\",\"ProjID\",\"TaskID\",\"ActionID\",\"PersonID\",\"DateWorked\",\"StartTime\",\"StopTime\","
    "\"Description\",\"TotalHours\",\"HoursBilled\",\"Invoice\",\"ActTypeID\"\r\n";

// Builds row n of the Action block for project P1 with a 16-digit ActionID of 2026000000000000 +
// n, so n = 1 gives 2026000000000001 and Description "Row 1".
std::string actionLine(int n)
{
    return "\"Action\",\"P1\",\"00000001\",\"" + std::to_string(2026000000000000LL + n) +
           "\",\"ANN\",\"20261201\",\"0800\",\"0900\",\"Row " + std::to_string(n) + "\",\"0100\",\"0100\",\"\",\"SITE\"\r\n";
}

// The format writes a double quote as "~", so a tilde of a text's own comes
// back as a double quote.
std::vector<std::string> tildesRead(std::vector<std::string> rows)
{
    for (std::string& row : rows) std::replace(row.begin(), row.end(), '~', '"');
    return rows;
}

// Each test imports into target, and its dialogs script states every box the import may show.
class ImportTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    ScratchDirectory scratch;
    Office target;

    ImportReport importProjects(const std::string& file)
    {
        // cancelled starts as true, so the check below shows that the import sets it both ways, to
        // true exactly when the outcome is Cancelled.
        bool cancelled = true;
        ImportReport report = ImportProjects(target.env, "Importing Project Info from x.prj", file, cancelled);
        EXPECT_EQ(cancelled, report.outcome == RunOutcome::Cancelled);
        return report;
    }
    ImportReport importHours(const std::string& file)
    {
        bool cancelled = true;
        ImportReport report = ImportHours(target.env, "Importing Hours Info from x.znt", file, cancelled);
        EXPECT_EQ(cancelled, report.outcome == RunOutcome::Cancelled);
        return report;
    }

    // Writes content to a file named name in the scratch directory and returns its path.
    std::string file(std::string_view name, std::string_view content)
    {
        const std::string path = scratch.file(name);
        writeWhole(path, content);
        return path;
    }
};

TEST_F(ImportTest, RoundTripGivesEqualTablesAndASecondImportChangesNothing)
{
    Office source;
    source.seed();
    const std::string projects = scratch.file("all.prj");
    const std::string hours = scratch.file("all.znt");
    {
        // A ring of P1, P2 and P3, each loaded from the source by GetProj, is what both exports
        // are given.
        storage::ProjRing list = storage::TheBaseProjRing();
        for (const char* id : {"P1", "P2", "P3"}) {
            storage::ProjRing node = storage::TheBaseProjRing();
            node->Rec.ProjID = id;
            storage::GetProj(source.storage, node.get());
            storage::AddProjRing(list.get(), node.get());
        }
        bool cancelled = false;
        ASSERT_EQ(ExportProjects(source.env, "x", projects, list.get(), cancelled, false), RunOutcome::Done);
        ASSERT_EQ(ExportHours(source.env, "x", hours, list.get(), cancelled, false), RunOutcome::Done);
    }
    // The first round stores the rows; the second imports the same files over them.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const ImportReport p = importProjects(projects);
        const ImportReport h = importHours(hours);
        EXPECT_EQ(p.outcome, RunOutcome::Done);
        EXPECT_EQ(h.outcome, RunOutcome::Done);
        // In round one the projects file stores 11 rows and the hours file 7. In round two neither
        // stores any, and the 11 + 7 = 18 rows are reported as already present.
        EXPECT_EQ(p.inserted, round == 1 ? 3 + 3 + 3 + 2 : 0);
        EXPECT_EQ(h.inserted, round == 1 ? 2 + 3 + 2 : 0);
        EXPECT_EQ(p.present + h.present, round == 1 ? 0 : 18);
        EXPECT_EQ(p.notImported + h.notImported, 0);
        for (TableId table : {TableId::Proj, TableId::ProjDesc, TableId::Task, TableId::TaskDesc, TableId::ActType}) {
            SCOPED_TRACE(schema::table(table).name);
            // Tildes in the source text come back as double quotes, so the expected rows are
            // changed the same way.
            EXPECT_EQ(target.rows(table), tildesRead(source.rows(table)));
        }
        // Only the source's rows of person ANN come across, so the source side is filtered on
        // PersonID.
        EXPECT_EQ(target.direct.rows("SELECT * FROM Action ORDER BY ActionID"),
                  tildesRead(source.direct.rows("SELECT * FROM Action WHERE PersonID = 'ANN' ORDER BY ActionID")));
        EXPECT_EQ(target.direct.rows("SELECT * FROM ActDesc ORDER BY ActionID"),
                  tildesRead(source.direct.rows("SELECT * FROM ActDesc WHERE PersonID = 'ANN' ORDER BY ActionID")));
    }
    // The run leaves no busy cursor and no progress dialog showing.
    EXPECT_FALSE(dialogs.busy());
    EXPECT_FALSE(dialogs.progress(1).visible);
    target.expectNoUses();
}

// Blank times and hours are stored values (never set, or cleared); the
// export writes them as "" and the import takes them back as they were.
TEST_F(ImportTest, BlankTimesAndHoursComeBackAsTheyWere)
{
    Office source;
    // Four rows with blank times and hours in four different combinations, and two of the rows
    // with an ActDesc line each.
    source.direct.run(
        "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Description, "
        "TotalHours, HoursBilled, Invoice, ActTypeID) VALUES "
        "('P1', '00000001', '2026120108000000', 'ANN', '20261201', '', '', 'No times', '', '', '', 'SITE'),"
        "('P1', '00000001', '2026120109000000', 'ANN', '20261201', '0900', '', 'Running', '', '0100', '', 'SITE'),"
        "('P1', '00000001', '2026120110000000', 'ANN', '20261201', '', '1100', 'Stop only', '0100', '', '0002', ''),"
        "('P1', '00000001', '2026120111000000', 'ANN', '20261201', '1100', '1200', 'Whole', '0100', '0100', '', '')");
    source.direct.run("INSERT INTO ActDesc VALUES ('P1', '00000001', '2026120108000000', 'ANN', '0001', 'Line one'),"
                      " ('P1', '00000001', '2026120110000000', 'ANN', '0001', 'Line two')");
    const std::string hours = scratch.file("blank.znt");
    {
        storage::ProjRing list = storage::TheBaseProjRing();
        storage::ProjRing node = storage::TheBaseProjRing();
        node->Rec.ProjID = "P1";
        storage::AddProjRing(list.get(), node.get());
        bool cancelled = false;
        ASSERT_EQ(ExportHours(source.env, "x", hours, list.get(), cancelled, false), RunOutcome::Done);
    }
    const ImportReport report = importHours(hours);
    EXPECT_EQ(report.outcome, RunOutcome::Done);
    // Four Action rows and two ActDesc rows.
    EXPECT_EQ(report.inserted, 4 + 2);
    EXPECT_EQ(report.notImported, 0);
    for (TableId table : {TableId::Action, TableId::ActDesc}) {
        SCOPED_TRACE(schema::table(table).name);
        EXPECT_EQ(target.rows(table), source.rows(table));
    }
    // Three of the four rows have at least one blank among these columns; only "Whole" has none.
    EXPECT_EQ(target.direct.rows("SELECT count(*) FROM Action WHERE StartTime = '' OR StopTime = '' OR "
                                 "TotalHours = '' OR HoursBilled = ''"),
              std::vector<std::string>{"3"});
    target.expectNoUses();
}

TEST_F(ImportTest, TheFormatsEdgeCases)
{
    struct Case {
        const char* name;
        bool hours;  // given to the hours import, else to the projects import
        std::string content;
        std::vector<std::string> expectedRows;  // of the table below, in key order
        TableId table;
        std::string query;  // the columns looked at
        std::int64_t notImported;
    };
    // 1100 characters, enough to push the line past 1020 characters.
    const std::string longDescription(1100, 'x');
    // Each case gives a file, the rows it must leave in one table and the count of lines refused.
    // A file of the other kind stores nothing and refuses nothing, and a header with few columns
    // leaves the rest at their defaults. A cut-off value, an over-long line or a missing key
    // refuses its line. The last case refuses three lines outside the format: a blank line,
    // unquoted values and an empty key.
    const Case cases[] = {
        {"a projects file to the hours import", true,
         std::string(projHeader) + "\"Proj\",\"P1\",\"D\",\"\",\"\",1.00,\"\",30,\"\",\"\",\"\",\"\",\"\",\"\",0.0000,0.0000\r\n",
         {}, TableId::Proj, "ProjID", 0},
        {"an hours file to the projects import", false, std::string(actionHeader) + actionLine(1), {}, TableId::Action,
         "ActionID", 0},
        {"a task whose project is missing", false,
         "\"Task\",\"ProjID\",\"TaskID\",\"Description\"\r\n\"Task\",\"NOPROJ\",\"00000001\",\"Orphan\"\r\n",
         {"NOPROJ|00000001|Orphan"}, TableId::Task, "ProjID, TaskID, Description", 0},
        {"a header naming only ProjID and Description", false,
         "\"Proj\",\"ProjID\",\"Description\"\r\n\"Proj\",\"P7\",\"Short\"\r\n", {"P7|Short|15.0|0000"}, TableId::Proj,
         "ProjID, Description, PaymentDays, PrjClsID", 0},
        {"a field the reader does not know", false,
         "\"Proj\",\"ProjID\",\"Colour\",\"Description\"\r\n\"Proj\",\"P7\",\"red\",\"Known\"\r\n", {"P7|Known"},
         TableId::Proj, "ProjID, Description", 0},
        {"only headers", false, std::string(projHeader) + "\"Task\",\"ProjID\",\"TaskID\"\r\n", {}, TableId::Proj,
         "ProjID", 0},
        {"a line over 1020 characters", false,
         "\"Proj\",\"ProjID\",\"Description\",\"PO\"\r\n\"Proj\",\"P7\",\"Kept\",\"" + longDescription +
             "\"\r\n\"Proj\",\"P8\",\"Next\",\"\"\r\n",
         {"P8|Next"}, TableId::Proj, "ProjID, Description", 1},
        {"a tilde of its own and blank invoices", true,
         std::string(actionHeader) +
             "\"Action\",\"P1\",\"T1\",\"A1\",\"ANN\",\"20261201\",\"0800\",\"1030\",\"~x~ and ~\",\"0230\",\"0200\",\"\",\"S\"\r\n",
         {"A1|\"x\" and \"|0230|0200||1030"}, TableId::Action, "ActionID, Description, TotalHours, HoursBilled, Invoice, StopTime",
         0},
        {"a file cut off inside its last value", false,
         "\"Proj\",\"ProjID\",\"Description\"\r\n\"Proj\",\"P7\",\"Whole\"\r\n\"Proj\",\"P8\",\"Cut of", {"P7|Whole"},
         TableId::Proj, "ProjID, Description", 1},
        {"a file cut off between two values", false,
         "\"Proj\",\"ProjID\",\"Description\"\r\n\"Proj\",\"P7\",\"Whole\"\r\n\"Proj\",\"P8\"", {"P7|Whole"},
         TableId::Proj, "ProjID, Description", 1},
        {"a last line without its line end", false,
         "\"Proj\",\"ProjID\",\"Description\"\r\n\"Proj\",\"P7\",\"Whole\"", {"P7|Whole"}, TableId::Proj,
         "ProjID, Description", 0},
        {"LF alone ends a line", false, "\"Proj\",\"ProjID\",\"Description\"\n\"Proj\",\"P7\",\"Whole\"\n",
         {"P7|Whole"}, TableId::Proj, "ProjID, Description", 0},
        {"the header again", false,
         "\"Proj\",\"ProjID\",\"Description\"\r\n\"Proj\",\"ProjID\",\"Description\"\r\n\"Proj\",\"P7\",\"A\"\r\n",
         {"P7|A"}, TableId::Proj, "ProjID, Description", 0},
        {"a header without the key", false, "\"Proj\",\"Description\"\r\n\"Proj\",\"Keyless\"\r\n", {}, TableId::Proj,
         "ProjID", 1},
        {"values of the wrong kind", false,
         "\"Proj\",\"ProjID\",\"PaymentDays\",\"Description\"\r\n\"Proj\",\"P7\",\"30\",\"A\"\r\n\"Proj\",\"P8\",30,7\r\n"
         "\"Proj\",\"P9\",30,\"B\"\r\n",
         {"P9|B|30.0"}, TableId::Proj, "ProjID, Description, PaymentDays", 2},
        {"a surplus bare value holding a double quote", false,
         "\"Proj\",\"ProjID\",\"Description\"\r\n\"Proj\",\"P7\",\"A\",12\"3\r\n", {"P7|A"}, TableId::Proj,
         "ProjID, Description", 0},
        {"a bare value holding a double quote for a field", false,
         "\"Proj\",\"ProjID\",\"PaymentDays\"\r\n\"Proj\",\"P7\",3\"0\r\n\"Proj\",\"P8\",30\r\n", {"P8|30.0"},
         TableId::Proj, "ProjID, PaymentDays", 1},
        {"lines outside the format", false,
         "\"Proj\",\"ProjID\",\"Description\"\r\n\r\nProj,P6\r\n\"Proj\",,\"x\"\r\n\"Proj\",\"P7\",\"A\"\r\n", {"P7|A"},
         TableId::Proj, "ProjID, Description", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Office for each case, so no rows carry over from one case to the next.
        Office office;
        const std::string path = file("case", c.content);
        // A box is expected only when lines were refused, worded in the singular for exactly one.
        if (c.notImported > 0)
            dialogs.expectError(100, 100,
                                boxText(std::to_string(c.notImported) +
                                        (c.notImported == 1 ? " line could not be imported.|" : " lines could not be imported.|") +
                                        path));
        bool cancelled = true;
        const ImportReport report = c.hours ? ImportHours(office.env, "Importing", path, cancelled)
                                            : ImportProjects(office.env, "Importing", path, cancelled);
        EXPECT_EQ(report.outcome, RunOutcome::Done);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(report.notImported, c.notImported);
        // ORDER BY 1 sorts by the first column, which matches the key order of expectedRows.
        EXPECT_EQ(office.direct.rows("SELECT " + c.query + " FROM " + std::string(schema::table(c.table).name) +
                                     " ORDER BY 1"),
                  c.expectedRows);
        dialogs.verifyDone();
    }
}

TEST_F(ImportTest, FilesThatAreRejected)
{
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        const char* message;
    };
    // An empty file, a file whose first byte is not a double quote (a BOM counts here), and a path
    // with no file each fail with their own message.
    const Case cases[] = {
        {"an empty file", "", "Invalid File|"},
        {"a first byte that is not a double quote", "Proj,\"P1\"\r\n", "Invalid File Format|"},
        {"a BOM before the first quote", "\xEF\xBB\xBF\"Proj\"\r\n", "Invalid File Format|"},
        {"no file", nullptr, "Unable to open file.|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no content, the path is one in the scratch directory that is never written.
        const std::string path = c.content ? file("rejected", c.content) : scratch.file("absent");
        dialogs.expectError(100, 100, boxText(c.message + path));
        const ImportReport report = importProjects(path);
        EXPECT_EQ(report.outcome, RunOutcome::Failed);
        // A file refused at the start never leaves the progress dialog showing.
        EXPECT_FALSE(dialogs.progress(1).visible);
        dialogs.verifyDone();
    }
}

TEST_F(ImportTest, CancelKeepsExactlyTheRowsReadBeforeIt)
{
    std::string content = actionHeader;
    // Two and a half progress steps' worth of rows, so Cancel at the second step leaves lines
    // unread.
    const int rows = 2 * linesPerProgressStep + linesPerProgressStep / 2;
    for (int n = 1; n <= rows; ++n) content += actionLine(n);
    const std::string path = file("many.znt", content);
    // Batches end by their lines alone here, however long they take.
    target.env.batchTime = std::chrono::hours(1);
    // At the second step: the lines of two steps are read, the header among them.
    dialogs.pressCancelAt(1, 2);
    dialogs.expectConfirm(201 + 18, 301 - 54, "Cancel this Process?", true);
    // Two steps of lines are read before Cancel, and one of them is the header, so one row fewer
    // than two steps' worth is stored.
    const int before = 2 * linesPerProgressStep - 1;
    // The box says how many rows stayed in and how to complete the import.
    dialogs.expectInfo(100, 100,
                       boxText("Importing Hours Info from x.znt: Process Aborted.|" + std::to_string(before) +
                               " rows of the file were stored; importing the same file again completes it."));
    const ImportReport report = importHours(path);
    EXPECT_EQ(report.outcome, RunOutcome::Cancelled);
    EXPECT_EQ(report.inserted, before);
    // The rows kept are exactly ActionIDs 1 through before: every row read before Cancel and none
    // after it.
    EXPECT_EQ(target.direct.rows("SELECT count(*), min(ActionID), max(ActionID) FROM Action"),
              std::vector<std::string>{std::to_string(before) + "|" + std::to_string(2026000000000000LL + 1) + "|" +
                                       std::to_string(2026000000000000LL + before)});
    dialogs.verifyDone();

    // Importing the same file again completes it and changes nothing else.
    ScriptedDialogs noCancel;
    const ImportReport again = importHours(path);
    EXPECT_EQ(again.outcome, RunOutcome::Done);
    // The second run stores only the missing rows and reports the earlier ones as present.
    EXPECT_EQ(again.inserted, rows - before);
    EXPECT_EQ(again.present, before);
    EXPECT_EQ(target.direct.rows("SELECT count(*) FROM Action"), std::vector<std::string>{std::to_string(rows)});
    target.expectNoUses();
    // The gauge ends short of the size by the line ends, which are not counted.
    EXPECT_EQ(noCancel.progress(1).position, static_cast<int>(content.size()) - 2 * (rows + 1));
    EXPECT_EQ(noCancel.progress(1).maximum, static_cast<int>(content.size()));
}

TEST_F(ImportTest, ARowTheTableRefusesIsCounted)
{
    // The trigger aborts the insert of "Row 2" alone.
    target.direct.run(
        "CREATE TRIGGER refuse BEFORE INSERT ON Action WHEN NEW.Description = 'Row 2' BEGIN SELECT RAISE(ABORT, 'no'); END");
    const std::string path = file("refused.znt", std::string(actionHeader) + actionLine(1) + actionLine(2) + actionLine(3));
    dialogs.expectError(100, 100, boxText("1 line could not be imported.|" + path));
    const ImportReport report = importHours(path);
    // The file is named as chosen.
    EXPECT_EQ(std::vector<std::string>{path}, dialogs.shown().back().names);
    EXPECT_EQ(report.outcome, RunOutcome::Done);
    EXPECT_EQ(report.inserted, 2);
    EXPECT_EQ(report.notImported, 1);
    EXPECT_EQ(target.direct.rows("SELECT Description FROM Action ORDER BY 1"), (std::vector<std::string>{"Row 1", "Row 3"}));
}

TEST_F(ImportTest, ExistingRowsStayAsTheyAre)
{
    // This row has the same key as actionLine(1) but a different Description.
    target.direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, Description) VALUES "
                      "('P1', '00000001', '2026000000000001', 'ANN', 'Mine, edited')");
    const ImportReport report = importHours(file("one.znt", std::string(actionHeader) + actionLine(1)));
    // The file's row is reported as present, and the stored text is left as it was.
    EXPECT_EQ(report.present, 1);
    EXPECT_EQ(target.direct.rows("SELECT Description FROM Action"), std::vector<std::string>{"Mine, edited"});
}

TEST_F(ImportTest, ValuesBeyondWhatTheirFieldHoldsAreNoRows)
{
    // An 8-character ProjID, the one the 9-character ProjID below would become if it were cut.
    target.direct.run("INSERT INTO Proj (ProjID, Description) VALUES ('P1234567', 'Existing')");
    const std::string projects = file(
        "beyond.prj",
        "\"Proj\",\"ProjID\",\"Description\",\"BillingRate\",\"PaymentDays\"\r\n"
        "\"Proj\",\"P12345678\",\"Merged\",1.00,30\r\n"
        "\"Proj\",\"P2\",\"Rate\",123456789012345678901234567890.00,30\r\n"
        "\"Proj\",\"P3\",\"Days\",1.00,2147483648\r\n"
        "\"Proj\",\"P4\",\"Fine\",12.50,-30\r\n");
    // The 9-character ProjID, the rate too large and 2147483648 PaymentDays are refused; only P4,
    // with its negative days, is stored.
    dialogs.expectError(100, 100, boxText("3 lines could not be imported.|" + projects));
    const ImportReport p = importProjects(projects);
    EXPECT_EQ(p.inserted, 1);
    EXPECT_EQ(p.notImported, 3);
    // The existing row keeps its values and its nulls.
    EXPECT_EQ(target.direct.rows("SELECT ProjID, Description, BillingRate, PaymentDays FROM Proj ORDER BY 1"),
              (std::vector<std::string>{"P1234567|Existing|<null>|<null>", "P4|Fine|12.5|-30.0"}));

    std::string hours = actionHeader;
    // Stop times of "-1", "0960" and "900" are refused; only "0930" is stored.
    for (const char* stop : {"-1", "0960", "900", "0930"}) {
        // n comes from the growing text, so each of the four lines gets its own ActionID.
        std::string line = actionLine(hours.size() % 1000);
        // The first "0900" in the line is the StopTime, since the StartTime is "0800".
        line.replace(line.find("\"0900\""), 6, "\"" + std::string(stop) + "\"");
        hours += line;
    }
    const std::string hoursFile = file("beyond.znt", hours);
    dialogs.expectError(100, 100, boxText("3 lines could not be imported.|" + hoursFile));
    const ImportReport h = importHours(hoursFile);
    EXPECT_EQ(h.inserted, 1);
    EXPECT_EQ(target.direct.rows("SELECT StartTime, StopTime FROM Action"), std::vector<std::string>{"0800|0930"});
    dialogs.verifyDone();
}

TEST_F(ImportTest, AFileNameIsTakenAsGivenTrailingBlanksAndAll)
{
    file("h.prj", std::string(projHeader) + "\"Proj\",\"P1\",\"D\",\"\",\"\",1.00,\"\",30,\"\",\"\",\"\",\"\",\"\",\"\",0.0000,0.0000\r\n");
    // The same name with a trailing blank, a file that does not exist.
    const std::string withBlank = scratch.file("h.prj ");
    dialogs.expectError(100, 100, boxText("Unable to open file.|" + withBlank));
    const ImportReport report = importProjects(withBlank);
    EXPECT_EQ(report.outcome, RunOutcome::Failed);
    EXPECT_TRUE(target.rows(TableId::Proj).empty());
    dialogs.verifyDone();
}

TEST_F(ImportTest, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    const std::string fifo = scratch.file("pipe.prj");
    // A FIFO that no one writes to.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO and a device are both refused as the wrong format.
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        dialogs.expectError(100, 100, boxText("Invalid File Format|" + path));
        // The import runs on another thread, so a run that hangs can be noticed.
        std::future<ImportReport> done = std::async(std::launch::async, [&] { return importProjects(path); });
        // A watchdog, not a timing: an import that waits for a writer of the
        // FIFO is let go by one and fails the test.
        if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the import waited for a writer";
            // A non-blocking open by a writer releases an import stuck in open on the FIFO.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        EXPECT_EQ(done.get().outcome, RunOutcome::Failed);
        dialogs.verifyDone();
    }
}

// A batch ends when its time is up, whatever its lines: with no time at all,
// every line is a batch of its own and a step of the progress dialog.
TEST_F(ImportTest, ABatchEndsWhenItsTimeIsUp)
{
    std::string content = actionHeader;
    for (int n = 1; n <= 5; ++n) content += actionLine(n);
    target.env.batchTime = std::chrono::milliseconds(0);
    const ImportReport report = importHours(file("five.znt", content));
    EXPECT_EQ(report.inserted, 5);
    // The header and the five rows each make a batch, so the gauge is polled six times.
    EXPECT_EQ(dialogs.progress(1).polls, 6);
}

TEST_F(ImportTest, AnotherUsersWriteBetweenBatchesIsWaitedForAsLongAsThePersonAllows)
{
    std::string content = actionHeader;
    // One step of lines plus five, so there are at least two batches and a point between them.
    const int rows = linesPerProgressStep + 5;
    for (int n = 1; n <= rows; ++n) content += actionLine(n);
    const std::string path = file("many.znt", content);
    // With a 50 ms busy timeout, the import soon meets the held lock instead of waiting on it.
    target.storage.ShareDatabase->connection().setBusyTimeout(50);
    testing::OtherUserSeam other;
    // Between two batches another user starts a write of their own and is
    // still at it when the import wants the lock back.
    other.betweenBatches = [&] {
        target.direct.holdWriteLock();
        target.direct.run("INSERT INTO Person (PersonID, Name) VALUES ('ZED', 'Other user')");
    };
    // The other user commits while the question is up, so waiting then finds the lock free.
    other.whileAsked = [&] { target.direct.run("COMMIT"); };
    // The person chooses to wait.
    other.expectConfirm(100, 100, boxText(std::string(common::WaitForWriterQuestion)), true);
    const ImportReport report = importHours(path);
    EXPECT_EQ(report.outcome, RunOutcome::Done);
    EXPECT_EQ(report.inserted, rows);
    EXPECT_EQ(target.direct.rows("SELECT count(*) FROM Action"), std::vector<std::string>{std::to_string(rows)});
    // The other user's write is kept alongside the imported rows.
    EXPECT_EQ(target.direct.rows("SELECT Name FROM Person"), std::vector<std::string>{"Other user"});
    other.verifyDone();
}

// Another user starts reading between two batches and is still at it when
// the next batch commits: the batch rolls back and the person is asked once
// whether to wait, while others read as usual. Waiting on imports every line
// once; not waiting keeps the batches before and ends the run as failed.
TEST_F(ImportTest, AReaderAtABatchsCommitIsWaitedForAsLongAsThePersonAllows)
{
    const std::string path =
        file("three.znt", std::string(actionHeader) + actionLine(1) + actionLine(2) + actionLine(3));
    target.storage.ShareDatabase->connection().setBusyTimeout(50);
    // A batch time of zero makes each line a batch of its own.
    target.env.batchTime = std::chrono::milliseconds(0);
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waits" : "does not wait");
        // Each pass starts from an empty Action table.
        target.direct.run("DELETE FROM Action");
        testing::OtherUserSeam other;
        // The first poll comes as the gauge shows, the next after the first batch.
        other.betweenBatches = [&] {
            other.betweenBatches = [&] {
                target.direct.run("BEGIN");
                target.direct.rows("SELECT count(*) FROM Action");
            };
        };
        other.whileAsked = [&] {
            // A third user reads at once (no busy timeout) while the box is up.
            testing::DirectConnection third{target.data.path()};
            third.run("BEGIN");
            // The third user sees the one committed row, not the rolled-back batch.
            EXPECT_EQ(std::vector<std::string>{"1"}, third.rows("SELECT count(*) FROM Action"));
            third.run("COMMIT");
            // Waiting ends when the other reader commits.
            if (wait) target.direct.run("COMMIT");
        };
        other.expectConfirm(100, 100, boxText(std::string(common::WaitForReadersQuestion)), wait);
        if (!wait)
            other.expectError(100, 100,
                              boxText("Importing Hours Info from x.znt: Process Failed.|Another user is using the "
                                      "data directory, and you chose not to wait.|1 row of the file was stored; "
                                      "importing the same file again completes it."));
        EXPECT_EQ(importHours(path).outcome, wait ? RunOutcome::Done : RunOutcome::Failed);
        other.verifyDone();
        // Without waiting, the reader's transaction is still open and is ended here.
        if (!wait) target.direct.run("COMMIT");
        const std::vector<std::string> stored =
            wait ? std::vector<std::string>{"Row 1", "Row 2", "Row 3"} : std::vector<std::string>{"Row 1"};
        EXPECT_EQ(target.direct.rows("SELECT Description FROM Action ORDER BY ActionID"), stored);
        target.expectNoUses();
    }
}

// Another user takes the database between two batches and the person does
// not wait: the run fails, its box says how many rows stayed in, and
// importing the same file again adds exactly the rows that are missing.
TEST_F(ImportTest, AnImportThatFailsHalfwaySaysWhatItStoredAndASecondRunCompletesIt)
{
    std::string content = actionHeader;
    const int rows = linesPerProgressStep + 5;
    for (int n = 1; n <= rows; ++n) content += actionLine(n);
    const std::string path = file("many.znt", content);
    target.storage.ShareDatabase->connection().setBusyTimeout(50);
    // Batches end by their lines alone here, however long they take.
    target.env.batchTime = std::chrono::hours(1);
    // The first batch is one step of lines with the header among them, so it stores one row fewer
    // than a step.
    const int before = linesPerProgressStep - 1;
    {
        testing::OtherUserSeam other;
        // Between the batches, another user takes the write lock and holds it.
        other.betweenBatches = [&] { target.direct.holdWriteLock(); };
        other.expectConfirm(100, 100, boxText(std::string(common::WaitForWriterQuestion)), false);
        other.expectError(100, 100,
                          boxText("Importing Hours Info from x.znt: Process Failed.|Another user is using the data "
                                  "directory, and you chose not to wait.|" +
                                  std::to_string(before) +
                                  " rows of the file were stored; importing the same file again completes it."));
        const ImportReport report = importHours(path);
        EXPECT_EQ(report.outcome, RunOutcome::Failed);
        EXPECT_EQ(report.inserted, before);
        other.verifyDone();
        // Releases the lock, so the second import can write.
        target.direct.endHold();
    }
    EXPECT_EQ(target.direct.rows("SELECT count(*) FROM Action"), std::vector<std::string>{std::to_string(before)});

    const std::vector<std::string> lastRow = {"P1|00000001|" + std::to_string(2026000000000000LL + rows) +
                                              "|ANN|20261201|0800|0900|Row " + std::to_string(rows) + "|0100|0100||SITE"};
    const ImportReport again = importHours(path);
    EXPECT_EQ(again.outcome, RunOutcome::Done);
    EXPECT_EQ(again.inserted, rows - before);
    EXPECT_EQ(again.present, before);
    // The counts are equal, so the second run added no row twice.
    EXPECT_EQ(target.direct.rows("SELECT count(*), count(DISTINCT ActionID) FROM Action"),
              std::vector<std::string>{std::to_string(rows) + "|" + std::to_string(rows)});
    EXPECT_EQ(target.direct.rows("SELECT * FROM Action ORDER BY ActionID DESC LIMIT 1"), lastRow);
    target.expectNoUses();
}

// A database that cannot be read or written as the import needs ends the run
// as failed, with its own message and the reason, and keeps the rows of the
// batches before.
TEST_F(ImportTest, ADatabaseThatFailsEndsTheRunAsFailed)
{
    const std::string path = file("two.znt", std::string(actionHeader) + actionLine(1) + actionLine(2));
    const std::string failed = "Importing Hours Info from x.znt: Process Failed.|";
    target.storage.ShareDatabase->connection().setBusyTimeout(50);

    // Another user holds the database and the person does not wait.
    target.direct.holdWriteLock();
    dialogs.expectConfirm(100, 100, boxText(std::string(common::WaitForWriterQuestion)), false);
    dialogs.expectError(100, 100, boxText(failed + "Another user is using the data directory, and you chose not to wait." +
                                          noneStoredYet));
    EXPECT_EQ(importHours(path).outcome, RunOutcome::Failed);
    target.direct.endHold();
    dialogs.verifyDone();

    // A column whose type another program changed.
    target.direct.run("DROP TABLE ActType");
    target.direct.run("CREATE TABLE ActType (ActTypeID TEXT, Description TEXT, ColorCode TEXT, SortOrder TEXT)");
    dialogs.expectError(100, 100, boxText(failed + "The columns of table ActType differ from its definition" + noneStored));
    EXPECT_EQ(importHours(path).outcome, RunOutcome::Failed);
    dialogs.verifyDone();
    EXPECT_TRUE(target.rows(TableId::Action).empty());
    EXPECT_FALSE(dialogs.busy());
    EXPECT_FALSE(dialogs.progress(1).visible);
    target.expectNoUses();
}

TEST_F(ImportTest, AFullDiskEndsTheRunAsFailed)
{
    std::string content = actionHeader;
    for (int n = 1; n <= 2000; ++n) content += actionLine(n);
    const std::string path = file("full.znt", content);
    // The disk fills up: no file may grow past its size now.
    const auto databaseSize = std::filesystem::file_size(target.data.path() + "zintu.db");
    dialogs.expectError(100, 100,
                        boxText("Importing Hours Info from x.znt: Process Failed.|Cannot run the statement: disk I/O error" +
                                noneStored));
    bool cancelled = true;
    ImportReport report;
    {
        // The limit lasts only for the import call, one byte past the larger of the database and
        // the file, so the existing files stay as they are while the database cannot grow.
        testing::FileSizeLimit full(std::max<std::uintmax_t>(databaseSize, content.size()) + 1);
        report = ImportHours(target.env, "Importing Hours Info from x.znt", path, cancelled);
    }
    EXPECT_EQ(report.outcome, RunOutcome::Failed);
    EXPECT_FALSE(cancelled);
    dialogs.verifyDone();
    EXPECT_TRUE(target.rows(TableId::Action).empty());
    target.expectNoUses();
}

// A database file that may not be written, and one in a directory that may
// not be written (where its journal cannot be made).
TEST_F(ImportTest, AReadOnlyDatabaseEndsTheRunAsFailed)
{
    const std::string path = file("one.znt", std::string(actionHeader) + actionLine(1));
    const std::string directory = target.data.path();
    const std::string database = directory + "zintu.db";
    const std::string failed = "Importing Hours Info from x.znt: Process Failed.|";
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t directoryMode;
        std::string reason;
    };
    // A read-only file is refused when the database is opened; a read-only directory fails only at
    // the first insert.
    const Case cases[] = {
        {"a read-only file", 0444, 0755, "The database " + database + " is read-only."},
        {"a read-only directory", 0666, 0555,
         "Cannot insert the row in table Action: attempt to write a readonly database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(database.c_str(), c.fileMode);
        ::chmod(directory.c_str(), c.directoryMode);
        // Inside runUnprivileged, the import runs with its own dialogs, storage and env opened on
        // the same directory.
        testing::runUnprivileged([&] {
            ScriptedDialogs own;
            own.expectError(100, 100, boxText(failed + c.reason + noneStored));
            storage::Storage readOnly{testing::configurationOf({"SHARE=" + directory})};
            readOnly.InitDatabases();
            Operations operations{readOnly};
            InterchangeEnv env{operations, "/nonexistent/program/", "ANN"};
            bool cancelled = true;
            EXPECT_EQ(ImportHours(env, "Importing Hours Info from x.znt", path, cancelled).outcome, RunOutcome::Failed);
            own.verifyDone();
            readOnly.CloseAllTables();
        });
        ::chmod(directory.c_str(), 0755);
        ::chmod(database.c_str(), 0644);
        // Neither case leaves a row behind.
        EXPECT_TRUE(target.rows(TableId::Action).empty());
    }
}

}  // namespace
}  // namespace zintu::operations
