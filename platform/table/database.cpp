#include "platform/table/database_impl.h"

#include "platform/table/data_directory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace zintu::platform {

DbError::~DbError() = default;
HeldUp::~HeldUp() = default;

namespace {

std::string quotedName(std::string_view name)
{
    std::string s;
    s.reserve(name.size() + 2);
    s += '"';
    for (char c : name) {
        s += c;
        if (c == '"') s += '"';
    }
    s += '"';
    return s;
}

std::string stringLiteral(std::string_view name)
{
    std::string s;
    s += '\'';
    s += name;
    s += '\'';
    return s;
}

constexpr double unixEpochJulianDay = 2440587.5;

// The last error raised on this thread and its connection (each connection
// is used from one thread): a write refused because an error ended its
// transaction names that error as the reason.
struct RaisedError {
    const sqlite3* db = nullptr;
    std::string message;
    DbErrorKind kind = DbErrorKind::Other;
};
thread_local RaisedError lastRaised;

// The connections whose running statement the busy handler interrupted
// because their write had waited its time for another user: the interrupt
// then reads as that user's lock. A set, since the statement may run on a
// watch's helper thread and fail on the calling one.
std::mutex interruptedMutex;
std::vector<const sqlite3*> interruptedForLock;

void markInterruptedForLock(const sqlite3* db)
{
    const std::lock_guard<std::mutex> lock(interruptedMutex);
    if (std::find(interruptedForLock.begin(), interruptedForLock.end(), db) == interruptedForLock.end())
        interruptedForLock.push_back(db);
}

// Whether the connection was so interrupted; forgets it.
bool takeInterruptedForLock(const sqlite3* db)
{
    const std::lock_guard<std::mutex> lock(interruptedMutex);
    const auto found = std::find(interruptedForLock.begin(), interruptedForLock.end(), db);
    if (found == interruptedForLock.end()) return false;
    interruptedForLock.erase(found);
    return true;
}

// What a person reads of a wait for another user that came to nothing,
// in place of SQLite's words.
constexpr std::string_view heldUpReason = "another user is using the data directory";

std::atomic<std::uint64_t> commitCount = 0;

// Called as a commit begins, which may yet fail (another user's readers):
// a Transaction scope's write counts once its COMMIT has succeeded
// (Transaction::commit). Only a commit that changed a row counts. A commit
// outside such a scope is counted once the statement that made it has
// ended (countCommitted), not here: SQLite adds a statement's rows to
// total_changes only after this hook, so a statement run outside any
// transaction, which commits as it ends, shows here none of its own rows
// (at most its triggers').
int noteCommitChanges(void* data)
{
    auto& impl = *static_cast<Database::Impl*>(data);
    impl.commitChangesRows = sqlite3_total_changes64(impl.db) != impl.changesCounted;
    return 0;
}

// What a rollback undid is no change stored.
void forgetChanges(void* data)
{
    auto& impl = *static_cast<Database::Impl*>(data);
    impl.changesCounted = sqlite3_total_changes64(impl.db);
    impl.commitChangesRows = false;
}

thread_local std::string lastHeldUpPath;

// Ends the transaction that a statement interrupted for another user's lock
// left open. SQLite rolls back by itself only after a write statement; after
// a read-only one (a read that had to spill the write's changes) the
// transaction, and the pending lock that keeps every new reader out, would
// stay until the caller rolled back. A statement still running on the
// connection keeps the interrupt in force and the rollback with it: such
// statements are reset first, as the rollback ends them anyway.
void rollBackAfterInterrupt(sqlite3* db)
{
    if (sqlite3_get_autocommit(db)) return;
    if (sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt))
        if (sqlite3_stmt_busy(stmt)) sqlite3_reset(stmt);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

std::uint64_t committedWrites() { return commitCount; }

void configureSqliteOnce()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

const std::string& heldUpPath() { return lastHeldUpPath; }

std::atomic<int> watchesThatWait = 0;

bool waitedForOtherUser(sqlite3* db, int rc, sqlite3_stmt* stmt)
{
    if ((rc & 0xff) != SQLITE_BUSY || db == nullptr || otherUserWait() == nullptr || watchesThatWait > 0) return false;
    // Only a statement that holds nothing goes again: inside a write the
    // write's own road asks (runWrite).
    if (sqlite3_txn_state(db, nullptr) != SQLITE_TXN_NONE) return false;
    if (stmt != nullptr) sqlite3_reset(stmt);
    const bool reads = stmt == nullptr || sqlite3_stmt_readonly(stmt);
    const char* file = sqlite3_db_filename(db, "main");
    return otherUserWait()->wait(reads ? WaitFor::Reading : WaitFor::Writing, file ? file : "");
}

std::string sqlName(std::string_view name) { return quotedName(name); }

[[noreturn]] void raiseSqlite(sqlite3* db, int rc, std::string_view context)
{
    int primary = rc & 0xff;
    const std::string_view text = db ? std::string_view(sqlite3_errmsg(db)) : std::string_view();
    std::string message(context);
    message += ": ";
    // A write stopped because it had waited its time for another user: it
    // ends here with nothing held, whatever kind of statement it was in.
    if (primary == SQLITE_INTERRUPT && db && takeInterruptedForLock(db)) {
        primary = rc = SQLITE_BUSY;
        message += heldUpReason;
        rollBackAfterInterrupt(db);
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        message += heldUpReason;
    } else {
        message += db ? text : std::string_view(sqlite3_errstr(rc));
    }
    DbErrorKind kind = DbErrorKind::Other;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        kind = (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) ? DbErrorKind::DuplicateKey
                                                                                     : DbErrorKind::Other;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = DbErrorKind::Busy;
        break;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
        kind = DbErrorKind::Io;
        break;
    case SQLITE_ERROR:
        if (text.find("no such table") != std::string_view::npos)
            kind = DbErrorKind::MissingTable;
        else if (text.find("no such index") != std::string_view::npos)
            kind = DbErrorKind::MissingIndex;
        else if (text.find("no such column") != std::string_view::npos ||
                 text.find("has no column") != std::string_view::npos)
            kind = DbErrorKind::SchemaMismatch;
        break;
    default:
        break;
    }
    lastRaised = {db, message, kind};
    // Held up before it got anything: a read, or a write that took no lock.
    if (kind == DbErrorKind::Busy && db && sqlite3_txn_state(db, nullptr) == SQLITE_TXN_NONE) {
        const char* file = sqlite3_db_filename(db, "main");
        lastHeldUpPath = file ? file : "";
        throw HeldUp(message);
    }
    throw DbError(kind, message);
}

Database::Impl::~Impl()
{
    for (auto& entry : statements) sqlite3_finalize(entry.second);
    if (lastRaised.db == db) lastRaised = {};
    takeInterruptedForLock(db);
    if (db) sqlite3_close_v2(db);
}

bool Database::Impl::transactionLost() const { return transactionDepth > 0 && sqlite3_get_autocommit(db); }

void Database::Impl::startWrite()
{
    // SQLite rolls the whole transaction back on an I/O error, a full disk
    // or lack of memory. A write after that would commit alone, leaving half
    // of the change stored: the change is given up instead.
    if (transactionLost()) {
        const bool known = lastRaised.db == db;
        const std::string reason = known ? ": " + lastRaised.message : std::string();
        // Undone because another user held the database: a reason to wait, as at the commit.
        const std::string message = "The change was undone after an error" + reason + "; nothing of it was stored";
        if (known && lastRaised.kind == DbErrorKind::Busy) {
            lastHeldUpPath = path;
            throw HeldUp(message);
        }
        throw DbError(DbErrorKind::Io, message);
    }
    ++writeCount;
}

void Database::Impl::countCommitted()
{
    if (transactionDepth > 0 || !sqlite3_get_autocommit(db)) return;
    const std::int64_t changes = sqlite3_total_changes64(db);
    if (changes == changesCounted) return;
    ++commitCount;
    changesCounted = changes;
}

sqlite3_stmt* Database::Impl::prepare(const std::string& sql)
{
    auto found = statements.find(sql);
    if (found != statements.end()) return found->second;
    sqlite3_stmt* stmt = nullptr;
    const int rc = againAfterWaiting(db, nullptr, [&] {
        return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                  nullptr);
    });
    if (rc != SQLITE_OK) raiseSqlite(db, rc, "Cannot prepare the statement");
    statements.emplace(sql, stmt);
    return stmt;
}

void Database::Impl::exec(std::string_view sql)
{
    const std::string text(sql);
    startWrite();
    const int rc = runLongCall([&] { return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr); });
    if (rc != SQLITE_OK) raiseSqlite(db, rc, "Cannot run the statement");
    countCommitted();
}

std::int64_t Database::Impl::queryInteger(const std::string& sql, std::string_view bindText, std::int64_t missing)
{
    sqlite3_stmt* stmt = prepare(sql);
    StatementReset reset(stmt);
    if (sqlite3_bind_parameter_count(stmt) > 0)
        sqlite3_bind_text(stmt, 1, bindText.data(), static_cast<int>(bindText.size()), SQLITE_STATIC);
    // A count of a large table is one step.
    const int rc = againAfterWaiting(db, stmt, [&] { return runLongCall([stmt] { return sqlite3_step(stmt); }); });
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) return missing;
        return sqlite3_column_int64(stmt, 0);
    }
    if (rc == SQLITE_DONE) return missing;
    raiseSqlite(db, rc, "Cannot read the database");
}

bool Database::Impl::schemaObjectExists(std::string_view type, std::string_view name)
{
    sqlite3_stmt* stmt = prepare("SELECT 1 FROM sqlite_schema WHERE type = ?1 AND name = ?2");
    StatementReset reset(stmt);
    sqlite3_bind_text(stmt, 1, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    const int rc = stepAfterWaiting(db, stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    raiseSqlite(db, rc, "Cannot read the database schema");
}

std::vector<StoredColumn> Database::Impl::storedColumns(std::string_view table)
{
    sqlite3_stmt* stmt = prepare("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
    StatementReset reset(stmt);
    sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    std::vector<StoredColumn> columns;
    int rc = stepAfterWaiting(db, stmt);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        columns.push_back({name ? name : "", type ? type : ""});
    }
    if (rc != SQLITE_DONE) raiseSqlite(db, rc, "Cannot read the columns of " + std::string(table));
    return columns;
}

std::vector<std::string> Database::Impl::indexesOf(std::string_view table)
{
    sqlite3_stmt* stmt = prepare("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE "
                                 "AND sql IS NOT NULL ORDER BY name");
    StatementReset reset(stmt);
    sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    std::vector<std::string> names;
    int rc = stepAfterWaiting(db, stmt);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt))
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE) raiseSqlite(db, rc, "Cannot read the indexes of " + std::string(table));
    return names;
}

void Database::Impl::checkTable(const schema::TableDef& table)
{
    if (!schemaObjectExists("table", table.name))
        throw DbError(DbErrorKind::MissingTable, "Table " + std::string(table.name) + " does not exist in " + path);
    const std::vector<StoredColumn> columns = storedColumns(table.name);
    bool same = columns.size() == table.fields.size();
    for (std::size_t i = 0; same && i < columns.size(); ++i) {
        const schema::FieldDef& field = table.fields[i];
        const std::string_view wanted = field.kind == schema::FieldKind::Text ? "TEXT" : "REAL";
        same = field.name == columns[i].name && wanted == columns[i].type;
    }
    if (!same)
        throw DbError(DbErrorKind::SchemaMismatch,
                      "The columns of table " + std::string(table.name) + " differ from its definition");
}

void Database::Impl::checkIndex(const schema::IndexDef& index)
{
    if (!schemaObjectExists("index", index.sqlName))
        throw DbError(DbErrorKind::MissingIndex, "Index " + std::string(index.name) + " of table " +
                                                     std::string(schema::table(index.table).name) + " does not exist");
}

void Database::Impl::ensureWriteTimes()
{
    exec("CREATE TABLE IF NOT EXISTS zintu_write_times (tableName TEXT PRIMARY KEY, lastWrite REAL)");
}

Database::Database(std::string_view dataDirectory, OpenMode mode) : impl_(std::make_unique<Impl>())
{
    namespace fs = std::filesystem;
    const std::string dir = resolveDataDirectory(dataDirectory);
    impl_->directory = dir;
    impl_->path = dir + std::string(fileName);

    // A path that begins with "/" is never taken as a URI.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::Create) {
        flags |= SQLITE_OPEN_CREATE;
        // SQLite would make the file 0644 less the umask, and its journals
        // take the file's mode: made here, a group that shares the
        // directory (umask 002) can write both.
        makeFileAsUmaskAllows(impl_->path);
    }
    configureSqliteOnce();
    const int rc = sqlite3_open_v2(impl_->path.c_str(), &impl_->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = "Cannot open the database " + impl_->path;
        if (mode == OpenMode::Existing && (rc & 0xff) == SQLITE_CANTOPEN && !fs::exists(impl_->path))
            throw DbError(DbErrorKind::MissingFile, message + ": the file does not exist");
        raiseSqlite(impl_->db, rc, message);
    }
    sqlite3_extended_result_codes(impl_->db, 1);
    sqlite3_commit_hook(impl_->db, &noteCommitChanges, impl_.get());
    sqlite3_rollback_hook(impl_->db, &forgetChanges, impl_.get());
    setBusyTimeout(defaultBusyTimeoutMs);
    // The write-time triggers give every write a statement journal; kept in
    // memory it costs no file writes.
    impl_->exec("PRAGMA temp_store = MEMORY");
    // Room for the upper levels of every index of a large table, and for a
    // multi-row write without spilling to the file before its commit.
    impl_->exec("PRAGMA cache_size = -16384");
    // Reading the schema tells a file that is not a database at once.
    impl_->queryInteger("SELECT count(*) FROM sqlite_schema");
    if (mode == OpenMode::Create) {
        // A data directory may sit on a network share: no write-ahead log.
        impl_->exec("PRAGMA journal_mode = DELETE");
        impl_->ensureWriteTimes();
    }
}

Database::~Database() = default;

const std::string& Database::directory() const { return impl_->directory; }
const std::string& Database::path() const { return impl_->path; }
namespace {

// SQLite waits for another user's lock not only at BEGIN and COMMIT: a
// write whose changed pages outgrow the page cache spills them to the file
// in the middle of a statement, taking the pending lock (which keeps every
// new reader out) and waiting for the readers there. A failed spill is no
// error to SQLite: the cache grows and the next page tries again, so each
// statement of a long write would wait afresh while the readers last. Inside
// a write transaction the bound is therefore on all its waits together;
// past it, the statement waiting is interrupted, so that no statement of
// the write runs after it; the interrupt reads as Busy, and the whole
// transaction is rolled back there (the pending lock with it; see
// rollBackAfterInterrupt), so that the write asks with nothing held. BEGIN
// and COMMIT, which run with no transaction open as far as SQLite tells,
// fail Busy by themselves. A read outside a write waits the bound alone and
// fails Busy holding nothing (HeldUp).
int retryWhileBusy(void* data, int tries)
{
    auto& impl = *static_cast<Database::Impl*>(data);
    const bool inWrite = impl.transactionDepth > 0;
    if (!inWrite && otherUserWait() != nullptr && otherUserWait()->waitingNow()) return 0;
    if (!inWrite && tries == 0) impl.waited = {};
    if (impl.waited >= std::chrono::milliseconds(impl.busyTimeoutMs)) {
        if (inWrite && !sqlite3_get_autocommit(impl.db)) {
            markInterruptedForLock(impl.db);
            sqlite3_interrupt(impl.db);
        }
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(Database::busyRetryMs));
    impl.waited += std::chrono::steady_clock::now() - start;
    return 1;
}

}  // namespace

void Database::setBusyTimeout(int milliseconds)
{
    impl_->busyTimeoutMs = milliseconds;
    sqlite3_busy_handler(impl_->db, &retryWhileBusy, impl_.get());
}
void Database::execute(std::string_view sql) { impl_->exec(sql); }

void Database::runLongWork(const std::function<void()>& work)
{
    std::exception_ptr failure;
    // Not a statement: it runs even after a stop, and ends as it ends.
    impl_->runLongCall(
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            return SQLITE_OK;
        },
        true);
    if (failure) std::rethrow_exception(failure);
}
sqlite3* Database::connection() { return impl_->db; }
bool Database::transactionLost() const { return impl_->transactionLost(); }

bool Database::transactionOpen() const { return impl_->transactionDepth > 0 || !sqlite3_get_autocommit(impl_->db); }
Database::Impl& Database::impl() { return *impl_; }

namespace {

std::string createIndexSql(const schema::TableDef& table, const schema::IndexDef& index, std::string_view onTable)
{
    // The SQL index holds the view's whole order, so every view is read in
    // index order without a sort, and ties are impossible.
    std::string sql = index.primary ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ";
    sql += quotedName(index.sqlName);
    sql += " ON ";
    sql += quotedName(onTable);
    sql += " (";
    for (int i = 0; i < index.orderCount; ++i) {
        if (i) sql += ", ";
        sql += quotedName(table.fields[static_cast<std::size_t>(index.order[i])].name);
    }
    sql += ')';
    return sql;
}

}  // namespace

void Database::Impl::createColumns(const schema::TableDef& table, std::string_view name)
{
    std::string sql = "CREATE TABLE " + quotedName(name) + " (";
    bool first = true;
    for (const schema::FieldDef& field : table.fields) {
        if (!first) sql += ", ";
        first = false;
        sql += quotedName(field.name);
        sql += field.kind == schema::FieldKind::Text ? " TEXT COLLATE RTRIM" : " REAL";
    }
    sql += ')';
    exec(sql);
}

namespace {

constexpr std::string_view writeEvents[] = {"INSERT", "UPDATE", "DELETE"};

std::string triggerName(const schema::TableDef& table, std::string_view event)
{
    return quotedName(std::string(table.name) + ".written." + std::string(event));
}

}  // namespace

void Database::Impl::createWriteTriggers(const schema::TableDef& table)
{
    // Every writer, whichever program, stamps the table's last write.
    const std::string stamp = "UPDATE zintu_write_times SET lastWrite = julianday('now') WHERE tableName = " +
                              stringLiteral(table.name) + "; END";
    for (std::string_view event : writeEvents)
        exec("CREATE TRIGGER IF NOT EXISTS " + triggerName(table, event) + " AFTER " + std::string(event) + " ON " +
             quotedName(table.name) + " BEGIN " + stamp);
}

void Database::Impl::dropWriteTriggers(const schema::TableDef& table)
{
    for (std::string_view event : writeEvents) exec("DROP TRIGGER IF EXISTS " + triggerName(table, event));
}

void Database::Impl::stampWrite(const schema::TableDef& table)
{
    ensureWriteTimes();
    exec("INSERT OR REPLACE INTO zintu_write_times (tableName, lastWrite) VALUES (" + stringLiteral(table.name) +
         ", julianday('now'))");
}

namespace {

// While an index is built, its keys are sorted in runs of a few megabytes
// written to a temporary file: each run is sorted inside one step of the
// statement, so a watched statement is polled between runs. Kept in memory,
// the whole table's keys would be sorted in one step of seconds. Where the
// connection cannot change its temporary storage (inside a transaction that
// has used it), the sort stays in memory: only the polling is at stake.
class SortInShortRuns {
public:
    explicit SortInShortRuns(Database::Impl& impl) : impl_(impl), cacheSize_(impl.queryInteger("PRAGMA cache_size"))
    {
        try {
            impl_.exec("PRAGMA temp_store = FILE");
            onFile_ = true;
            impl_.exec("PRAGMA cache_size = -4096");
        } catch (const DbError&) {
        }
    }
    ~SortInShortRuns()
    {
        if (!onFile_) return;
        try {
            impl_.exec("PRAGMA cache_size = " + std::to_string(cacheSize_));
            impl_.exec("PRAGMA temp_store = MEMORY");
        } catch (const std::exception&) {
            // Only the speed of later statements is at stake.
        }
    }
    SortInShortRuns(const SortInShortRuns&) = delete;
    SortInShortRuns& operator=(const SortInShortRuns&) = delete;

private:
    Database::Impl& impl_;
    std::int64_t cacheSize_;
    bool onFile_ = false;
};

// Virtual machine steps that building an index takes for each row: a read
// of its fields into the sort, and the sorted keys' insertion; a unique
// index compares each key with the one before as well.
std::int64_t indexStepsPerRow(const schema::IndexDef& index) { return index.orderCount + (index.primary ? 10 : 8); }

}  // namespace

StepEstimate::StepEstimate(Database::Impl& impl, const WorkProgress& progress, std::int64_t before,
                           std::int64_t expectedSteps, std::int64_t total)
    : impl_(impl), previous_(std::move(impl.whileRunning))
{
    if (!progress || expectedSteps <= 0) return;
    const std::int64_t start = impl.stepsRun;
    impl.whileRunning = [&impl, progress, before, expectedSteps, total, start] {
        // A part never reaches its end by estimate: its end is told when done.
        const std::int64_t within = std::min(expectedSteps - 1, impl.stepsRun - start);
        progress(before + within, total);
    };
}

StepEstimate::~StepEstimate() { impl_.whileRunning = std::move(previous_); }

void Database::Impl::createIndexes(const schema::TableDef& table, std::string_view onTable,
                                   const WorkProgress& progress, std::int64_t expectedRows)
{
    if (onTable.empty()) onTable = table.name;
    const SortInShortRuns shortRuns(*this);
    // The gauge's units are the estimated steps of all the indexes. A count
    // here reads the whole table, as no index is left to count by.
    std::int64_t rows = 0;
    if (progress)
        rows = expectedRows >= 0 ? expectedRows : queryInteger("SELECT count(*) FROM " + quotedName(onTable));
    std::int64_t total = 0;
    for (const schema::IndexDef& index : table.indexes())
        total += std::max<std::int64_t>(1, rows * indexStepsPerRow(index));
    std::int64_t before = 0;
    for (const schema::IndexDef& index : table.indexes()) {
        const std::int64_t span = std::max<std::int64_t>(1, rows * indexStepsPerRow(index));
        try {
            const StepEstimate estimate(*this, progress, before, span, total);
            exec(createIndexSql(table, index, onTable));
        } catch (const DbError& error) {
            if (error.kind() == DbErrorKind::DuplicateKey)
                throw DbError(DbErrorKind::DuplicateKey, "Key violation in table " + std::string(table.name) +
                                                             " while adding index " + std::string(index.name));
            throw;
        }
        before += span;
        if (progress) progress(before, total);
    }
}

void Database::createTable(schema::TableId id)
{
    const schema::TableDef& table = schema::table(id);
    Transaction transaction(*this);
    impl_->ensureWriteTimes();
    impl_->exec("DROP TABLE IF EXISTS " + quotedName(table.name));
    impl_->createColumns(table, table.name);
    impl_->createWriteTriggers(table);
    impl_->stampWrite(table);
    impl_->createIndexes(table);
    transaction.commit();
}

void Database::dropIndexes(schema::TableId id, const WorkProgress& progress)
{
    const schema::TableDef& table = schema::table(id);
    const auto indexes = table.indexes();
    const auto count = static_cast<std::int64_t>(indexes.size());
    std::int64_t done = 0;
    for (const schema::IndexDef& index : indexes) {
        // Each its own statement: one of a large table frees its pages in
        // one step, all of them together for a long while.
        impl_->exec("DROP INDEX IF EXISTS " + quotedName(index.sqlName));
        if (progress) progress(++done, count);
    }
}

void Database::addIndexes(schema::TableId id, const WorkProgress& progress, std::int64_t expectedRows)
{
    const schema::TableDef& table = schema::table(id);
    if (!impl_->schemaObjectExists("table", table.name))
        throw DbError(DbErrorKind::MissingTable, "Table " + std::string(table.name) + " does not exist in " + impl_->path);
    impl_->createIndexes(table, {}, progress, expectedRows);
}

void Database::checkTable(schema::TableId id)
{
    const schema::TableDef& table = schema::table(id);
    impl_->checkTable(table);
    for (const schema::IndexDef& index : table.indexes()) impl_->checkIndex(index);
}

bool Database::tablePresent(schema::TableId id) { return impl_->schemaObjectExists("table", schema::table(id).name); }

bool Database::writeStampsPresent() { return impl_->schemaObjectExists("table", "zintu_write_times"); }

void Database::restoreWriteStamps(schema::TableId id)
{
    const schema::TableDef& table = schema::table(id);
    impl_->ensureWriteTimes();
    impl_->createWriteTriggers(table);
    impl_->exec("INSERT OR IGNORE INTO zintu_write_times (tableName, lastWrite) VALUES (" + stringLiteral(table.name) +
                ", NULL)");
}

std::vector<StoredColumn> Database::storedColumns(std::string_view table) { return impl_->storedColumns(table); }

std::int64_t Database::rowCount(std::string_view table)
{
    return impl_->queryInteger("SELECT count(*) FROM " + quotedName(table));
}

std::int64_t Database::rowCountUpTo(std::string_view table, std::int64_t limit)
{
    return impl_->queryInteger("SELECT count(*) FROM (SELECT 1 FROM " + quotedName(table) + " LIMIT " +
                               std::to_string(limit) + ")");
}

bool Database::indexPresent(schema::ViewId id)
{
    return impl_->schemaObjectExists("index", schema::view(id).sqlName);
}

TableState Database::tableState(schema::TableId id)
{
    const schema::TableDef& table = schema::table(id);
    TableState state;
    state.present = tablePresent(id);
    if (!state.present) return state;
    if (writeStampsPresent()) {
        sqlite3_stmt* stmt = impl_->prepare("SELECT lastWrite FROM zintu_write_times WHERE tableName = ?1");
        StatementReset reset(stmt);
        sqlite3_bind_text(stmt, 1, table.name.data(), static_cast<int>(table.name.size()), SQLITE_STATIC);
        const int rc = stepAfterWaiting(impl_->db, stmt);
        if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
            const double seconds = (sqlite3_column_double(stmt, 0) - unixEpochJulianDay) * 86400.0;
            state.lastWrite = std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::duration<double>(std::floor(seconds * 1000.0) / 1000.0)));
        } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            raiseSqlite(impl_->db, rc, "Cannot read the last write time");
        }
    }
    state.indexPresent = indexPresent(table.primary().view);
    if (!state.indexPresent) return state;
    state.rowCount = rowCount(table.name);
    return state;
}

Transaction::Transaction(Database& database)
    : database_(database), depth_(database.impl().transactionDepth),
      outermost_(depth_ == 0 && sqlite3_get_autocommit(database.impl().db))
{
    Database::Impl& impl = database_.impl();
    // Immediate: take the write lock now, or wait for it, rather than fail
    // halfway when another user started writing first. Inside a transaction
    // begun elsewhere (a read scope), a savepoint.
    if (outermost_) {
        // The write's waits count together from here (see retryWhileBusy).
        impl.waited = {};
        takeInterruptedForLock(impl.db);
        if (impl.beginWrite)
            impl.beginWrite();
        else
            impl.exec("BEGIN IMMEDIATE");
    } else
        impl.exec("SAVEPOINT zintu_" + std::to_string(depth_));
    ++impl.transactionDepth;
}

Transaction::~Transaction()
{
    if (done_) return;
    Database::Impl& impl = database_.impl();
    --impl.transactionDepth;
    ++impl.writeCount;
    // An error may have ended the transaction already; rolling back is then moot.
    if (sqlite3_get_autocommit(impl.db)) return;
    const std::string name = "zintu_" + std::to_string(depth_);
    const std::string sql = outermost_ ? std::string("ROLLBACK") : "ROLLBACK TO " + name + "; RELEASE " + name;
    const auto rollBack = [&impl, &sql] { return sqlite3_exec(impl.db, sql.c_str(), nullptr, nullptr, nullptr); };
    // Putting a large table's pages back is long: it runs as a watched
    // statement does, and here when that cannot be.
    try {
        impl.runLongCall(rollBack, true);
    } catch (...) {
        if (!sqlite3_get_autocommit(impl.db)) rollBack();
    }
}

void Transaction::commit()
{
    if (done_) throw DbError(DbErrorKind::State, "The transaction has ended already");
    Database::Impl& impl = database_.impl();
    if (outermost_) {
        impl.exec("COMMIT");
        if (std::exchange(impl.commitChangesRows, false)) ++commitCount;
        impl.changesCounted = sqlite3_total_changes64(impl.db);
    } else
        impl.exec("RELEASE zintu_" + std::to_string(depth_));
    --impl.transactionDepth;
    done_ = true;
}

ReadTransaction::ReadTransaction(Database& database) : database_(database) { resume(); }

ReadTransaction::~ReadTransaction() { pause(); }

void ReadTransaction::resume()
{
    sqlite3* db = database_.impl().db;
    // Inside a write scope whose transaction an error ended, a read
    // transaction begun here would carry the scope's later writes.
    if (open_ || database_.impl().transactionDepth > 0 || !sqlite3_get_autocommit(db)) return;
    // Both prepared once per connection: a scope around one short read
    // would otherwise cost more in parsing than the read. COMMIT is
    // prepared first, so that pause never has to.
    database_.impl().prepare("COMMIT");
    // Deferred: the read lock comes with the first query and never blocks a
    // writer that is waiting to commit for longer than the scope lasts.
    sqlite3_stmt* begin = database_.impl().prepare("BEGIN");
    {
        const StatementReset reset(begin);
        const int rc = sqlite3_step(begin);
        if (rc != SQLITE_DONE) raiseSqlite(db, rc, "Cannot begin reading");
    }
    open_ = true;
}

void ReadTransaction::pause() noexcept
{
    if (!open_) return;
    open_ = false;
    sqlite3* db = database_.impl().db;
    if (sqlite3_get_autocommit(db)) return;
    // Prepared by resume() before the read was opened.
    sqlite3_stmt* commit = database_.impl().statements.at("COMMIT");
    const int rc = sqlite3_step(commit);
    sqlite3_reset(commit);
    if (rc != SQLITE_DONE)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    else
        database_.impl().countCommitted();
}

}  // namespace zintu::platform
