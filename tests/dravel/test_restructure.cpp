// Restructure and the other whole-table operations never change a row they
// were not asked to change: rows move table to table unchanged, a stop in
// the middle leaves the table as it was, and a wait for another user is
// reported instead of being silent.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dravel_fixture.h"
#include "dravel/operations/export_file.h"
#include "platform/table/process_owner.h"
#include "platform/table/statement_watch.h"
#include "support/paced_helpers.h"
#include "support/small_page_cache.h"
#include "support/wait_bound.h"

namespace zintu::dravel::testing {
namespace {

using schema::TableId;
using zintu::testing::ScriptedDialogs;

// Answers the operations' polls as a window would, from a script.
class ScriptedMonitor : public WorkMonitor {
public:
    std::function<bool(int)> onPoll = [](int) { return true; };
    std::function<bool(int)> onWait = [](int) { return true; };
    std::function<void(std::int64_t, std::int64_t)> onProgress = [](std::int64_t, std::int64_t) {};
    int polls = 0;
    int waits = 0;
    bool keepGoing() override { return onPoll(++polls); }
    bool keepWaiting() override { return onWait(++waits); }
    void progress(std::int64_t done, std::int64_t total) override { onProgress(done, total); }
};

class RestructureTest : public DataDirectoryTest {
protected:
    void makePersons(TableOperations& ops, int count)
    {
        create(ops, TableId::Person);
        std::string sql = "INSERT INTO \"Person\" VALUES ";
        for (int i = 0; i < count; ++i)
            sql += (i ? ",('P" : "('P") + std::to_string(i) + "', 'Person number " + std::to_string(i) + "', " +
                   std::to_string(i) + ".25)";
        exec(sql);
    }
    TTableNode checked(TableOperations& ops, TableId id)
    {
        TTableNode entry = entryFor(id);
        ops.CheckTableStatus(entry);
        return entry;
    }

    struct Run {
        const char* name;
        std::function<void()> run;
        bool keepsRows;
    };
    // Every run that writes a table, create last: it empties the table.
    static std::vector<Run> writingRuns(TableOperations& ops, TTableNode& entry)
    {
        return {
            {"restructure", [&] { ops.RestructureTable(entry); }, true},
            {"rebuild", [&] { ops.RebuildIndexes(entry); }, true},
            {"import", [&] { ops.ImportTable(entry, true); }, true},
            {"create", [&] { ops.CreateOrRecreateTable(entry, false); }, false},
        };
    }
};

TEST_F(RestructureTest, EveryRowArrivesUnchanged)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    // Rows a text file would not carry: a line break, an empty key beside a
    // missing one, keys and texts as wide as their field with blanks after.
    exec("INSERT INTO \"Person\" VALUES ('P1', 'Line one' || char(13, 10) || 'Line two', 1.5), "
         "('', 'empty key', NULL), (NULL, 'no key', NULL), (NULL, 'no key either', 7), "
         "('ABCDEFGH   ', 'up to the width', 2), ('ABCDEFG  ', 'blanks beyond it', 3), "
         "('P2', 'Comma, \"quote\" ~tilde~', 0), ('P3', '" + std::string(40, 'x') + "    ', -2.5e-7), "
         "('P4', 'caf' || char(233) || ' trailing  ', 1e20)");
    const auto before = rows("Person");
    ASSERT_EQ(9u, before.size());
    TTableNode entry = checked(ops, TableId::Person);
    ops.RestructureTable(entry);
    EXPECT_EQ(before, rows("Person"));
    platform::Database db(dir_, platform::Database::OpenMode::Existing);
    EXPECT_TRUE(db.indexPresent(schema::ViewId::Person));
    EXPECT_TRUE(fs::exists(dir_ + "Person.exp")) << "the export file stays as the copy kept beside";
    ops.CheckTableStatus(entry);
    EXPECT_EQ(9, entry.recordCount);
}

// A text wider than its field would be read cut, so a key would stand where
// another row's does: such a row counts as changed, and the table is left
// as it was, however the wider value got there.
TEST_F(RestructureTest, ATextWiderThanItsFieldIsAChangeAndTheTableIsLeft)
{
    struct Case {
        const char* name;
        std::string values;  // one more row, beside ('P1', 'One', 1)
    };
    const Case cases[] = {
        {"key one wider", "('ABCDEFGH9', 'key beyond the width', 2)"},
        {"key one wider, blanks after", "('ABCDEFGH9  ', 'key beyond the width', 2)"},
        {"text wider", "('P2', '" + std::string(41, 'x') + "', 2)"},
        {"key and text wider", "('ABCDEFGH9', '" + std::string(50, 'y') + "', 2)"},
    };
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM \"Person\"");
        exec("INSERT INTO \"Person\" VALUES ('P1', 'One', 1), " + c.values);
        const auto before = rows("Person");
        TTableNode entry = checked(ops, TableId::Person);
        script.expectError(100, 100,
                           "Table Person was not restructured: 1 of its 2 rows would change.\r\n"
                           "The table was left as it was.");
        ops.RestructureTable(entry);
        script.verifyDone();
        EXPECT_EQ(before, rows("Person"));
    }
}

TEST_F(RestructureTest, AStopInTheMiddleLeavesTheTableAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(TableOperations&, TTableNode&)> run;
        const char* leftAsItWas;
    };
    const Case cases[] = {
        {"restructure", [](TableOperations& ops, TTableNode& e) { ops.RestructureTable(e); },
         "Table Person was left as it was."},
        {"rebuild", [](TableOperations& ops, TTableNode& e) { ops.RebuildIndexes(e); },
         "Table Person was left as it was."},
        {"import", [](TableOperations& ops, TTableNode& e) { ops.ImportTable(e, true); },
         "Table Person was left as it was."},
        {"export", [](TableOperations& ops, TTableNode& e) { ops.ExportTable(e); }, nullptr},
    };
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makePersons(ops, 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = "\"Person\",\"PersonID\",\"Name\"\r\n";
        for (int i = 0; i < 3000; ++i) file += "\"Person\",\"N" + std::to_string(i) + "\",\"x\"\r\n";
        writeFile("Person.exp", file);
        const auto before = rows("Person");
        TTableNode entry = checked(ops, TableId::Person);
        ScriptedMonitor monitor;
        monitor.onPoll = [](int) { return false; };
        ops.setMonitor(&monitor);
        try {
            // The work stands at each of its steps until it has been polled,
            // so the first poll comes before it ends, however fast it runs.
            const zintu::testing::PacedHelpers paced;
            c.run(ops, entry);
            if (monitor.polls == 0)
                ADD_FAILURE() << "not stopped: the work ended before its first poll (too short for this test)";
            else
                ADD_FAILURE() << "not stopped: " << monitor.polls << " polls answered No and the work went on";
        } catch (const OperationAborted& stopped) {
            const std::string expected = c.leftAsItWas ? c.leftAsItWas
                                                       : "The export file " + dir_ + "Person.exp was left as it was.";
            EXPECT_EQ(expected, stopped.what());
        }
        ops.setMonitor(nullptr);
        // However the polls fell, the first answer stopped the work.
        EXPECT_GE(monitor.polls, 1);
        EXPECT_EQ(before, rows("Person"));
        EXPECT_EQ(file, readFile("Person.exp"));
        platform::Database db(dir_, platform::Database::OpenMode::Existing);
        for (const auto& index : schema::table(TableId::Person).indexes()) EXPECT_TRUE(db.indexPresent(index.view));
    }
}

// Every write of a run waits for another user who reads inside a
// transaction of their own: the window says it waits until the reader is
// done, and giving up stops the table's work with the table as it was.
TEST_F(RestructureTest, EveryWriteOfARunWaitsForAReader)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makePersons(ops, 20);
    const auto before = rows("Person");
    TTableNode entry = checked(ops, TableId::Person);
    ops.ExportTable(entry);
    const std::vector<Run> cases = writingRuns(ops, entry);
    platform::Database reader(dir_, platform::Database::OpenMode::Existing);
    ScriptedMonitor monitor;
    ops.setMonitor(&monitor);
    for (const Run& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool waitOn : {false, true}) {
            reader.execute("BEGIN");
            reader.execute("SELECT count(*) FROM \"Person\"");
            monitor.waits = 0;
            if (waitOn) {
                monitor.onWait = [&](int wait) {
                    if (wait == 3) reader.execute("COMMIT");  // the other user is done
                    return true;
                };
                c.run();
                EXPECT_GE(monitor.waits, 3);
                if (c.keepsRows) {
                    EXPECT_EQ(before, rows("Person"));
                }
            } else {
                monitor.onWait = [](int wait) { return wait < 2; };
                EXPECT_THROW(c.run(), OperationAborted);
                EXPECT_EQ(2, monitor.waits);
                reader.execute("COMMIT");
                EXPECT_EQ(before, rows("Person"));
            }
        }
    }
    EXPECT_TRUE(rows("Person").empty()) << "created again";
}

// While a run waits for another user who reads inside a transaction of
// their own, it holds nothing that keeps a third user out: not where its
// commit meets the reader, nor where its changes outgrow the page cache and
// go to the file before the commit. The reader done, the work ends whole;
// given up, it leaves the table as it was.
TEST_F(RestructureTest, AWaitForAReaderKeepsNobodyElseOut)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makePersons(ops, 2000);
    TTableNode entry = checked(ops, TableId::Person);
    ops.ExportTable(entry);
    const std::vector<Run> cases = writingRuns(ops, entry);
    struct Way {
        const char* name;
        bool spills;
        bool givenUp;
    };
    // Given up first: a create that ends empties the table.
    const Way ways[] = {
        {"given up", false, true},
        {"given up, spilling", true, true},
        {"ends", false, false},
        {"ends, spilling", true, false},
    };
    platform::Database reader(dir_, platform::Database::OpenMode::Existing);
    platform::Database third(dir_, platform::Database::OpenMode::Existing);
    third.setBusyTimeout(0);
    ScriptedMonitor monitor;
    ops.setMonitor(&monitor);
    for (const Run& c : cases) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            const auto before = rows("Person");
            ASSERT_FALSE(before.empty() && c.keepsRows);
            reader.execute("BEGIN");
            reader.execute("SELECT count(*) FROM \"Person\"");
            int reads = 0;
            std::vector<std::string> refused;
            monitor.waits = 0;
            monitor.onWait = [&](int wait) {
                // A third user reads at once (no busy timeout) while the run waits.
                try {
                    third.execute("BEGIN");
                    EXPECT_EQ(static_cast<std::int64_t>(before.size()), third.rowCount("Person"));
                    third.execute("COMMIT");
                    ++reads;
                } catch (const platform::DbError& error) {
                    refused.push_back(error.what());
                    if (third.transactionOpen()) third.execute("ROLLBACK");
                }
                if (way.givenUp) return wait < 2;
                if (wait == 3) reader.execute("COMMIT");  // the other user is done
                return true;
            };
            {
                std::optional<zintu::testing::SmallPageCaches> smallCaches;
                if (way.spills) smallCaches.emplace();
                if (way.givenUp)
                    EXPECT_THROW(c.run(), OperationAborted);
                else
                    c.run();
            }
            if (way.givenUp) reader.execute("COMMIT");
            EXPECT_GE(monitor.waits, way.givenUp ? 2 : 3);
            EXPECT_EQ(monitor.waits, reads);
            EXPECT_EQ(std::vector<std::string>{}, refused);
            if (c.keepsRows || way.givenUp)
                EXPECT_EQ(before, rows("Person"));
            else
                EXPECT_TRUE(rows("Person").empty()) << "created again";
            platform::Database db(dir_, platform::Database::OpenMode::Existing);
            for (const auto& index : schema::table(TableId::Person).indexes()) EXPECT_TRUE(db.indexPresent(index.view));
        }
    }
}

// Left by exports that were killed: an owner named by its machine, its
// boot, its pid namespace, its pid and its start. One of this machine that
// ran in an earlier boot has ended (a crash or a power loss killed it);
// another machine's is kept, and so is a name without the machine whose
// boot is not this one (it may be another host's).
TEST_F(RestructureTest, ExportRemovesWhatAKilledExportLeftBehind)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makePersons(ops, 3);
    // "<machine>-<boot>-<namespace>-<pid>-<start>".
    const std::string own = platform::ownerName();
    std::vector<std::string> parts;
    for (std::size_t from = 0, dash = 0; dash != std::string::npos; from = dash + 1) {
        dash = own.find('-', from);
        parts.push_back(own.substr(from, dash == std::string::npos ? std::string::npos : dash - from));
    }
    ASSERT_EQ(5u, parts.size()) << own;
    const std::string& machine = parts[0];
    const std::string& boot = parts[1];
    const std::string& ns = parts[2];
    ASSERT_NE(std::string(32, '0'), machine) << "this machine's id is read";
    ASSERT_NE(std::string(32, '0'), boot) << "this boot's id is read";
    // The same digits, the last one changed.
    const auto another = [](std::string id) {
        id.back() = id.back() == '0' ? '1' : '0';
        return id;
    };
    const std::string zeros(32, '0');
    std::ifstream firstProcess("/proc/1/stat");
    std::string stat;
    std::getline(firstProcess, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string firstStart;
    for (int n = 3; n <= 22; ++n) fields >> firstStart;
    const std::string noProcess = "-99999999-5";
    const std::string firstProcessOwner = "-1-" + firstStart;  // a process that runs

    struct Row {
        const char* what;
        std::string name;
        bool kept;
    };
    const std::vector<Row> rows = {
        {"this boot, no such process", "Person.exp." + machine + "-" + boot + "-" + ns + noProcess + ".tmp", false},
        {"this boot, a process that runs",
         "Person.exp." + machine + "-" + boot + "-" + ns + firstProcessOwner + ".tmp", true},
        {"another table's", "Cust.exp." + machine + "-" + boot + "-" + ns + noProcess + ".tmp", false},
        {"this machine, an earlier boot",
         "Proj.exp." + machine + "-" + another(boot) + "-" + ns + firstProcessOwner + ".tmp", false},
        {"this machine, an earlier boot, another namespace",
         "Task.exp." + machine + "-" + another(boot) + "-1" + ns + noProcess + ".tmp", false},
        {"another machine", "Action.exp." + another(machine) + "-" + another(boot) + "-" + ns + noProcess + ".tmp",
         true},
        {"another machine, this boot", "Period.exp." + another(machine) + "-" + boot + "-" + ns + noProcess + ".tmp",
         true},
        {"a machine not read", "ProjInv.exp." + zeros + "-" + another(boot) + "-" + ns + noProcess + ".tmp", true},
        {"a machine not read, this boot, no such process",
         "Person.exp." + zeros + "-" + boot + "-" + ns + noProcess + ".tmp", false},
        {"this machine, a boot not read", "ProjPers.exp." + machine + "-" + zeros + "-" + ns + noProcess + ".tmp",
         true},
        {"without the machine, this boot, no such process", "DwgDoc.exp." + boot + "-" + ns + noProcess + ".tmp",
         false},
        {"without the machine, another boot", "TaskDoc.exp." + another(boot) + "-" + ns + noProcess + ".tmp", true},
        {"an owner not told", "Cust.exp.99999999.tmp", true},
    };
    for (const Row& row : rows) writeFile(row.name, std::string(5000, 'x'));
    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.kept, fs::exists(dir_ + row.name)) << row.name;
    }
    const std::string exported = readFile("Person.exp");
    EXPECT_EQ(4, std::count(exported.begin(), exported.end(), '\n'));
}

TEST_F(RestructureTest, ADirectoryWithDotDotAfterALinkIsFoundOnce)
{
    ScriptedDialogs script;
    // link -> real/data; "link/.." is real/, not the directory holding link.
    fs::create_directories(root_ / "real" / "data");
    fs::create_symlink(root_ / "real" / "data", root_ / "link");
    TableOperations there((root_ / "real").string());
    create(there, TableId::Cust);
    ASSERT_TRUE(fs::exists(root_ / "real" / "zintu.db"));

    TableOperations ops((root_ / "link" / "..").string() + "/");
    EXPECT_EQ((root_ / "real").string() + "/", ops.dataDirectory());
    TTableNode entry = entryFor(TableId::Cust);
    ops.CheckTableStatus(entry);
    EXPECT_TRUE(entry.tablePresent);
    script.expectYesNoAll(200, 134,
                          "Table Cust (Customer) already exists!  Recreate it and erase existing data in this table?",
                          platform::YesNoAll::No);
    ops.CreateOrRecreateTable(entry, true);
    EXPECT_FALSE(fs::exists(root_ / "zintu.db"));
    platform::Database db((root_ / "link" / "..").string(), platform::Database::OpenMode::Existing);
    EXPECT_EQ((root_ / "real" / "zintu.db").string(), db.path());
}

TEST_F(RestructureTest, ImportOfATableOfManyColumns)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Cust);
    // Cust as another program made it: 40 columns.
    std::string columns = "\"CustID\" TEXT, \"Description\" TEXT";
    std::string header = "\"Cust\",\"CustID\",\"Description\"";
    for (int c = 2; c < 40; ++c) {
        columns += ", \"C" + std::to_string(c) + "\" TEXT";
        header += ",\"C" + std::to_string(c) + "\"";
    }
    exec("DROP TABLE \"Cust\"");
    exec("CREATE TABLE \"Cust\" (" + columns + ")");
    exec("CREATE UNIQUE INDEX \"Cust.ID\" ON \"Cust\" (\"CustID\")");
    exec("INSERT INTO \"Cust\" (\"CustID\", \"C39\") VALUES ('K1', 'old')");
    std::string line = "\"Cust\",\"K1\",\"One\"";
    for (int c = 2; c < 40; ++c) line += ",\"v" + std::to_string(c) + "\"";
    writeFile("Cust.exp", header + "\r\n" + line + "\r\n" + line + "\r\n");
    TTableNode entry = entryFor(TableId::Cust);
    ops.ImportTable(entry, true);
    EXPECT_EQ(2, ops.lastImport().rowsUpdated);
    const auto stored = rows("Cust");
    ASSERT_EQ(1u, stored.size());
    ASSERT_EQ(40u, stored[0].size());
    for (int c = 2; c < 40; ++c) EXPECT_EQ("v" + std::to_string(c), stored[0][static_cast<std::size_t>(c)]) << c;
}

// A directory where the export file goes, there before the export or made
// while it reads: the box, no error, the table and the directory as they
// were, and nothing left beside them.
TEST_F(RestructureTest, ADirectoryInTheExportFilesPlaceIsShownAndTheTableStays)
{
    struct Case {
        const char* name;
        bool restructure;
        bool whileReading;
    };
    const Case cases[] = {
        {"export", false, false},
        {"export, the directory made meanwhile", false, true},
        {"restructure", true, false},
        {"restructure, the directory made meanwhile", true, true},
    };
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makePersons(ops, 2500);
    // A column the description lacks: a restructure that ran would drop it.
    exec("ALTER TABLE \"Person\" ADD COLUMN \"Extra\" TEXT");
    const auto before = rows("Person");
    const fs::path inThePlace = root_ / "Person.exp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(inThePlace);
        if (!c.whileReading) fs::create_directories(inThePlace / "kept");
        ScriptedMonitor monitor;
        int progressSeen = 0;
        monitor.onProgress = [&](std::int64_t, std::int64_t) {
            ++progressSeen;
            if (c.whileReading) fs::create_directories(inThePlace / "kept");
        };
        ops.setMonitor(&monitor);
        script.expectError(100, 100, "Unable to create export file " + dir_ + "Person.exp");
        TTableNode entry = checked(ops, TableId::Person);
        if (c.restructure)
            EXPECT_NO_THROW(ops.RestructureTable(entry));
        else
            EXPECT_NO_THROW(ops.ExportTable(entry));
        ops.setMonitor(nullptr);
        script.verifyDone();
        // A directory there before is met before any row is read. (Polls
        // may come meanwhile: the window is polled by the clock too.)
        EXPECT_EQ(c.whileReading, progressSeen > 0);
        EXPECT_TRUE(fs::is_directory(inThePlace / "kept"));
        EXPECT_EQ(before, rows("Person"));
        EXPECT_EQ("Extra", columnNames("Person").back());
        EXPECT_EQ(2, std::distance(fs::directory_iterator(root_), fs::directory_iterator()))
            << "only the database and the directory";
    }
}

// The export of a table larger than one read takes holds another user out
// only for a moment: a write during the export goes through at once, and
// the file holds the table as it stood when the export began, gauged a
// batch at a time.
TEST_F(RestructureTest, AnotherUserWritesWhileATableIsExported)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    const int persons = exportInOneReadRows + 500;
    makePersons(ops, persons);
    ScriptedMonitor monitor;
    std::vector<std::pair<std::int64_t, std::int64_t>> steps;
    monitor.onProgress = [&](std::int64_t done, std::int64_t total) {
        steps.emplace_back(done, total);
        if (steps.size() > 1) return;
        platform::Database other(dir_, platform::Database::OpenMode::Existing);
        other.setBusyTimeout(0);
        EXPECT_NO_THROW(other.execute("INSERT INTO \"Person\" VALUES ('ZZ', 'Written meanwhile', 1)"));
    };
    ops.setMonitor(&monitor);
    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);
    ops.setMonitor(nullptr);
    std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    for (int read = exportBatchRows; read < persons; read += exportBatchRows) expected.emplace_back(read, persons);
    EXPECT_EQ(expected, steps);
    const std::string exported = readFile("Person.exp");
    EXPECT_EQ(persons + 1, std::count(exported.begin(), exported.end(), '\n'));
    EXPECT_EQ(std::string::npos, exported.find("Written meanwhile"));
    EXPECT_EQ(persons + 1u, rows("Person").size());
}

// Another user moves rows (changes their keys) while a table larger than
// one read takes is exported: one row from the batches already written to
// the end, one from the end to the front, one deleted. The file holds every
// row of the table as it stood at one moment, each exactly once.
TEST_F(RestructureTest, RowsMovedDuringAnExportAreInTheFileOnceAsTheyStood)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    const int persons = exportInOneReadRows + 1000;
    makePersons(ops, persons);
    std::vector<std::string> keysBefore;
    for (const Row& row : rows("Person", "\"PersonID\"")) keysBefore.push_back(*row[0]);
    ScriptedMonitor monitor;
    int batches = 0;
    monitor.onProgress = [&](std::int64_t, std::int64_t) {
        if (++batches != 2) return;
        // A real second connection, which must not wait for the export.
        platform::Database other(dir_, platform::Database::OpenMode::Existing);
        other.setBusyTimeout(0);
        EXPECT_NO_THROW(other.execute("BEGIN IMMEDIATE; "
                                      "UPDATE \"Person\" SET \"PersonID\" = 'Z0' WHERE \"PersonID\" = 'P0'; "
                                      "UPDATE \"Person\" SET \"PersonID\" = 'A999' WHERE \"PersonID\" = 'P999'; "
                                      "DELETE FROM \"Person\" WHERE \"PersonID\" = 'P4000'; COMMIT"));
    };
    ops.setMonitor(&monitor);
    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);
    ops.setMonitor(nullptr);
    EXPECT_GE(batches, 4);

    std::vector<std::string> keysExported;
    std::istringstream lines(readFile("Person.exp"));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        const std::size_t start = line.find(",\"") + 2;
        keysExported.push_back(line.substr(start, line.find('"', start) - start));
    }
    EXPECT_EQ(keysBefore, keysExported);
    const auto after = rows("Person", "\"PersonID\"");
    ASSERT_EQ(persons - 1u, after.size());
    EXPECT_EQ("A999", *after.front()[0]);
    EXPECT_EQ("Z0", *after.back()[0]);
}

// A database another program put in write-ahead-log mode holds its last
// commits outside its file: the export's copy has them too.
TEST_F(RestructureTest, ADatabaseInWriteAheadLogModeIsExportedWithItsLastWrites)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    const int persons = exportInOneReadRows + 500;
    makePersons(ops, persons);
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2((dir_ + "zintu.db").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr));
    // Kept open, so that nothing moves the log into the file.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other,
                                      "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                      "INSERT INTO \"Person\" VALUES ('ZZ', 'In the log', 1)",
                                      nullptr, nullptr, nullptr));
    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);
    sqlite3_close_v2(other);
    const std::string exported = readFile("Person.exp");
    EXPECT_EQ(persons + 2, std::count(exported.begin(), exported.end(), '\n'));
    EXPECT_NE(std::string::npos, exported.find("\"Person\",\"ZZ\",\"In the log\",\"1\"\r\n"));
}

// Batches follow one another in key order, NULL keys (which the unique
// index lets repeat) first and in rowid order, wherever a batch ends.
TEST_F(RestructureTest, BatchesKeepTheKeyOrderAcrossNullKeys)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Task);
    // Rows stored out of key order, with runs of NULL keys across the ends
    // of batches: both NULL (the first batch ends there), ProjID alone (the
    // second), neither (the third and fourth).
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4499) "
         "INSERT INTO \"Task\" (\"ProjID\", \"TaskID\", \"Description\") "
         "SELECT CASE WHEN i % 5 = 0 OR i < 2500 THEN NULL ELSE 'P' || (i % 3) END, "
         "CASE WHEN i % 7 = 0 OR i < 1100 THEN NULL ELSE 'T' || i END, 'R' || i FROM n ORDER BY (i * 7919) % 4500");
    std::vector<std::string> expected;
    for (const Row& row : rows("Task", "\"ProjID\", \"TaskID\", rowid")) expected.push_back(*row[2]);
    TTableNode entry = entryFor(TableId::Task);
    ops.ExportTable(entry);
    std::vector<std::string> exported;
    std::istringstream lines(readFile("Task.exp"));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        const std::size_t start = line.find(",\"R") + 2;
        exported.push_back(line.substr(start, line.find('"', start) - start));
    }
    ASSERT_EQ(4500u, expected.size());
    EXPECT_EQ(expected, exported);
}

// Counts the temporary files SQLite opens for a sort's runs while it is
// installed as the default file system.
class SortRunFiles {
public:
    // The base file system's own data stays in place for its functions.
    SortRunFiles() : base_(sqlite3_vfs_find(nullptr))
    {
        installed = this;
        counting_ = *base_;
        counting_.zName = "zintu-sort-runs";
        counting_.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
            if (flags & SQLITE_OPEN_TEMP_JOURNAL) ++installed->opened;
            return installed->base_->xOpen(installed->base_, name, file, flags, outFlags);
        };
        sqlite3_vfs_register(&counting_, 1);
    }
    ~SortRunFiles()
    {
        sqlite3_vfs_unregister(&counting_);
        sqlite3_vfs_register(base_, 1);
        installed = nullptr;
    }
    SortRunFiles(const SortRunFiles&) = delete;
    SortRunFiles& operator=(const SortRunFiles&) = delete;
    int opened = 0;

private:
    static inline SortRunFiles* installed = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs counting_{};
};

// The keys of a large index are sorted in runs written to a file, so the
// work is polled between runs instead of sorting every key in one step;
// afterwards the rows and indexes are whole.
TEST_F(RestructureTest, IndexesOfALargeTableAreSortedInRuns)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Action);
    // Keys long enough that each index holds more than one run.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000) "
         "INSERT INTO \"Action\" (\"ProjID\", \"TaskID\", \"ActionID\", \"PersonID\", \"ActTypeID\") "
         "SELECT printf('%0200d', (i * 7919) % 25013), 'T', printf('%016d', i), printf('%0100d', i % 100), "
         "printf('%0100d', i % 7) FROM n");
    const std::size_t count = rows("Action").size();
    TTableNode entry = checked(ops, TableId::Action);
    ScriptedMonitor monitor;
    ops.setMonitor(&monitor);
    {
        SortRunFiles files;
        // Polled at the work's steps, however fast it runs.
        const zintu::testing::PacedHelpers paced;
        ops.RebuildIndexes(entry);
        EXPECT_GE(files.opened, 1);
    }
    ops.setMonitor(nullptr);
    EXPECT_GT(monitor.polls, 0);
    EXPECT_EQ(count, rows("Action").size());
    platform::Database db(dir_, platform::Database::OpenMode::Existing);
    for (const auto& index : schema::table(TableId::Action).indexes()) EXPECT_TRUE(db.indexPresent(index.view));
}

// Holds up the deletion of the rollback journal, which ends every commit,
// until the work's monitor has been polled a few times meanwhile (or, should
// it never be, a long while has passed), while it is installed as the
// default file system.
class JournalDeletionHeldUp {
public:
    explicit JournalDeletionHeldUp(const std::atomic<int>& polls) : polls_(polls), base_(sqlite3_vfs_find(nullptr))
    {
        installed = this;
        holding_ = *base_;
        holding_.zName = "zintu-held-journal";
        holding_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            JournalDeletionHeldUp& self = *installed;
            if (!self.heldOnce_ && std::string_view(name).ends_with("-journal")) {
                self.heldOnce_ = true;
                const int before = self.polls_;
                const auto giveUp = std::chrono::steady_clock::now() + zintu::testing::willHappenWithin;
                while (self.polls_ < before + 3 && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                self.pollsWhileHeld = self.polls_ - before;
            }
            return self.base_->xDelete(self.base_, name, syncDir);
        };
        sqlite3_vfs_register(&holding_, 1);
    }
    ~JournalDeletionHeldUp()
    {
        sqlite3_vfs_unregister(&holding_);
        sqlite3_vfs_register(base_, 1);
        installed = nullptr;
    }
    JournalDeletionHeldUp(const JournalDeletionHeldUp&) = delete;
    JournalDeletionHeldUp& operator=(const JournalDeletionHeldUp&) = delete;
    int pollsWhileHeld = -1;  // -1: no journal was deleted

private:
    static inline JournalDeletionHeldUp* installed = nullptr;
    const std::atomic<int>& polls_;
    sqlite3_vfs* base_;
    sqlite3_vfs holding_{};
    bool heldOnce_ = false;
};

// A step of SQLite's that takes long in one go (here the file work that
// ends a commit) runs while the window goes on being polled, so it keeps
// painting and its Abort is taken.
TEST_F(RestructureTest, TheWorkIsPolledWhileOneLongStepRuns)
{
    struct Case {
        const char* name;
        std::function<void(TableOperations&, TTableNode&)> run;
    };
    const Case cases[] = {
        {"create", [](TableOperations& ops, TTableNode& e) { ops.CreateOrRecreateTable(e, false); }},
        {"import", [](TableOperations& ops, TTableNode& e) { ops.ImportTable(e, true); }},
        {"rebuild", [](TableOperations& ops, TTableNode& e) { ops.RebuildIndexes(e); }},
        {"restructure", [](TableOperations& ops, TTableNode& e) { ops.RestructureTable(e); }},
    };
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makePersons(ops, 50);
    TTableNode entry = checked(ops, TableId::Person);
    ops.ExportTable(entry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry = checked(ops, TableId::Person);
        std::atomic<int> polls = 0;
        ScriptedMonitor monitor;
        monitor.onPoll = [&polls](int) {
            ++polls;
            return true;
        };
        ops.setMonitor(&monitor);
        {
            JournalDeletionHeldUp heldUp(polls);
            c.run(ops, entry);
            EXPECT_GE(heldUp.pollsWhileHeld, 3);
        }
        ops.setMonitor(nullptr);
    }
    EXPECT_EQ(50u, rows("Person").size()) << "created empty, imported again";
}

// The gauge moves through the whole of a large table's rebuild and
// restructure: the rows exported and copied, the indexes dropped and each
// index as it is built, never standing for a large part of the work.
TEST_F(RestructureTest, TheGaugeMovesThroughTheWholeWork)
{
    struct Case {
        const char* name;
        std::function<void(TableOperations&, TTableNode&)> run;
    };
    const Case cases[] = {
        {"rebuild", [](TableOperations& ops, TTableNode& e) { ops.RebuildIndexes(e); }},
        {"restructure", [](TableOperations& ops, TTableNode& e) { ops.RestructureTable(e); }},
    };
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Action);
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO \"Action\" (\"ProjID\", \"TaskID\", \"ActionID\", \"PersonID\", \"DateWorked\", "
         "\"StartTime\", \"Description\", \"ActTypeID\") "
         "SELECT 'P' || (i % 97), 'T' || (i % 7), printf('%016d', i), 'E' || (i % 13), '2026' || printf('%04d', i % 1200), "
         "printf('%04d', i % 2400), 'Action number ' || i, 'W' || (i % 5) FROM n");
    const auto before = rows("Action");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTableNode entry = checked(ops, TableId::Action);
        ScriptedMonitor monitor;
        std::vector<std::int64_t> thousandths;
        monitor.onProgress = [&](std::int64_t done, std::int64_t total) {
            ASSERT_GT(total, 0);
            thousandths.push_back(done * 1000 / total);
        };
        ops.setMonitor(&monitor);
        {
            // The window polls at every step of the work, so the gauge shows
            // each value the estimate takes, however the threads are scheduled.
            const zintu::testing::PacedHelpers paced;
            c.run(ops, entry);
        }
        ops.setMonitor(nullptr);
        if (thousandths.empty()) {
            ADD_FAILURE() << "the gauge never moved";
            continue;
        }
        EXPECT_TRUE(std::is_sorted(thousandths.begin(), thousandths.end()));
        EXPECT_EQ(1000, thousandths.back());
        std::int64_t largestStep = thousandths.front();
        for (std::size_t i = 1; i < thousandths.size(); ++i)
            largestStep = std::max(largestStep, thousandths[i] - thousandths[i - 1]);
        EXPECT_LE(largestStep, 100) << "the gauge jumped over a tenth of the work";
        // The five indexes' builds take the last part of each: the estimate
        // moves within each build, not only from one to the next.
        const auto withinBuilds = std::count_if(thousandths.begin(), thousandths.end(),
                                                [](std::int64_t t) { return t > 400 && t < 1000; });
        EXPECT_GE(withinBuilds, 10);
        EXPECT_EQ(before, rows("Action"));
    }
}

}  // namespace
}  // namespace zintu::dravel::testing
