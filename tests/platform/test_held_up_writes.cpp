// A write that waits its time for another user's reader in the middle of a
// statement (its changes outgrow the page cache and go to the file before
// the commit) ends right there: the statement that met the bound raises
// Busy, the transaction is gone, and nothing of it keeps a third user from
// reading, whether that statement wrote or only read.
#include <sqlite3.h>

#include <functional>
#include <string>

#include "table_fixture.h"

namespace {

using zintu::platform::Database;
using zintu::platform::DbError;
using zintu::platform::DbErrorKind;
using zintu::platform::Transaction;
using namespace zintu::test;

// Another program's connection to the same file, waiting for no lock.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path)
    {
        EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr));
    }
    ~OtherConnection() { sqlite3_close_v2(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    int run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

class HeldUpWriteTest : public TableTest {
protected:
    HeldUpWriteTest()
    {
        // Some 120 pages of rows.
        db.execute("CREATE TABLE Big (k INTEGER PRIMARY KEY, v TEXT)");
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO Big (v) SELECT hex(randomblob(100)) FROM n");
        db.setBusyTimeout(100);
    }
};

TEST_F(HeldUpWriteTest, TheStatementThatMeetsTheBoundEndsTheWriteWithNothingHeld)
{
    struct Case {
        const char* name;
        // The write's statements before the one that meets the bound.
        std::function<void()> before;
        // The statement that spills to the file while another user reads.
        std::function<void()> meetsTheBound;
    };
    const Case cases[] = {
        {"a write statement",
         [&] { db.execute("PRAGMA cache_size = 10"); },
         [&] { db.execute("UPDATE Big SET v = hex(randomblob(100))"); }},
        // The write's changes fit the cache until it shrinks; a read then
        // needs room and spills them.
        {"a read statement",
         [&] {
             db.execute("PRAGMA cache_size = 200");
             db.execute("UPDATE Big SET v = hex(randomblob(100)) WHERE k <= 500");
             db.execute("PRAGMA cache_size = 10");
         },
         [&] { db.rowCount("Big"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherConnection reader(db.path());
        OtherConnection third(db.path());
        bool ranOn = false;
        bool caught = false;
        {
            Transaction transaction(db);
            c.before();
            // A reader in the middle of its transaction.
            ASSERT_EQ(SQLITE_OK, reader.run("BEGIN; SELECT count(*) FROM Big"));
            try {
                c.meetsTheBound();
                // No statement of the write runs after the one that met the bound.
                ranOn = true;
                db.execute("UPDATE Big SET v = 'after' WHERE k = 1");
            } catch (const DbError& error) {
                caught = true;
                EXPECT_EQ(DbErrorKind::Busy, error.kind());
                EXPECT_NE(nullptr, dynamic_cast<const zintu::platform::HeldUp*>(&error)) << error.what();
                const std::string text = error.what();
                for (const char* sqliteWords : {"locked", "interrupt", "busy"})
                    EXPECT_EQ(std::string::npos, text.find(sqliteWords)) << text;
                // The transaction is gone where the error is raised, and with
                // it every lock: a third user reads at once.
                EXPECT_TRUE(db.transactionLost());
                EXPECT_EQ(SQLITE_OK, third.run("SELECT count(*) FROM Big"));
            }
        }
        EXPECT_TRUE(caught);
        EXPECT_FALSE(ranOn);
        EXPECT_EQ(SQLITE_OK, reader.run("COMMIT"));
        EXPECT_EQ("0", storedText(db, "SELECT count(*) FROM Big WHERE v = 'after'"));
        EXPECT_FALSE(db.transactionOpen());
    }
}

}  // namespace
