// Opening a data directory, and the definition operations of the maintenance
// program: create, drop and re-add indexes, table state.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/table/bulk_writes.h"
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

// The statements a connection runs while one lives, as their SQL begins.
class StatementLog {
public:
    explicit StatementLog(Database& db) : db_(db)
    {
        sqlite3_trace_v2(db_.connection(), SQLITE_TRACE_STMT, &StatementLog::onStatement, this);
    }
    ~StatementLog() { sqlite3_trace_v2(db_.connection(), 0, nullptr, nullptr); }
    int countsOf(const std::string& table) const
    {
        const std::string count = "SELECT count(*) FROM \"" + table + "\"";
        return static_cast<int>(std::count(sql.begin(), sql.end(), count));
    }
    std::vector<std::string> sql;

private:
    static int onStatement(unsigned, void* self, void* stmt, void*)
    {
        static_cast<StatementLog*>(self)->sql.emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        return 0;
    }
    Database& db_;
};

// A count of a table whose indexes are being built reads every row: the
// gauge of a rebuild takes the rows it is given, and a restructure the rows
// it has just copied.
TEST_F(TableTest, AGaugedIndexBuildCountsNoRowsItIsGiven)
{
    db.createTable(TableId::Cust);
    insertRawCust(db, "C1");
    insertRawCust(db, "C2");
    std::int64_t lastDone = -1;
    std::int64_t lastTotal = 0;
    const zintu::platform::WorkProgress progress = [&](std::int64_t done, std::int64_t total) {
        lastDone = done;
        lastTotal = total;
    };
    struct Case {
        const char* name;
        std::int64_t expectedRows;
        int counts;
    };
    for (const Case& c : {Case{"rows unknown", -1, 1}, Case{"rows given", 2, 0}}) {
        SCOPED_TRACE(c.name);
        db.dropIndexes(TableId::Cust);
        lastDone = -1;
        StatementLog log(db);
        db.addIndexes(TableId::Cust, progress, c.expectedRows);
        EXPECT_EQ(log.countsOf("Cust"), c.counts);
        EXPECT_EQ(lastDone, lastTotal);
        EXPECT_TRUE(db.tableState(TableId::Cust).indexPresent);
    }

    zintu::platform::Transaction transaction(db);
    lastDone = -1;
    StatementLog log(db);
    EXPECT_EQ(zintu::platform::restructureTable(db, TableId::Cust, {}, progress).rows, 2);
    EXPECT_EQ(log.countsOf("Cust.restructured"), 0);
    EXPECT_EQ(lastDone, lastTotal);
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

// The threads of this process.
int threadsRunning()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// A watch that polls runs all its long statements and work on one helper
// thread, started with the first and ended with the watch; a watch that
// only waits for other users (the program's start) runs them on the
// calling thread.
TEST(StatementWatchTest, AWatchRunsItsStatementsOnOneHelperThreadAtMost)
{
    struct Case {
        const char* name;
        bool polls;
    };
    const Case cases[] = {{"polls", true}, {"only waits", false}};
    TempDirectory dir;
    Database db(dir.path(), Database::OpenMode::Create);
    db.createTable(TableId::Cust);
    std::vector<pid_t> threads;
    sqlite3_create_function(
        db.connection(), "threadOf", 1, SQLITE_UTF8, &threads,
        [](sqlite3_context* context, int, sqlite3_value** values) {
            static_cast<std::vector<pid_t>*>(sqlite3_user_data(context))->push_back(::gettid());
            sqlite3_result_value(context, values[0]);
        },
        nullptr, nullptr);
    const int threadsBefore = threadsRunning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threads.clear();
        {
            zintu::platform::StatementWatch watch(
                db, c.polls ? std::function<bool()>([] { return true; }) : nullptr, [] { return true; });
            EXPECT_EQ(threadsBefore, threadsRunning()) << "a thread before the first statement";
            for (int i = 0; i < 10; ++i) {
                zintu::platform::Transaction transaction(db);
                db.execute("INSERT INTO Cust (CustID, Description) VALUES ('C' || threadOf(" +
                           std::to_string(i) + "), 'x')");
                transaction.commit();
                db.runLongWork([&threads] { threads.push_back(::gettid()); });
            }
            EXPECT_EQ(10, db.rowCount("Cust"));
        }
        // A joined thread may still be counted for a moment while it leaves.
        const auto giveUp = std::chrono::steady_clock::now() + zintu::testing::willHappenWithin;
        while (threadsRunning() != threadsBefore && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(threadsBefore, threadsRunning()) << "a thread outlived the watch";
        ASSERT_EQ(20u, threads.size());
        std::sort(threads.begin(), threads.end());
        threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
        ASSERT_EQ(1u, threads.size()) << "the statements ran on more than one thread";
        if (c.polls)
            EXPECT_NE(::gettid(), threads.front());
        else
            EXPECT_EQ(::gettid(), threads.front());
        db.execute("DELETE FROM Cust");
    }
}

// A write under a watch that waits for other users holds nothing while it
// waits: a third user reads at once at every wait, where the write's commit
// meets a reader and where its changes outgrow the page cache in the middle
// of a statement. The reader done, every row is written; given up, none.
TEST(StatementWatchTest, AWriteThatWaitsForAReaderHoldsNothingMeanwhile)
{
    struct Case {
        const char* name;
        bool spills;
        bool givenUp;
    };
    const Case cases[] = {
        {"at the commit", false, false},
        {"spilling", true, false},
        {"at the commit, given up", false, true},
        {"spilling, given up", true, true},
    };
    TempDirectory dir;
    Database db(dir.path(), Database::OpenMode::Create);
    db.createTable(TableId::Cust);
    Database reader(dir.path(), Database::OpenMode::Existing);
    Database third(dir.path(), Database::OpenMode::Existing);
    third.setBusyTimeout(0);
    std::int64_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.execute("BEGIN");
        EXPECT_EQ(rows, reader.rowCount("Cust"));
        Database writer(dir.path(), Database::OpenMode::Existing);
        // A few pages: the rows below outgrow them long before the commit.
        if (c.spills) writer.execute("PRAGMA cache_size = 10");
        int waits = 0;
        int reads = 0;
        std::vector<std::string> refused;
        const auto keepWaiting = [&] {
            ++waits;
            try {
                third.execute("BEGIN");
                EXPECT_EQ(rows, third.rowCount("Cust"));
                third.execute("COMMIT");
                ++reads;
            } catch (const DbError& error) {
                refused.push_back(error.what());
                if (third.transactionOpen()) third.execute("ROLLBACK");
            }
            if (c.givenUp) return waits < 2;
            if (waits == 3) reader.execute("COMMIT");  // the other user is done
            return true;
        };
        const std::string first = std::to_string(rows);
        const auto write = [&] {
            zintu::platform::StatementWatch watch(writer, [] { return true; }, keepWaiting);
            zintu::platform::Transaction transaction(writer);
            writer.execute("INSERT INTO Cust (CustID, Description) WITH RECURSIVE n(i) AS (SELECT " + first +
                           " UNION ALL SELECT i + 1 FROM n WHERE i < " + first +
                           " + 1999) SELECT 'C' || i, printf('%0200d', i) FROM n");
            transaction.commit();
        };
        if (c.givenUp) {
            EXPECT_EQ(errorOf(write), DbErrorKind::Busy);
            reader.execute("COMMIT");
        } else {
            EXPECT_NO_THROW(write());
            rows += 2000;
        }
        EXPECT_GE(waits, c.givenUp ? 2 : 3);
        EXPECT_EQ(waits, reads);
        EXPECT_EQ(std::vector<std::string>{}, refused);
        EXPECT_EQ(rows, third.rowCount("Cust"));
    }
}

}  // namespace

namespace {

// Counts the rows a statement passes through `seen(value)`, which gives the
// value back; `finished(value)` says the statement has reached its end.
struct RowsSeen {
    std::atomic<std::int64_t> rows = 0;
    std::atomic<bool> finished = false;
    // Set by the test's poll. Until then awaitpoll(x) waits (up to the
    // bound): a statement that calls it lasts until it has been polled,
    // however fast the machine runs it.
    std::atomic<bool> polled = false;

    explicit RowsSeen(Database& db)
    {
        const auto awaitPoll = [](sqlite3_context* context, int, sqlite3_value** values) {
            const auto& self = *static_cast<RowsSeen*>(sqlite3_user_data(context));
            const auto giveUp = std::chrono::steady_clock::now() + zintu::testing::willHappenWithin;
            while (!self.polled && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sqlite3_result_value(context, values[0]);
        };
        sqlite3_create_function(db.connection(), "awaitpoll", 1, SQLITE_UTF8, this, awaitPoll, nullptr, nullptr);
        const auto seen = [](sqlite3_context* context, int, sqlite3_value** values) {
            ++static_cast<RowsSeen*>(sqlite3_user_data(context))->rows;
            sqlite3_result_value(context, values[0]);
        };
        const auto finished = [](sqlite3_context* context, int, sqlite3_value** values) {
            static_cast<RowsSeen*>(sqlite3_user_data(context))->finished = true;
            sqlite3_result_value(context, values[0]);
        };
        sqlite3_create_function(db.connection(), "seen", 1, SQLITE_UTF8, this, seen, nullptr, nullptr);
        sqlite3_create_function(db.connection(), "finished", 1, SQLITE_UTF8, this, finished, nullptr, nullptr);
    }
};

std::string numbersUpTo(std::int64_t last)
{
    return "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(last) +
           ") SELECT i FROM n)";
}

// The helper thread never waits for the calling thread's polls: a poll that
// does not return until the statement has ended sees it end.
TEST(StatementWatchTest, TheHelperRunsFreeOfThePolls)
{
    TempDirectory dir;
    Database db(dir.path(), Database::OpenMode::Create);
    RowsSeen seen(db);
    int polls = 0;
    bool endedInFirstPoll = false;
    zintu::platform::StatementWatch watch(
        db,
        [&] {
            if (polls++ == 0) {
                seen.polled = true;
                const auto giveUp = std::chrono::steady_clock::now() + zintu::testing::willHappenWithin;
                while (!seen.finished && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                endedInFirstPoll = seen.finished;
            }
            return true;
        },
        [] { return true; });
    // The statement's first row waits for the first poll, so that poll comes
    // while it runs.
    db.execute("SELECT finished(count(awaitpoll(i))) FROM " + numbersUpTo(1000000));
    EXPECT_TRUE(seen.finished);
    EXPECT_GE(polls, 1);
    EXPECT_TRUE(endedInFirstPoll) << "the helper waited for the poll";
}

// A poll that holds the helper while it asks the person: the statement
// stands at its next step until the answer, then goes on from there (every
// row once) or stops, and nothing of it is stored.
TEST(StatementWatchTest, AHeldPollFindsTheStatementWhereItStood)
{
    struct Case {
        const char* name;
        bool goOn;
    };
    const Case cases[] = {{"go on", true}, {"stop", false}};
    constexpr std::int64_t total = 600000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        Database db(dir.path(), Database::OpenMode::Create);
        db.execute("CREATE TABLE Numbers (i INTEGER)");
        RowsSeen seen(db);
        bool asked = false;
        std::int64_t rowsWhileAsked = -1;
        const auto write = [&] {
            zintu::platform::StatementWatch watch(
                db,
                [&] {
                    if (asked || seen.rows == 0) return true;
                    asked = true;
                    zintu::platform::StatementWatch::holdHelperThisPoll();
                    seen.polled = true;
                    // The person answers after a while. A wait for what must
                    // not happen, so it is short: the helper running on far
                    // past its next step.
                    const std::int64_t at = seen.rows;
                    const auto answered = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                    while (seen.rows - at < total / 4 && std::chrono::steady_clock::now() < answered)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    rowsWhileAsked = seen.rows - at;
                    return c.goOn;
                },
                [] { return true; });
            // The first row waits for a poll that sees it, so one comes
            // while the statement runs.
            db.execute("INSERT INTO Numbers SELECT awaitpoll(seen(i)) FROM " + numbersUpTo(total));
        };
        if (c.goOn)
            EXPECT_NO_THROW(write());
        else
            EXPECT_THROW(write(), DbError);
        ASSERT_TRUE(asked);
        // The steps between two polls are a few thousand rows at most.
        EXPECT_LT(rowsWhileAsked, 20000);
        EXPECT_EQ(c.goOn ? total : 0, db.rowCount("Numbers"));
        if (c.goOn) {
            EXPECT_EQ(total, seen.rows.load()) << "a row was written twice";
        } else {
            EXPECT_LT(seen.rows.load(), total);
        }
    }
}

}  // namespace
