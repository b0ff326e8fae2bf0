/*
 * Builds the SQL texts of one view. The constructor precomputes the column lists, the FROM clause
 * naming the view's index, the order field names and the primary key condition, and each builder
 * joins these with numbered parameters. A row binds ?1..?n in the table's field order, the primary
 * key follows from ?n+1, and a seek binds its bound as ?1..?count with the limit at
 * limitParameter.
 */
#include "platform/table_sql.h"

#include "platform/sqlite_errors.h"

namespace zintu::platform::detail {

TableSql::TableSql(const schema::IndexDef& index, const schema::TableDef& table) : index_(index), table_(table)
{
    const std::size_t n = table.fields.size();
    // Columns in the table's field order, so parameter ?i in insert and update is field i-1.
    for (std::size_t i = 0; i < n; ++i) {
        if (i) columns_ += ", ";
        columns_ += sqlName(table.fields[i].name);
    }
    for (std::size_t i = 0; i < n; ++i) {
        bool ordered = false;
        // Example: fields A, B, C with order [2, 0] give keyColumns_ "A, NULL, C".
        for (int k = 0; k < index.orderCount; ++k) ordered = ordered || index.order[k] == static_cast<int>(i);
        if (i) keyColumns_ += ", ";
        keyColumns_ += ordered ? sqlName(table.fields[i].name) : "NULL";
    }
    // INDEXED BY makes SQLite use the view's index; if it cannot, the statement fails to prepare.
    from_ = " FROM " + sqlName(table.name) + " INDEXED BY " + sqlName(index.sqlName);
    for (int i = 0; i < index.orderCount; ++i)
        orderNames_[static_cast<std::size_t>(i)] = sqlName(table.fields[static_cast<std::size_t>(index.order[i])].name);
    const schema::IndexDef& primary = table.primary();
    for (int i = 0; i < primary.fieldCount; ++i) {
        if (i) pkWhere_ += " AND ";
        // Example: 5 fields and a 2-field primary key give "K1 = ?6 AND K2 = ?7", starting at
        // primaryKeyParameter().
        pkWhere_ += sqlName(table.fields[static_cast<std::size_t>(primary.fields[i])].name) + " = ?" +
                    std::to_string(n + 1 + static_cast<std::size_t>(i));
    }
}

std::string TableSql::tuple(int count) const
{
    std::string s = "(";
    for (int i = 0; i < count; ++i) {
        if (i) s += ", ";
        s += orderNames_[static_cast<std::size_t>(i)];
    }
    s += ')';
    return s;
}

// params(3, 2) gives "(?3, ?4)".
std::string TableSql::params(int first, int count)
{
    std::string s = "(";
    for (int i = 0; i < count; ++i) {
        if (i) s += ", ";
        s += '?';
        s += std::to_string(first + i);
    }
    s += ')';
    return s;
}

std::string TableSql::seek(Op op, int count, bool ascend, int limit, bool keysOnly) const
{
    std::string sql = "SELECT " + (keysOnly ? keyColumns_ : columns_) + from_;
    if (op != Op::None) {
        // Indexed by Op's enumerator order, so Op::GreaterEqual over 2 fields gives "(A, B) >=
        // (?1, ?2)".
        static constexpr std::array<const char*, 5> ops = {"", " > ", " >= ", " < ", " <= "};
        sql += " WHERE " + tuple(count) + ops[static_cast<std::size_t>(op)] + params(1, count);
    }
    sql += " ORDER BY ";
    // Orders by every order field, even when the bound covers fewer, so rows tied on the bound's
    // prefix still come in full index order.
    for (int i = 0; i < index_.orderCount; ++i) {
        if (i) sql += ", ";
        sql += orderNames_[static_cast<std::size_t>(i)];
        if (!ascend) sql += " DESC";
    }
    // A limit of 0 or less becomes ?limitParameter, numbered above any bound parameter.
    sql += " LIMIT " + (limit > 0 ? std::to_string(limit) : "?" + std::to_string(limitParameter));
    return sql;
}

std::string TableSql::count(int startCount, int endCount) const
{
    std::string sql = "SELECT count(*) FROM " + sqlName(table_.name);
    // With no bounds the count runs without INDEXED BY or WHERE.
    if (startCount || endCount) sql += " INDEXED BY " + sqlName(index_.sqlName) + " WHERE ";
    if (startCount) sql += tuple(startCount) + " >= " + params(1, startCount);
    if (startCount && endCount) sql += " AND ";
    // End parameters follow the start's: startCount 2 and endCount 1 give "(A, B) >= (?1, ?2) AND
    // (A) <= (?3)".
    if (endCount) sql += tuple(endCount) + " <= " + params(startCount + 1, endCount);
    return sql;
}

std::string TableSql::insert() const
{
    return "INSERT INTO " + sqlName(table_.name) + " (" + columns_ + ") VALUES " +
           params(1, static_cast<int>(table_.fields.size()));
}

std::string TableSql::update(const std::vector<bool>& changed) const
{
    std::string sql = "UPDATE " + sqlName(table_.name) + " SET ";
    bool any = false;
    for (std::size_t i = 0; i < table_.fields.size(); ++i) {
        // changed needs an entry for every field; each set field keeps parameter ?i+1, so the
        // whole row binds in one numbering.
        if (!changed[i]) continue;
        if (any) sql += ", ";
        sql += sqlName(table_.fields[i].name) + " = ?" + std::to_string(i + 1);
        any = true;
    }
    if (!any) {
        // With nothing changed, the first primary key field is set to itself so the statement
        // stays valid and RETURNING still gives the stored row.
        const std::string first = sqlName(table_.fields[static_cast<std::size_t>(table_.primary().fields[0])].name);
        sql += first + " = " + first;
    }
    return sql + " WHERE " + pkWhere_ + " RETURNING " + columns_;
}

// Only the primary key parameters, from primaryKeyParameter(), appear in the text.
std::string TableSql::remove() const { return "DELETE FROM " + sqlName(table_.name) + " WHERE " + pkWhere_; }

}  // namespace zintu::platform::detail
