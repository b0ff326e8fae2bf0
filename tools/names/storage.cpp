// The storage layer's names (zintu/storage/generated/): the row and node
// types and their ring operations, the storage object's members per view,
// the operations of the table units, SetFields and the operations of the cursor units, and the view
// operations of the table units.
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "schema/catalogue.h"
#include "schema/tables.h"
#include "zintu/storage/unit_lists.h"

namespace zintu::names {

namespace {

// A cursor operation's signature; "{Node}" stands for the node type of the
// view's table.
struct CursorOperation {
    // Lookup key of cursorOperation, and the suffix of every generated function name built from
    // this entry.
    std::string_view name;
    // Written as the generated result type; the exact text "void" also decides whether the
    // forwarding statement starts with return.
    std::string_view result;
    // Parameter list with "{Node}" left for replaceAll to fill with the node type of the view's
    // table.
    std::string_view parameters;
    // Passed on unchanged, naming the parameters in the same order.
    std::string_view arguments;
};

// FillList and FillListFrom share this, and the other constants are likewise shared by operations
// with the same signature.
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
    {"ScrollRecords", "void",
     "Storage& storage, {Node}* node, std::int32_t n, std::uint8_t depth, std::uint8_t& result",
     "storage, node, n, depth, result"},
};

// Linear search by name. It throws for a name that is not listed, so a keep list or column naming
// an unknown operation stops generation instead of leaving a function out.
const CursorOperation& cursorOperation(std::string_view name)
{
    for (const CursorOperation& op : cursorOperations)
        if (op.name == name) return op;
    throw std::runtime_error("no cursor operation " + std::string(name));
}

// The start of a forwarder's statement: "return " unless the result is void.
std::string returning(const CursorOperation& op) { return op.result == "void" ? "" : "return "; }

// Unqualified, because these headers are written into zintu::storage; Task gives TTaskNode.
std::string nodeOf(std::string_view table) { return "T" + std::string(table) + "Node"; }

namespace catalogue = schema::catalogue;

// The C++ type a row field is held in.
std::string heldType(const catalogue::RowField& field)
{
    // Held::Integer is tested first, so such a field is std::int32_t whatever its kind. Otherwise
    // a Float kind becomes double, and anything else a Text of the field's width; width 30 gives
    // pelk::Text<30>.
    if (field.held == catalogue::Held::Integer) return "std::int32_t";
    if (field.kind == schema::FieldKind::Float) return "double";
    return "pelk::Text<" + std::to_string(field.width) + ">";
}

std::string recOf(std::string_view table) { return "T" + std::string(table) + "Rec"; }

// Builds rows.h: per record, in catalogue order, a plain struct of its row fields, then a RowOf
// specialisation. That specialisation names the struct and lists the same fields, in the same
// order, as member pointers in a tuple.
GeneratedFile rowsFile()
{
    Header header("The row types of the tables (see zintu/storage/records.h): each stored field\n"
                  "in row order, as the record catalogue holds it, and RowOf with the fields as\n"
                  "member pointers.");
    header.include("zintu/storage/records.h");
    header.beginNamespace("zintu::storage");
    for (const catalogue::Record& record : catalogue::records) {
        const std::string rec = recOf(record.name);
        header.line();
        header.line("struct " + rec + " {");
        // The struct members and the tuple below both come from rowFields(), which keeps them in
        // the same order.
        for (const catalogue::RowField& field : record.rowFields())
            header.line("    " + heldType(field) + " " + std::string(field.name) + ";");
        header.line("};");
        header.line("template <>");
        header.line("struct RowOf<TableId::" + std::string(record.name) + "> {");
        header.line("    using type = " + rec + ";");
        std::string fields = "    static constexpr auto fields = std::make_tuple(";
        bool first = true;
        // The first member is always appended, so a line never holds only the opening of the
        // tuple.
        for (const catalogue::RowField& field : record.rowFields()) {
            const std::string member = "&" + rec + "::" + std::string(field.name);
            // Wraps to keep lines within 120 columns, counting the ", " before the member and two
            // characters after it. With the line at 110 characters and a 10-character member, 110
            // + 2 + 10 + 2 = 124 exceeds 120, so the line is written with a trailing comma and the
            // member starts the next one.
            if (!first && fields.size() + 2 + member.size() + 2 > 120) {
                header.line(fields + ",");
                // A continuation starts with spaces and the member and no comma, because the comma
                // ended the line before.
                fields = "                                                   " + member;
            } else {
                fields += (first ? "" : ", ") + member;
            }
            first = false;
        }
        // The last line closes the call; a record without row fields would give an empty
        // std::make_tuple().
        header.line(fields + ");");
        header.line("};");
    }
    header.endNamespace();
    return {"zintu/storage/generated/rows.h", header.text()};
}

// A ring operation of the record catalogue: its name with "{Table}", its
// signature with "{Node}" and "{Ring}", and its body.
struct RingOperation {
    // Name pattern in which "{Table}" becomes the table's name.
    std::string_view name;
    std::string_view result;
    // May hold "{Node}" and "{Ring}"; empty for TheBase, which takes no parameters.
    std::string_view parameters;
    std::string_view statement;
    // Copied as it stands without replacement; empty for none.
    std::string_view qualifiers;
};

// Written together, in this order, for each record whose operations.basic is set.
constexpr RingOperation basicOperations[] = {
    {"Init{Table}Node", "void", "{Node}* node", "Ring<{Node}>::init(*node);", "noexcept"},
    {"TheBase{Table}Ring", "{Ring}", "", "return Ring<{Node}>::theBase();", ""},
    {"NewBase{Table}Ring", "void", "{Ring}& ring", "ring = Ring<{Node}>::theBase();", ""},
    {"Add{Table}Ring", "{Node}*", "{Node}* ring, const {Node}* source", "return Ring<{Node}>::add(ring, *source);", ""},
    {"Copy{Table}Node", "void", "{Node}* destination, const {Node}* source",
     "Ring<{Node}>::copy(*destination, *source);", "noexcept"},
};
constexpr RingOperation findOperation = {"FindIn{Table}Ring", "{Node}*", "{Node}* ring, const {Node}* key",
                                         "return Ring<{Node}>::find(ring, *key);", "noexcept"};
constexpr RingOperation countOperation = {"CountIn{Table}Ring", "std::int32_t", "const {Node}* ring",
                                          "return Ring<{Node}>::count(ring);", "noexcept"};
// Find, count and sort each have their own flag, so a record may have any of them without the
// basic set.
constexpr RingOperation sortOperation = {"Sort{Table}Rings", "void", "{Node}* ring", "Ring<{Node}>::sort(ring);", ""};
constexpr RingOperation releaseOperations[] = {
    {"Remove{Table}Node", "void", "{Node}* node", "Ring<{Node}>::remove(node);", "noexcept"},
    {"Empty{Table}Rings", "void", "{Node}* ring", "Ring<{Node}>::empty(ring);", "noexcept"},
    {"Dispose{Table}Rings", "void", "{Ring}& ring", "ring.reset();", "noexcept"},
};
// Unlike Dispose{Table}Rings, this takes the general AnyRing rather than the table's own ring
// type.
constexpr RingOperation disposePtrOperation = {"Dispose{Table}RingsPtr", "void", "AnyRing& ring", "ring.reset();",
                                               "noexcept"};

// Fills every part but the qualifiers: {Table} with the table's name, {Node} with T + name + Node
// and {Ring} with name + Ring. For table Task, Add{Table}Ring becomes AddTaskRing, returning
// TTaskNode* and calling Ring<TTaskNode>::add.
void writeRingOperation(Header& header, const RingOperation& op, std::string_view table)
{
    const auto fill = [&](std::string_view text) {
        return replaceAll(replaceAll(replaceAll(std::string(text), "{Table}", table), "{Node}", nodeOf(table)),
                          "{Ring}", std::string(table) + "Ring");
    };
    header.function("inline " + fill(op.result) + " " + fill(op.name), fill(op.parameters), fill(op.statement),
                    op.qualifiers);
}

// Builds records.h in two passes over the records: the first writes every node type and ring
// alias, the second every table's ring and match operations, so all operations follow all node
// types in the file.
GeneratedFile recordsFile()
{
    Header header("The node types of the tables (see zintu/storage/records.h), their rings, and\n"
                  "the ring operations each table has, under their names; each forwards to\n"
                  "Ring<Node> (zintu/storage/record_ring.h).");
    header.include("zintu/storage/records.h");
    header.beginNamespace("zintu::storage");
    for (const catalogue::Record& record : catalogue::records) {
        const std::string table(record.name);
        const std::string node = nodeOf(table);
        // Data holds the record's own row as Rec and one row per parent named after the parent
        // table plus Rec, in the record's parent order.
        const std::string data = node + "Data";
        header.line();
        header.line("struct " + data + " {");
        header.line("    " + recOf(table) + " Rec;");
        // Only the first parentCount entries of record.parents are used; std::span::first limits
        // the loop to them.
        for (const catalogue::Parent& parent : std::span(record.parents).first(record.parentCount)) {
            const std::string parentName(schema::table(parent.table).name);
            header.line("    " + recOf(parentName) + " " + parentName + "Rec;");
        }
        header.line("};");
        header.line("struct " + node + ";");
        header.line("template <>");
        header.line("struct NodeType<TableId::" + table + "> {");
        header.line("    using type = " + node + ";");
        // NodeType lists the parent rows as member pointers into Data. It wraps at 120 columns by
        // the same rule as the fields tuple of rowsFile, and a record without parents gives an
        // empty std::make_tuple().
        std::string parents = "    static constexpr auto parents = std::make_tuple(";
        for (int p = 0; p < record.parentCount; ++p) {
            const std::string member =
                "&" + data + "::" + std::string(schema::table(record.parents[p].table).name) + "Rec";
            if (p > 0 && parents.size() + 2 + member.size() + 2 > 120) {
                header.line(parents + ",");
                parents = "                                                    " + member;
            } else {
                parents += (p > 0 ? ", " : "") + member;
            }
        }
        header.line(parents + ");");
        header.line("};");
        // The node derives from RingHeader, parameterised with the node itself and the record's
        // orderingCount, and from Data, so a node holds its rows directly as base members.
        header.line("struct " + node + " final : RingHeader<" + node + ", catalogue::record(TableId::" + table +
                    ").orderingCount>, " + data + " {");
        header.line("    using Data = " + data + ";");
        header.line("    using Keys = detail::Keys<TableId::" + table + ">;");
        header.line("    static constexpr TableId table = TableId::" + table + ";");
        header.line("    static constexpr std::string_view tableName = \"" + table + "\";");
        header.line("    static const Data& defaults() { return nodeDefaults<TableId::" + table + ">(); }");
        // A node is built only from a NodeKey, which goes straight to RingHeader.
        header.line("    explicit " + node + "(NodeKey key) noexcept : RingHeader(key) {}");
        header.line();
        // The destructor is private and Ring of the node is a friend, so code outside the node and
        // Ring cannot destroy a node directly.
        header.line("private:");
        header.line("    friend class Ring<" + node + ">;");
        header.line("    ~" + node + "() = default;");
        header.line("};");
        header.line("using " + table + "Ring = RecordRing<" + node + ">;");
    }
    for (const catalogue::Record& record : catalogue::records) {
        const catalogue::Operations& ops = record.operations;
        const std::string table(record.name);
        const std::string node = nodeOf(table);
        header.line();
        if (ops.basic)
            for (const RingOperation& op : basicOperations) writeRingOperation(header, op, table);
        if (ops.find) writeRingOperation(header, findOperation, table);
        if (ops.count) writeRingOperation(header, countOperation, table);
        if (ops.sort) writeRingOperation(header, sortOperation, table);
        // One Match function for each ordering whose match flag is set, with k passed to
        // Ring::match as the ordering number. For three orderings with flags 0 and 2 set,
        // MatchXKey0 and MatchXKey2 are written for table X.
        for (int k = 0; k < record.orderingCount; ++k) {
            if (!ops.match[static_cast<std::size_t>(k)]) continue;
            // A node with one ordering names its match without a number.
            const std::string suffix = record.orderingCount == 1 ? "Key" : "Key" + std::to_string(k);
            header.function("inline bool Match" + table + suffix,
                            "const " + node + "* a, const " + node + "* b, int depth",
                            "return Ring<" + node + ">::match<" + std::to_string(k) + ">(*a, *b, depth);", "noexcept");
        }
        // Remove, Empty and Dispose come as one set under the release flag; DisposePtr has its own
        // flag.
        if (ops.release)
            for (const RingOperation& op : releaseOperations) writeRingOperation(header, op, table);
        if (ops.disposePtr) writeRingOperation(header, disposePtrOperation, table);
    }
    header.endNamespace();
    return {"zintu/storage/generated/records.h", header.text()};
}

// Builds storage_views.h: a base template whose Opener type argument is the derived storage
// object. It holds per view a handle, flags, and Open and Close forwarders, followed by a table of
// member pointers in the same view order.
GeneratedFile storageViewsFile()
{
    Header header("The storage object's members per view (see zintu/storage/storage.h), in\n"
                  "handle order: the handle and its flags, named after the view, and Open +\n"
                  "view and Close + view; Opener is the storage object, which opens and closes\n"
                  "by view.");
    header.include("zintu/storage/storage.h");
    header.beginNamespace("zintu::storage");
    header.line();
    header.line("template <class Opener>");
    header.line("class StorageViews {");
    header.line("public:");
    for (const schema::IndexDef& view : schema::views) {
        const std::string name(view.viewName);
        // Each handle starts with its own ViewId, and its Closed and Saved flags start true.
        header.line("    TableHandle " + name + "Table{schema::ViewId::" + name + "};");
        header.line("    bool " + name + "TableClosed = true;");
        header.line("    bool " + name + "TableSaved = true;");
        // Only a view that is not primary gets an OpenedPrimary flag; its storageViewMembers entry
        // below holds nullptr in that slot instead.
        if (!view.primary) header.line("    bool " + name + "OpenedPrimary = true;");
    }
    header.line();
    for (const schema::IndexDef& view : schema::views) {
        const std::string name(view.viewName);
        header.line("    void Open" + name + "() { opener().Open(schema::ViewId::" + name + "); }");
        header.line("    void Close" + name + "() { opener().Close(schema::ViewId::" + name + "); }");
    }
    header.line();
    header.line("protected:");
    // A protected constructor and destructor let StorageViews exist only as the base of another
    // class.
    header.line("    StorageViews() = default;");
    header.line("    ~StorageViews() = default;");
    header.line();
    header.line("private:");
    // A static downcast, so Opener must derive from StorageViews<Opener> for the Open and Close
    // members to work.
    header.line("    Opener& opener() { return static_cast<Opener&>(*this); }");
    header.line("};");
    header.line();
    header.line("template <class Opener>");
    // One entry per view, in schema::views order, the same order in which the members were
    // declared above.
    header.line("inline constexpr ViewMembers<StorageViews<Opener>> storageViewMembers[] = {");
    for (const schema::IndexDef& view : schema::views) {
        const std::string member = "&StorageViews<Opener>::" + std::string(view.viewName);
        header.line("    {" + member + "Table, " + member + "TableClosed, " + member + "TableSaved,");
        header.line("     " + (view.primary ? std::string("nullptr") : member + "OpenedPrimary") + "},");
    }
    header.line("};");
    header.endNamespace();
    return {"zintu/storage/generated/storage_views.h", header.text()};
}

// A table unit's operation: its mark in the list, its name with "{Table}"
// for the table's, its signature with "{Node}" and "{Rec}", and the member of
// TableUnitOf it forwards to.
struct TableOperation {
    // The text this operation's column must hold in the unit list when the table keeps it; it is
    // compared to catch columns out of place.
    std::string_view mark;
    std::string_view name;
    std::string_view result;
    std::string_view parameters;
    // The TableUnitOf member the forwarder calls, and the member name under which
    // TableUnitFunctions lists it.
    std::string_view target;
    std::string_view arguments;
};

// In the list's order.
constexpr TableOperation tableOperations[] = {
    {"R", "Read{Table}Fields", "void", "const TableHandle& handle, {Node}* node", "ReadFields", "handle, node"},
    {"F", "Free{Table}List", "void", "Storage& storage", "FreeList", "storage"},
    {"E", "{Table}Exists", "bool", "Storage& storage, {Rec} key", "Exists", "storage, key"},
    {"Rf", "Refresh{Table}", "void", "Storage& storage", "Refresh", "storage"},
    {"G", "Get{Table}", "bool", "Storage& storage, {Node}* node", "Get", "storage, node"},
    {"I", "Insert{Table}", "bool", "Storage& storage, const {Node}* node", "Insert", "storage, node"},
    {"U", "Update{Table}", "bool", "Storage& storage, const {Node}* node", "Update", "storage, node"},
    {"D", "Delete{Table}", "bool", "Storage& storage, const {Node}* node", "Delete", "storage, node"},
    {"P", "Post{Table}", "void", "Storage& storage, const {Node}* node", "Post", "storage, node"},
};

// Builds table_units.h from the ZINTU_STORAGE_TABLE_UNITS list: per table, one forwarder for each
// operation it keeps, then a TableUnitFunctions specialisation pointing at those forwarders by
// member name.
GeneratedFile tableUnitsFile()
{
    // marks has one slot per tableOperations entry, in the same order, so column k of a list entry
    // belongs to tableOperations[k].
    struct Line {
        std::string_view table;
        std::array<std::string_view, std::size(tableOperations)> marks;
    };
// Turns each list entry into a Line by stringising its ten arguments: the table name and nine
// marks. Each mark is either that column's expected mark or _ for an operation the table does not
// keep.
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
            // An _ skips the column. Any other text must equal the column's mark, so an entry with
            // G written in the Insert column throws.
            if (line.marks[k] == "_") continue;
            if (line.marks[k] != op.mark) throw std::runtime_error("a table unit's mark out of place: " + table);
            const std::string parameters =
                replaceAll(replaceAll(std::string(op.parameters), "{Node}", nodeOf(table)), "{Rec}", recOf(table));
            const std::string name = replaceAll(std::string(op.name), "{Table}", table);
            // Returns are written only for non-void results; for table X, Get becomes
            // GetX(Storage& storage, TXNode* node) returning TableUnitOf<TableId::X>::Get(storage,
            // node).
            header.function("inline " + std::string(op.result) + " " + name, parameters,
                            std::string(op.result == "void" ? "" : "return ") + "TableUnitOf<TableId::" + table +
                                ">::" + std::string(op.target) + "(" + std::string(op.arguments) + ");");
        }
    }
    header.line();
    header.comment("The operations each unit keeps, under their operation names, for code written\n"
                   "once over all tables: TableUnitFunctions<TableId::Task>::Get is &GetTask.");
    for (const Line& line : lines) {
        const std::string table(line.table);
        header.line();
        header.line("template <>");
        header.line("struct TableUnitFunctions<TableId::" + table + "> {");
        // Uses the same skip rule as the forwarders above, so every pointer names a function
        // written earlier in the file.
        for (std::size_t k = 0; k < std::size(tableOperations); ++k)
            if (line.marks[k] != "_")
                header.line("    static constexpr auto " + std::string(tableOperations[k].target) + " = &" +
                            replaceAll(std::string(tableOperations[k].name), "{Table}", table) + ";");
        header.line("};");
    }
    header.endNamespace();
    return {"zintu/storage/generated/table_units.h", header.text()};
}

// A cursor unit and the operations it keeps, in the template's order.
struct CursorUnitLine {
    // The table whose node type the unit's operations take.
    std::string_view table;
    // The view the unit serves, used in the Acc + view names and in CursorUnitOf.
    std::string_view view;
    // The unit's name, used only in the comment above its operations.
    std::string_view unit;
    // Names of the operations the unit keeps, each looked up in cursorOperations.
    std::vector<std::string_view> keeps;
};

// Expands ZINTU_STORAGE_CURSOR_UNITS into one line per unit. Each unit's keeps token picks a
// ZINTU_STORAGE_CURSOR_KEEPS_ macro, which is expanded with ZINTU_NAMES_KEPT to stringise each
// kept operation name. It is called once by setFieldsFile and once by cursorUnitsFile.
std::vector<CursorUnitLine> cursorUnits()
{
// Only the operation's name is kept; the other three arguments are dropped.
#define ZINTU_NAMES_KEPT(op, M, t, v) #op,
#define ZINTU_NAMES_CURSOR_UNIT(t, v, unit, keeps) \
    CursorUnitLine{#t, #v, #unit, {ZINTU_STORAGE_CURSOR_KEEPS_##keeps(ZINTU_NAMES_KEPT, _, t, v)}},
    return {ZINTU_STORAGE_CURSOR_UNITS(ZINTU_NAMES_CURSOR_UNIT)};
#undef ZINTU_NAMES_CURSOR_UNIT
#undef ZINTU_NAMES_KEPT
}

// One SetFields function per cursor unit, passing the node to setViewFields of that view by
// reference.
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

// Builds cursor_units.h: per unit, a comment naming the unit and view, then a forwarder for each
// kept operation, in the unit's keep order.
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
            // An unknown name in a keep list throws here.
            const CursorOperation& op = cursorOperation(name);
            // For view V and CursorCount this writes AccVCursorCount, returning std::int32_t and
            // calling CursorUnitOf<schema::ViewId::V>::CursorCount(storage).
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
    // Operation names whose column is marked x, in column order.
    std::vector<std::string_view> offered;
};

// Decodes ZINTU_STORAGE_VIEW_OPERATIONS: each entry gives a table, a view and twelve marks, one
// per entry of columns in that order. A mark of x adds that column's operation to offered; any
// other mark leaves it out.
std::vector<ViewOperations> viewOperations()
{
    // Twelve of the sixteen cursor operations; SetKeyRange, CancelKeyRange, Last and Prior have no
    // column, so no view offers them through this file.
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
// The extra level expands __VA_ARGS__ before it is split, so MARKS12 gets twelve separate
// arguments; an entry with another count does not preprocess.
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

// Builds view_operations.h. Each view operation calls Acc + view + operation, the name under which
// cursorUnitsFile writes the same view's cursor operation, passing the arguments unchanged.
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
            // For view TaskViaSort and FillList this gives TaskViaSortFillList, calling
            // AccTaskViaSortFillList.
            const std::string function = std::string(view.view) + std::string(op.name);
            header.function("inline " + std::string(op.result) + " " + function,
                            replaceAll(std::string(op.parameters), "{Node}", node),
                            returning(op) + "Acc" + function + "(" + std::string(op.arguments) + ");");
        }
    }
    header.line();
    header.comment("The operations each view offers, under their operation names, for code written\n"
                   "once over all views: ViewOperationFunctions<ViewId::TaskViaSort>::FillList is\n"
                   "&TaskViaSortFillList.");
    // Decodes the list a second time to write, per view, a ViewOperationFunctions specialisation
    // that points at the functions written above.
    for (const ViewOperations& view : viewOperations()) {
        header.line();
        header.line("template <>");
        header.line("struct ViewOperationFunctions<schema::ViewId::" + std::string(view.view) + "> {");
        for (std::string_view name : view.offered)
            header.line("    static constexpr auto " + std::string(name) + " = &" + std::string(view.view) +
                        std::string(name) + ";");
        header.line("};");
    }
    header.endNamespace();
    return {"zintu/storage/generated/view_operations.h", header.text()};
}

}  // namespace

// The seven storage headers in the order main.cpp writes them and lists them in its check.
std::vector<GeneratedFile> storageFiles()
{
    return {rowsFile(),      recordsFile(),     storageViewsFile(), tableUnitsFile(),
            setFieldsFile(), cursorUnitsFile(), viewOperationsFile()};
}

}  // namespace zintu::names
