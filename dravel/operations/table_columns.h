#pragma once
// A table as the database holds it now, which may be an earlier definition
// than the description's: its columns and primary key. The export and the
// import use it, so a table made under another definition still moves its
// rows.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/table/stored_rows.h"
#include "platform/table/table.h"
#include "schema/tables.h"

namespace zintu::dravel {

struct Column {
    std::string name;
    platform::StoredKind kind = platform::StoredKind::Other;
    std::size_t width = 255;  // the description's width when it knows the field
};

// The table's columns in order; MissingTable when it has none.
std::vector<Column> columnsOf(platform::Database& database, const schema::TableDef& table);

// The columns of the table's primary index as the database holds it, else
// the description's key fields that the table has.
std::vector<std::size_t> primaryKeyColumns(platform::Database& database, const schema::TableDef& table,
                                           const std::vector<Column>& columns);

}  // namespace zintu::dravel
