// Restructure and the other whole-table operations never change a row they
// were not asked to change: rows move table to table unchanged, a stop in
// the middle leaves the table as it was, and a wait for another user is
// reported instead of being silent.
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dravel_fixture.h"

namespace zintu::dravel::testing {
namespace {

using schema::TableId;
using zintu::testing::ScriptedDialogs;

// Answers the operations' polls as a window would, from a script.
class ScriptedMonitor : public WorkMonitor {
public:
    std::function<bool(int)> onPoll = [](int) { return true; };
    std::function<bool(int)> onWait = [](int) { return true; };
    int polls = 0;
    int waits = 0;
    bool keepGoing() override { return onPoll(++polls); }
    bool keepWaiting() override { return onWait(++waits); }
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
            c.run(ops, entry);
            ADD_FAILURE() << "not stopped";
        } catch (const OperationAborted& stopped) {
            const std::string expected = c.leftAsItWas ? c.leftAsItWas
                                                       : "The export file " + dir_ + "Person.exp was left as it was.";
            EXPECT_EQ(expected, stopped.what());
        }
        ops.setMonitor(nullptr);
        EXPECT_EQ(1, monitor.polls);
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
    struct Case {
        const char* name;
        std::function<void()> run;
        bool keepsRows;
    };
    const Case cases[] = {
        {"restructure", [&] { ops.RestructureTable(entry); }, true},
        {"rebuild", [&] { ops.RebuildIndexes(entry); }, true},
        {"import", [&] { ops.ImportTable(entry, true); }, true},
        {"create", [&] { ops.CreateOrRecreateTable(entry, false); }, false},
    };
    platform::Database reader(dir_, platform::Database::OpenMode::Existing);
    ScriptedMonitor monitor;
    ops.setMonitor(&monitor);
    for (const Case& c : cases) {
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
                if (c.keepsRows) EXPECT_EQ(before, rows("Person"));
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

TEST_F(RestructureTest, ExportRemovesWhatAKilledExportLeftBehind)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makePersons(ops, 3);
    const std::string gone = "Person.exp.99999999.tmp";    // no such process
    const std::string running = "Person.exp.1.tmp";        // a process that runs
    const std::string other = "Cust.exp.99999999.tmp";     // another table's
    for (const std::string& name : {gone, running, other}) writeFile(name, std::string(5000, 'x'));
    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);
    EXPECT_FALSE(fs::exists(dir_ + gone));
    EXPECT_TRUE(fs::exists(dir_ + running));
    EXPECT_TRUE(fs::exists(dir_ + other));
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

}  // namespace
}  // namespace zintu::dravel::testing
