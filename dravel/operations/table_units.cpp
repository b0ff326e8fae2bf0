/*
 * Builds one TableUnit per table number once, at static initialisation, and takes each import
 * default from the record catalogue's default for that column. importDefault finds the catalogue
 * row field for the column, caps the width at 40 and expands the catalogue's fill kind into text.
 */
#include "dravel/operations/table_units.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "dravel/operations/float_text.h"
#include "schema/catalogue.h"

namespace zintu::dravel {

namespace {

namespace catalogue = schema::catalogue;

// Defaults are held as texts of 40 characters, so a wider text field gets
// at most 40 fill characters.
constexpr std::size_t defaultWidth = 40;

// out[i] holds TableId i + 1, so unitByNumber(n) returns units[n - 1].
const std::array<TableUnit, schema::tableCount> units = [] {
    std::array<TableUnit, schema::tableCount> out{};
    for (int i = 0; i < schema::tableCount; ++i) out[i] = TableUnit{&schema::table(static_cast<schema::TableId>(i + 1))};
    return out;
}();

// Linear search of the record's row fields by column number.
const catalogue::RowField& catalogueField(const schema::TableDef& table, int column)
{
    for (const catalogue::RowField& field : catalogue::record(table.id).rowFields())
        if (field.column == column) return field;
    // The catalogue holds every stored field (checked when it is compiled).
    throw std::logic_error("no catalogue field for a column of " + std::string(table.name));
}

}  // namespace

std::string TableUnit::importDefault(int field) const
{
    const catalogue::Default value = catalogueField(*table, field).value;
    // A text field of width 60 filled with dots gives 40 dots; one of width 8 gives 8.
    const std::size_t width =
        std::min<std::size_t>(static_cast<std::size_t>(table->fields[static_cast<std::size_t>(field)].width), defaultWidth);
    switch (value.fill) {
    case catalogue::Fill::Dots:
        return std::string(width, '.');
    case catalogue::Fill::Zeros:
        return std::string(width, '0');
    case catalogue::Fill::Blanks:
        // Blanks are stored as an empty string, since defaults carry no trailing blanks.
        return {};
    case catalogue::Fill::Letter:
        return std::string(1, value.letter);
    case catalogue::Fill::Number:
        return GeneralFloatText(value.number);
    }
    // Reached only for a fill value outside the cases above.
    return {};
}

const TableUnit* unitByNumber(int tableNumber)
{
    if (tableNumber < 1 || tableNumber > schema::tableCount) return nullptr;
    return &units[tableNumber - 1];
}

}  // namespace zintu::dravel
