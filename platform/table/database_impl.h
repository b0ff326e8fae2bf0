#pragma once
// Inside of the table object: the connection, its prepared statements and the
// mapping of SQLite's result codes to DbError. Not for use outside platform/.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // The table's indexes, made on the table of that name or on `onTable`.
    void createIndexes(const schema::TableDef& table, std::string_view onTable = {});
    // Called before every write: counts it (writeCount) and, inside a
    // Transaction scope whose transaction an error has ended, raises an Io
    // DbError instead, so that no write commits alone.
    void startWrite();
    // Inside a Transaction scope, whether an error has ended the transaction.
    bool transactionLost() const;

    sqlite3* db = nullptr;
    std::string directory;
    std::string path;
    int transactionDepth = 0;
    // How long a statement waits for another user's lock (setBusyTimeout).
    int busyTimeoutMs = 0;
    // Raised by every write and every statement run through exec (startWrite), so that a
    // table's read-ahead knows its rows may be stale.
    std::uint64_t writeCount = 0;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

}  // namespace zintu::platform
