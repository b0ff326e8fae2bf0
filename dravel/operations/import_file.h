#pragma once
// Reading an export file back into its table: rows added, or updated when
// the add fails, columns matched by name through the header line, defaults
// for the fields the file lacks. No box is shown here; the caller reports.
#include <istream>

#include "dravel/operations/operations.h"
#include "dravel/operations/table_units.h"
#include "platform/table/table.h"

namespace zintu::dravel {

// Imports every row line of `in` in one transaction of `database`: nothing
// is committed when an error leaves it. A damaged line (its quotes do not
// close, or it has fewer values than the header has names) is left out and
// counted; a file in which no line ends is not imported at all. Every 1,000
// lines `progress` hears how many bytes of the stream were read.
ImportCounts importRows(const TableUnit& unit, platform::Database& database, std::istream& in,
                        const TableProgress& progress = {});

}  // namespace zintu::dravel
