/*
 * Tests the table maintenance operations of TableOperations: create or recreate with its
 * Yes/No/All question, the status check, index rebuild, restructure and the write-time stamps.
 * Most tests call CheckTableStatus before an operation, because that call fills the entry's
 * tablePresent, indexPresent, recordCount and lastUsed, and restructure goes by those values.
 * Expected questions and boxes are scripted in ScriptedDialogs, and stored rows and columns are
 * read back through the fixture helpers or a platform::Database opened on the existing file.
 */
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dravel_fixture.h"
#include "platform/table/process_owner.h"

namespace zintu::dravel::testing {
namespace {

using platform::YesNoAll;
using schema::TableId;
using zintu::testing::ScriptedDialogs;

// The exact text of the recreate question, including the two blanks after the exclamation mark;
// for Cust it names Customer.
std::string recreateQuestion(std::string_view name, std::string_view description)
{
    return "Table " + std::string(name) + " (" + std::string(description) +
           ") already exists!  Recreate it and erase existing data in this table?";
}

using MaintenanceTest = DataDirectoryTest;

// With YesToAll false, each existing table is asked about in turn: No keeps Cust's row, Yes
// recreates Person, and All recreates PrjCls and sets YesToAll, so ProjStat is recreated without a
// question.
TEST_F(MaintenanceTest, CreateAsksForEveryExistingTableUntilAll)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    const TableId tables[] = {TableId::Cust, TableId::Person, TableId::PrjCls, TableId::ProjStat};
    for (TableId id : tables) {
        create(ops, id);
        // Each row has as many values as its table has fields.
        insert(id, id == TableId::Cust     ? Row{"C1", "x"}
                   : id == TableId::Person ? Row{"P1", "x", "1"}
                   : id == TableId::PrjCls ? Row{"C1", "x", "0001"}
                                           : Row{"S1", "x", "Y", "2"});
    }
    ops.YesToAll = false;
    script.expectYesNoAll(200, 134, recreateQuestion("Cust", "Customer"), YesNoAll::No);
    script.expectYesNoAll(200, 134, recreateQuestion("Person", "Person"), YesNoAll::Yes);
    script.expectYesNoAll(200, 134, recreateQuestion("PrjCls", "Project Class"), YesNoAll::All);
    for (TableId id : tables) {
        TTableNode entry = entryFor(id);
        ops.CheckTableStatus(entry);
        ops.CreateOrRecreateTable(entry, true);
    }
    // All leaves YesToAll set once the loop is over.
    EXPECT_TRUE(ops.YesToAll);
    EXPECT_EQ(1u, rows("Cust").size());      // No: untouched
    EXPECT_TRUE(rows("Person").empty());     // Yes: recreated
    EXPECT_TRUE(rows("PrjCls").empty());     // All: recreated
    EXPECT_TRUE(rows("ProjStat").empty());   // after All: no question
    script.verifyDone();

    // The next run asks again; No clears the flag.
    ops.YesToAll = false;
    insert(TableId::Cust, {"C2", "y"});
    script.expectYesNoAll(200, 134, recreateQuestion("Cust", "Customer"), YesNoAll::No);
    TTableNode cust = entryFor(TableId::Cust);
    ops.CreateOrRecreateTable(cust, true);
    // No keeps both Cust rows, C1 and the C2 added after the last question.
    EXPECT_EQ(2u, rows("Cust").size());
}

// CreateOrRecreateTable looks at the database, not at the entry's tablePresent from the last
// check, so the same unchecked entry gets the question once the table exists.
TEST_F(MaintenanceTest, CreateAsksEvenWhenTheLastCheckSawNoTable)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    TTableNode entry = entryFor(TableId::ActDesc);
    ops.CheckTableStatus(entry);  // no table yet
    ASSERT_FALSE(entry.tablePresent);
    // A missing table is created without a question, even when asking.
    ops.CreateOrRecreateTable(entry, true);
    insert(TableId::ActDesc, {"P", "T", "A", "ME", "0001", "text"});

    // The entry still says absent, but the rows are there now.
    script.expectYesNoAll(200, 134,
                          "Table ActDesc (Action Description Record) already exists!  "
                          "Recreate it and erase existing data in this table?",
                          YesNoAll::No);
    // No keeps the row inserted after the first create.
    ops.CreateOrRecreateTable(entry, true);
    EXPECT_EQ(1u, rows("ActDesc").size());
}

TEST_F(MaintenanceTest, StatusOfTables)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);

    // No database file at all: every table absent, and no file made.
    TTableNode entry = entryFor(TableId::Task);
    // Values set beforehand must all be overwritten by the check.
    entry.tablePresent = entry.indexPresent = true;
    entry.recordCount = 7;
    ops.CheckTableStatus(entry);
    EXPECT_FALSE(entry.tablePresent);
    EXPECT_FALSE(entry.indexPresent);
    // -1 means no count was taken.
    EXPECT_EQ(-1, entry.recordCount);
    EXPECT_EQ("", entry.lastUsed.str());
    // The check does not make the database file when it is absent.
    EXPECT_FALSE(fs::exists(dir_ + "zintu.db"));

    // A database without this table.
    create(ops, TableId::Cust);
    ops.CheckTableStatus(entry);
    EXPECT_FALSE(entry.tablePresent);
    EXPECT_EQ(-1, entry.recordCount);

    // A table with its rows.
    create(ops, TableId::Task);
    insert(TableId::Task, {"P1", "T1", "x", "20240101", "01", "01", "1", "", "Y", "Y", "0001"});
    insert(TableId::Task, {"P1", "T2", "x", "20240101", "01", "01", "1", "", "Y", "Y", "0002"});
    ops.CheckTableStatus(entry);
    EXPECT_TRUE(entry.tablePresent);
    EXPECT_TRUE(entry.indexPresent);
    EXPECT_EQ(2, entry.recordCount);
    // lastUsed is a 12-hour time with AM or PM, then a date of two, two and four digits.
    EXPECT_TRUE(std::regex_match(entry.lastUsed.str(), std::regex(R"((0[1-9]|1[0-2]):[0-5]\d [AP]M \d\d/\d\d/\d{4})")))
        << entry.lastUsed.str();

    // Without its primary index: present, index absent, not counted.
    ops.DeleteIndexFiles(static_cast<int>(TableId::Task));
    ops.CheckTableStatus(entry);
    EXPECT_TRUE(entry.tablePresent);
    EXPECT_FALSE(entry.indexPresent);
    // With the primary index gone, the table is still present but not counted, while lastUsed
    // stays filled.
    EXPECT_EQ(-1, entry.recordCount);
    EXPECT_NE("", entry.lastUsed.str());

    // The rebuild brings every index back.
    ops.RebuildIndexes(entry);
    ops.CheckTableStatus(entry);
    EXPECT_TRUE(entry.indexPresent);
    EXPECT_EQ(2, entry.recordCount);
    // Opened on the existing file, so each index of Task can be checked directly.
    platform::Database db(dir_, platform::Database::OpenMode::Existing);
    for (const auto& index : schema::table(TableId::Task).indexes()) EXPECT_TRUE(db.indexPresent(index.view));
}

// A file of 4096 'x' bytes is no SQLite database: the check throws DbError after resetting the
// entry (the 3 becomes -1) and leaves the file's bytes as they were.
TEST_F(MaintenanceTest, DamagedDatabaseFileEndsTheCheckWithAnError)
{
    ScriptedDialogs script;
    writeFile("zintu.db", std::string(4096, 'x'));
    TableOperations ops(dir_);
    TTableNode entry = entryFor(TableId::Proj);
    entry.recordCount = 3;
    EXPECT_THROW(ops.CheckTableStatus(entry), platform::DbError);
    EXPECT_FALSE(entry.tablePresent);
    EXPECT_FALSE(entry.indexPresent);
    EXPECT_EQ(-1, entry.recordCount);
    EXPECT_EQ(std::string(4096, 'x'), readFile("zintu.db"));
}

// Without the table of last writes every write of a table fails; Rebuild
// and Restructure make it again, and the table's writes stamp it once more.
TEST_F(MaintenanceTest, RebuildAndRestructureMakeTheWriteStampsAgain)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    struct Case {
        const char* name;
        TableId table;
        std::function<void(TTableNode&)> run;
        const char* row;
    };
    const Case cases[] = {
        {"rebuild", TableId::Person, [&](TTableNode& entry) { ops.RebuildIndexes(entry); },
         "INSERT INTO Person (PersonID) VALUES ('P2')"},
        {"restructure", TableId::Cust, [&](TTableNode& entry) { ops.RestructureTable(entry); },
         "INSERT INTO Cust (CustID) VALUES ('C2')"},
    };
    // Each case drops the stamp table through a second connection, sees a plain insert fail with
    // an error naming zintu_write_times, runs the operation, and expects the same insert to
    // succeed and stamp the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        create(ops, c.table);
        TTableNode entry = entryFor(c.table);
        ops.CheckTableStatus(entry);
        platform::Database db(dir_, platform::Database::OpenMode::Existing);
        db.execute("DROP TABLE zintu_write_times");
        EXPECT_FALSE(db.writeStampsPresent());
        EXPECT_NE(SQLITE_OK, sqlite3_exec(db.connection(), c.row, nullptr, nullptr, nullptr));
        EXPECT_NE(std::string::npos, std::string(sqlite3_errmsg(db.connection())).find("zintu_write_times"));

        c.run(entry);
        EXPECT_TRUE(db.writeStampsPresent());
        // The margin lets the stamp be up to a second earlier than now.
        const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db.connection(), c.row, nullptr, nullptr, nullptr))
            << sqlite3_errmsg(db.connection());
        const platform::TableState state = db.tableState(c.table);
        ASSERT_TRUE(state.lastWrite.has_value());
        EXPECT_GE(*state.lastWrite, before);
    }
}

// RebuildIndexes throws DbError with no database and with no Cust table; with two C1 rows and no
// index, the unique index cannot be built, the error kind is DuplicateKey and both rows stay.
TEST_F(MaintenanceTest, RebuildFailures)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    TTableNode entry = entryFor(TableId::Cust);
    // No database, then no table: the rebuild fails.
    EXPECT_THROW(ops.RebuildIndexes(entry), platform::DbError);
    create(ops, TableId::Person);
    EXPECT_THROW(ops.RebuildIndexes(entry), platform::DbError);

    // Rows that share a primary key stop the primary index.
    create(ops, TableId::Cust);
    ops.DeleteIndexFiles(static_cast<int>(TableId::Cust));
    insert(TableId::Cust, {"C1", "one"});
    insert(TableId::Cust, {"C1", "two"});
    try {
        ops.RebuildIndexes(entry);
        FAIL() << "no error";
    } catch (const platform::DbError& error) {
        EXPECT_EQ(platform::DbErrorKind::DuplicateKey, error.kind());
    }
    EXPECT_EQ(2u, rows("Cust").size());

    // Table number 24 is refused with OperationError, not with a database error.
    TTableNode bad;
    bad.tableNumber = 24;
    EXPECT_THROW(ops.CheckTableStatus(bad), OperationError);
}

// Person in an older layout: the restructure leaves an export file of the old columns and rebuilds
// the table to the current definition, so Extra is dropped and the new DefaultRate takes its
// import default of 0.
TEST_F(MaintenanceTest, RestructureAddsAndDropsColumnsAndKeepsEveryRow)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Cust);  // makes the database
    // Person as an earlier definition made it: no DefaultRate, an Extra column.
    exec("CREATE TABLE \"Person\" (\"PersonID\" TEXT COLLATE RTRIM, \"Extra\" TEXT COLLATE RTRIM, "
         "\"Name\" TEXT COLLATE RTRIM)");
    exec("CREATE UNIQUE INDEX \"Person.ID\" ON \"Person\" (\"PersonID\")");
    exec("INSERT INTO \"Person\" VALUES ('P2', 'gone', 'Second, \"B\"'), ('P1', 'gone', 'First')");

    TTableNode entry = entryFor(TableId::Person);
    ops.CheckTableStatus(entry);
    ASSERT_TRUE(entry.tablePresent && entry.indexPresent);
    ops.RestructureTable(entry);

    const std::vector<std::string> columns = {"PersonID", "Name", "DefaultRate"};
    EXPECT_EQ(columns, columnNames("Person"));
    // Rows keep their comma and double quote, which the file holds as a tilde.
    const std::vector<Row> expected = {{"P1", "First", "0"}, {"P2", "Second, \"B\"", "0"}};
    EXPECT_EQ(expected, rows("Person", "\"PersonID\""));
    // The export file stays, with the columns the table had.
    EXPECT_EQ("\"Person\",\"PersonID\",\"Extra\",\"Name\"\r\n"
              "\"Person\",\"P1\",\"gone\",\"First\"\r\n"
              "\"Person\",\"P2\",\"gone\",\"Second, ~B~\"\r\n",
              readFile("Person.exp"));
    platform::Database db(dir_, platform::Database::OpenMode::Existing);
    EXPECT_TRUE(db.indexPresent(schema::ViewId::Person));

    // Restructuring the current definition changes nothing.
    ops.CheckTableStatus(entry);
    ops.RestructureTable(entry);
    EXPECT_EQ(expected, rows("Person", "\"PersonID\""));
}

// Restructure leaves the table unchanged when its copy cannot be made or would not be exact: a
// blocked export file, or rows the new definition would change.
TEST_F(MaintenanceTest, RestructureLeavesTheTableWhenItCannotCopyEveryRow)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::ProjPers);
    insert(TableId::ProjPers, {"P1", "ME", "12.5"});
    TTableNode entry = entryFor(TableId::ProjPers);
    ops.CheckTableStatus(entry);
    const auto before = rows("ProjPers");

    // The export file cannot be created: the box, and no recreate.
    writeFile("ProjPers.exp", "last good copy");
    // A directory at the temporary export name blocks the export, as in
    // FailedExportKeepsTheLastGoodFile.
    const std::string blocker = dir_ + "ProjPers.exp." + platform::ownerName() + ".tmp";
    fs::create_directory(blocker);
    script.expectError(100, 100, "Unable to create export file " + dir_ + "ProjPers.exp");
    EXPECT_NO_THROW(ops.RestructureTable(entry));
    EXPECT_EQ(before, rows("ProjPers"));
    EXPECT_EQ("last good copy", readFile("ProjPers.exp"));
    fs::remove(blocker);
    script.verifyDone();

    // A text in a float column is carried as it is.
    exec("INSERT INTO \"ProjPers\" VALUES ('P2', 'ME', 'abc')");
    const auto withText = rows("ProjPers");
    // Text in a Float column comes back as the same text, so this restructure goes ahead and shows
    // no box.
    ops.RestructureTable(entry);
    EXPECT_EQ(withText, rows("ProjPers"));
    script.verifyDone();

    // A row the new definition would change (an earlier definition held the
    // rate as text, "007"): the restructure is rolled back whole.
    exec("DROP TABLE \"ProjPers\"");
    exec("CREATE TABLE \"ProjPers\" (\"ProjID\" TEXT, \"PersonID\" TEXT, \"BillingRate\" TEXT)");
    exec("CREATE UNIQUE INDEX \"ProjPers.ID\" ON \"ProjPers\" (\"ProjID\", \"PersonID\")");
    exec("INSERT INTO \"ProjPers\" VALUES ('P1', 'ME', '12.5'), ('P2', 'ME', '007'), ('P3', 'ME', NULL)");
    const auto asText = rows("ProjPers");
    script.expectError(100, 100,
                       "Table ProjPers was not restructured: 2 of its 3 rows would change.\r\n"
                       "The table was left as it was.");
    ops.RestructureTable(entry);
    // Rolled back whole: the same rows and columns, the rate column still TEXT, and no
    // ProjPersViaPerson index made.
    EXPECT_EQ(asText, rows("ProjPers"));
    const std::vector<std::string> columns = {"ProjID", "PersonID", "BillingRate"};
    EXPECT_EQ(columns, columnNames("ProjPers"));
    platform::Database db(dir_, platform::Database::OpenMode::Existing);
    EXPECT_FALSE(db.indexPresent(schema::ViewId::ProjPersViaPerson));
    EXPECT_EQ("TEXT", db.storedColumns("ProjPers")[2].type);
}

// Restructure follows the entry from the last check: with indexPresent false it does nothing, so
// no export file is written and the row stays.
TEST_F(MaintenanceTest, RestructureFollowsTheLastCheck)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::SysRec);
    insert(TableId::SysRec, {"S", "System", "ME"});
    TTableNode entry = entryFor(TableId::SysRec);
    ops.DeleteIndexFiles(entry.tableNumber);
    ops.CheckTableStatus(entry);
    ASSERT_FALSE(entry.indexPresent);
    ops.RestructureTable(entry);  // nothing: the index is absent
    EXPECT_FALSE(fs::exists(dir_ + "SysRec.exp"));
    EXPECT_EQ(1u, rows("SysRec").size());
}

// A directory named like an SQLite URI filename with query parameters is still used as a plain
// path: it gains a trailing slash, and the database file is made inside it.
TEST_F(MaintenanceTest, DataDirectoryIsAlwaysAPath)
{
    ScriptedDialogs script;
    const std::string odd = dir_ + "file:data?mode=memory&cache=shared";
    fs::create_directories(odd);
    TableOperations ops(odd);
    EXPECT_EQ(odd + "/", ops.dataDirectory());
    TTableNode entry = entryFor(TableId::Cust);
    ops.CreateOrRecreateTable(entry, true);
    EXPECT_TRUE(fs::exists(odd + "/zintu.db"));
    ops.CheckTableStatus(entry);
    EXPECT_TRUE(entry.tablePresent);
    EXPECT_EQ(0, entry.recordCount);
}

}  // namespace
}  // namespace zintu::dravel::testing
