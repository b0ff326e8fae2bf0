// A write that waits its time for another user's reader in the middle of a
// statement (its changes outgrow the page cache and go to the file before
// the commit) ends right there: the statement that met the bound raises
// Busy, the transaction is gone, and nothing of it keeps a third user from
// reading, whether that statement wrote or only read. The bound is on all
// the waits of one write together.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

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

// While it lives, the default file system of SQLite for connections opened
// meanwhile, counting the locks refused on their database files: each try
// of a wait for another user is one.
class RefusedLocks {
public:
    RefusedLocks() : base_(sqlite3_vfs_find(nullptr))
    {
        current_ = this;
        vfs_ = *base_;
        vfs_.pNext = nullptr;
        vfs_.zName = "zintu-refused-locks";
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~RefusedLocks()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        current_ = nullptr;
    }
    RefusedLocks(const RefusedLocks&) = delete;
    RefusedLocks& operator=(const RefusedLocks&) = delete;

    int count() const { return refused_; }

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        RefusedLocks& self = *current_;
        const int rc = self.base_->xOpen(self.base_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || (flags & SQLITE_OPEN_MAIN_DB) == 0 || file->pMethods == nullptr) return rc;
        if (self.original_ == nullptr) {
            self.original_ = file->pMethods;
            self.counting_ = *file->pMethods;
            self.counting_.xLock = &lock;
        }
        if (file->pMethods == self.original_) file->pMethods = &self.counting_;
        return rc;
    }
    static int lock(sqlite3_file* file, int level)
    {
        const int rc = current_->original_->xLock(file, level);
        if ((rc & 0xff) == SQLITE_BUSY) ++current_->refused_;
        return rc;
    }

    static inline RefusedLocks* current_ = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_{};
    const sqlite3_io_methods* original_ = nullptr;
    sqlite3_io_methods counting_{};
    std::atomic<int> refused_ = 0;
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

// One write that waits twice, first for another user's write to end, then
// for a reader at the commit or in the middle of a statement, waits one
// bound for both together: the second wait has only what the first left.
// Each try of a wait after its first follows a sleep of busyRetryMs at
// least, so the locks refused to the write tell how long it waited, however
// the threads are scheduled.
TEST_F(HeldUpWriteTest, TheBoundIsOnAllTheWaitsOfOneWriteTogether)
{
    constexpr int bound = 200;
    struct Case {
        const char* name;
        // The write's statements, which end it by its commit.
        std::function<void(Database&)> write;
    };
    const Case cases[] = {
        {"at the commit", [](Database& write) { write.execute("UPDATE Big SET v = 'after' WHERE k = 1"); }},
        {"in the middle of a statement",
         [](Database& write) {
             write.execute("PRAGMA cache_size = 10");
             write.execute("UPDATE Big SET v = 'after'");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherConnection writer(db.path());
        OtherConnection reader(db.path());
        ASSERT_EQ(SQLITE_OK, writer.run("BEGIN IMMEDIATE"));
        ASSERT_EQ(SQLITE_OK, reader.run("BEGIN; SELECT count(*) FROM Big"));
        const RefusedLocks refused;
        Database write(dir.path(), Database::OpenMode::Existing);
        write.setBusyTimeout(bound);
        // The other writer ends while the write waits to begin, about half
        // the bound in (later, the write gives up there); the reader stays
        // until the write has given up.
        std::thread end([&writer] {
            std::this_thread::sleep_for(std::chrono::milliseconds(bound / 2));
            writer.run("ROLLBACK");
        });
        bool stored = false;
        DbErrorKind kind = DbErrorKind::Other;
        try {
            Transaction transaction(write);
            c.write(write);
            transaction.commit();
            stored = true;
        } catch (const DbError& error) {
            kind = error.kind();
        }
        end.join();
        EXPECT_FALSE(stored);
        EXPECT_EQ(DbErrorKind::Busy, kind);
        // A bound's worth of tries, each after a sleep of busyRetryMs at
        // least, and a few refused at once as the write gives up.
        EXPECT_LE(refused.count(), bound / Database::busyRetryMs + 5);
        EXPECT_EQ(SQLITE_OK, reader.run("COMMIT"));
        EXPECT_EQ("0", storedText(db, "SELECT count(*) FROM Big WHERE v = 'after'"));
    }
}

}  // namespace
