#pragma once
// Inside of the table object: the connection, its prepared statements and the
// mapping of SQLite's result codes to DbError. Not for use outside platform/.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/table/other_user_lock.h"
#include "platform/table/sqlite_errors.h"
#include "platform/table/table.h"

namespace zintu::platform {

// Resets a statement on every path out, so no statement stays running (and
// holding a lock) after a call returns.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementReset() { sqlite3_reset(stmt_); }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* stmt_;
};

class Database::Impl {
public:
    ~Impl();
    // Prepared once per connection and kept (reset) until the connection closes.
    sqlite3_stmt* prepare(const std::string& sql);
    void exec(std::string_view sql);
    std::int64_t queryInteger(const std::string& sql, std::string_view bindText = {}, std::int64_t missing = 0);
    bool schemaObjectExists(std::string_view type, std::string_view name);
    std::vector<StoredColumn> storedColumns(std::string_view table);
    // The names of the indexes made on a table by CREATE INDEX.
    std::vector<std::string> indexesOf(std::string_view table);
    // Raises MissingTable or SchemaMismatch.
    void checkTable(const schema::TableDef& table);
    // Raises MissingIndex.
    void checkIndex(const schema::IndexDef& index);
    void ensureWriteTimes();
    // A table of the description's columns under the given name, no index.
    void createColumns(const schema::TableDef& table, std::string_view name);
    // The triggers that stamp the table's last write, and that stamp by hand.
    void createWriteTriggers(const schema::TableDef& table);
    void dropWriteTriggers(const schema::TableDef& table);
    void stampWrite(const schema::TableDef& table);
    // Adds the description's indexes that are missing; DuplicateKey names the
    // index that rows sharing a key stopped.
    // The table's indexes, made on the table of that name or on `onTable`;
    // `progress` hears how far they are (see StepEstimate), estimated from
    // `expectedRows` (counted when negative).
    void createIndexes(const schema::TableDef& table, std::string_view onTable = {},
                       const WorkProgress& progress = {}, std::int64_t expectedRows = -1);
    // Runs one call of SQLite's that may take long in one step: through
    // runLong when a watch has set it, else here. Under a watch that was
    // stopped, only a call `afterStop` (a rollback) runs; another gives
    // SQLITE_INTERRUPT.
    int runLongCall(const std::function<int()>& work, bool afterStop = false)
    {
        return runLong ? runLong(work, afterStop) : work();
    }
    // Called before every write: counts it (writeCount) and, inside a
    // Transaction scope whose transaction an error has ended, raises an Io
    // DbError instead, so that no write commits alone.
    void startWrite();
    // Called after every write statement that ended well and every commit
    // outside a Transaction scope: with no transaction open, the rows
    // changed since the last count (a statement run outside any
    // transaction commits as it ends) count as one write in
    // committedWrites() (see noteCommitChanges).
    void countCommitted();
    // Inside a Transaction scope, whether an error has ended the transaction.
    bool transactionLost() const;

    sqlite3* db = nullptr;
    std::string directory;
    std::string path;
    int transactionDepth = 0;
    // How long a statement waits for another user's lock (setBusyTimeout);
    // inside a write transaction, how long all its statements wait together.
    int busyTimeoutMs = 0;
    // The time waited so far for other users' locks: by the present lock
    // request, or inside a Transaction scope by the whole write.
    std::chrono::steady_clock::duration waited{};
    // Raised by every write and every statement run through exec (startWrite), so that a
    // table's read-ahead knows its rows may be stale.
    std::uint64_t writeCount = 0;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
    // The rows changed (sqlite3_total_changes64) up to the last commit
    // counted or rollback; whether the commit begun last changed any since.
    std::int64_t changesCounted = 0;
    bool commitChangesRows = false;
    // Set by a StatementWatch while it lives (runLongCall).
    std::function<int(const std::function<int()>&, bool afterStop)> runLong;
    // Set by a StatementWatch that waits for other users while it lives:
    // begins the outermost Transaction in its place (BEGIN IMMEDIATE without).
    std::function<void()> beginWrite;
    // Virtual machine steps counted by a watch's polls; read on the calling
    // thread while a helper thread runs a statement.
    std::atomic<std::int64_t> stepsRun = 0;
    // Called by a watch at each of its polls, on the calling thread.
    std::function<void()> whileRunning;
};

// Called with what a statement that holds nothing (a read outside a write,
// a prepare: `stmt` null) gave: whether another user held it up past the
// bound and the person, asked by the installed OtherUserWait, waited until
// the other user was done; the statement (reset here) then runs again.
// Raises WaitDeclined when the person chose not to wait.
bool waitedForOtherUser(sqlite3* db, int rc, sqlite3_stmt* stmt);
// How many StatementWatch scopes that wait for other users by themselves
// live: while one does, its own waiting answers for every statement, and
// nobody else asks.
extern std::atomic<int> watchesThatWait;

// Runs `call` (the first step of a statement, or a prepare) again for as
// long as the person waits for another user who held it up.
template <class Call>
int againAfterWaiting(sqlite3* db, sqlite3_stmt* stmt, Call&& call)
{
    for (;;) {
        const int rc = call();
        if (!waitedForOtherUser(db, rc, stmt)) return rc;
    }
}

// The first step of `stmt`, as againAfterWaiting runs it.
inline int stepAfterWaiting(sqlite3* db, sqlite3_stmt* stmt)
{
    return againAfterWaiting(db, stmt, [stmt] { return sqlite3_step(stmt); });
}

// Sets SQLite up once, before its first connection opens: no memory
// statistics, which nothing reads and which would take a global mutex at
// every allocation. A call after SQLite has started changes nothing.
void configureSqliteOnce();

// For tests of what the polls see: while above zero, a statement on a
// watch's helper thread waits at each of its steps between polls (up to
// 30 s) until the calling thread has polled, so the polls follow the work
// step by step however the threads are scheduled. The programs never pace
// their work so.
extern std::atomic<int> pacedHelpers;

// While it lives, a watch's polls tell `progress` how far the statements
// run meanwhile are, in virtual machine steps: `before` + the steps they ran
// (never all of `expectedSteps`) of `total`.
class StepEstimate {
public:
    StepEstimate(Database::Impl& impl, const WorkProgress& progress, std::int64_t before, std::int64_t expectedSteps,
                 std::int64_t total);
    ~StepEstimate();
    StepEstimate(const StepEstimate&) = delete;
    StepEstimate& operator=(const StepEstimate&) = delete;

private:
    Database::Impl& impl_;
    std::function<void()> previous_;
};

}  // namespace zintu::platform
