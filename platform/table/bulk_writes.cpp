#include "platform/table/bulk_writes.h"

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

RestructureOutcome restructureTable(Database& database, schema::TableId id, std::span<const StoredValue> added)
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

    const std::string copy =
        "INSERT INTO " + newTable + " (" + targets + ") SELECT " + sources + " FROM " + oldTable + " AS o";
    impl.startWrite();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(impl.db, copy.c_str(), static_cast<int>(copy.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) raiseSqlite(impl.db, rc, "Cannot copy the rows of " + std::string(table.name));
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const StoredValue* fill = fills[i];
        if (!fill || fill->kind == StoredValue::Kind::Null)
            sqlite3_bind_null(stmt, n);
        else if (fill->kind == StoredValue::Kind::Text)
            sqlite3_bind_text(stmt, n, fill->text.data(), static_cast<int>(fill->text.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_double(stmt, n, fill->number);
    }
    rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) raiseSqlite(impl.db, rc, "Cannot copy the rows of " + std::string(table.name));

    RestructureOutcome outcome;
    outcome.rows = impl.queryInteger("SELECT count(*) FROM " + oldTable);
    outcome.changedRows = impl.queryInteger("SELECT count(*) FROM " + oldTable + " AS o LEFT JOIN " + newTable +
                                            " AS n ON n.rowid = o.rowid WHERE n.rowid IS NULL" +
                                            (same.empty() ? std::string() : " OR NOT (" + same + ")"));
    if (outcome.changedRows > 0) return outcome;

    // The indexes are made before the rename, which opens the connection's
    // temporary storage and so keeps their sort in memory (createIndexes).
    impl.exec("DROP TABLE " + oldTable);
    impl.createIndexes(table, newName);
    impl.exec("ALTER TABLE " + newTable + " RENAME TO " + oldTable);
    impl.createWriteTriggers(table);
    impl.stampWrite(table);
    return outcome;
}

}  // namespace zintu::platform
