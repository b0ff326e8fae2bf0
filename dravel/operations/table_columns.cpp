/*
 * Reads a table's columns and primary key as the database holds them. columnsOf takes each stored
 * column's kind from platform::storedKindOf and, when the name matches a text field of the
 * description, that field's width. primaryKeyColumns maps the stored primary index's column names
 * to positions in the vector columnsOf returned, falling back to the description's key fields;
 * names not found in either are skipped.
 */
#include "dravel/operations/table_columns.h"

#include <optional>

namespace zintu::dravel {

using platform::Database;
using platform::DbError;
using platform::DbErrorKind;

std::vector<Column> columnsOf(Database& database, const schema::TableDef& table)
{
    std::vector<Column> columns;
    for (const platform::StoredColumn& stored : database.storedColumns(table.name)) {
        Column column;
        column.name = stored.name;
        column.kind = platform::storedKindOf(stored.type);
        const int field = table.fieldIndex(column.name);
        // Columns the description does not know, and non-text fields, keep the width 255.
        if (field >= 0 && table.fields[static_cast<std::size_t>(field)].kind == schema::FieldKind::Text)
            column.width = static_cast<std::size_t>(table.fields[static_cast<std::size_t>(field)].width);
        columns.push_back(std::move(column));
    }
    // A table with no stored columns is taken to be missing.
    if (columns.empty())
        throw DbError(DbErrorKind::MissingTable,
                      "Table " + std::string(table.name) + " does not exist in " + database.path());
    return columns;
}

std::vector<std::size_t> primaryKeyColumns(Database& database, const schema::TableDef& table,
                                           const std::vector<Column>& columns)
{
    // Returns the first position holding the name, or nothing.
    auto columnNumber = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name) return i;
        return std::nullopt;
    };
    std::vector<std::size_t> key;
    for (const std::string& name : platform::indexColumns(database, table.primary().sqlName))
        if (const auto n = columnNumber(name)) key.push_back(*n);
    // Used only when the stored index gave no usable column.
    if (key.empty()) {
        const schema::IndexDef& primary = table.primary();
        for (int i = 0; i < primary.fieldCount; ++i)
            if (const auto n = columnNumber(table.fields[static_cast<std::size_t>(primary.fields[i])].name))
                key.push_back(*n);
    }
    return key;
}

}  // namespace zintu::dravel
