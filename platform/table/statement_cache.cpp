/*
 * Runs the prepared statements of one view over one table: seeks and walks bind their values
 * through boundSeek and read rows into Cells with readRow, while insert, update and remove bind a
 * whole row with bindRow and the stored key with bindPrimaryKey. Seek and count statements are
 * kept in slot arrays indexed by their shape, so each shape is prepared once. Every run resets its
 * statement through StatementReset on every way out, including when raise throws.
 */
#include "platform/table/statement_cache.h"

namespace zintu::platform::detail {

using schema::FieldKind;

StatementCache::StatementCache(Database::Impl& db, const schema::IndexDef& index, const schema::TableDef& table)
    : db_(db), index_(index), table_(table), sql_(index, table), ordered_(table.fields.size(), false)
{
    // Marks the columns that belong to the view's order, so that readRow in keys-only mode fills
    // them and empties the rest; each order entry must be below fields.size().
    for (int k = 0; k < index.orderCount; ++k) ordered_[static_cast<std::size_t>(index.order[k])] = true;
}

void StatementCache::raise(int rc, std::string_view what) const
{
    raiseSqlite(db_.db, rc, std::string(what) + " table " + std::string(table_.name));
}

sqlite3_stmt* StatementCache::seekStatement(Op op, int count, bool ascend, int limit)
{
    // One or two rows are the common seeks; more take a bound limit.
    const int limitSlot = limit == 1 ? 0 : (limit == 2 ? 1 : 2);
    // Larger limits share one slot whose statement takes its limit as a bound parameter, which
    // boundSeek binds.
    if (limitSlot == 2) limit = 0;
    // The slot is built from mode and op, then direction, bound count and limit slot; for example,
    // with keysOnly false, op 1, descending, count 2 and limit 1 it is
    // ((0+1)*2+1)*(maxOrderFields+1)*3 + 2*3 + 0. The array's size assumes op below 5 and count at
    // most maxOrderFields.
    const std::size_t slot = static_cast<std::size_t>(
        (((keysOnly_ ? 5 : 0) + static_cast<int>(op)) * 2 + (ascend ? 0 : 1)) * (schema::maxOrderFields + 1) * 3 +
        count * 3 + limitSlot);
    sqlite3_stmt*& stmt = seeks_[slot];
    if (!stmt) stmt = db_.prepare(sql_.seek(op, count, ascend, limit, keysOnly_));
    return stmt;
}

void StatementCache::readRow(sqlite3_stmt* stmt, Row& row) const
{
    // Resizing keeps the cells already there, so their strings' buffers are reused from row to
    // row.
    row.resize(table_.fields.size());
    for (std::size_t i = 0; i < table_.fields.size(); ++i) {
        Cell& cell = row[i];
        if (keysOnly_ && !ordered_[i]) {
            // A row of the read-ahead is reused: most often it is empty there already.
            if (!cell.text.empty()) cell.text.clear();
            cell.null = true;
            cell.number = 0;
            cell.held = Held::Text;
            continue;
        }
        const int column = static_cast<int>(i);
        if (table_.fields[i].kind == FieldKind::Text) {
            // Kept as stored, uncut: the row's place in the order (see Cell).
            const int type = sqlite3_column_type(stmt, column);
            const char* bytes = nullptr;
            // Held records how SQLite stored the value, so that bindHeld can bind it back the same
            // way: in SQLite a BLOB never equals a TEXT, so a key read as a blob must be bound as
            // a blob to find its row again.
            if (type == SQLITE_BLOB) {
                bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
                cell.held = Held::Blob;
            } else if (type != SQLITE_NULL) {
                bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
                cell.held = Held::Text;
            } else {
                cell.held = Held::Null;
            }
            // A NULL value leaves bytes null, and the text is cleared rather than assigned.
            if (bytes)
                cell.text.assign(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
            else
                cell.text.clear();
        } else {
            cell.null = sqlite3_column_type(stmt, column) == SQLITE_NULL;
            cell.number = cell.null ? 0.0 : sqlite3_column_double(stmt, column);
        }
    }
}

void StatementCache::bindRow(sqlite3_stmt* stmt, const Row& row) const
{
    for (std::size_t i = 0; i < table_.fields.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        const Cell& cell = row[i];
        // Text fields are always bound as text, an empty one included. SQLITE_STATIC binds without
        // copying, so the row must stay alive until the step ends; each caller steps before it
        // returns.
        if (table_.fields[i].kind == FieldKind::Text)
            sqlite3_bind_text(stmt, p, cell.text.data(), static_cast<int>(cell.text.size()), SQLITE_STATIC);
        else if (cell.null)
            sqlite3_bind_null(stmt, p);
        else
            sqlite3_bind_double(stmt, p, cell.number);
    }
}

namespace {

// A value as the database held it, so that it finds that row and no other.
void bindHeld(sqlite3_stmt* stmt, int parameter, std::string_view value, Held held, void (*lifetime)(void*))
{
    switch (held) {
    case Held::Null: sqlite3_bind_null(stmt, parameter); break;
    case Held::Text: sqlite3_bind_text(stmt, parameter, value.data(), static_cast<int>(value.size()), lifetime); break;
    case Held::Blob: sqlite3_bind_blob(stmt, parameter, value.data(), static_cast<int>(value.size()), lifetime); break;
    }
}

}  // namespace

void StatementCache::bindPrimaryKey(sqlite3_stmt* stmt, const Row& row) const
{
    const schema::IndexDef& primary = table_.primary();
    // The key's parameters come after the row's own, starting at primaryKeyParameter.
    const int first = sql_.primaryKeyParameter();
    for (int i = 0; i < primary.fieldCount; ++i) {
        const Cell& cell = row[static_cast<std::size_t>(primary.fields[i])];
        bindHeld(stmt, first + i, cell.text, cell.held, SQLITE_STATIC);
    }
}

sqlite3_stmt* StatementCache::boundSeek(Op op, const Bind& bind, bool ascend, int limit)
{
    // With Op::None nothing is bound and the seek starts from the view's first row.
    const int bound = op == Op::None ? 0 : bind.count;
    const std::uint32_t nulls = op == Op::None ? 0 : bind.nulls();
    // A bind with NULLs gets SQL of its own, prepared outside the slots. Otherwise, for example,
    // walk's limit 0 becomes maxSeekRows, which falls in the bound-limit slot, and the line below
    // then binds -1, which SQLite takes as no limit.
    sqlite3_stmt* stmt = nulls ? db_.prepare(sql_.seek(op, bound, ascend, limit == 1 || limit == 2 ? limit : 0, keysOnly_, nulls))
                               : seekStatement(op, bound, ascend, limit > 0 ? limit : maxSeekRows);
    // Copied: a walk may reuse the row whose texts are bound. A NULL is not
    // a parameter of the seek.
    for (int i = 0; i < bound; ++i) {
        const Held held = bind.held[static_cast<std::size_t>(i)];
        if (held != Held::Null) bindHeld(stmt, i + 1, bind.values[static_cast<std::size_t>(i)], held, SQLITE_TRANSIENT);
    }
    if (limit <= 0 || limit > 2) sqlite3_bind_int(stmt, TableSql::limitParameter, limit > 0 ? limit : -1);
    return stmt;
}

int StatementCache::seek(Op op, const Bind& bind, bool ascend, Row* const* targets, int count)
{
    // A request for, say, 1000 rows reads at most 256.
    if (count > maxSeekRows) count = maxSeekRows;
    sqlite3_stmt* stmt = boundSeek(op, bind, ascend, count);
    StatementReset reset(stmt);
    int read = 0;
    while (read < count) {
        const int rc = read == 0 ? stepAfterWaiting(db_.db, stmt) : sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) raise(rc, "Cannot read");
        // targets must point to at least count rows.
        readRow(stmt, *targets[read]);
        ++read;
    }
    return read;
}

bool StatementCache::walk(Op op, const Bind& bind, bool ascend, Row& row, const std::function<bool(Row&)>& take)
{
    sqlite3_stmt* stmt = boundSeek(op, bind, ascend, 0);
    StatementReset reset(stmt);
    for (bool first = true;; first = false) {
        const int rc = first ? stepAfterWaiting(db_.db, stmt) : sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) raise(rc, "Cannot read");
        readRow(stmt, row);
        if (!take(row)) return false;
    }
}

std::int64_t StatementCache::count(const KeyBuffer* start, const KeyBuffer* end)
{
    const int startCount = start ? start->leading() : 0;
    const int endCount = end ? end->leading() : 0;
    // The slot is startCount*(maxIndexFields+1)+endCount: two leading start values and one end
    // value give slot 2*(maxIndexFields+1)+1. Both counts must be at most maxIndexFields.
    sqlite3_stmt*& stmt = counts_[static_cast<std::size_t>(startCount * (schema::maxIndexFields + 1) + endCount)];
    if (!stmt) stmt = db_.prepare(sql_.count(startCount, endCount));
    StatementReset reset(stmt);
    // Start values come first in the parameters and end values after them; both are bound without
    // copying, since the key buffers outlive the step.
    for (int i = 0; i < startCount; ++i) {
        const std::string& v = start->values[static_cast<std::size_t>(i)];
        sqlite3_bind_text(stmt, i + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    for (int i = 0; i < endCount; ++i) {
        const std::string& v = end->values[static_cast<std::size_t>(i)];
        sqlite3_bind_text(stmt, startCount + i + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    const int rc = stepAfterWaiting(db_.db, stmt);
    if (rc != SQLITE_ROW) raise(rc, "Cannot count the rows of");
    return sqlite3_column_int64(stmt, 0);
}

void StatementCache::insert(const Row& row)
{
    if (!insert_) insert_ = db_.prepare(sql_.insert());
    db_.startWrite();
    StatementReset reset(insert_);
    bindRow(insert_, row);
    const int rc = sqlite3_step(insert_);
    if (rc != SQLITE_DONE) raise(rc, "Cannot insert the row in");
    // Reached only when the step succeeded, because raise throws.
    db_.countCommitted();
}

bool StatementCache::update(const std::vector<bool>& changed, const Row& row, const Row& key, Row& out)
{
    // Prepared once per set of changed fields, by the connection's cache.
    sqlite3_stmt* stmt = db_.prepare(sql_.update(changed));
    StatementReset reset(stmt);
    db_.startWrite();
    bindRow(stmt, row);
    bindPrimaryKey(stmt, key);
    int rc = sqlite3_step(stmt);
    bool found = false;
    // The statement hands back the row as stored; at most one row carries a given primary key, so
    // the next step must give SQLITE_DONE to finish the update.
    if (rc == SQLITE_ROW) {
        readRow(stmt, out);
        found = true;
        rc = sqlite3_step(stmt);
    }
    if (rc != SQLITE_DONE) raise(rc, "Cannot update the row in");
    db_.countCommitted();
    return found;
}

bool StatementCache::remove(const Row& key)
{
    if (!remove_) remove_ = db_.prepare(sql_.remove());
    db_.startWrite();
    StatementReset reset(remove_);
    bindPrimaryKey(remove_, key);
    const int rc = sqlite3_step(remove_);
    if (rc != SQLITE_DONE) raise(rc, "Cannot delete the row in");
    // sqlite3_changes counts the rows changed by the last statement on this connection, so it is 0
    // when no row had the key.
    const bool removed = sqlite3_changes(db_.db) > 0;
    db_.countCommitted();
    return removed;
}

}  // namespace zintu::platform::detail
