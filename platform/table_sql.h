#pragma once
// The SQL of one view, built only from the description's names: seeks in the
// view's order, counts within a range, and the writes by primary key. Values
// are never part of the text; they are bound by parameter number, a row's
// columns as ?1..?n and the primary key after them.
#include <array>
#include <string>
#include <vector>

#include "platform/table_values.h"
#include "schema/tables.h"

namespace zintu::platform::detail {

class TableSql {
public:
    TableSql(const schema::IndexDef& index, const schema::TableDef& table);

    // SELECT of up to limit rows from a seek: ascending for ascend, else
    // descending; op compares the first count order fields with ?1..?count.
    // A limit of 0 is bound as the parameter limitParameter.
    // With keysOnly, the fields outside the view's order read as NULL, so
    // that the index alone answers.
    std::string seek(Op op, int count, bool ascend, int limit, bool keysOnly = false) const;
    // SELECT count(*) within bounds over the first startCount (>=) and
    // endCount (<=) index fields.
    std::string count(int startCount, int endCount) const;
    std::string insert() const;
    // UPDATE of the fields marked changed that gives the row back as stored;
    // with none marked, a write of the row as it is.
    std::string update(const std::vector<bool>& changed) const;
    std::string remove() const;
    // The first parameter of the primary key in update and remove.
    static constexpr int limitParameter = schema::maxOrderFields + 1;
    int primaryKeyParameter() const { return static_cast<int>(table_.fields.size()) + 1; }

private:
    std::string tuple(int count) const;
    static std::string params(int first, int count);

    const schema::IndexDef& index_;
    const schema::TableDef& table_;
    std::string columns_;
    std::string keyColumns_;  // columns_ with NULL for the fields outside the order
    std::string from_;
    std::string pkWhere_;  // primary key = ?, numbered after the row's columns
    std::array<std::string, schema::maxOrderFields> orderNames_;
};

}  // namespace zintu::platform::detail
