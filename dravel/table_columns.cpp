#include "dravel/table_columns.h"

#include <optional>

namespace zintu::dravel {

using platform::Database;
using platform::DbError;
using platform::DbErrorKind;

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db)
{
    // The SQL length is passed explicitly; a failing prepare is handed to raiseSqlite with the SQL
    // in its message.
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) raiseSqlite(db, rc, "Cannot prepare " + sql);
}

// sqlite3_finalize does nothing for a null statement.
Statement::~Statement() { sqlite3_finalize(stmt_); }

int Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) sqlite3_reset(stmt_);
    return rc;
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    // Clearing the bindings makes every parameter NULL for the next run.
    sqlite3_clear_bindings(stmt_);
}

void Statement::bindText(int n, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
    sqlite3_bind_text(stmt_, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::bindFloat(int n, double value) { sqlite3_bind_double(stmt_, n, value); }
void Statement::bindNull(int n) { sqlite3_bind_null(stmt_, n); }
void Statement::bindRowId(int n, sqlite3_int64 id) { sqlite3_bind_int64(stmt_, n, id); }

std::vector<Column> columnsOf(Database& database, const schema::TableDef& table)
{
    std::vector<Column> columns;
    for (const platform::StoredColumn& stored : database.storedColumns(table.name)) {
        Column column;
        column.name = stored.name;
        // An upper-cased copy, so "varchar(40)" matches CHAR.
        std::string type = stored.type;
        for (char& c : type)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // By SQLite's own affinity rules: integer, boolean, date and decimal
        // columns are numbers and are exported like floats; only a column of
        // no type or of BLOB affinity holds a kind that is not exported.
        auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
        // The order decides overlaps as SQLite does: "BIGINT" is Float, "VARCHAR(20)" Text, "" or
        // "BLOB" Other, and "DOUBLE" or "DATE" Float by the last branch.
        if (has("INT"))
            column.kind = Column::Kind::Float;
        else if (has("CHAR") || has("CLOB") || has("TEXT"))
            column.kind = Column::Kind::Text;
        else if (type.empty() || has("BLOB"))
            column.kind = Column::Kind::Other;
        else
            column.kind = Column::Kind::Float;
        const int field = table.fieldIndex(column.name);
        if (field >= 0 && table.fields[static_cast<std::size_t>(field)].kind == schema::FieldKind::Text)
            column.width = static_cast<std::size_t>(table.fields[static_cast<std::size_t>(field)].width);
        columns.push_back(std::move(column));
    }
    if (columns.empty())
        throw DbError(DbErrorKind::MissingTable,
                      "Table " + std::string(table.name) + " does not exist in " + database.path());
    return columns;
}

std::vector<std::size_t> primaryKeyColumns(Database& database, const schema::TableDef& table,
                                           const std::vector<Column>& columns)
{
    auto columnNumber = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name) return i;
        return std::nullopt;
    };
    std::vector<std::size_t> key;
    // index_info gives one row per indexed column, with its name in result column 2.
    Statement info(database.connection(), "PRAGMA index_info(" + sqlName(table.primary().sqlName) + ")");
    int rc;
    while ((rc = info.step()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
        // A null name, or one not among the columns, is skipped.
        if (const auto n = name ? columnNumber(name) : std::nullopt) key.push_back(*n);
    }
    // The loop ends on SQLITE_DONE or an error; an error is raised with the table's name.
    if (rc != SQLITE_DONE) raiseSqlite(database.connection(), rc, "Cannot read the index of " + std::string(table.name));
    // Used only when the stored index gave no usable column.
    if (key.empty()) {
        const schema::IndexDef& primary = table.primary();
        for (int i = 0; i < primary.fieldCount; ++i)
            if (const auto n = columnNumber(table.fields[static_cast<std::size_t>(primary.fields[i])].name))
                key.push_back(*n);
    }
    return key;
}

}  // namespace zintu::dravel
