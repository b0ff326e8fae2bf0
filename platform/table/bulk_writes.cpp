#include "platform/table/bulk_writes.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/database_impl.h"

namespace zintu::platform {

namespace {

void requireTransaction(Database& database, std::string_view what)
{
    if (database.impl().transactionDepth == 0)
        throw DbError(DbErrorKind::State, std::string(what) + " runs only inside a transaction");
}

const StoredColumn* storedColumnOf(const std::vector<StoredColumn>& stored, std::string_view field)
{
    for (const StoredColumn& column : stored)
        if (schema::sameNameIgnoringCase(column.name, field)) return &column;
    return nullptr;
}

// A statement prepared for one piece of work and finalized after it.
struct PreparedOnce {
    PreparedOnce(Database::Impl& impl, const std::string& sql, const std::string& failure)
    {
        const int rc = sqlite3_prepare_v2(impl.db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            raiseSqlite(impl.db, rc, failure);
        }
    }
    ~PreparedOnce() { sqlite3_finalize(stmt); }
    PreparedOnce(const PreparedOnce&) = delete;
    PreparedOnce& operator=(const PreparedOnce&) = delete;
    sqlite3_stmt* stmt = nullptr;
};

// Rows copied in one statement: a few tens of milliseconds of work.
constexpr std::int64_t rowsPerBatch = 5000;

// The parts of a restructure on its progress, in thousandths: the rows
// copied and compared, the old table dropped, the new indexes built (the
// longest part).
class RestructureShares {
public:
    static constexpr std::int64_t whole = 1000;
    RestructureShares(const WorkProgress& progress, std::int64_t rows) : progress_(progress), rows_(rows) {}
    void copied(std::int64_t rows) const { tell(copyEnd * std::min(rows, rows_) / std::max<std::int64_t>(rows_, 1)); }
    void dropped(std::int64_t done, std::int64_t total) const
    {
        tell(copyEnd + (dropEnd - copyEnd) * done / std::max<std::int64_t>(total, 1));
    }
    WorkProgress indexes() const
    {
        if (!progress_) return {};
        return [this](std::int64_t done, std::int64_t total) {
            tell(dropEnd + (whole - dropEnd) * done / std::max<std::int64_t>(total, 1));
        };
    }

private:
    static constexpr std::int64_t copyEnd = 250;
    static constexpr std::int64_t dropEnd = 350;
    void tell(std::int64_t done) const
    {
        if (progress_) progress_(done, whole);
    }
    const WorkProgress& progress_;
    std::int64_t rows_;
};

}  // namespace

WholeTableWrite::WholeTableWrite(Database& database, schema::TableId table)
    : database_(database), table_(schema::table(table))
{
    requireTransaction(database_, "A whole-table write");
    // The stamp would fire an extra update for every row written.
    database_.impl().dropWriteTriggers(table_);
}

void WholeTableWrite::finish()
{
    Database::Impl& impl = database_.impl();
    impl.createWriteTriggers(table_);
    impl.stampWrite(table_);
}

RestructureOutcome restructureTable(Database& database, schema::TableId id, std::span<const StoredValue> added,
                                    const WorkProgress& progress)
{
    requireTransaction(database, "A restructure");
    Database::Impl& impl = database.impl();
    const schema::TableDef& table = schema::table(id);
    const std::vector<StoredColumn> stored = impl.storedColumns(table.name);
    if (stored.empty())
        throw DbError(DbErrorKind::MissingTable, "Table " + std::string(table.name) + " does not exist in " + impl.path);

    // Renaming a table checks every trigger, and the tables' stamp triggers
    // name the table of last writes: it must be there first.
    impl.ensureWriteTimes();
    const std::string oldTable = sqlName(table.name);
    const std::string newName = std::string(table.name) + ".restructured";
    const std::string newTable = sqlName(newName);
    impl.exec("DROP TABLE IF EXISTS " + newTable);
    impl.createColumns(table, newName);

    // The copy keeps each row's rowid, so the comparison finds it again and a
    // table without a primary key keeps its order.
    std::string targets = "rowid";
    std::string sources = "o.rowid";
    std::string same;
    std::vector<const StoredValue*> fills;
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
        const schema::FieldDef& field = table.fields[f];
        const std::string target = sqlName(field.name);
        targets += ", " + target;
        const StoredColumn* source = storedColumnOf(stored, field.name);
        if (!source) {
            sources += ", ?";
            fills.push_back(f < added.size() ? &added[f] : nullptr);
            continue;
        }
        const std::string n = "n." + target;
        const std::string o = "o." + sqlName(source->name);
        sources += ", " + o;
        if (!same.empty()) same += " AND ";
        // The same value, byte for byte. Between columns of one affinity the
        // comparison converts nothing, so a value of another type differs;
        // across affinities the types are compared too, and only a whole
        // number may become the equal float of a number column.
        same += "(" + n + " IS " + o + " COLLATE BINARY";
        const Affinity wanted = field.kind == schema::FieldKind::Text ? Affinity::Text : Affinity::Real;
        if (affinityOf(source->type) != wanted) {
            same += " AND (typeof(" + n + ") = typeof(" + o + ")";
            if (field.kind == schema::FieldKind::Float)
                same += " OR (typeof(" + n + ") = 'real' AND typeof(" + o + ") = 'integer')";
            same += ")";
        }
        // A text wider than its field (blanks after it aside) would be read
        // cut, a key then standing where another row's stands: it counts as
        // a change like the others, rather than being carried.
        if (field.kind == schema::FieldKind::Text)
            same += " AND (typeof(" + n + ") <> 'text' OR length(CAST(rtrim(" + n + ", ' ') AS BLOB)) <= " +
                    std::to_string(field.width) + ")";
        same += ")";
    }

    // The rows move in batches in rowid order, each compared once copied, so
    // that the copy is counted by rows and no statement lasts long.
    const std::string copy = "INSERT INTO " + newTable + " (" + targets + ") SELECT " + sources + " FROM " + oldTable +
                             " AS o WHERE o.rowid > ?" + std::to_string(fills.size() + 1) + " ORDER BY o.rowid LIMIT " +
                             std::to_string(rowsPerBatch);
    const std::string compare = "SELECT count(*) FROM " + oldTable + " AS o LEFT JOIN " + newTable +
                                " AS n ON n.rowid = o.rowid WHERE o.rowid > ?1 AND o.rowid <= ?2 AND (n.rowid IS NULL" +
                                (same.empty() ? std::string() : " OR NOT (" + same + ")") + ")";
    const PreparedOnce copyRows(impl, copy, "Cannot copy the rows of " + std::string(table.name));
    const PreparedOnce compareRows(impl, compare, "Cannot compare the rows of " + std::string(table.name));
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const StoredValue* fill = fills[i];
        if (!fill || fill->kind == StoredValue::Kind::Null)
            sqlite3_bind_null(copyRows.stmt, n);
        else if (fill->kind == StoredValue::Kind::Text)
            sqlite3_bind_text(copyRows.stmt, n, fill->text.data(), static_cast<int>(fill->text.size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_double(copyRows.stmt, n, fill->number);
    }

    RestructureOutcome outcome;
    const std::int64_t rows = impl.queryInteger("SELECT count(*) FROM " + oldTable);
    const RestructureShares shares(progress, rows);
    sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
    for (;;) {
        impl.startWrite();
        sqlite3_bind_int64(copyRows.stmt, static_cast<int>(fills.size()) + 1, last);
        int rc = impl.runLongCall([&copyRows] { return sqlite3_step(copyRows.stmt); });
        sqlite3_reset(copyRows.stmt);
        if (rc != SQLITE_DONE) raiseSqlite(impl.db, rc, "Cannot copy the rows of " + std::string(table.name));
        const std::int64_t copied = sqlite3_changes64(impl.db);
        impl.countCommitted();
        if (copied == 0) break;
        const sqlite3_int64 through = sqlite3_last_insert_rowid(impl.db);
        sqlite3_bind_int64(compareRows.stmt, 1, last);
        sqlite3_bind_int64(compareRows.stmt, 2, through);
        rc = impl.runLongCall([&compareRows] { return sqlite3_step(compareRows.stmt); });
        const std::int64_t changed = rc == SQLITE_ROW ? sqlite3_column_int64(compareRows.stmt, 0) : 0;
        sqlite3_reset(compareRows.stmt);
        if (rc != SQLITE_ROW) raiseSqlite(impl.db, rc, "Cannot compare the rows of " + std::string(table.name));
        outcome.rows += copied;
        outcome.changedRows += changed;
        last = through;
        shares.copied(outcome.rows);
        if (copied < rowsPerBatch) break;
    }
    if (outcome.changedRows > 0) return outcome;

    // The old table's indexes one by one, then its rows: each frees its
    // pages in one long step.
    const std::vector<std::string> oldIndexes = impl.indexesOf(table.name);
    for (std::size_t i = 0; i < oldIndexes.size(); ++i) {
        impl.exec("DROP INDEX " + sqlName(oldIndexes[i]));
        shares.dropped(static_cast<std::int64_t>(i) + 1, static_cast<std::int64_t>(oldIndexes.size()) + 1);
    }
    impl.exec("DROP TABLE " + oldTable);
    shares.dropped(1, 1);
    // The indexes are made before the rename, which opens the connection's
    // temporary storage and so keeps their sort in memory (createIndexes).
    impl.createIndexes(table, newName, shares.indexes(), outcome.rows);
    impl.exec("ALTER TABLE " + newTable + " RENAME TO " + oldTable);
    impl.createWriteTriggers(table);
    impl.stampWrite(table);
    return outcome;
}

}  // namespace zintu::platform
