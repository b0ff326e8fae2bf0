#pragma once
// The SQL of one view, built only from the description's names: seeks in the
// view's order, counts within a range, and the writes by primary key. Values
// are never part of the text; they are bound by parameter number, a row's
// columns as ?1..?n and the primary key after them.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/table/table_values.h"
#include "schema/tables.h"

namespace zintu::platform::detail {

// The conditions whose union is the rows after a bound (op Greater or
// GreaterEqual) in the ascending order of the SQL expressions names[0..count),
// each compared with ?1..?count, of which those whose bit is set in nulls are
// NULL (and not bound). Each condition is "" for every row. NULL comes
// before every value, as in an index; see TableSql::seek.
std::vector<std::string> rowsAfter(std::span<const std::string> names, int count, Op op, std::uint32_t nulls);

class TableSql {
public:
    TableSql(const schema::IndexDef& index, const schema::TableDef& table);

    // SELECT of up to limit rows from a seek: ascending for ascend, else
    // descending; op compares the first count order fields with ?1..?count,
    // of which those whose bit is set in nulls are NULL (and not bound). A
    // limit of 0 is bound as the parameter limitParameter. With keysOnly,
    // the fields outside the view's order read as NULL, so that the index
    // alone answers.
    //
    // The comparison follows the index's order, in which NULL comes before
    // every text. SQL's own comparison of a row value with a NULL in it is
    // neither true nor false, so where a NULL can take part (a NULL bound,
    // or a NULL row field met on the way down) the seek is a union of parts,
    // each an equality prefix and one plain comparison, merged in order.
    std::string seek(Op op, int count, bool ascend, int limit, bool keysOnly = false, std::uint32_t nulls = 0) const;
    // SELECT count(*) within bounds over the first startCount (>=) and
    // endCount (<=) index fields (texts, never NULL); rows whose fields are
    // NULL count where the index orders them.
    std::string count(int startCount, int endCount) const;
    std::string insert() const;
    // UPDATE of the fields marked changed that gives the row back as stored;
    // with none marked, a write of the row as it is.
    std::string update(const std::vector<bool>& changed) const;
    std::string remove() const;
    // The first parameter of the primary key in update and remove.
    static constexpr int limitParameter = schema::maxOrderFields + 1;
    int primaryKeyParameter() const { return static_cast<int>(table_.fields.size()) + 1; }
    // "(?first, ..., ?first+count-1)".
    static std::string params(int first, int count);

private:
    std::string tuple(int count) const { return tuple(0, count); }
    // The order fields from..to-1, and the parameters that bind them.
    std::string tuple(int from, int to) const;
    // "field = ?n AND ..." over the order fields from..to-1.
    std::string equalities(int from, int to) const;
    // The conditions (each "" for every row) of the parts of a seek over the
    // order fields from..to-1 beyond the fixed prefix.
    void descendingParts(const std::string& prefix, int from, int to, Op op, std::uint32_t nulls,
                         std::vector<std::string>& parts) const;

    const schema::IndexDef& index_;
    const schema::TableDef& table_;
    std::string columns_;
    std::string keyColumns_;  // columns_ with NULL for the fields outside the order
    std::string from_;
    std::string pkWhere_;  // primary key = ?, numbered after the row's columns
    std::array<std::string, schema::maxOrderFields> orderNames_;
};

}  // namespace zintu::platform::detail
