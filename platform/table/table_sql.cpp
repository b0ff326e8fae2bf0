#include "platform/table/table_sql.h"

#include "platform/table/sqlite_errors.h"

namespace zintu::platform::detail {

TableSql::TableSql(const schema::IndexDef& index, const schema::TableDef& table) : index_(index), table_(table)
{
    const std::size_t n = table.fields.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i) columns_ += ", ";
        columns_ += sqlName(table.fields[i].name);
    }
    for (std::size_t i = 0; i < n; ++i) {
        bool ordered = false;
        for (int k = 0; k < index.orderCount; ++k) ordered = ordered || index.order[k] == static_cast<int>(i);
        if (i) keyColumns_ += ", ";
        keyColumns_ += ordered ? sqlName(table.fields[i].name) : "NULL";
    }
    from_ = " FROM " + sqlName(table.name) + " INDEXED BY " + sqlName(index.sqlName);
    for (int i = 0; i < index.orderCount; ++i)
        orderNames_[static_cast<std::size_t>(i)] = sqlName(table.fields[static_cast<std::size_t>(index.order[i])].name);
    const schema::IndexDef& primary = table.primary();
    for (int i = 0; i < primary.fieldCount; ++i) {
        if (i) pkWhere_ += " AND ";
        // IS: a key field may be NULL where another program wrote the row.
        pkWhere_ += sqlName(table.fields[static_cast<std::size_t>(primary.fields[i])].name) + " IS ?" +
                    std::to_string(n + 1 + static_cast<std::size_t>(i));
    }
}

namespace {

// The names from..to-1 as a row value.
std::string tupleOf(std::span<const std::string> names, int from, int to)
{
    std::string s = "(";
    for (int i = from; i < to; ++i) {
        if (i > from) s += ", ";
        s += names[static_cast<std::size_t>(i)];
    }
    s += ')';
    return s;
}

// "name = ?n AND ..." over the names from..to-1.
std::string equalitiesOf(std::span<const std::string> names, int from, int to)
{
    std::string s;
    for (int i = from; i < to; ++i) {
        if (i > from) s += " AND ";
        s += names[static_cast<std::size_t>(i)] + " = ?" + std::to_string(i + 1);
    }
    return s;
}

}  // namespace

std::string TableSql::tuple(int from, int to) const { return tupleOf(orderNames_, from, to); }

std::string TableSql::equalities(int from, int to) const { return equalitiesOf(orderNames_, from, to); }

namespace {

constexpr std::array<const char*, 5> comparisons = {"", " > ", " >= ", " < ", " <= "};

// Conditions joined by AND, the empty ones left out.
std::string both(std::string a, const std::string& b)
{
    if (a.empty()) return b;
    if (!b.empty()) a += " AND " + b;
    return a;
}

int firstNull(std::uint32_t nulls, int from, int to)
{
    while (from < to && !(nulls & (1u << from))) ++from;
    return from;
}

// Rows after the bound (op Greater or GreaterEqual). Without a NULL bound the
// plain comparison is exact: a row whose first differing field is NULL sorts
// before the bound, and SQL leaves it out too. A NULL bound at k splits it:
// first the rows NULL there too, compared on the fields after k; then those
// with a value at k; then those greater before k.
void ascendingParts(std::span<const std::string> names, const std::string& prefix, int from, int to, Op op,
                    std::uint32_t nulls, std::vector<std::string>& parts)
{
    const int k = firstNull(nulls, from, to);
    if (k == to) {
        if (from == to) {
            if (op == Op::GreaterEqual) parts.push_back(prefix);
            return;
        }
        parts.push_back(both(prefix, tupleOf(names, from, to) + comparisons[static_cast<std::size_t>(op)] +
                                         TableSql::params(from + 1, to - from)));
        return;
    }
    const std::string& name = names[static_cast<std::size_t>(k)];
    ascendingParts(names, both(both(prefix, equalitiesOf(names, from, k)), name + " IS NULL"), k + 1, to, op, nulls,
                   parts);
    parts.push_back(both(both(prefix, equalitiesOf(names, from, k)), name + " IS NOT NULL"));
    if (k > from) parts.push_back(both(prefix, tupleOf(names, from, k) + " > " + TableSql::params(from + 1, k - from)));
}

}  // namespace

std::vector<std::string> rowsAfter(std::span<const std::string> names, int count, Op op, std::uint32_t nulls)
{
    std::vector<std::string> parts;
    ascendingParts(names, {}, 0, count, op, nulls, parts);
    return parts;
}

// Rows before the bound (op Less or LessEqual). The plain comparison misses
// the rows whose first differing field is NULL, which sort before the bound:
// one part more for each field, the fields before it equal and it NULL. A
// NULL bound at k: the rows NULL there too, compared on the fields after k,
// then those less before k.
void TableSql::descendingParts(const std::string& prefix, int from, int to, Op op, std::uint32_t nulls,
                               std::vector<std::string>& parts) const
{
    const int k = firstNull(nulls, from, to);
    if (k == to) {
        if (from == to) {
            if (op == Op::LessEqual) parts.push_back(prefix);
            return;
        }
        parts.push_back(both(prefix, tuple(from, to) + comparisons[static_cast<std::size_t>(op)] + params(from + 1, to - from)));
        for (int i = from; i < to; ++i)
            parts.push_back(both(both(prefix, equalities(from, i)), orderNames_[static_cast<std::size_t>(i)] + " IS NULL"));
        return;
    }
    const std::string name = orderNames_[static_cast<std::size_t>(k)];
    descendingParts(both(both(prefix, equalities(from, k)), name + " IS NULL"), k + 1, to, op, nulls, parts);
    if (k > from) descendingParts(prefix, from, k, Op::Less, nulls, parts);
}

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

std::string TableSql::seek(Op op, int count, bool ascend, int limit, bool keysOnly, std::uint32_t nulls) const
{
    const std::string select = "SELECT " + (keysOnly ? keyColumns_ : columns_) + from_;
    std::vector<std::string> parts;
    if (op == Op::None)
        parts.push_back({});
    else if (op == Op::Greater || op == Op::GreaterEqual)
        parts = rowsAfter(orderNames_, count, op, nulls);
    else
        descendingParts({}, 0, count, op, nulls, parts);
    std::string sql;
    for (const std::string& part : parts) {
        if (!sql.empty()) sql += " UNION ALL ";
        sql += select;
        if (!part.empty()) sql += " WHERE " + part;
    }
    if (parts.empty()) sql = select + " WHERE 0";
    sql += " ORDER BY ";
    for (int i = 0; i < index_.orderCount; ++i) {
        if (i) sql += ", ";
        sql += orderNames_[static_cast<std::size_t>(i)];
        if (!ascend) sql += " DESC";
    }
    sql += " LIMIT " + (limit > 0 ? std::to_string(limit) : "?" + std::to_string(limitParameter));
    return sql;
}

std::string TableSql::count(int startCount, int endCount) const
{
    const std::string countFrom = "SELECT count(*) FROM " + sqlName(table_.name);
    if (!startCount && !endCount) return countFrom;
    const std::string from = countFrom + " INDEXED BY " + sqlName(index_.sqlName) + " WHERE ";
    const std::string start = startCount ? tuple(startCount) + " >= " + params(1, startCount) : std::string();
    if (!endCount) return from + start;
    // The end bound's parameters follow the start's; each part counts apart
    // (see descendingParts: the rows before the end whose first differing
    // field is NULL).
    std::vector<std::string> parts;
    parts.push_back(tuple(endCount) + " <= " + params(startCount + 1, endCount));
    for (int i = 0; i < endCount; ++i) {
        std::string part;
        for (int j = 0; j < i; ++j)
            part += orderNames_[static_cast<std::size_t>(j)] + " = ?" + std::to_string(startCount + j + 1) + " AND ";
        parts.push_back(part + orderNames_[static_cast<std::size_t>(i)] + " IS NULL");
    }
    std::string sql = "SELECT ";
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p) sql += " + ";
        sql += "(" + from + both(start, parts[p]) + ")";
    }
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
        if (!changed[i]) continue;
        if (any) sql += ", ";
        sql += sqlName(table_.fields[i].name) + " = ?" + std::to_string(i + 1);
        any = true;
    }
    if (!any) {
        const std::string first = sqlName(table_.fields[static_cast<std::size_t>(table_.primary().fields[0])].name);
        sql += first + " = " + first;
    }
    return sql + " WHERE " + pkWhere_ + " RETURNING " + columns_;
}

std::string TableSql::remove() const { return "DELETE FROM " + sqlName(table_.name) + " WHERE " + pkWhere_; }

}  // namespace zintu::platform::detail
