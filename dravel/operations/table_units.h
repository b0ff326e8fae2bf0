#pragma once
// The 23 table units of the maintenance program, built from the one
// description of the tables: each knows its table and the default values an
// import gives the fields its file lacks, which are the record catalogue's
// field defaults.
#include <string>
#include <string_view>

#include "schema/tables.h"

namespace zintu::dravel {

struct TableUnit {
    const schema::TableDef* table;

    std::string_view name() const { return table->name; }
    // The default of field `field` (its column number) as stored: dots,
    // zeros or blanks as wide as the field but at most 40 characters, a flag
    // letter, or a float's number text; no trailing blanks.
    std::string importDefault(int field) const;
};

// The unit of table number 1 to 23; nullptr for any other number.
const TableUnit* unitByNumber(int tableNumber);

}  // namespace zintu::dravel
