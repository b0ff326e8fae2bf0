#pragma once
// Writes of a whole table at once, for the maintenance program: inside the
// caller's transaction, so a failure or an abort leaves the table as it was.
#include <cstdint>
#include <span>

#include "platform/table/stored_rows.h"
#include "platform/table/table.h"

namespace zintu::platform {

// While it lives, writes to the table do not stamp its last write row by
// row; finish() stamps it once. The stamping comes back with finish() or,
// when the scope is left without it, with the transaction's rollback, so it
// must live inside a Transaction.
class WholeTableWrite {
public:
    WholeTableWrite(Database& database, schema::TableId table);
    void finish();

private:
    Database& database_;
    const schema::TableDef& table_;
};

struct RestructureOutcome {
    std::int64_t rows = 0;         // rows of the table before
    std::int64_t changedRows = 0;  // rows that would not arrive unchanged
};

// Brings a table to the description's definition with every row, inside the
// caller's transaction: a new table of the current columns takes each row
// (same rowid) with its values in the columns both definitions share and,
// in a column the stored table lacks, the value of `added` (one per field of
// the description). Then every row is compared with its copy: a value that
// the new column would change (a text turned into a number, a number into a
// text), a text wider than its field, or a row missing counts its row as
// changed. Only when none changed does the new
// table take the old one's place, with its indexes; otherwise nothing is
// replaced and the caller rolls back. `progress` hears how far it is, in
// thousandths, through the rows copied, the old table dropped and the
// indexes built.
RestructureOutcome restructureTable(Database& database, schema::TableId table, std::span<const StoredValue> added,
                                    const WorkProgress& progress = {});

}  // namespace zintu::platform
