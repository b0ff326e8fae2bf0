#pragma once
// A table as the database holds it now, which may be an earlier definition
// than the description's: its columns and primary key, read and written
// through prepared statements. The export and the import use it, so a table
// made under another definition still moves its rows.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite_errors.h"
#include "platform/table.h"
#include "schema/tables.h"

namespace zintu::dravel {

using platform::raiseSqlite;
using platform::sqlName;

// One prepared statement, finalized when it leaves scope.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW, SQLITE_DONE, or the failing code (the statement is then
    // reset, so it can run again).
    int step();
    void reset();
    void bindText(int n, std::string_view text);
    void bindFloat(int n, double value);
    void bindNull(int n);
    void bindRowId(int n, sqlite3_int64 id);

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

struct Column {
    std::string name;
    // Float: any number column (REAL, INTEGER, NUMERIC affinity).
    enum class Kind { Text, Float, Other } kind = Kind::Other;
    std::size_t width = 255;  // the description's width when it knows the field
};

// The table's columns in order; MissingTable when it has none.
std::vector<Column> columnsOf(platform::Database& database, const schema::TableDef& table);

// The columns of the table's primary index as the database holds it, else
// the description's key fields that the table has.
std::vector<std::size_t> primaryKeyColumns(platform::Database& database, const schema::TableDef& table,
                                           const std::vector<Column>& columns);

}  // namespace zintu::dravel
