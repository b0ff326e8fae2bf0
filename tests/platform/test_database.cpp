// Opening a data directory, and the definition operations of the maintenance
// program: create, drop and re-add indexes, table state.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/table/statement_watch.h"

#include "support/unprivileged.h"
#include "support/wait_bound.h"
#include "table_fixture.h"

namespace {

using zintu::platform::Database;
using zintu::platform::DbError;
using zintu::platform::DbErrorKind;
using zintu::platform::Table;
using zintu::platform::TableState;
using zintu::schema::TableId;
using zintu::schema::ViewId;
using namespace zintu::test;

// Writes rows past the table object, as a damaged or foreign file would hold them.
void insertRawCust(Database& db, const char* id)
{
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.connection(), "INSERT INTO Cust (CustID, Description) VALUES (?1, 'x')", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(stmt, 1, id, -1, SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
}

TEST(DatabaseOpen, TheMainProgramNeverCreatesTheFile)
{
    TempDirectory dir;
    EXPECT_EQ(errorOf([&] { Database db(dir.path(), Database::OpenMode::Existing); }), DbErrorKind::MissingFile);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "zintu.db"));
    EXPECT_EQ(errorOf([&] { Database db(dir.path() + "absent/", Database::OpenMode::Existing); }),
              DbErrorKind::MissingFile);

    { Database created(dir.path(), Database::OpenMode::Create); }
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "zintu.db"));
    Database opened(dir.path().substr(0, dir.path().size() - 1), Database::OpenMode::Existing);
    EXPECT_EQ(opened.directory(), dir.path());
    EXPECT_EQ(opened.path(), dir.path() + "zintu.db");
    EXPECT_EQ(storedText(opened, "PRAGMA journal_mode"), "delete");
}

TEST(DatabaseOpen, AReadOnlyFileGivesTablesThatCannotBeModified)
{
    zintu::testing::runUnprivileged([] {
        TempDirectory dir;
        {
            Database db(dir.path(), Database::OpenMode::Create);
            db.createTable(TableId::Cust);
        }
        namespace fs = std::filesystem;
        fs::permissions(dir.path() + "zintu.db",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        ASSERT_NE(access((dir.path() + "zintu.db").c_str(), W_OK), 0) << "this user may write the file anyway";
        Database db(dir.path(), Database::OpenMode::Existing);
        Table t(db, ViewId::Cust);
        t.Open();
        EXPECT_FALSE(t.CanModify());
        t.Insert();
        t.setFieldText("CustID", "C1");
        EXPECT_EQ(errorOf([&] { t.Post(); }), DbErrorKind::Io);
    });
}

TEST(DatabaseOpen, AFileThatIsNotADatabaseIsAnIoError)
{
    TempDirectory dir;
    std::ofstream(dir.path() + "zintu.db") << "This is a text file, not a database, and it is long enough to tell.";
    EXPECT_EQ(errorOf([&] { Database db(dir.path(), Database::OpenMode::Existing); }), DbErrorKind::Io);
}

TEST_F(TableTest, OpeningAViewChecksTableColumnsAndIndex)
{
    Table action(db, ViewId::ActionViaDateTime);
    EXPECT_EQ(errorOf([&] { action.Open(); }), DbErrorKind::MissingTable);
    EXPECT_FALSE(action.Active());

    db.execute("CREATE TABLE \"Cust\" (\"CustID\" TEXT COLLATE RTRIM, \"Name\" TEXT COLLATE RTRIM)");
    Table cust(db, ViewId::Cust);
    EXPECT_EQ(errorOf([&] { cust.Open(); }), DbErrorKind::SchemaMismatch);
    db.execute("DROP TABLE \"Cust\"");
    db.execute("CREATE TABLE \"Cust\" (\"CustID\" TEXT COLLATE RTRIM, \"Description\" TEXT COLLATE RTRIM, \"Extra\" REAL)");
    EXPECT_EQ(errorOf([&] { cust.Open(); }), DbErrorKind::SchemaMismatch);
    db.createTable(TableId::Cust);
    cust.Open();
    EXPECT_TRUE(cust.Active());

    db.createTable(TableId::Action);
    db.dropIndexes(TableId::Action);
    EXPECT_EQ(errorOf([&] { action.Open(); }), DbErrorKind::MissingIndex);
    db.addIndexes(TableId::Action);
    action.Open();
    EXPECT_TRUE(action.Active());
}

TEST_F(TableTest, CreateReplacesTheTableAndItsRows)
{
    db.createTable(TableId::Cust);
    insertRawCust(db, "C1");
    insertRawCust(db, "C2");
    EXPECT_EQ(db.tableState(TableId::Cust).rowCount, 2);
    db.createTable(TableId::Cust);
    EXPECT_EQ(db.tableState(TableId::Cust).rowCount, 0);
    for (const zintu::schema::IndexDef& index : zintu::schema::table(TableId::Cust).indexes())
        EXPECT_TRUE(db.indexPresent(index.view));
}

TEST_F(TableTest, TableStateFollowsTheTableAndItsPrimaryIndex)
{
    struct Case {
        const char* name;
        void (*step)(Database&);
        bool present;
        bool indexPresent;
        std::int64_t rowCount;
    };
    const Case cases[] = {
        {"absent", [](Database&) {}, false, false, -1},
        {"created", [](Database& d) { d.createTable(TableId::Cust); }, true, true, 0},
        {"with rows", [](Database& d) { insertRawCust(d, "C1"); insertRawCust(d, "C2"); }, true, true, 2},
        {"indexes dropped", [](Database& d) { d.dropIndexes(TableId::Cust); }, true, false, -1},
        {"dropped twice", [](Database& d) { d.dropIndexes(TableId::Cust); }, true, false, -1},
        {"indexes re-added", [](Database& d) { d.addIndexes(TableId::Cust); }, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(db);
        const TableState state = db.tableState(TableId::Cust);
        EXPECT_EQ(state.present, c.present);
        EXPECT_EQ(state.indexPresent, c.indexPresent);
        EXPECT_EQ(state.rowCount, c.rowCount);
        EXPECT_EQ(state.lastWrite.has_value(), c.present);
        EXPECT_EQ(db.tablePresent(TableId::Cust), c.present);
    }
    EXPECT_FALSE(db.tableState(TableId::Proj).present);
}

TEST_F(TableTest, ReAddingIndexesOverDuplicateKeysFails)
{
    EXPECT_EQ(errorOf([&] { db.addIndexes(TableId::Cust); }), DbErrorKind::MissingTable);
    db.dropIndexes(TableId::Cust);  // a missing table is passed over
    db.createTable(TableId::Cust);
    db.dropIndexes(TableId::Cust);
    insertRawCust(db, "C1");
    insertRawCust(db, "C1  ");  // the same key but for trailing blanks
    EXPECT_EQ(errorOf([&] { db.addIndexes(TableId::Cust); }), DbErrorKind::DuplicateKey);
    EXPECT_FALSE(db.tableState(TableId::Cust).indexPresent);
}

TEST_F(TableTest, EveryWriterStampsTheLastWriteTime)
{
    db.createTable(TableId::Cust);
    const auto created = db.tableState(TableId::Cust).lastWrite;
    ASSERT_TRUE(created.has_value());
    const auto now = std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(*created - now), std::chrono::minutes(1));

    db.execute("UPDATE zintu_write_times SET lastWrite = julianday('2001-01-01')");
    EXPECT_LT(*db.tableState(TableId::Cust).lastWrite, now - std::chrono::hours(24 * 365));

    struct Case {
        const char* name;
        void (*write)(Database&);
    };
    const Case cases[] = {
        {"insert by another connection", [](Database& other) { insertRawCust(other, "C7"); }},
        {"update", [](Database& other) { other.execute("UPDATE Cust SET Description = 'y'"); }},
        {"delete", [](Database& other) { other.execute("DELETE FROM Cust"); }},
    };
    Database other(dir.path(), Database::OpenMode::Existing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE zintu_write_times SET lastWrite = julianday('2001-01-01')");
        c.write(other);
        const auto written = db.tableState(TableId::Cust).lastWrite;
        ASSERT_TRUE(written.has_value());
        EXPECT_LT(std::chrono::abs(*written - std::chrono::system_clock::now()), std::chrono::minutes(1));
    }
}

}  // namespace

namespace {

// Long work outside the connection (a large file synced) runs while a watch
// that polls keeps the caller polled, and what it raises reaches the caller.
TEST(StatementWatchTest, LongWorkRunsWhileTheCallerIsPolled)
{
    TempDirectory dir;
    Database db(dir.path(), Database::OpenMode::Create);
    std::atomic<int> polls = 0;
    zintu::platform::StatementWatch watch(
        db, [&polls] { return ++polls > 0; }, [] { return true; });
    int pollsDuringWork = -1;
    db.runLongWork([&] {
        const auto giveUp = std::chrono::steady_clock::now() + zintu::testing::willHappenWithin;
        while (polls < 3 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pollsDuringWork = polls;
    });
    EXPECT_GE(pollsDuringWork, 3);
    EXPECT_THROW(db.runLongWork([] { throw std::runtime_error("the disk is full"); }), std::runtime_error);
    EXPECT_FALSE(watch.stopped());
}

}  // namespace
