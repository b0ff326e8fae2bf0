// Every table's row, its defaults, its parent rows and the ring operations it
// offers, checked against tables of expected values written out by hand.
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zintu/storage/records.h"

namespace zintu::storage {
namespace {

using FieldTexts = std::vector<std::pair<std::string, std::string>>;

// `%g` gives "0" for the zero defaults and "7.5" for 7.5. `snprintf` keeps any longer text inside
// the 32-byte buffer.
std::string asText(double number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", number);
    return buffer;
}
// The "int " prefix keeps an integer field's text distinct from a double's. PaymentDays defaults
// to 15 and reads "int 15".
std::string asText(std::int32_t number) { return "int " + std::to_string(number); }
// A text field is compared by `str()`, which the expected rows show at full width, padding
// included.
template <std::size_t N>
std::string asText(const pelk::Text<N>& text)
{
    return text.str();
}

template <TableId T, std::size_t... I>
FieldTexts rowTexts(const RecOf<T>& row, std::index_sequence<I...>)
{
    return {{std::string(catalogue::record(T).row[I].name), asText(row.*std::get<I>(RowOf<T>::fields))}...};
}

// A row as (field, value) in row order.
template <TableId T>
FieldTexts rowTexts(const RecOf<T>& row)
{
    // The pack length comes from the catalogue's field count at compile time. If the fields tuple
    // is shorter than that count, `std::get` fails to compile.
    return rowTexts<T>(row, std::make_index_sequence<static_cast<std::size_t>(catalogue::record(T).fieldCount)>{});
}

// These build n-character fill strings for the expected defaults. For example, `dots(8)` is eight
// dots.
std::string dots(int n) { return std::string(n, '.'); }
std::string blanks(int n) { return std::string(n, ' '); }
std::string zeros(int n) { return std::string(n, '0'); }

// The rows as the catalogue gives them: fields in row order, each at its
// default and full width.
const std::map<std::string, FieldTexts>& expectedRows()
{
    // The expected defaults: the key fields each row starts with are dots, other text is blanks or
    // zeros, and numbers are "0". For example, Task's SortValue is `zeros(16)` and Proj's
    // PaymentDays is "int 15". Only tables that make anchors or appear as a parent need an entry.
    static const std::map<std::string, FieldTexts> rows = {
        {"ActDesc",
         {{"ProjID", dots(8)}, {"TaskID", dots(8)}, {"ActionID", dots(16)}, {"PersonID", dots(8)},
          {"LineNumber", dots(4)}, {"Text", blanks(240)}}},
        {"ActType", {{"ActTypeID", dots(12)}, {"Description", blanks(40)}, {"ColorCode", "0"}, {"SortOrder", zeros(4)}}},
        {"Action",
         {{"ProjID", dots(8)}, {"TaskID", dots(8)}, {"ActionID", dots(16)}, {"PersonID", dots(8)},
          {"DateWorked", zeros(8)}, {"StartTime", zeros(4)}, {"ActTypeID", blanks(12)}, {"StopTime", zeros(4)},
          {"Description", blanks(40)}, {"TotalHours", zeros(4)}, {"HoursBilled", zeros(4)}, {"Invoice", blanks(4)}}},
        {"Cust", {{"CustID", dots(20)}, {"Description", blanks(40)}}},
        {"CustAdd", {{"CustID", dots(20)}, {"LineNumber", dots(4)}, {"Text", blanks(200)}}},
        {"DwgDoc", {{"DocID", dots(16)}, {"Description", blanks(40)}, {"DocType", "W"}, {"FileSpec", blanks(240)}}},
        {"PIText", {{"ProjID", dots(8)}, {"InvoiceID", dots(4)}, {"LineNumber", dots(4)}, {"Text", blanks(240)}}},
        {"Period",
         {{"PeriodID", dots(8)}, {"Desc", blanks(25)}, {"StartingDate", zeros(8)}, {"EndingDate", zeros(8)},
          {"PeriodType", "M"}, {"Closed", "N"}}},
        {"Person", {{"PersonID", dots(8)}, {"Name", blanks(40)}, {"DefaultRate", "0"}}},
        {"PrjCls", {{"PrjClsID", dots(4)}, {"Description", blanks(40)}, {"SortOrder", zeros(4)}}},
        {"Proj",
         {{"ProjID", dots(8)}, {"PrjClsID", zeros(4)}, {"CustID", blanks(20)}, {"ProjStatID", zeros(2)},
          {"DefaultTaskTypeID", zeros(2)}, {"DefaultActTypeID", blanks(12)}, {"SortValue", zeros(8)},
          {"Description", blanks(40)}, {"BillingRate", "0"}, {"PO", blanks(30)}, {"PaymentDays", "int 15"},
          {"LastReference", zeros(16)}, {"LastLog", zeros(16)}, {"TotalHours", "0"}, {"TotalWorkHours", "0"}}},
        {"ProjDesc", {{"ProjID", dots(8)}, {"LineNumber", dots(4)}, {"Text", blanks(240)}}},
        {"ProjInv",
         {{"ProjID", dots(8)}, {"InvoiceID", dots(4)}, {"DateIssued", zeros(8)}, {"DateDue", zeros(8)},
          {"Amount", "0"}, {"Paid", "N"}}},
        {"ProjPers", {{"ProjID", dots(8)}, {"PersonID", dots(8)}, {"BillingRate", "0"}}},
        {"ProjStat", {{"ProjStatID", dots(2)}, {"Description", blanks(40)}, {"AllowEntry", "Y"}, {"ColorCode", "0"}}},
        {"SysRec", {{"SysRecID", dots(1)}, {"DefaultPersonID", blanks(8)}, {"Description", blanks(40)}}},
        {"Task",
         {{"ProjID", dots(8)}, {"TaskID", dots(8)}, {"DueDate", zeros(8)}, {"TaskTypeID", zeros(2)},
          {"TaskStatID", zeros(2)}, {"DefaultActTypeID", blanks(12)}, {"SortValue", zeros(16)},
          {"Description", blanks(40)}, {"BillingRate", "0"}, {"IsBillable", "N"}, {"IsWorkRelated", "N"},
          {"TotalHours", "0"}}},
        {"TaskDesc", {{"ProjID", dots(8)}, {"TaskID", dots(8)}, {"LineNumber", dots(4)}, {"Text", blanks(240)}}},
        {"TaskDoc", {{"ProjID", dots(8)}, {"TaskID", dots(8)}, {"DocID", dots(16)}}},
        {"TaskStat", {{"TaskStatID", dots(2)}, {"Description", blanks(40)}, {"ColorCode", "0"}}},
        {"TaskType",
         {{"TaskTypeID", dots(2)}, {"Description", blanks(40)}, {"ColorCode", "0"}, {"SortOrder", zeros(4)}}},
    };
    return rows;
}

// The parent rows of each node, in node order.
const std::map<std::string, std::vector<std::string>>& expectedParents()
{
    // Unlike `expectedRows`, this also lists CfgParam and XPeriod with no parents. The `.at`
    // lookup in the anchor test needs an entry for each anchor table.
    static const std::map<std::string, std::vector<std::string>> parents = {
        {"ActDesc", {"Proj", "Task", "Action", "Person"}},
        {"ActType", {}},
        {"Action", {"Proj", "Task", "Person", "Period", "ActType"}},
        {"CfgParam", {}},
        {"Cust", {}},
        {"CustAdd", {"Cust"}},
        {"DwgDoc", {}},
        {"PIText", {"Proj", "ProjInv"}},
        {"Period", {}},
        {"Person", {}},
        {"PrjCls", {}},
        {"Proj", {"PrjCls", "Cust", "ProjStat", "TaskType", "ActType"}},
        {"ProjDesc", {"Proj"}},
        {"ProjInv", {"Proj"}},
        {"ProjPers", {"Proj", "Person"}},
        {"ProjStat", {}},
        {"SysRec", {"Person"}},
        {"Task", {"Proj", "Period", "TaskType", "TaskStat", "ActType"}},
        {"TaskDesc", {"Proj", "Task"}},
        {"TaskDoc", {"Proj", "Task", "DwgDoc"}},
        {"TaskStat", {}},
        {"TaskType", {}},
        {"XPeriod", {}},
    };
    return parents;
}

// What a fresh anchor holds: its own row, then each parent row.
struct AnchorContents {
    // `table` is the anchor's table name, `row` its own row, and `parents` each parent row under
    // the parent's name, in the order the catalogue macro gives them.
    std::string table;
    FieldTexts row;
    std::vector<std::pair<std::string, FieldTexts>> parents;
};

// This is called once per parent by the per-table parent macro. It reads the ring's `<parent>Rec`
// member and stores it under the parent's name.
#define RECORDS_TEST_PARENT(parent, fieldText) \
    contents.parents.emplace_back(#parent, rowTexts<TableId::parent>(ring->parent##Rec));
// The `hasBasic` token is pasted onto the macro name, so "yes" expands to a block that records an
// anchor and "no" expands to nothing.
#define RECORDS_TEST_ANCHOR(t, hasBasic, ...) RECORDS_TEST_ANCHOR_##hasBasic(t)
#define RECORDS_TEST_ANCHOR_no(t)
// Each block makes a fresh base ring through `TheBase<t>Ring` and captures its own row as the ring
// holds it. It then appends every parent row before storing the contents.
#define RECORDS_TEST_ANCHOR_yes(t)                                           \
    {                                                                        \
        auto ring = TheBase##t##Ring();                                      \
        AnchorContents contents{#t, rowTexts<TableId::t>(ring->Rec), {}};    \
        ZINTU_CATALOGUE_PARENTS_##t(RECORDS_TEST_PARENT)                     \
        anchors.push_back(std::move(contents));                              \
    }

std::vector<AnchorContents> freshAnchors()
{
    std::vector<AnchorContents> anchors;
    // The operations macro calls `RECORDS_TEST_ANCHOR` once per table, so `anchors` follows the
    // catalogue's table order.
    ZINTU_CATALOGUE_OPERATIONS(RECORDS_TEST_ANCHOR)
    return anchors;
}

TEST(RecordCatalogue, FreshAnchorsHoldTheDefaultsOfTheirRowAndEveryParentRow)
{
    const auto anchors = freshAnchors();
    // Twenty-one anchors means exactly two of the listed tables expand to "no". The message names
    // them as CfgParam and XPeriod.
    ASSERT_EQ(anchors.size(), 21u) << "every table but CfgParam and XPeriod makes rings";
    for (const AnchorContents& anchor : anchors) {
        SCOPED_TRACE(anchor.table);
        ASSERT_TRUE(expectedRows().count(anchor.table));
        EXPECT_EQ(anchor.row, expectedRows().at(anchor.table));
        std::vector<std::string> parentNames;
        for (const auto& [parent, row] : anchor.parents) {
            SCOPED_TRACE("parent row " + parent);
            parentNames.push_back(parent);
            ASSERT_TRUE(expectedRows().count(parent));
            EXPECT_EQ(row, expectedRows().at(parent));
        }
        // The parent names are compared as a sequence, so a parent out of order fails as well as a
        // missing one.
        EXPECT_EQ(parentNames, expectedParents().at(anchor.table));
    }
}

TEST(RecordCatalogue, InitPutsBackEveryDefaultAndLeavesTheLinks)
{
    auto ring = TheBaseTaskRing();
    // The member is linked into the ring before `InitTaskNode`, so the checks after it can tell
    // whether resetting the fields also touched the links.
    TTaskNode* member = AddTaskRing(ring.get(), ring.get());
    member->Rec.ProjID = "P1";
    member->Rec.TotalHours = 7.5;
    member->ProjRec.PaymentDays = 30;
    member->PeriodRec.Closed = "Y";

    // The member's own row and two of its parent rows were changed above. Init must put every one
    // of them back to the catalogue default.
    InitTaskNode(member);

    EXPECT_EQ(rowTexts<TableId::Task>(member->Rec), expectedRows().at("Task"));
    EXPECT_EQ(rowTexts<TableId::Proj>(member->ProjRec), expectedRows().at("Proj"));
    EXPECT_EQ(rowTexts<TableId::Period>(member->PeriodRec), expectedRows().at("Period"));
    // The node is still a member rather than the base, it is still reached from the ring, and the
    // ring still counts exactly one member.
    EXPECT_FALSE(member->IsBase());
    EXPECT_EQ(ring->Next(5), member);
    EXPECT_EQ(CountInTaskRing(ring.get()), 1);
}

// The key part is the first `keyPartCount` fields of the row. Fields not stored have a negative
// column. In Task and Proj those are the last fields of the expected rows.
TEST(RecordCatalogue, KeyPartLeadsEveryRowAndTheUnstoredFieldsCloseIt)
{
    struct Case {
        TableId table;
        std::vector<std::string> keyPart;
        std::vector<std::string> notStored;
    };
    const Case cases[] = {
        {TableId::Action, {"ProjID", "TaskID", "ActionID", "PersonID", "DateWorked", "StartTime", "ActTypeID"}, {}},
        {TableId::Proj,
         {"ProjID", "PrjClsID", "CustID", "ProjStatID", "DefaultTaskTypeID", "DefaultActTypeID", "SortValue"},
         {"TotalHours", "TotalWorkHours"}},
        {TableId::Task,
         {"ProjID", "TaskID", "DueDate", "TaskTypeID", "TaskStatID", "DefaultActTypeID", "SortValue"},
         {"TotalHours"}},
        {TableId::SysRec, {"SysRecID", "DefaultPersonID"}, {}},
        {TableId::ProjInv, {"ProjID", "InvoiceID"}, {}},
        {TableId::XPeriod, {"ParPeriodID", "SubPeriodID"}, {}},
        {TableId::CfgParam, {"CfgParamID"}, {}},
        {TableId::Cust, {"CustID"}, {}},
    };
    for (const Case& c : cases) {
        const auto& r = catalogue::record(c.table);
        SCOPED_TRACE(std::string(r.name));
        std::vector<std::string> keyPart;
        // Reading the key part by position is what ties it to the front of the row.
        for (int i = 0; i < r.keyPartCount; ++i) keyPart.emplace_back(r.row[i].name);
        EXPECT_EQ(keyPart, c.keyPart);
        std::vector<std::string> notStored;
        for (const auto& field : r.rowFields())
            if (field.column < 0) notStored.emplace_back(field.name);
        EXPECT_EQ(notStored, c.notStored);
    }
}

// Orderings with their numbers and key fields, as callers walk them.
TEST(RecordCatalogue, OrderingsAreNumberedWithTheirKeyFields)
{
    struct Case {
        TableId table;
        // Each entry is the ordering's index name, a colon, then its field names. An empty index
        // name leaves ": " at the front, as in two of Proj's orderings.
        std::vector<std::string> orderings;  // "index: fields"
    };
    const Case cases[] = {
        {TableId::Action,
         {"ID: ProjID;TaskID;ActionID;PersonID", "IdxViaActType: ActTypeID;ProjID;TaskID;ActionID",
          "IdxViaDateTime: DateWorked;StartTime;ProjID;TaskID;ActionID", "IdxViaPerson: PersonID;ProjID;TaskID;ActionID",
          "IdxViaSort: ProjID;TaskID;DateWorked;StartTime;ActionID"}},
        {TableId::Proj,
         {"ID: ProjID", ": DefaultActTypeID;ProjID", "IdxViaCls: PrjClsID;ProjID", "IdxViaCust: CustID;ProjID",
          "IdxViaSort: SortValue;ProjID", "IdxViaStatus: ProjStatID;ProjID", ": DefaultTaskTypeID;ProjID"}},
        {TableId::Task,
         {"ID: ProjID;TaskID", "IdxViaActType: DefaultActTypeID;ProjID;TaskID",
          "IdxViaSort: ProjID;SortValue;DueDate;TaskStatID;TaskTypeID;TaskID", "IdxViaStat: TaskStatID;ProjID;TaskID",
          "IdxViaToDo: TaskStatID;DueDate;TaskTypeID;SortValue;ProjID;TaskID", "IdxViaType: TaskTypeID;ProjID;TaskID"}},
        {TableId::ProjInv, {"ID: ProjID;InvoiceID", "IdxViaCust: ProjID;InvoiceID"}},
        {TableId::ProjPers, {"ID: ProjID;PersonID", "IdxViaPerson: PersonID;ProjID"}},
        {TableId::SysRec, {"ID: SysRecID", "IdxViaPerson: DefaultPersonID;SysRecID"}},
        {TableId::TaskDoc, {"ID: ProjID;TaskID;DocID", "IdxViaDoc: DocID;ProjID;TaskID"}},
        {TableId::XPeriod, {"ID: ParPeriodID;SubPeriodID", "IdxViaSub: SubPeriodID;ParPeriodID"}},
        {TableId::ActDesc, {"ID: ProjID;TaskID;ActionID;PersonID;LineNumber"}},
        {TableId::PIText, {"ID: ProjID;InvoiceID;LineNumber"}},
    };
    for (const Case& c : cases) {
        const auto& r = catalogue::record(c.table);
        SCOPED_TRACE(std::string(r.name));
        std::vector<std::string> orderings;
        for (int k = 0; k < r.orderingCount; ++k) {
            std::string fields;
            for (int i = 0; i < r.orderings[k].fieldCount; ++i) {
                if (i != 0) fields += ';';
                // An ordering holds positions in the row, not names, so each position is looked up
                // in `r.row` to give the name.
                fields += r.row[r.orderings[k].fields[i]].name;
            }
            orderings.push_back(std::string(r.orderings[k].index) + ": " + fields);
        }
        EXPECT_EQ(orderings, c.orderings);
    }
    // Checked at compile time: the node types carry the same ordering counts as the case lists
    // above, 7 for Proj, 6 for Task and 5 for Action.
    static_assert(TProjNode::orderingCount == 7 && TTaskNode::orderingCount == 6 && TActionNode::orderingCount == 5);
}

// ---- Which operations each table has. Every name an operation could have is
// declared once more as a catch-all returning Missing; where the real one
// exists, overload resolution prefers it.
}  // namespace
}  // namespace zintu::storage

namespace records_probe {
// The return type of every catch-all. A probe reads an operation as present when a call's type is
// anything other than this.
struct Missing {};
// An ellipsis loses to any real match; the one call without arguments is told
// apart by the real function not being a template.
#define RECORDS_FALLBACK(name) Missing name(...);
#define RECORDS_FALLBACK_NO_ARGUMENTS(name) \
    template <class... A>                   \
    Missing name(A...);
// The candidate operation names of table t, each passed to X. `TheBase` is handled on its own
// because it takes no arguments.
#define RECORDS_OPERATION_NAMES(t, X)                                                                           \
    X(Init##t##Node) X(NewBase##t##Ring) X(Add##t##Ring) X(Copy##t##Node)                  \
    X(FindIn##t##Ring) X(CountIn##t##Ring) X(Sort##t##Rings) X(Match##t##Key) X(Match##t##Key0)                \
    X(Match##t##Key1) X(Match##t##Key2) X(Match##t##Key3) X(Match##t##Key4) X(Match##t##Key5)                  \
    X(Match##t##Key6) X(Remove##t##Node) X(Empty##t##Rings) X(Dispose##t##Rings) X(Dispose##t##RingsPtr)
// Each schema table gets a catch-all for every candidate name. The table's number and description
// are not used.
#define RECORDS_FALLBACKS(number, t, description) \
    RECORDS_OPERATION_NAMES(t, RECORDS_FALLBACK) RECORDS_FALLBACK_NO_ARGUMENTS(TheBase##t##Ring)
ZINTU_SCHEMA_TABLES(RECORDS_FALLBACKS)
}  // namespace records_probe

namespace records_probing {
using namespace zintu::storage;
using namespace records_probe;

// True whenever the call's type is not `Missing`, so a real operation returning `Missing` would
// read as absent.
template <class Call>
constexpr bool present = !std::is_same_v<Call, Missing>;

// The calls appear only inside `decltype`, which does not evaluate them, so the null pointers are
// never dereferenced. The `(void)` casts only mark them as used. The fixed order of the `mark`
// calls sets the word order the expected strings must follow.
#define RECORDS_PROBE(number, t, description)                                                                    \
    inline std::string operationsOf##t()                                                                         \
    {                                                                                                            \
        using N = T##t##Node;                                                                                    \
        N* n = nullptr;                                                                                          \
        RecordRing<N>* ring = nullptr;                                                                           \
        AnyRing* any = nullptr;                                                                                  \
        (void)n, (void)ring, (void)any;                                                                          \
        std::string has;                                                                                         \
        auto mark = [&has](bool isPresent, const char* name) {                                                   \
            if (isPresent) has += std::string(has.empty() ? "" : " ") + name;                                    \
        };                                                                                                       \
        mark(present<decltype(Init##t##Node(n))>, "Init");                                                       \
        mark(present<decltype(TheBase##t##Ring())>, "TheBase");                                                  \
        mark(present<decltype(NewBase##t##Ring(*ring))>, "NewBase");                                             \
        mark(present<decltype(Add##t##Ring(n, n))>, "Add");                                                      \
        mark(present<decltype(Copy##t##Node(n, n))>, "Copy");                                                    \
        mark(present<decltype(FindIn##t##Ring(n, n))>, "Find");                                                  \
        mark(present<decltype(CountIn##t##Ring(n))>, "Count");                                                   \
        mark(present<decltype(Sort##t##Rings(n))>, "Sort");                                                      \
        mark(present<decltype(Match##t##Key(n, n, 0))>, "MatchKey");                                             \
        mark(present<decltype(Match##t##Key0(n, n, 0))>, "Match0");                                              \
        mark(present<decltype(Match##t##Key1(n, n, 0))>, "Match1");                                              \
        mark(present<decltype(Match##t##Key2(n, n, 0))>, "Match2");                                              \
        mark(present<decltype(Match##t##Key3(n, n, 0))>, "Match3");                                              \
        mark(present<decltype(Match##t##Key4(n, n, 0))>, "Match4");                                              \
        mark(present<decltype(Match##t##Key5(n, n, 0))>, "Match5");                                              \
        mark(present<decltype(Match##t##Key6(n, n, 0))>, "Match6");                                              \
        mark(present<decltype(Remove##t##Node(n))>, "Remove");                                                   \
        mark(present<decltype(Empty##t##Rings(n))>, "Empty");                                                    \
        mark(present<decltype(Dispose##t##Rings(*ring))>, "Dispose");                                            \
        mark(present<decltype(Dispose##t##RingsPtr(*any))>, "DisposePtr");                                      \
        return has;                                                                                              \
    }
// One `operationsOf<t>` function is defined for each schema table, next to the catch-alls declared
// for the same tables.
ZINTU_SCHEMA_TABLES(RECORDS_PROBE)
}  // namespace records_probing

namespace zintu::storage {
namespace {

TEST(RecordCatalogue, EveryTableHasExactlyItsOperations)
{
    // Every table that makes rings shares `basic` and `release`. CfgParam and XPeriod have only
    // the release operations. What differs between tables is Find, Count, Sort and which Match
    // variants exist.
    const std::string basic = "Init TheBase NewBase Add Copy";
    const std::string release = "Remove Empty Dispose";
    const std::map<std::string, std::string> expected = {
        {"ActDesc", basic + " MatchKey " + release + " DisposePtr"},
        {"ActType", basic + " Find Sort MatchKey " + release + " DisposePtr"},
        {"Action", basic + " Find Count Sort Match0 Match2 Match4 " + release + " DisposePtr"},
        {"CfgParam", release},
        {"Cust", basic + " Find Count Sort MatchKey " + release + " DisposePtr"},
        {"CustAdd", basic + " MatchKey " + release + " DisposePtr"},
        {"DwgDoc", basic + " Find Count Sort MatchKey " + release + " DisposePtr"},
        {"PIText", basic + " MatchKey " + release + " DisposePtr"},
        {"Period", basic + " Find Count Sort MatchKey " + release + " DisposePtr"},
        {"Person", basic + " Find Count Sort MatchKey " + release + " DisposePtr"},
        {"PrjCls", basic + " MatchKey " + release + " DisposePtr"},
        {"Proj", basic + " Find Count Sort Match0 Match3 Match4 Match5 " + release + " DisposePtr"},
        {"ProjDesc", basic + " MatchKey " + release + " DisposePtr"},
        {"ProjInv", basic + " Find Count Sort Match0 Match1 " + release + " DisposePtr"},
        {"ProjPers", basic + " Count Match0 " + release + " DisposePtr"},
        {"ProjStat", basic + " MatchKey " + release + " DisposePtr"},
        {"SysRec", basic + " Match0 " + release + " DisposePtr"},
        {"Task", basic + " Find Count Sort Match0 Match2 Match4 " + release + " DisposePtr"},
        {"TaskDesc", basic + " MatchKey " + release + " DisposePtr"},
        {"TaskDoc", basic + " Find Count Sort Match0 Match1 " + release + " DisposePtr"},
        {"TaskStat", basic + " MatchKey " + release + " DisposePtr"},
        {"TaskType", basic + " MatchKey " + release + " DisposePtr"},
        {"XPeriod", release},
    };
    std::map<std::string, std::string> actual;
// A local macro fills `actual` for every schema table, then is undefined so the name does not
// leak.
#define RECORDS_ACTUAL(number, t, description) actual[#t] = records_probing::operationsOf##t();
    ZINTU_SCHEMA_TABLES(RECORDS_ACTUAL)
#undef RECORDS_ACTUAL
    for (const auto& [table, operations] : expected) {
        SCOPED_TRACE(table);
        EXPECT_EQ(actual[table], operations);
    }
    // `actual[table]` inserts any expected name the schema lacks. So equal sizes fail both when
    // the schema has a table that `expected` lacks and when `expected` names one the schema does
    // not.
    EXPECT_EQ(actual.size(), expected.size());
}

}  // namespace
}  // namespace zintu::storage
