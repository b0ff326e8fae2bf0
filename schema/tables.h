/*
 * Builds the schema arrays at compile time from the X-macro lists. allFields holds every table's
 * FieldDefs back to back. rawViews keeps each view's names and field text. makeIndexes turns that
 * text into field numbers and a total order per view, and makeTables then records each table's
 * field span and the position and count of its views. Any malformed entry, such as an unknown
 * field name, too many key fields or an entry out of order, throws during constant evaluation and
 * so stops the build.
 */
#pragma once
// The one description of the 23 tables: fields in column order, and the 41
// indexes (views) in handle order. Everything else that knows a table's shape
// (SQL text, record types, per-table and per-view units) is generated from
// these lists, either through the X-macros below or the constexpr arrays.
//
// X-macros, for generating named types and functions:
//   ZINTU_SCHEMA_TABLES(X)        X(number, Table, "Description")
//   ZINTU_SCHEMA_FIELDS_<Table>(X) X(Field, A|N, width)   width 0 for N
//   ZINTU_SCHEMA_VIEWS(X)         X(Table, View, Index, "Field;Field")
// A view is a table read through one index; the primary index "ID" gives the
// view named after its table.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// clang-format off
#define ZINTU_SCHEMA_TABLES(X) \
    X( 1, ActDesc,  "Action Description Record") \
    X( 2, ActType,  "Action Type") \
    X( 3, Action,   "Action") \
    X( 4, CfgParam, "Configuration Parameter") \
    X( 5, Cust,     "Customer") \
    X( 6, CustAdd,  "Customer Address") \
    X( 7, DwgDoc,   "Document") \
    X( 8, PIText,   "Project Invoice Detail") \
    X( 9, Period,   "Accounting Period") \
    X(10, Person,   "Person") \
    X(11, PrjCls,   "Project Class") \
    X(12, Proj,     "Project") \
    X(13, ProjDesc, "Project Description Record") \
    X(14, ProjInv,  "Project Invoice") \
    X(15, ProjPers, "Project Person Relationship") \
    X(16, ProjStat, "Project Status Value") \
    X(17, SysRec,   "System Record") \
    X(18, Task,     "Task") \
    X(19, TaskDesc, "Task Description Record") \
    X(20, TaskDoc,  "Task Document Reference") \
    X(21, TaskStat, "Task Status Value") \
    X(22, TaskType, "Task Type") \
    X(23, XPeriod,  "Period Relationship")

// Each table's list is its column order; the fields:: enumerators, allFields and every IndexDef's
// field numbers follow it, so reordering a list renumbers them all.
#define ZINTU_SCHEMA_FIELDS_ActDesc(X) \
    X(ProjID, A, 8) X(TaskID, A, 8) X(ActionID, A, 16) X(PersonID, A, 8) X(LineNumber, A, 4) X(Text, A, 240)
#define ZINTU_SCHEMA_FIELDS_ActType(X) \
    X(ActTypeID, A, 12) X(Description, A, 40) X(ColorCode, N, 0) X(SortOrder, A, 4)
#define ZINTU_SCHEMA_FIELDS_Action(X) \
    X(ProjID, A, 8) X(TaskID, A, 8) X(ActionID, A, 16) X(PersonID, A, 8) X(DateWorked, A, 8) \
    X(StartTime, A, 4) X(StopTime, A, 4) X(Description, A, 40) X(TotalHours, A, 4) \
    X(HoursBilled, A, 4) X(Invoice, A, 4) X(ActTypeID, A, 12)
#define ZINTU_SCHEMA_FIELDS_CfgParam(X) \
    X(CfgParamID, A, 4) X(Description, A, 40) X(Value, A, 240)
#define ZINTU_SCHEMA_FIELDS_Cust(X) \
    X(CustID, A, 20) X(Description, A, 40)
#define ZINTU_SCHEMA_FIELDS_CustAdd(X) \
    X(CustID, A, 20) X(LineNumber, A, 4) X(Text, A, 200)
#define ZINTU_SCHEMA_FIELDS_DwgDoc(X) \
    X(DocID, A, 16) X(Description, A, 40) X(DocType, A, 1) X(FileSpec, A, 240)
#define ZINTU_SCHEMA_FIELDS_PIText(X) \
    X(ProjID, A, 8) X(InvoiceID, A, 4) X(LineNumber, A, 4) X(Text, A, 240)
#define ZINTU_SCHEMA_FIELDS_Period(X) \
    X(PeriodID, A, 8) X(Desc, A, 25) X(StartingDate, A, 8) X(EndingDate, A, 8) X(PeriodType, A, 1) X(Closed, A, 1)
#define ZINTU_SCHEMA_FIELDS_Person(X) \
    X(PersonID, A, 8) X(Name, A, 40) X(DefaultRate, N, 0)
#define ZINTU_SCHEMA_FIELDS_PrjCls(X) \
    X(PrjClsID, A, 4) X(Description, A, 40) X(SortOrder, A, 4)
#define ZINTU_SCHEMA_FIELDS_Proj(X) \
    X(ProjID, A, 8) X(Description, A, 40) X(PrjClsID, A, 4) X(CustID, A, 20) X(BillingRate, N, 0) \
    X(PO, A, 30) X(PaymentDays, N, 0) X(ProjStatID, A, 2) X(DefaultTaskTypeID, A, 2) \
    X(DefaultActTypeID, A, 12) X(SortValue, A, 8) X(LastReference, A, 16) X(LastLog, A, 16)
#define ZINTU_SCHEMA_FIELDS_ProjDesc(X) \
    X(ProjID, A, 8) X(LineNumber, A, 4) X(Text, A, 240)
#define ZINTU_SCHEMA_FIELDS_ProjInv(X) \
    X(ProjID, A, 8) X(InvoiceID, A, 4) X(DateIssued, A, 8) X(DateDue, A, 8) X(Amount, N, 0) X(Paid, A, 1)
#define ZINTU_SCHEMA_FIELDS_ProjPers(X) \
    X(ProjID, A, 8) X(PersonID, A, 8) X(BillingRate, N, 0)
#define ZINTU_SCHEMA_FIELDS_ProjStat(X) \
    X(ProjStatID, A, 2) X(Description, A, 40) X(AllowEntry, A, 1) X(ColorCode, N, 0)
#define ZINTU_SCHEMA_FIELDS_SysRec(X) \
    X(SysRecID, A, 1) X(Description, A, 40) X(DefaultPersonID, A, 8)
#define ZINTU_SCHEMA_FIELDS_Task(X) \
    X(ProjID, A, 8) X(TaskID, A, 8) X(Description, A, 40) X(DueDate, A, 8) X(TaskTypeID, A, 2) \
    X(TaskStatID, A, 2) X(BillingRate, N, 0) X(DefaultActTypeID, A, 12) X(IsBillable, A, 1) \
    X(IsWorkRelated, A, 1) X(SortValue, A, 16)
#define ZINTU_SCHEMA_FIELDS_TaskDesc(X) \
    X(ProjID, A, 8) X(TaskID, A, 8) X(LineNumber, A, 4) X(Text, A, 240)
#define ZINTU_SCHEMA_FIELDS_TaskDoc(X) \
    X(ProjID, A, 8) X(TaskID, A, 8) X(DocID, A, 16)
#define ZINTU_SCHEMA_FIELDS_TaskStat(X) \
    X(TaskStatID, A, 2) X(Description, A, 40) X(ColorCode, N, 0)
#define ZINTU_SCHEMA_FIELDS_TaskType(X) \
    X(TaskTypeID, A, 2) X(Description, A, 40) X(ColorCode, N, 0) X(SortOrder, A, 4)
#define ZINTU_SCHEMA_FIELDS_XPeriod(X) \
    X(ParPeriodID, A, 8) X(SubPeriodID, A, 8)

// Handle order: per table, the primary index first, then the secondary
// indexes in the order they are defined and added.
#define ZINTU_SCHEMA_VIEWS(X) \
    X(ActDesc,  ActDesc,           ID,             "ProjID;TaskID;ActionID;PersonID;LineNumber") \
    X(ActType,  ActType,           ID,             "ActTypeID") \
    X(Action,   Action,            ID,             "ProjID;TaskID;ActionID;PersonID") \
    X(Action,   ActionViaActType,  IdxViaActType,  "ActTypeID;ProjID;TaskID;ActionID") \
    X(Action,   ActionViaDateTime, IdxViaDateTime, "DateWorked;StartTime;ProjID;TaskID;ActionID") \
    X(Action,   ActionViaPerson,   IdxViaPerson,   "PersonID;ProjID;TaskID;ActionID") \
    X(Action,   ActionViaSort,     IdxViaSort,     "ProjID;TaskID;DateWorked;StartTime;ActionID") \
    X(CfgParam, CfgParam,          ID,             "CfgParamID") \
    X(Cust,     Cust,              ID,             "CustID") \
    X(CustAdd,  CustAdd,           ID,             "CustID;LineNumber") \
    X(DwgDoc,   DwgDoc,            ID,             "DocID") \
    X(PIText,   PIText,            ID,             "ProjID;InvoiceID;LineNumber") \
    X(Period,   Period,            ID,             "PeriodID") \
    X(Person,   Person,            ID,             "PersonID") \
    X(PrjCls,   PrjCls,            ID,             "PrjClsID") \
    X(Proj,     Proj,              ID,             "ProjID") \
    X(Proj,     ProjViaCls,        IdxViaCls,      "PrjClsID;ProjID") \
    X(Proj,     ProjViaCust,       IdxViaCust,     "CustID;ProjID") \
    X(Proj,     ProjViaSort,       IdxViaSort,     "SortValue;ProjID") \
    X(Proj,     ProjViaStatus,     IdxViaStatus,   "ProjStatID;ProjID") \
    X(ProjDesc, ProjDesc,          ID,             "ProjID;LineNumber") \
    X(ProjInv,  ProjInv,           ID,             "ProjID;InvoiceID") \
    X(ProjInv,  ProjInvViaCust,    IdxViaCust,     "ProjID;InvoiceID") \
    X(ProjPers, ProjPers,          ID,             "ProjID;PersonID") \
    X(ProjPers, ProjPersViaPerson, IdxViaPerson,   "PersonID;ProjID") \
    X(ProjStat, ProjStat,          ID,             "ProjStatID") \
    X(SysRec,   SysRec,            ID,             "SysRecID") \
    X(SysRec,   SysRecViaPerson,   IdxViaPerson,   "DefaultPersonID;SysRecID") \
    X(Task,     Task,              ID,             "ProjID;TaskID") \
    X(Task,     TaskViaActType,    IdxViaActType,  "DefaultActTypeID;ProjID;TaskID") \
    X(Task,     TaskViaSort,       IdxViaSort,     "ProjID;SortValue;DueDate;TaskStatID;TaskTypeID;TaskID") \
    X(Task,     TaskViaStat,       IdxViaStat,     "TaskStatID;ProjID;TaskID") \
    X(Task,     TaskViaToDo,       IdxViaToDo,     "TaskStatID;DueDate;TaskTypeID;SortValue;ProjID;TaskID") \
    X(Task,     TaskViaType,       IdxViaType,     "TaskTypeID;ProjID;TaskID") \
    X(TaskDesc, TaskDesc,          ID,             "ProjID;TaskID;LineNumber") \
    X(TaskDoc,  TaskDoc,           ID,             "ProjID;TaskID;DocID") \
    X(TaskDoc,  TaskDocViaDoc,     IdxViaDoc,      "DocID;ProjID;TaskID") \
    X(TaskStat, TaskStat,          ID,             "TaskStatID") \
    X(TaskType, TaskType,          ID,             "TaskTypeID") \
    X(XPeriod,  XPeriod,           ID,             "ParPeriodID;SubPeriodID") \
    X(XPeriod,  XPeriodViaSub,     IdxViaSub,      "SubPeriodID;ParPeriodID")
// clang-format on

namespace zintu::schema {

// Must equal the number of ZINTU_SCHEMA_TABLES entries; makeTables writes one slot per entry, and
// tables.cpp asserts the size.
inline constexpr int tableCount = 23;
// Must equal the number of ZINTU_SCHEMA_VIEWS entries, since makeIndexes reads
// rawViews[0..viewCount).
inline constexpr int viewCount = 41;
// The longest key lists, TaskViaSort and TaskViaToDo, have six fields; parseIndexFields throws on
// a seventh.
inline constexpr int maxIndexFields = 6;
// IndexDef fields followed by the primary-key fields not among them.
inline constexpr int maxOrderFields = 8;

// Numbered as the tables are: ActDesc = 1 ... XPeriod = 23.
enum class TableId : int {
// Each enumerator takes its table number, so static_cast<int>(id) - 1 is the table's slot in
// tables.
#define ZINTU_SCHEMA_TABLE_ENUM(number, table, description) table = number,
    ZINTU_SCHEMA_TABLES(ZINTU_SCHEMA_TABLE_ENUM)
#undef ZINTU_SCHEMA_TABLE_ENUM
};

// Handle order: ActDesc = 0 ... XPeriodViaSub = 40.
enum class ViewId : int {
// No explicit values, so each enumerator is its entry's position in ZINTU_SCHEMA_VIEWS;
// makeIndexes checks this against rawViews.
#define ZINTU_SCHEMA_VIEW_ENUM(table, view, index, fieldText) view,
    ZINTU_SCHEMA_VIEWS(ZINTU_SCHEMA_VIEW_ENUM)
#undef ZINTU_SCHEMA_VIEW_ENUM
};

// Field numbers (column positions from 0) per table:
// fields::Action::DateWorked == 4, fields::Action::FieldCount == 12.
namespace fields {
#define ZINTU_SCHEMA_FIELD_ENUM(field, kind, width) field,
// One namespace per table with an unscoped enum, so fields::Task::DueDate converts to int;
// FieldCount follows the last field and so equals the field count.
#define ZINTU_SCHEMA_TABLE_FIELD_ENUM(number, table, description) \
    namespace table {                                             \
    enum Field : int { ZINTU_SCHEMA_FIELDS_##table(ZINTU_SCHEMA_FIELD_ENUM) FieldCount };   \
    }
ZINTU_SCHEMA_TABLES(ZINTU_SCHEMA_TABLE_FIELD_ENUM)
#undef ZINTU_SCHEMA_TABLE_FIELD_ENUM
#undef ZINTU_SCHEMA_FIELD_ENUM
}  // namespace fields

// Stored as one byte; FieldDef chooses the kind from the letter in the field macros.
enum class FieldKind : std::uint8_t {
    Text,   // A<n>: n single-byte characters, stored without trailing blanks
    Float,  // N: an 8-byte float; empty reads as 0
};

// One column of one table; the entries live in detail::allFields, and a TableDef sees them through
// a span.
struct FieldDef {
    std::string_view name;
    FieldKind kind;
    int width;  // characters of a text field; 0 for a float
};

// One view, built by makeIndexes; fields and order hold column positions within the owning table's
// fields.
struct IndexDef {
    ViewId view;
    std::string_view viewName;   // "ActionViaDateTime"
    TableId table;
    std::string_view name;       // "ID" or "IdxVia..."
    std::string_view sqlName;    // "Action.IdxViaDateTime": index names repeat across tables
    std::string_view fieldText;  // "DateWorked;StartTime;ProjID;TaskID;ActionID"
    bool primary;                // primary and unique; the others have no options
    // Only fields[0..fieldCount) is meaningful; unused slots are 0, which is also a valid column
    // number, so loops must be bounded by the count.
    int fieldCount;
    std::array<std::int8_t, maxIndexFields> fields;  // field numbers in key order
    // The view's total order: the index fields, then the primary-key fields
    // that the index lacks, so two rows never tie.
    int orderCount;
    // For ActionViaDateTime, the order is the five index fields 4, 5, 0, 1, 2, then PersonID (3)
    // from the primary key ProjID;TaskID;ActionID;PersonID, so orderCount is 6.
    std::array<std::int8_t, maxOrderFields> order;
};

// One table, built by makeTables; fields is a slice of detail::allFields, and the view range
// points into views.
struct TableDef {
    TableId id;
    int number;                    // 1 to 23
    std::string_view name;         // "ActDesc": also the SQL table name
    std::string_view description;  // shown in the table list, at most 40 characters
    std::span<const FieldDef> fields;
    int firstView;  // the table's views are views[firstView .. firstView + viewCount)
    int viewCount;

    // Both bodies read views, so they are defined after views; primary() is views[firstView],
    // which makeTables requires to be the ID index.
    constexpr const IndexDef& primary() const;
    constexpr std::span<const IndexDef> indexes() const;
    // Column position of a field, or -1. Names match exactly.
    constexpr int fieldIndex(std::string_view fieldName) const
    {
        // Linear scan in column order; the first exact, case-sensitive match wins.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == fieldName) return static_cast<int>(i);
        return -1;
    }
};

namespace detail {

// Every table's fields, the tables in number order.
#define ZINTU_SCHEMA_FIELD_DEF(field, kind, width) \
    FieldDef{#field, (#kind[0] == 'A' ? FieldKind::Text : FieldKind::Float), width},
// Expands to the field list of every table in number order, so allFields is the concatenation that
// fieldsOf slices by counts.
#define ZINTU_SCHEMA_TABLE_FIELDS(number, table, description) ZINTU_SCHEMA_FIELDS_##table(ZINTU_SCHEMA_FIELD_DEF)
// The kind comes from the first letter of the stringized kind: A gives Text, and any other letter
// gives Float.
inline constexpr FieldDef allFields[] = {ZINTU_SCHEMA_TABLES(ZINTU_SCHEMA_TABLE_FIELDS)};
#undef ZINTU_SCHEMA_TABLE_FIELDS
#undef ZINTU_SCHEMA_FIELD_DEF

// Fields per table, by table number less one.
inline constexpr int fieldCounts[] = {
#define ZINTU_SCHEMA_TABLE_FIELD_COUNT(number, table, description) fields::table::FieldCount,
    ZINTU_SCHEMA_TABLES(ZINTU_SCHEMA_TABLE_FIELD_COUNT)
#undef ZINTU_SCHEMA_TABLE_FIELD_COUNT
};

// Column position of name in fields, e.g. DateWorked in Action gives 4; used only while building
// the arrays, where an unknown name throws.
constexpr int fieldNumber(std::span<const FieldDef> fields, std::string_view name)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    throw "index field not among the table's fields";  // a compile error in constant evaluation
}

struct IndexFields {
    int count = 0;
    std::array<std::int8_t, maxIndexFields> fields{};
};

// Splits text on ';' and maps each piece to a column. For "PrjClsID;ProjID" in Proj, the first
// piece ends at 8 and start becomes 9; the last piece runs to the end, start becomes 16, and the
// loop stops. The <= test means empty text, or a trailing or doubled ';', yields an empty name,
// which fieldNumber rejects by throwing.
constexpr IndexFields parseIndexFields(std::span<const FieldDef> tableFields, std::string_view text)
{
    IndexFields result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        // Checked before writing, so a seventh name throws instead of writing past the array.
        if (result.count == maxIndexFields) throw "too many index fields";
        result.fields[result.count++] = static_cast<std::int8_t>(fieldNumber(tableFields, text.substr(start, end - start)));
        start = end + 1;
    }
    return result;
}

struct OrderFields {
    int count = 0;
    std::array<std::int8_t, maxOrderFields> fields{};
};

// Appends, in primary-key order, each primary field the index lacks. For ProjViaCls
// (PrjClsID;ProjID), the primary ProjID is already present, so the order is just the index fields.
constexpr OrderFields orderOf(const IndexFields& index, const IndexFields& primary)
{
    OrderFields result;
    for (int i = 0; i < index.count; ++i) result.fields[result.count++] = index.fields[i];
    for (int p = 0; p < primary.count; ++p) {
        bool present = false;
        for (int i = 0; i < index.count; ++i) present = present || index.fields[i] == primary.fields[p];
        if (!present) {
            // Throws once the index fields plus the missing primary fields would exceed eight.
            if (result.count == maxOrderFields) throw "order too long";
            result.fields[result.count++] = primary.fields[p];
        }
    }
    return result;
}

// A view entry as written in ZINTU_SCHEMA_VIEWS, before its field text is parsed.
struct RawView {
    ViewId view;
    std::string_view viewName;
    TableId table;
    std::string_view name;
    std::string_view sqlName;
    std::string_view fieldText;
};

// sqlName comes from literal concatenation, e.g. Action and IdxViaDateTime give
// "Action.IdxViaDateTime"; the table prefix keeps IdxViaSort of Action, Proj and Task distinct.
inline constexpr RawView rawViews[] = {
#define ZINTU_SCHEMA_RAW_VIEW(table, view, index, fieldText) \
    RawView{ViewId::view, #view, TableId::table, #index, #table "." #index, fieldText},
    ZINTU_SCHEMA_VIEWS(ZINTU_SCHEMA_RAW_VIEW)
#undef ZINTU_SCHEMA_RAW_VIEW
};

// The offset is the sum of the field counts of lower-numbered tables: for Action (3) that is 6 + 4
// = 10, giving allFields[10..22).
constexpr std::span<const FieldDef> fieldsOf(TableId id)
{
    const int number = static_cast<int>(id);
    if (number < 1 || number > tableCount) throw "unknown table";
    std::size_t first = 0;
    for (int n = 1; n < number; ++n) first += static_cast<std::size_t>(fieldCounts[n - 1]);
    return std::span<const FieldDef>(allFields).subspan(first, static_cast<std::size_t>(fieldCounts[number - 1]));
}

constexpr std::array<IndexDef, viewCount> makeIndexes()
{
    std::array<IndexDef, viewCount> result{};
    for (int v = 0; v < viewCount; ++v) {
        const RawView& raw = rawViews[v];
        // Ensures ViewId values and rawViews positions agree, so views[static_cast<int>(id)] is
        // the view with that id.
        if (static_cast<int>(raw.view) != v) throw "views out of handle order";
        const auto tableFields = fieldsOf(raw.table);
        const IndexFields own = parseIndexFields(tableFields, raw.fieldText);
        std::string_view primaryText;
        // The primary key is the table's view named ID; if a table has none, primaryText stays
        // empty and parsing it throws.
        for (const RawView& other : rawViews)
            if (other.table == raw.table && other.name == "ID") {
                primaryText = other.fieldText;
                break;
            }
        const OrderFields order = orderOf(own, parseIndexFields(tableFields, primaryText));
        // primary is true only for the index named ID; own.fields and order.fields are copied with
        // their zero-filled unused slots.
        result[v] = IndexDef{raw.view, raw.viewName, raw.table, raw.name, raw.sqlName, raw.fieldText,
                          raw.name == "ID", own.count, own.fields, order.count, order.fields};
    }
    return result;
}

constexpr std::array<TableDef, tableCount> makeTables();

}  // namespace detail

// Defined before the body of makeTables, which scans it for each table's views.
inline constexpr std::array<IndexDef, viewCount> views = detail::makeIndexes();

namespace detail {

constexpr std::array<TableDef, tableCount> makeTables()
{
    std::array<TableDef, tableCount> result{};
    // n counts the tables written so far; the number check makes ZINTU_SCHEMA_TABLES run 1, 2, 3
    // and so on, with no gaps.
    int n = 0;
// first is this table's lowest view and count is the number of all its views; indexes() then
// treats them as the run views[first .. first + count), which holds because ZINTU_SCHEMA_VIEWS
// groups views by table.
#define ZINTU_SCHEMA_TABLE_DEF(number, tbl, description)                                   \
    {                                                                                        \
        if (number != n + 1) throw "tables out of number order";                            \
        int first = -1;                                                                      \
        int count = 0;                                                                       \
        for (int v = 0; v < viewCount; ++v)                                                  \
            if (views[v].table == TableId::tbl) {                                          \
                if (first < 0) first = v;                                                    \
                ++count;                                                                     \
            }                                                                                \
        if (first < 0 || !views[first].primary) throw "a table's first view is its primary"; \
        result[n++] = TableDef{TableId::tbl, number, #tbl, description, fieldsOf(TableId::tbl), first, count}; \
    }
    ZINTU_SCHEMA_TABLES(ZINTU_SCHEMA_TABLE_DEF)
#undef ZINTU_SCHEMA_TABLE_DEF
    return result;
}

}  // namespace detail

// Built after views, whose positions it records in firstView.
inline constexpr std::array<TableDef, tableCount> tables = detail::makeTables();

constexpr const IndexDef& TableDef::primary() const { return views[firstView]; }
constexpr std::span<const IndexDef> TableDef::indexes() const
{
    // The table's views as a contiguous slice, with the primary view first.
    return std::span<const IndexDef>(views).subspan(firstView, viewCount);
}

// No range check, so id must be one of the 23 enumerators; outside numbers go through
// tableByNumber, which checks.
constexpr const TableDef& table(TableId id) { return tables[static_cast<int>(id) - 1]; }
constexpr const IndexDef& view(ViewId id) { return views[static_cast<int>(id)]; }
constexpr const TableDef& tableOf(ViewId id) { return table(view(id).table); }
// The ViewId of the table's ID view, e.g. Proj gives ViewId::Proj.
constexpr ViewId primaryView(TableId id) { return table(id).primary().view; }

// Variable templates that bind a reference at compile time, e.g.
// viewDef<ViewId::ActionViaDateTime>.sqlName can be used in a static_assert.
template <TableId T>
inline constexpr const TableDef& tableDef = tables[static_cast<int>(T) - 1];
template <ViewId V>
inline constexpr const IndexDef& viewDef = views[static_cast<int>(V)];

// Lookups for names that come from outside (an export file, a command line).
// TableDef names match without regard to ASCII case, as file names did; index,
// view and field names match exactly. Each gives nullptr when nothing matches.
const TableDef* tableByNumber(int number);
const TableDef* findTable(std::string_view name);
// Table, column and field names alike: A-Z and a-z are the same letter.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
// Searches only the given table's views by index name, e.g. IdxViaSort under Proj gives
// ProjViaSort, and under Task gives TaskViaSort.
const IndexDef* findIndex(TableId table, std::string_view indexName);
// Searches all 41 views by view name.
const IndexDef* findView(std::string_view viewName);
// Returns a pointer into allFields through the table's span, using fieldIndex for the match.
const FieldDef* findField(TableId table, std::string_view fieldName);

}  // namespace zintu::schema
