/*
 * Reads whole tables and writes single rows through SQLite statements it prepares and owns. The
 * reader pages through a table ordered by chosen columns plus rowid, using one LIMITed statement
 * per batch. It copies the order values of each full batch's last row and binds them into the next
 * batch's statement. The writer prepares its INSERT once, and its lookups and UPDATEs once per
 * pattern of key or written columns. A row the table turns down comes back as Refused instead of
 * raising.
 */
#include "platform/table/stored_rows.h"

#include <algorithm>
#include <new>

#include "platform/table/database_impl.h"
#include "platform/table/table_sql.h"

namespace zintu::platform {

namespace {

// One prepared statement of its own, finalized when it leaves scope: these
// statements are made per set of columns, so they stay out of the
// connection's cache.
class OwnStatement {
public:
    // If preparing fails it raises, and the constructor never finishes.
    OwnStatement(sqlite3* db, const std::string& sql) : db_(db)
    {
        const int rc = againAfterWaiting(
            db, nullptr, [&] { return sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr); });
        if (rc != SQLITE_OK) raiseSqlite(db, rc, "Cannot prepare the statement");
    }
    ~OwnStatement() { sqlite3_finalize(stmt_); }
    OwnStatement(const OwnStatement&) = delete;
    OwnStatement& operator=(const OwnStatement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// SQLITE_TRANSIENT has SQLite copy the text, so value may go away after the call; numbers always
// bind as doubles.
void bindValue(sqlite3_stmt* stmt, int n, const StoredValue& value)
{
    switch (value.kind) {
    case StoredValue::Kind::Null:
        sqlite3_bind_null(stmt, n);
        break;
    case StoredValue::Kind::Text:
        sqlite3_bind_text(stmt, n, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
        break;
    case StoredValue::Kind::Number:
        sqlite3_bind_double(stmt, n, value.number);
        break;
    }
}

// The codes with which a table turns one row down; every other failure
// leaves the caller.
bool refusedRow(int rc)
{
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, & 0xff
    // gives 19, SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG;
}

// Runs a write statement once with what is bound, and readies it for the next.
StoredRowWriter::Outcome runWrite(const OwnStatement& statement, std::string_view context)
{
    // Reset and clearing come before rc is examined, so the statement is ready again even when
    // this call raises.
    const int rc = sqlite3_step(statement.get());
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    if (rc == SQLITE_DONE) return StoredRowWriter::Outcome::Written;
    if (refusedRow(rc)) return StoredRowWriter::Outcome::Refused;
    raiseSqlite(statement.db(), rc, context);
}

}  // namespace

// After upper-casing ASCII letters, the first hit wins: 'POINT' contains INT and is Integer, an
// empty type is Blob, and 'DECIMAL' matches none and is Numeric.
Affinity affinityOf(std::string_view declaredType)
{
    std::string type(declaredType);
    for (char& c : type)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
    if (has("INT")) return Affinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
    if (type.empty() || has("BLOB")) return Affinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
    return Affinity::Numeric;
}

StoredKind storedKindOf(std::string_view declaredType)
{
    switch (affinityOf(declaredType)) {
    case Affinity::Text:
        return StoredKind::Text;
    case Affinity::Blob:
        return StoredKind::Other;
    default:
        return StoredKind::Number;
    }
}

std::vector<std::string> indexColumns(Database& database, std::string_view indexName)
{
    Database::Impl& impl = database.impl();
    // Rows with a NULL name are skipped, and StatementReset resets this cached statement on every
    // way out; only the first step goes through stepAfterWaiting.
    sqlite3_stmt* stmt = impl.prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
    StatementReset reset(stmt);
    sqlite3_bind_text(stmt, 1, indexName.data(), static_cast<int>(indexName.size()), SQLITE_TRANSIENT);
    std::vector<std::string> columns;
    int rc = stepAfterWaiting(impl.db, stmt);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (name) columns.emplace_back(name);
    }
    if (rc != SQLITE_DONE) raiseSqlite(impl.db, rc, "Cannot read the index " + std::string(indexName));
    return columns;
}

StoredRowReader::StoredRowReader(Database& database, std::string_view table, std::span<const std::string> orderBy,
                                 int batchRows)
    : database_(database), table_(table), batchRows_(std::max(batchRows, 1))
{
    for (const std::string& column : orderBy) orderNames_.push_back(sqlName(column));
    // rowid ends the order so no two rows tie, and each batch can start strictly after the last
    // one.
    orderNames_.push_back("rowid");
    // The order's values come again after the columns, under names of their
    // own: the bound of the next batch is read from them, and a union of
    // parts sorts by them.
    select_ = "SELECT *";
    for (std::size_t i = 0; i < orderNames_.size(); ++i)
        select_ += ", " + orderNames_[i] + " AS zintu_order_" + std::to_string(i);
    select_ += " FROM " + sqlName(table);
    orderBy_ = " ORDER BY ";
    for (std::size_t i = 0; i < orderNames_.size(); ++i)
        orderBy_ += (i ? ", zintu_order_" : "zintu_order_") + std::to_string(i);
    orderBy_ += " LIMIT " + std::to_string(batchRows_);
    // For orderBy {code} and batchRows 500 this is SELECT *, code AS zintu_order_0, rowid AS
    // zintu_order_1 FROM t ORDER BY zintu_order_0, zintu_order_1 LIMIT 500, with names as sqlName
    // gives them.
    const std::string sql = select_ + orderBy_;
    sqlite3* db = database.impl().db;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &first_, nullptr);
    if (rc != SQLITE_OK) raiseSqlite(db, rc, "Cannot read table " + table_);
    statement_ = first_;
}

StoredRowReader::~StoredRowReader()
{
    clearBound();
    // statement_ is always first_ or one of after_, so it needs no finalize of its own.
    sqlite3_finalize(first_);
    for (const auto& [nulls, statement] : after_) sqlite3_finalize(statement);
}

void StoredRowReader::clearBound()
{
    for (sqlite3_value* value : bound_) sqlite3_value_free(value);
    bound_.clear();
}

void StoredRowReader::keepBound()
{
    clearBound();
    // The order values follow the table's columns. They are duplicated because the current row's
    // values go when the statement resets, and a NULL from sqlite3_value_dup means memory ran out.
    const int from = columnCount();
    for (std::size_t i = 0; i < orderNames_.size(); ++i) {
        sqlite3_value* value = sqlite3_value_dup(sqlite3_column_value(statement_, from + static_cast<int>(i)));
        if (!value) throw std::bad_alloc();
        bound_.push_back(value);
    }
}

sqlite3_stmt* StoredRowReader::batchAfter(std::uint32_t nulls)
{
    // One statement is kept per NULL mask, since the SQL differs. Each part from detail::rowsAfter
    // is one SELECT, and the parts are joined by UNION ALL under the shared ORDER BY and LIMIT.
    // With no parts, WHERE 0 yields an empty batch that ends the reading.
    if (const auto found = after_.find(nulls); found != after_.end()) return found->second;
    std::string sql;
    for (const std::string& part :
         detail::rowsAfter(orderNames_, static_cast<int>(orderNames_.size()), detail::Op::Greater, nulls)) {
        if (!sql.empty()) sql += " UNION ALL ";
        sql += select_;
        if (!part.empty()) sql += " WHERE " + part;
    }
    if (sql.empty()) sql = select_ + " WHERE 0";
    sql += orderBy_;
    sqlite3* db = database_.impl().db;
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) raiseSqlite(db, rc, "Cannot read table " + table_);
    after_.emplace(nulls, statement);
    return statement;
}

bool StoredRowReader::next()
{
    if (inBatch_ == batchRows_) {
        // The batch is whole, so more rows may follow: the next batch starts
        // after its last row, with no statement running in between.
        sqlite3_reset(statement_);
        inBatch_ = 0;
        if (betweenBatches) betweenBatches(rowsRead_);
        // Bit i marks a NULL i-th order value: order (code, rowid) with a NULL code gives mask 1.
        // Those values stay unbound, and cleared parameters are NULL.
        std::uint32_t nulls = 0;
        for (std::size_t i = 0; i < bound_.size(); ++i)
            if (sqlite3_value_type(bound_[i]) == SQLITE_NULL) nulls |= 1u << i;
        statement_ = batchAfter(nulls);
        sqlite3_clear_bindings(statement_);
        for (std::size_t i = 0; i < bound_.size(); ++i)
            if (!(nulls & (1u << i))) sqlite3_bind_value(statement_, static_cast<int>(i) + 1, bound_[i]);
    }
    sqlite3_stmt* stmt = statement_;
    const int rc = inBatch_ == 0 ? stepAfterWaiting(database_.impl().db, stmt) : sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        ++rowsRead_;
        // A full batch keeps its last row's order values while that row is current; a short batch
        // ends the reading.
        if (++inBatch_ == batchRows_) keepBound();
        return true;
    }
    // Resetting on DONE or failure closes the read, and inBatch_ at 0 sends the next step through
    // stepAfterWaiting.
    sqlite3_reset(statement_);
    inBatch_ = 0;
    if (rc == SQLITE_DONE) return false;
    raiseSqlite(database_.impl().db, rc, "Cannot read the rows");
}

int StoredRowReader::columnCount() const
{
    // Hides the trailing order values; the count is known from the prepared statement before any
    // step.
    return sqlite3_column_count(statement_) - static_cast<int>(orderNames_.size());
}

StoredValue::Kind StoredRowReader::kind(int column) const
{
    // TEXT and BLOB both read as Text.
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL:
        return StoredValue::Kind::Null;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return StoredValue::Kind::Number;
    default:
        return StoredValue::Kind::Text;
    }
}

std::string_view StoredRowReader::text(int column) const
{
    // A number is converted to text; the view points into SQLite's buffer and lasts until the next
    // step or reset.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

double StoredRowReader::number(int column) const { return sqlite3_column_double(statement_, column); }

// The writer's statements, by the set of columns they name.
class StoredRowWriter::Statements {
public:
    // The maps are keyed by one flag per key column or per stored column, so each pattern is
    // prepared once.
    std::unique_ptr<OwnStatement> insert;
    std::map<std::vector<bool>, std::unique_ptr<OwnStatement>> finds;    // by the key columns given empty
    std::map<std::vector<bool>, std::unique_ptr<OwnStatement>> updates;  // by the columns written
};

StoredRowWriter::StoredRowWriter(Database& database, std::string_view table, std::vector<std::string> columns,
                                 std::vector<std::size_t> key)
    : database_(database), table_(table), columns_(std::move(columns)), key_(std::move(key)),
      statements_(std::make_unique<Statements>())
{
}

StoredRowWriter::~StoredRowWriter() = default;

StoredRowWriter::Outcome StoredRowWriter::insert(std::span<const StoredValue> values)
{
    if (!statements_->insert) {
        std::string sql = "INSERT INTO " + sqlName(table_) + " (";
        std::string placeholders;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            sql += (i ? ", " : "") + sqlName(columns_[i]);
            placeholders += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + placeholders + ")";
        statements_->insert = std::make_unique<OwnStatement>(database_.impl().db, sql);
    }
    const OwnStatement& statement = *statements_->insert;
    // Parameters past the shorter of columns and values stay NULL, since runWrite clears bindings
    // after each run; extra values are ignored.
    for (std::size_t i = 0; i < columns_.size() && i < values.size(); ++i)
        bindValue(statement.get(), static_cast<int>(i) + 1, values[i]);
    database_.impl().startWrite();
    const Outcome outcome = runWrite(statement, "Cannot add a row to " + table_);
    // Reached for a refused row too, since runWrite returns Refused rather than raising.
    database_.impl().countCommitted();
    return outcome;
}

std::optional<std::int64_t> StoredRowWriter::find(std::span<const std::string> keyValues)
{
    if (key_.empty()) return std::nullopt;
    std::vector<bool> empty(key_.size());
    // Key (a, b) with values {"X", ""} gives mask {false, true} and WHERE a = ? AND IFNULL(b, '')
    // = '' LIMIT 1, with "X" bound to parameter 1; empty values take no parameter.
    for (std::size_t k = 0; k < key_.size(); ++k) empty[k] = k >= keyValues.size() || keyValues[k].empty();
    auto& slot = statements_->finds[empty];
    if (!slot) {
        std::string sql = "SELECT rowid FROM " + sqlName(table_) + " WHERE ";
        for (std::size_t k = 0; k < key_.size(); ++k) {
            if (k) sql += " AND ";
            const std::string column = sqlName(columns_[key_[k]]);
            sql += empty[k] ? "IFNULL(" + column + ", '') = ''" : column + " = ?";
        }
        sql += " LIMIT 1";
        slot = std::make_unique<OwnStatement>(database_.impl().db, sql);
    }
    sqlite3_stmt* stmt = slot->get();
    StatementReset reset(stmt);
    int n = 0;
    for (std::size_t k = 0; k < key_.size(); ++k)
        if (!empty[k])
            sqlite3_bind_text(stmt, ++n, keyValues[k].data(), static_cast<int>(keyValues[k].size()), SQLITE_TRANSIENT);
    const int rc = stepAfterWaiting(slot->db(), stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) raiseSqlite(slot->db(), rc, "Cannot find a row of " + table_);
    return sqlite3_column_int64(stmt, 0);
}

StoredRowWriter::Outcome StoredRowWriter::update(std::int64_t rowId,
                                                 std::span<const std::optional<StoredValue>> values)
{
    std::vector<bool> written(columns_.size());
    bool any = false;
    // Entries past the end of values count as unwritten; with nothing written, no statement runs.
    for (std::size_t c = 0; c < columns_.size() && c < values.size(); ++c) any |= (written[c] = values[c].has_value());
    if (!any) return Outcome::Written;
    auto& slot = statements_->updates[written];
    if (!slot) {
        // Values {X, nullopt, Y} over (a, b, c) give UPDATE t SET a = ?, c = ? WHERE rowid = ?,
        // binding X, Y and rowId to 1, 2 and 3.
        std::string sql = "UPDATE " + sqlName(table_) + " SET ";
        bool first = true;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (!written[c]) continue;
            sql += (first ? "" : ", ") + sqlName(columns_[c]) + " = ?";
            first = false;
        }
        sql += " WHERE rowid = ?";
        slot = std::make_unique<OwnStatement>(database_.impl().db, sql);
    }
    int n = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (written[c]) bindValue(slot->get(), ++n, *values[c]);
    // A rowid that matches no row still ends in DONE and returns Written.
    sqlite3_bind_int64(slot->get(), ++n, rowId);
    database_.impl().startWrite();
    const Outcome outcome = runWrite(*slot, "Cannot update a row of " + table_);
    database_.impl().countCommitted();
    return outcome;
}

}  // namespace zintu::platform
