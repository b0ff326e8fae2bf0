// The storage layer's names (zintu/storage/generated/): the operations of the
// table units, SetFields and the operations of the cursor units, and the view
// operations of the table units.
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "schema/tables.h"
#include "zintu/storage/unit_lists.h"

namespace zintu::names {

namespace {

// A cursor operation's signature; "{Node}" stands for the node type of the
// view's table.
struct CursorOperation {
    std::string_view name;
    std::string_view result;
    std::string_view parameters;
    std::string_view arguments;
};

constexpr std::string_view fillListParameters =
    "Storage& storage, {Node}* ring, const {Node}* key, std::uint8_t depth, std::int32_t max";
constexpr std::string_view findParameters = "Storage& storage, {Node}* node, std::uint8_t depth, bool& found";
constexpr std::string_view moveParameters = "Storage& storage, {Node}* node, bool& found";
constexpr std::string_view groupParameters = "Storage& storage, const {Node}* node, std::uint8_t depth";

// In the template's order.
constexpr CursorOperation cursorOperations[] = {
    {"SetKeyRange", "void", groupParameters, "storage, node, depth"},
    {"CancelKeyRange", "void", "Storage& storage", "storage"},
    {"CursorCount", "std::int32_t", "Storage& storage", "storage"},
    {"CountUpTo", "std::int32_t", groupParameters, "storage, node, depth"},
    {"FillList", "void", fillListParameters, "storage, ring, key, depth, max"},
    {"FindBetween", "void",
     "Storage& storage, {Node}* ring, const {Node}* low, const {Node}* high, std::uint8_t depth",
     "storage, ring, low, high, depth"},
    {"FillListFrom", "void", fillListParameters, "storage, ring, key, depth, max"},
    {"FindNearestCopy", "void", findParameters, "storage, node, depth, found"},
    {"FindNearest", "void", findParameters, "storage, node, depth, found"},
    {"LastInGroup", "void", findParameters, "storage, node, depth, found"},
    {"CountInGroup", "std::int32_t", groupParameters, "storage, node, depth"},
    {"First", "void", moveParameters, "storage, node, found"},
    {"Last", "void", moveParameters, "storage, node, found"},
    {"Next", "void", moveParameters, "storage, node, found"},
    {"Prior", "void", moveParameters, "storage, node, found"},
    {"ScrollRecords", "void", "Storage& storage, {Node}* node, std::int32_t n, std::uint8_t depth, std::uint8_t& result",
     "storage, node, n, depth, result"},
};

const CursorOperation& cursorOperation(std::string_view name)
{
    for (const CursorOperation& op : cursorOperations)
        if (op.name == name) return op;
    throw std::runtime_error("no cursor operation " + std::string(name));
}

// The start of a forwarder's statement: "return " unless the result is void.
std::string returning(const CursorOperation& op) { return op.result == "void" ? "" : "return "; }

std::string nodeOf(std::string_view table) { return "T" + std::string(table) + "Node"; }

// A table unit's operation: its mark in the list, its name with "{Table}"
// for the table's, its signature with "{Node}" and "{Rec}", and the member of
// TableUnitOf it forwards to.
struct TableOperation {
    std::string_view mark;
    std::string_view name;
    std::string_view result;
    std::string_view parameters;
    std::string_view target;
    std::string_view arguments;
};

// In the list's order.
constexpr TableOperation tableOperations[] = {
    {"R", "Read{Table}Fields", "void", "const TableHandle& handle, {Node}* node", "ReadFields", "handle, node"},
    {"F", "Free{Table}List", "void", "Storage& storage", "FreeList", "storage"},
    {"E", "{Table}Exists", "bool", "Storage& storage, {Rec} key", "Exists", "storage, key"},
    {"Rf", "Refresh{Table}", "void", "Storage& storage", "Refresh", "storage"},
    {"G", "Get{Table}", "void", "Storage& storage, {Node}* node", "Get", "storage, node"},
    {"I", "Insert{Table}", "bool", "Storage& storage, const {Node}* node", "Insert", "storage, node"},
    {"U", "Update{Table}", "bool", "Storage& storage, const {Node}* node", "Update", "storage, node"},
    {"D", "Delete{Table}", "bool", "Storage& storage, const {Node}* node", "Delete", "storage, node"},
    {"P", "Post{Table}", "void", "Storage& storage, const {Node}* node", "Post", "storage, node"},
};

GeneratedFile tableUnitsFile()
{
    struct Line {
        std::string_view table;
        std::array<std::string_view, std::size(tableOperations)> marks;
    };
#define ZINTU_NAMES_TABLE_UNIT(t, r, f, e, rf, g, i, u, d, p) Line{#t, {#r, #f, #e, #rf, #g, #i, #u, #d, #p}},
    const Line lines[] = {ZINTU_STORAGE_TABLE_UNITS(ZINTU_NAMES_TABLE_UNIT)};
#undef ZINTU_NAMES_TABLE_UNIT

    Header header("The operations of the table units (see zintu/storage/table_units.h), named\n"
                  "after their table, each unit with exactly the operations its table keeps.");
    header.include("zintu/storage/table_units.h");
    header.beginNamespace("zintu::storage");
    for (const Line& line : lines) {
        header.line();
        const std::string table(line.table);
        for (std::size_t k = 0; k < std::size(tableOperations); ++k) {
            const TableOperation& op = tableOperations[k];
            if (line.marks[k] == "_") continue;
            if (line.marks[k] != op.mark) throw std::runtime_error("a table unit's mark out of place: " + table);
            const std::string parameters =
                replaceAll(replaceAll(std::string(op.parameters), "{Node}", nodeOf(table)), "{Rec}", "T" + table + "Rec");
            header.function("inline " + std::string(op.result) + " " + replaceAll(std::string(op.name), "{Table}", table),
                            parameters,
                            std::string(op.result == "void" ? "" : "return ") + "TableUnitOf<TableId::" + table +
                                ">::" + std::string(op.target) + "(" + std::string(op.arguments) + ");");
        }
    }
    header.endNamespace();
    return {"zintu/storage/generated/table_units.h", header.text()};
}

// A cursor unit and the operations it keeps, in the template's order.
struct CursorUnitLine {
    std::string_view table;
    std::string_view view;
    std::string_view unit;
    std::vector<std::string_view> keeps;
};

std::vector<CursorUnitLine> cursorUnits()
{
#define ZINTU_NAMES_KEPT(op, M, t, v) #op,
#define ZINTU_NAMES_CURSOR_UNIT(t, v, unit, keeps) \
    CursorUnitLine{#t, #v, #unit, {ZINTU_STORAGE_CURSOR_KEEPS_##keeps(ZINTU_NAMES_KEPT, _, t, v)}},
    return {ZINTU_STORAGE_CURSOR_UNITS(ZINTU_NAMES_CURSOR_UNIT)};
#undef ZINTU_NAMES_CURSOR_UNIT
#undef ZINTU_NAMES_KEPT
}

GeneratedFile setFieldsFile()
{
    Header header("SetFields of the views that have a cursor unit (see zintu/storage/set_fields.h).");
    header.include("zintu/storage/set_fields.h");
    header.beginNamespace("zintu::storage");
    header.line();
    for (const CursorUnitLine& unit : cursorUnits())
        header.function("inline void Acc" + std::string(unit.view) + "SetFields",
                        "Storage& storage, const " + nodeOf(unit.table) + "* node",
                        "setViewFields<schema::ViewId::" + std::string(unit.view) + ">(storage, *node);");
    header.endNamespace();
    return {"zintu/storage/generated/set_fields.h", header.text()};
}

GeneratedFile cursorUnitsFile()
{
    Header header("The operations of the cursor units (see zintu/storage/cursor_units.h), named\n"
                  "Acc + view + operation, each unit with exactly the operations it keeps.");
    header.include("zintu/storage/cursor_units.h");
    header.beginNamespace("zintu::storage");
    for (const CursorUnitLine& unit : cursorUnits()) {
        header.line();
        header.comment(std::string(unit.unit) + ": " + std::string(unit.view));
        const std::string node = nodeOf(unit.table);
        const std::string target = "CursorUnitOf<schema::ViewId::" + std::string(unit.view) + ">::";
        for (std::string_view name : unit.keeps) {
            const CursorOperation& op = cursorOperation(name);
            header.function("inline " + std::string(op.result) + " Acc" + std::string(unit.view) + std::string(op.name),
                            replaceAll(std::string(op.parameters), "{Node}", node),
                            returning(op) + target + std::string(op.name) + "(" + std::string(op.arguments) + ");");
        }
    }
    header.endNamespace();
    return {"zintu/storage/generated/cursor_units.h", header.text()};
}

// The view operations the table units offer, per view.
struct ViewOperations {
    std::string_view table;
    std::string_view view;
    std::vector<std::string_view> offered;
};

std::vector<ViewOperations> viewOperations()
{
    constexpr std::string_view columns[] = {"CursorCount",  "CountUpTo",   "FillList",    "FindBetween",
                                            "FillListFrom", "FindNearestCopy", "FindNearest", "LastInGroup",
                                            "CountInGroup", "First",       "Next",        "ScrollRecords"};
    struct Line {
        std::string_view table;
        std::string_view view;
        std::array<std::string_view, std::size(columns)> marks;
    };
    // clang-format off
#define ZINTU_NAMES_VIEW_OPERATIONS(t, v, ...) Line{#t, #v, {ZINTU_NAMES_MARKS(__VA_ARGS__)}},
#define ZINTU_NAMES_MARKS(...) ZINTU_NAMES_MARKS12(__VA_ARGS__)
#define ZINTU_NAMES_MARKS12(a, b, c, d, e, f, g, h, i, j, k, l) #a, #b, #c, #d, #e, #f, #g, #h, #i, #j, #k, #l
    // clang-format on
    const Line lines[] = {ZINTU_STORAGE_VIEW_OPERATIONS(ZINTU_NAMES_VIEW_OPERATIONS)};
#undef ZINTU_NAMES_MARKS12
#undef ZINTU_NAMES_MARKS
#undef ZINTU_NAMES_VIEW_OPERATIONS
    std::vector<ViewOperations> result;
    for (const Line& line : lines) {
        ViewOperations operations{line.table, line.view, {}};
        for (std::size_t c = 0; c < std::size(columns); ++c)
            if (line.marks[c] == "x") operations.offered.push_back(columns[c]);
        result.push_back(std::move(operations));
    }
    return result;
}

GeneratedFile viewOperationsFile()
{
    Header header("The view operations of the table units (see zintu/storage/view_operations.h),\n"
                  "named view + operation; each gives the cursor operation of the same view and\n"
                  "name its arguments unchanged.");
    header.include("zintu/storage/cursor_units.h");
    header.beginNamespace("zintu::storage");
    for (const ViewOperations& view : viewOperations()) {
        header.line();
        const std::string node = nodeOf(view.table);
        for (std::string_view name : view.offered) {
            const CursorOperation& op = cursorOperation(name);
            const std::string function = std::string(view.view) + std::string(op.name);
            header.function("inline " + std::string(op.result) + " " + function,
                            replaceAll(std::string(op.parameters), "{Node}", node),
                            returning(op) + "Acc" + function + "(" + std::string(op.arguments) + ");");
        }
    }
    header.endNamespace();
    return {"zintu/storage/generated/view_operations.h", header.text()};
}

}  // namespace

std::vector<GeneratedFile> storageFiles() { return {tableUnitsFile(), setFieldsFile(), cursorUnitsFile(), viewOperationsFile()}; }

}  // namespace zintu::names
