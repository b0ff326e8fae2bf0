#pragma once
// The 23 table units of the maintenance program, built from the one
// description of the tables: each knows its table and the default values an
// import gives the fields its file lacks.
#include <string>
#include <string_view>

#include "schema/tables.h"

namespace zintu::dravel {

struct TableUnit {
    const schema::TableDef* table;
    // One token per field, in column order: "." dots as wide as the field,
    // "0" zeros as wide as the field (a float: 0), "_" blanks, any other
    // token the text itself (a flag letter, or a float's number).
    std::string_view importDefaults;

    std::string_view name() const { return table->name; }
    // The default of field `field` as stored: at most 40 characters, no
    // trailing blanks (a float's default is its number text).
    std::string importDefault(int field) const;
};

// The unit of table number 1 to 23; nullptr for any other number.
const TableUnit* unitByNumber(int tableNumber);

}  // namespace zintu::dravel
