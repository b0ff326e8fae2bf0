#pragma once
// Reading an export file back into its table: rows added, or updated when
// the add fails, columns matched by name through the header line, defaults
// for the fields the file lacks. No box is shown here; the caller reports.
#include <istream>

#include "dravel/operations.h"
#include "dravel/table_units.h"
#include "platform/table.h"

namespace zintu::dravel {

// Imports every row line of `in`, in one transaction of `database`, or
// inside the caller's when `inCallersTransaction` (a savepoint there would
// make every row's write far slower). Nothing is committed when an error
// leaves it.
ImportCounts importRows(const TableUnit& unit, platform::Database& database, std::istream& in,
                        bool inCallersTransaction);

}  // namespace zintu::dravel
