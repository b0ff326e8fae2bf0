#pragma once
// What the main program's in-memory records add to the tables' description
// (schema/tables.h): each row's field order, every field's default, the
// orderings of a table's ring nodes, the parent rows a node carries, and which
// ring operations a table has. Kinds and widths are the schema's; nothing here
// repeats them.
//
// X-macros:
//   ZINTU_CATALOGUE_ROW_<Table>(X, t)       X(t, Field, Held, Default), in row order:
//       the key part (every field of some ordering's key) first, then the
//       other fields, each in schema order, then the fields not stored.
//       Held: Stored (as the schema has it), Integer (a stored number held as
//       a 32-bit integer), Computed (a float the table has no column for).
//   ZINTU_CATALOGUE_ORDERINGS_<Table>(O, N) in ordering order: O(Index) for
//       an ordering that follows an index of the table (its fields are the
//       index's), N("Field;Field") for one that no index backs.
//   ZINTU_CATALOGUE_PARENTS_<Table>(P)      P(Table, "fields"): the parent
//       rows in node order, each with the node's fields that give its key.
//   ZINTU_CATALOGUE_NAMING_<Table>          "Field;Field": per parent, in the
//       same order, the one field of the node that names it (a join's filter
//       and depth go by it).
//   ZINTU_CATALOGUE_OPERATIONS(X)           X(Table, Basic, Find, Count, Sort,
//       Release, DisposePtr), each yes or no. Basic: Init, TheBase, NewBase,
//       Add, Copy. Release: Remove, Empty, Dispose.
//   ZINTU_CATALOGUE_MATCHES_<Table>(M, t)   M(t, Suffix, ordering): the key
//       matches a table has, named Match + table + suffix.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "schema/tables.h"

// clang-format off
#define ZINTU_CATALOGUE_ROW_ActDesc(X, t) \
    X(t, ProjID,     Stored, Dots) \
    X(t, TaskID,     Stored, Dots) \
    X(t, ActionID,   Stored, Dots) \
    X(t, PersonID,   Stored, Dots) \
    X(t, LineNumber, Stored, Dots) \
    X(t, Text,       Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_ActType(X, t) \
    X(t, ActTypeID,   Stored, Dots) \
    X(t, Description, Stored, Blanks) \
    X(t, ColorCode,   Stored, Number(0)) \
    X(t, SortOrder,   Stored, Zeros)
#define ZINTU_CATALOGUE_ROW_Action(X, t) \
    X(t, ProjID,      Stored, Dots) \
    X(t, TaskID,      Stored, Dots) \
    X(t, ActionID,    Stored, Dots) \
    X(t, PersonID,    Stored, Dots) \
    X(t, DateWorked,  Stored, Zeros) \
    X(t, StartTime,   Stored, Zeros) \
    X(t, ActTypeID,   Stored, Blanks) \
    X(t, StopTime,    Stored, Zeros) \
    X(t, Description, Stored, Blanks) \
    X(t, TotalHours,  Stored, Zeros) \
    X(t, HoursBilled, Stored, Zeros) \
    X(t, Invoice,     Stored, Blanks)
// No operation makes a configuration-parameter or period-relationship node,
// so their defaults are never written; they follow the general rule.
#define ZINTU_CATALOGUE_ROW_CfgParam(X, t) \
    X(t, CfgParamID,  Stored, Dots) \
    X(t, Description, Stored, Blanks) \
    X(t, Value,       Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_Cust(X, t) \
    X(t, CustID,      Stored, Dots) \
    X(t, Description, Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_CustAdd(X, t) \
    X(t, CustID,     Stored, Dots) \
    X(t, LineNumber, Stored, Dots) \
    X(t, Text,       Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_DwgDoc(X, t) \
    X(t, DocID,       Stored, Dots) \
    X(t, Description, Stored, Blanks) \
    X(t, DocType,     Stored, Letter('W')) \
    X(t, FileSpec,    Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_PIText(X, t) \
    X(t, ProjID,     Stored, Dots) \
    X(t, InvoiceID,  Stored, Dots) \
    X(t, LineNumber, Stored, Dots) \
    X(t, Text,       Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_Period(X, t) \
    X(t, PeriodID,     Stored, Dots) \
    X(t, Desc,         Stored, Blanks) \
    X(t, StartingDate, Stored, Zeros) \
    X(t, EndingDate,   Stored, Zeros) \
    X(t, PeriodType,   Stored, Letter('M')) \
    X(t, Closed,       Stored, Letter('N'))
#define ZINTU_CATALOGUE_ROW_Person(X, t) \
    X(t, PersonID,    Stored, Dots) \
    X(t, Name,        Stored, Blanks) \
    X(t, DefaultRate, Stored, Number(0))
#define ZINTU_CATALOGUE_ROW_PrjCls(X, t) \
    X(t, PrjClsID,    Stored, Dots) \
    X(t, Description, Stored, Blanks) \
    X(t, SortOrder,   Stored, Zeros)
#define ZINTU_CATALOGUE_ROW_Proj(X, t) \
    X(t, ProjID,            Stored,   Dots) \
    X(t, PrjClsID,          Stored,   Zeros) \
    X(t, CustID,            Stored,   Blanks) \
    X(t, ProjStatID,        Stored,   Zeros) \
    X(t, DefaultTaskTypeID, Stored,   Zeros) \
    X(t, DefaultActTypeID,  Stored,   Blanks) \
    X(t, SortValue,         Stored,   Zeros) \
    X(t, Description,       Stored,   Blanks) \
    X(t, BillingRate,       Stored,   Number(0)) \
    X(t, PO,                Stored,   Blanks) \
    X(t, PaymentDays,       Integer,  Number(15)) \
    X(t, LastReference,     Stored,   Zeros) \
    X(t, LastLog,           Stored,   Zeros) \
    X(t, TotalHours,        Computed, Number(0)) \
    X(t, TotalWorkHours,    Computed, Number(0))
#define ZINTU_CATALOGUE_ROW_ProjDesc(X, t) \
    X(t, ProjID,     Stored, Dots) \
    X(t, LineNumber, Stored, Dots) \
    X(t, Text,       Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_ProjInv(X, t) \
    X(t, ProjID,     Stored, Dots) \
    X(t, InvoiceID,  Stored, Dots) \
    X(t, DateIssued, Stored, Zeros) \
    X(t, DateDue,    Stored, Zeros) \
    X(t, Amount,     Stored, Number(0)) \
    X(t, Paid,       Stored, Letter('N'))
#define ZINTU_CATALOGUE_ROW_ProjPers(X, t) \
    X(t, ProjID,      Stored, Dots) \
    X(t, PersonID,    Stored, Dots) \
    X(t, BillingRate, Stored, Number(0))
#define ZINTU_CATALOGUE_ROW_ProjStat(X, t) \
    X(t, ProjStatID,  Stored, Dots) \
    X(t, Description, Stored, Blanks) \
    X(t, AllowEntry,  Stored, Letter('Y')) \
    X(t, ColorCode,   Stored, Number(0))
#define ZINTU_CATALOGUE_ROW_SysRec(X, t) \
    X(t, SysRecID,        Stored, Dots) \
    X(t, DefaultPersonID, Stored, Blanks) \
    X(t, Description,     Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_Task(X, t) \
    X(t, ProjID,           Stored,   Dots) \
    X(t, TaskID,           Stored,   Dots) \
    X(t, DueDate,          Stored,   Zeros) \
    X(t, TaskTypeID,       Stored,   Zeros) \
    X(t, TaskStatID,       Stored,   Zeros) \
    X(t, DefaultActTypeID, Stored,   Blanks) \
    X(t, SortValue,        Stored,   Zeros) \
    X(t, Description,      Stored,   Blanks) \
    X(t, BillingRate,      Stored,   Number(0)) \
    X(t, IsBillable,       Stored,   Letter('N')) \
    X(t, IsWorkRelated,    Stored,   Letter('N')) \
    X(t, TotalHours,       Computed, Number(0))
#define ZINTU_CATALOGUE_ROW_TaskDesc(X, t) \
    X(t, ProjID,     Stored, Dots) \
    X(t, TaskID,     Stored, Dots) \
    X(t, LineNumber, Stored, Dots) \
    X(t, Text,       Stored, Blanks)
#define ZINTU_CATALOGUE_ROW_TaskDoc(X, t) \
    X(t, ProjID, Stored, Dots) \
    X(t, TaskID, Stored, Dots) \
    X(t, DocID,  Stored, Dots)
#define ZINTU_CATALOGUE_ROW_TaskStat(X, t) \
    X(t, TaskStatID,  Stored, Dots) \
    X(t, Description, Stored, Blanks) \
    X(t, ColorCode,   Stored, Number(0))
#define ZINTU_CATALOGUE_ROW_TaskType(X, t) \
    X(t, TaskTypeID,  Stored, Dots) \
    X(t, Description, Stored, Blanks) \
    X(t, ColorCode,   Stored, Number(0)) \
    X(t, SortOrder,   Stored, Zeros)
#define ZINTU_CATALOGUE_ROW_XPeriod(X, t) \
    X(t, ParPeriodID, Stored, Dots) \
    X(t, SubPeriodID, Stored, Dots)

// Ordering 0 is the primary index; the others follow the secondary indexes.
// Callers walk an ordering by its number, so the order here is fixed.
#define ZINTU_CATALOGUE_ORDERINGS_ActDesc(O, N)  O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_ActType(O, N)  O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_Action(O, N) \
    O(ID) O(IdxViaActType) O(IdxViaDateTime) O(IdxViaPerson) O(IdxViaSort)
#define ZINTU_CATALOGUE_ORDERINGS_CfgParam(O, N) O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_Cust(O, N)     O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_CustAdd(O, N)  O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_DwgDoc(O, N)   O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_PIText(O, N)   O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_Period(O, N)   O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_Person(O, N)   O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_PrjCls(O, N)   O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_Proj(O, N) \
    O(ID) N("DefaultActTypeID;ProjID") O(IdxViaCls) O(IdxViaCust) O(IdxViaSort) O(IdxViaStatus) \
    N("DefaultTaskTypeID;ProjID")
#define ZINTU_CATALOGUE_ORDERINGS_ProjDesc(O, N) O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_ProjInv(O, N)  O(ID) O(IdxViaCust)
#define ZINTU_CATALOGUE_ORDERINGS_ProjPers(O, N) O(ID) O(IdxViaPerson)
#define ZINTU_CATALOGUE_ORDERINGS_ProjStat(O, N) O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_SysRec(O, N)   O(ID) O(IdxViaPerson)
#define ZINTU_CATALOGUE_ORDERINGS_Task(O, N) \
    O(ID) O(IdxViaActType) O(IdxViaSort) O(IdxViaStat) O(IdxViaToDo) O(IdxViaType)
#define ZINTU_CATALOGUE_ORDERINGS_TaskDesc(O, N) O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_TaskDoc(O, N)  O(ID) O(IdxViaDoc)
#define ZINTU_CATALOGUE_ORDERINGS_TaskStat(O, N) O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_TaskType(O, N) O(ID)
#define ZINTU_CATALOGUE_ORDERINGS_XPeriod(O, N)  O(ID) O(IdxViaSub)

// A period row is keyed by a date text: the period whose PeriodID is that date.
#define ZINTU_CATALOGUE_PARENTS_ActDesc(P) \
    P(Proj, "ProjID") P(Task, "ProjID;TaskID") P(Action, "ProjID;TaskID;ActionID;PersonID") P(Person, "PersonID")
#define ZINTU_CATALOGUE_PARENTS_ActType(P)
#define ZINTU_CATALOGUE_PARENTS_Action(P) \
    P(Proj, "ProjID") P(Task, "ProjID;TaskID") P(Person, "PersonID") P(Period, "DateWorked") P(ActType, "ActTypeID")
#define ZINTU_CATALOGUE_PARENTS_CfgParam(P)
#define ZINTU_CATALOGUE_PARENTS_Cust(P)
#define ZINTU_CATALOGUE_PARENTS_CustAdd(P)  P(Cust, "CustID")
#define ZINTU_CATALOGUE_PARENTS_DwgDoc(P)
#define ZINTU_CATALOGUE_PARENTS_PIText(P)   P(Proj, "ProjID") P(ProjInv, "ProjID;InvoiceID")
#define ZINTU_CATALOGUE_PARENTS_Period(P)
#define ZINTU_CATALOGUE_PARENTS_Person(P)
#define ZINTU_CATALOGUE_PARENTS_PrjCls(P)
#define ZINTU_CATALOGUE_PARENTS_Proj(P) \
    P(PrjCls, "PrjClsID") P(Cust, "CustID") P(ProjStat, "ProjStatID") P(TaskType, "DefaultTaskTypeID") \
    P(ActType, "DefaultActTypeID")
#define ZINTU_CATALOGUE_PARENTS_ProjDesc(P) P(Proj, "ProjID")
#define ZINTU_CATALOGUE_PARENTS_ProjInv(P)  P(Proj, "ProjID")
#define ZINTU_CATALOGUE_PARENTS_ProjPers(P) P(Proj, "ProjID") P(Person, "PersonID")
#define ZINTU_CATALOGUE_PARENTS_ProjStat(P)
#define ZINTU_CATALOGUE_PARENTS_SysRec(P)   P(Person, "DefaultPersonID")
#define ZINTU_CATALOGUE_PARENTS_Task(P) \
    P(Proj, "ProjID") P(Period, "DueDate") P(TaskType, "TaskTypeID") P(TaskStat, "TaskStatID") \
    P(ActType, "DefaultActTypeID")
#define ZINTU_CATALOGUE_PARENTS_TaskDesc(P) P(Proj, "ProjID") P(Task, "ProjID;TaskID")
#define ZINTU_CATALOGUE_PARENTS_TaskDoc(P)  P(Proj, "ProjID") P(Task, "ProjID;TaskID") P(DwgDoc, "DocID")
#define ZINTU_CATALOGUE_PARENTS_TaskStat(P)
#define ZINTU_CATALOGUE_PARENTS_TaskType(P)
#define ZINTU_CATALOGUE_PARENTS_XPeriod(P)

// The Action parent of an action description is named by ActionID, although
// PersonID follows it in the lookup key.
#define ZINTU_CATALOGUE_NAMING_ActDesc  "ProjID;TaskID;ActionID;PersonID"
#define ZINTU_CATALOGUE_NAMING_ActType  ""
#define ZINTU_CATALOGUE_NAMING_Action   "ProjID;TaskID;PersonID;DateWorked;ActTypeID"
#define ZINTU_CATALOGUE_NAMING_CfgParam ""
#define ZINTU_CATALOGUE_NAMING_Cust     ""
#define ZINTU_CATALOGUE_NAMING_CustAdd  "CustID"
#define ZINTU_CATALOGUE_NAMING_DwgDoc   ""
#define ZINTU_CATALOGUE_NAMING_PIText   "ProjID;InvoiceID"
#define ZINTU_CATALOGUE_NAMING_Period   ""
#define ZINTU_CATALOGUE_NAMING_Person   ""
#define ZINTU_CATALOGUE_NAMING_PrjCls   ""
#define ZINTU_CATALOGUE_NAMING_Proj     "PrjClsID;CustID;ProjStatID;DefaultTaskTypeID;DefaultActTypeID"
#define ZINTU_CATALOGUE_NAMING_ProjDesc "ProjID"
#define ZINTU_CATALOGUE_NAMING_ProjInv  "ProjID"
#define ZINTU_CATALOGUE_NAMING_ProjPers "ProjID;PersonID"
#define ZINTU_CATALOGUE_NAMING_ProjStat ""
#define ZINTU_CATALOGUE_NAMING_SysRec   "DefaultPersonID"
#define ZINTU_CATALOGUE_NAMING_Task     "ProjID;DueDate;TaskTypeID;TaskStatID;DefaultActTypeID"
#define ZINTU_CATALOGUE_NAMING_TaskDesc "ProjID;TaskID"
#define ZINTU_CATALOGUE_NAMING_TaskDoc  "ProjID;TaskID;DocID"
#define ZINTU_CATALOGUE_NAMING_TaskStat ""
#define ZINTU_CATALOGUE_NAMING_TaskType ""
#define ZINTU_CATALOGUE_NAMING_XPeriod  ""

//                                  Basic Find Count Sort Release DisposePtr
#define ZINTU_CATALOGUE_OPERATIONS(X) \
    X(ActDesc,  yes, no,  no,  no,  yes, yes) \
    X(ActType,  yes, yes, no,  yes, yes, yes) \
    X(Action,   yes, yes, yes, yes, yes, yes) \
    X(CfgParam, no,  no,  no,  no,  yes, no)  \
    X(Cust,     yes, yes, yes, yes, yes, yes) \
    X(CustAdd,  yes, no,  no,  no,  yes, yes) \
    X(DwgDoc,   yes, yes, yes, yes, yes, yes) \
    X(PIText,   yes, no,  no,  no,  yes, yes) \
    X(Period,   yes, yes, yes, yes, yes, yes) \
    X(Person,   yes, yes, yes, yes, yes, yes) \
    X(PrjCls,   yes, no,  no,  no,  yes, yes) \
    X(Proj,     yes, yes, yes, yes, yes, yes) \
    X(ProjDesc, yes, no,  no,  no,  yes, yes) \
    X(ProjInv,  yes, yes, yes, yes, yes, yes) \
    X(ProjPers, yes, no,  yes, no,  yes, yes) \
    X(ProjStat, yes, no,  no,  no,  yes, yes) \
    X(SysRec,   yes, no,  no,  no,  yes, yes) \
    X(Task,     yes, yes, yes, yes, yes, yes) \
    X(TaskDesc, yes, no,  no,  no,  yes, yes) \
    X(TaskDoc,  yes, yes, yes, yes, yes, yes) \
    X(TaskStat, yes, no,  no,  no,  yes, yes) \
    X(TaskType, yes, no,  no,  no,  yes, yes) \
    X(XPeriod,  no,  no,  no,  no,  yes, no)

// A node with one ordering names its match without a number. The secondary
// matches are those whose views fill lists.
#define ZINTU_CATALOGUE_MATCHES_ActDesc(M, t)  M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_ActType(M, t)  M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_Action(M, t)   M(t, Key0, 0) M(t, Key2, 2) M(t, Key4, 4)
#define ZINTU_CATALOGUE_MATCHES_CfgParam(M, t)
#define ZINTU_CATALOGUE_MATCHES_Cust(M, t)     M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_CustAdd(M, t)  M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_DwgDoc(M, t)   M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_PIText(M, t)   M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_Period(M, t)   M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_Person(M, t)   M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_PrjCls(M, t)   M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_Proj(M, t)     M(t, Key0, 0) M(t, Key3, 3) M(t, Key4, 4) M(t, Key5, 5)
#define ZINTU_CATALOGUE_MATCHES_ProjDesc(M, t) M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_ProjInv(M, t)  M(t, Key0, 0) M(t, Key1, 1)
#define ZINTU_CATALOGUE_MATCHES_ProjPers(M, t) M(t, Key0, 0)
#define ZINTU_CATALOGUE_MATCHES_ProjStat(M, t) M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_SysRec(M, t)   M(t, Key0, 0)
#define ZINTU_CATALOGUE_MATCHES_Task(M, t)     M(t, Key0, 0) M(t, Key2, 2) M(t, Key4, 4)
#define ZINTU_CATALOGUE_MATCHES_TaskDesc(M, t) M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_TaskDoc(M, t)  M(t, Key0, 0) M(t, Key1, 1)
#define ZINTU_CATALOGUE_MATCHES_TaskStat(M, t) M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_TaskType(M, t) M(t, Key, 0)
#define ZINTU_CATALOGUE_MATCHES_XPeriod(M, t)
// clang-format on

namespace zintu::schema::catalogue {

inline constexpr int maxRowFields = 15;
inline constexpr int maxOrderings = 7;
inline constexpr int maxParents = 5;

enum class Held : std::uint8_t {
    Stored,    // as the schema has it: a text of its width, or a float
    Integer,   // a stored number held as a signed 32-bit integer
    Computed,  // a float that the table has no column for
};

enum class Fill : std::uint8_t {
    Dots,    // unset key: "." to the full width
    Blanks,  // free text, or a reference held in an ordinary field
    Zeros,   // dates, times, hours, codes, sort values
    Letter,  // a one-letter flag or kind
    Number,  // a float or integer
};

struct Default {
    Fill fill = Fill::Blanks;
    char letter = 0;
    double number = 0;
};

namespace defaults {
inline constexpr Default Dots{Fill::Dots};
inline constexpr Default Blanks{Fill::Blanks};
inline constexpr Default Zeros{Fill::Zeros};
constexpr Default Letter(char c) { return {Fill::Letter, c, 0}; }
constexpr Default Number(double value) { return {Fill::Number, 0, value}; }
}  // namespace defaults

struct RowField {
    std::string_view name;
    Held held;
    Default value;
    FieldKind kind;  // a Computed field counts as Float, an Integer one too
    int width;       // characters of a text; 0 for a number
    int column;      // the schema's field number; -1 when not stored
    bool keyPart;
};

struct Ordering {
    std::string_view index;      // the index it follows; empty when none
    std::string_view fieldText;  // "Field;Field" in key order
    int fieldCount;
    std::array<std::int8_t, maxIndexFields> fields;  // row positions, in key order
};

struct Parent {
    TableId table;
    std::string_view fieldText;  // the node's fields that give the parent's primary key
    int fieldCount;
    std::array<std::int8_t, maxIndexFields> fields;  // row positions
    std::string_view naming;     // the field that names the parent, one of fields
};

struct Operations {
    bool basic = false;    // Init, TheBase, NewBase, Add, Copy
    bool find = false;
    bool count = false;
    bool sort = false;
    bool release = false;  // Remove, Empty, Dispose
    bool disposePtr = false;
    std::array<bool, maxOrderings> match{};  // per ordering
};

struct Record {
    TableId table;
    std::string_view name;
    int fieldCount;
    std::array<RowField, maxRowFields> row;
    int keyPartCount;  // the leading row fields that make up the key part
    int orderingCount;
    std::array<Ordering, maxOrderings> orderings;
    int parentCount;
    std::array<Parent, maxParents> parents;
    Operations operations;

    constexpr std::span<const RowField> rowFields() const { return std::span(row).first(fieldCount); }
    constexpr int rowPosition(std::string_view field) const
    {
        for (int i = 0; i < fieldCount; ++i)
            if (row[i].name == field) return i;
        return -1;
    }
};

namespace detail {

struct RawField {
    std::string_view name;
    Held held;
    Default value;
};

struct RawOrdering {
    std::string_view index;
    std::string_view fieldText;
};

struct RawParent {
    TableId table;
    std::string_view fieldText;
};

struct RawMatch {
    std::string_view suffix;
    int ordering;
};

// Constant evaluation stops at a throw: a mistake in the lists above is a
// compile error with this text.
constexpr int positionIn(std::span<const RawField> row, std::string_view name)
{
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i].name == name) return static_cast<int>(i);
    throw "a key or parent field is not in the row";
}

constexpr int splitFields(std::span<const RawField> row, std::string_view text,
                          std::array<std::int8_t, maxIndexFields>& out)
{
    int count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        if (count == maxIndexFields) throw "too many key fields";
        out[count++] = static_cast<std::int8_t>(positionIn(row, text.substr(start, end - start)));
        start = end + 1;
    }
    return count;
}

constexpr Record makeRecord(TableId id, std::span<const RawField> raw, std::span<const RawOrdering> rawOrderings,
                            std::span<const RawParent> rawParents, std::string_view naming, Operations operations,
                            std::span<const RawMatch> matches)
{
    const TableDef& t = table(id);
    Record r{};
    r.table = id;
    r.name = t.name;

    if (raw.size() > maxRowFields) throw "row too long";
    r.fieldCount = static_cast<int>(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        RowField& f = r.row[i];
        f.name = raw[i].name;
        f.held = raw[i].held;
        f.value = raw[i].value;
        f.column = raw[i].held == Held::Computed ? -1 : t.fieldIndex(f.name);
        if (raw[i].held != Held::Computed && f.column < 0) throw "a stored row field is not in the schema";
        if (raw[i].held == Held::Computed && t.fieldIndex(f.name) >= 0) throw "a computed row field is stored";
        f.kind = f.column < 0 ? FieldKind::Float : t.fields[f.column].kind;
        f.width = f.column < 0 ? 0 : t.fields[f.column].width;
        if (raw[i].held == Held::Integer && f.kind != FieldKind::Float) throw "only a number is held as an integer";
        const Fill fill = f.value.fill;
        if ((fill == Fill::Number) != (f.kind == FieldKind::Float)) throw "a default does not suit its field";
        if (fill == Fill::Letter && f.width != 1) throw "a letter default is for one-letter fields";
    }

    // Every stored field is in the row exactly once.
    int stored = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (r.row[i].column < 0) continue;
        ++stored;
        for (std::size_t j = 0; j < i; ++j)
            if (r.row[j].name == r.row[i].name) throw "a row field appears twice";
    }
    if (stored != static_cast<int>(t.fields.size())) throw "the row lacks a stored field";

    if (rawOrderings.size() > maxOrderings || rawOrderings.empty()) throw "bad ordering count";
    r.orderingCount = static_cast<int>(rawOrderings.size());
    int indexOrderings = 0;
    for (std::size_t k = 0; k < rawOrderings.size(); ++k) {
        Ordering& o = r.orderings[k];
        o.index = rawOrderings[k].index;
        o.fieldText = rawOrderings[k].fieldText;
        if (!o.index.empty()) {
            const auto indexes = t.indexes();
            if (indexOrderings >= static_cast<int>(indexes.size())) throw "more index orderings than indexes";
            // Index-backed orderings come in the schema's index order.
            const IndexDef& index = indexes[indexOrderings++];
            if (index.name != o.index) throw "orderings do not follow the table's indexes in order";
            o.fieldText = index.fieldText;
        }
        if (k == 0 && o.index != "ID") throw "ordering 0 follows the primary index";
        o.fieldCount = splitFields(raw, o.fieldText, o.fields);
    }
    if (indexOrderings != static_cast<int>(t.indexes().size())) throw "an index has no ordering";

    // The key part: every key field of some ordering, leading the row in
    // schema order, the primary key first.
    for (const Ordering& o : std::span(r.orderings).first(r.orderingCount))
        for (int i = 0; i < o.fieldCount; ++i) r.row[o.fields[i]].keyPart = true;
    int keyPart = 0;
    while (keyPart < r.fieldCount && r.row[keyPart].keyPart) ++keyPart;
    for (int i = keyPart; i < r.fieldCount; ++i)
        if (r.row[i].keyPart) throw "the key part does not lead the row";
    r.keyPartCount = keyPart;
    const Ordering& primary = r.orderings[0];
    for (int i = 0; i < primary.fieldCount; ++i)
        if (primary.fields[i] != i) throw "the primary key does not lead the row";
    int lastColumn = -1;
    bool pastStored = false;
    for (int i = 0; i < r.fieldCount; ++i) {
        if (i == keyPart) lastColumn = -1;
        const int column = r.row[i].column;
        if (column < 0) {
            pastStored = true;
            continue;
        }
        if (pastStored) throw "a field not stored comes before a stored one";
        if (column < lastColumn) throw "row fields are out of schema order";
        lastColumn = column;
    }

    if (rawParents.size() > maxParents) throw "too many parents";
    r.parentCount = static_cast<int>(rawParents.size());
    for (std::size_t p = 0; p < rawParents.size(); ++p) {
        Parent& parent = r.parents[p];
        parent.table = rawParents[p].table;
        parent.fieldText = rawParents[p].fieldText;
        parent.fieldCount = splitFields(raw, parent.fieldText, parent.fields);
        if (parent.fieldCount != table(parent.table).primary().fieldCount)
            throw "a parent's key fields do not match its primary key";
        // One naming field per parent, in parent order.
        const std::size_t end = naming.find(';');
        parent.naming = naming.substr(0, end);
        naming = end == std::string_view::npos ? std::string_view() : naming.substr(end + 1);
        bool amongLookupFields = false;
        for (int i = 0; i < parent.fieldCount; ++i)
            amongLookupFields = amongLookupFields || raw[static_cast<std::size_t>(parent.fields[i])].name == parent.naming;
        if (!amongLookupFields) throw "a parent's naming field is not among its lookup fields";
    }
    if (!naming.empty()) throw "more naming fields than parents";

    r.operations = operations;
    for (const RawMatch& m : matches) {
        if (m.ordering < 0 || m.ordering >= r.orderingCount) throw "a match for an ordering the node lacks";
        const bool numbered = m.suffix != "Key";
        if (numbered == (r.orderingCount == 1)) throw "a match is numbered only when the node has several orderings";
        if (numbered && (m.suffix.size() != 4 || m.suffix[3] != '0' + m.ordering))
            throw "a match's number is its ordering";
        r.operations.match[m.ordering] = true;
    }
    if (!r.operations.match[0] && r.operations.basic) throw "a table with records has a primary match";
    return r;
}

#define ZINTU_CATALOGUE_RAW_FIELD(t, field, held, value) RawField{#field, Held::held, defaults::value},
#define ZINTU_CATALOGUE_RAW_INDEX(index) RawOrdering{#index, {}},
#define ZINTU_CATALOGUE_RAW_NO_INDEX(fieldText) RawOrdering{{}, fieldText},
#define ZINTU_CATALOGUE_RAW_PARENT(parent, fieldText) RawParent{TableId::parent, fieldText},
#define ZINTU_CATALOGUE_RAW_MATCH(t, suffix, ordering) RawMatch{#suffix, ordering},
#define ZINTU_CATALOGUE_YES_no false
#define ZINTU_CATALOGUE_YES_yes true
// One table's record, made from its lines above.
#define ZINTU_CATALOGUE_RECORD(t, basic, find, count, sort, release, disposePtr)                                  \
    [] {                                                                                                           \
        using namespace detail;                                                                                    \
        constexpr RawField row[] = {ZINTU_CATALOGUE_ROW_##t(ZINTU_CATALOGUE_RAW_FIELD, t)};                        \
        constexpr RawOrdering orderings[] = {                                                                      \
            ZINTU_CATALOGUE_ORDERINGS_##t(ZINTU_CATALOGUE_RAW_INDEX, ZINTU_CATALOGUE_RAW_NO_INDEX)};              \
        constexpr RawParent parents[] = {ZINTU_CATALOGUE_PARENTS_##t(ZINTU_CATALOGUE_RAW_PARENT)                   \
                                             RawParent{TableId::t, {}}};                                           \
        constexpr RawMatch matches[] = {ZINTU_CATALOGUE_MATCHES_##t(ZINTU_CATALOGUE_RAW_MATCH, t) RawMatch{{}, -1}}; \
        return makeRecord(                                                                                         \
            TableId::t, row, orderings, std::span(parents).first(std::size(parents) - 1),                         \
            ZINTU_CATALOGUE_NAMING_##t,                                                                            \
            Operations{ZINTU_CATALOGUE_YES_##basic, ZINTU_CATALOGUE_YES_##find, ZINTU_CATALOGUE_YES_##count,       \
                       ZINTU_CATALOGUE_YES_##sort, ZINTU_CATALOGUE_YES_##release,                                  \
                       ZINTU_CATALOGUE_YES_##disposePtr, {}},                                                      \
            std::span(matches).first(std::size(matches) - 1));                                                     \
    }(),

}  // namespace detail

// Every table's record, by table number less one.
inline constexpr std::array<Record, tableCount> records = {ZINTU_CATALOGUE_OPERATIONS(ZINTU_CATALOGUE_RECORD)};
#undef ZINTU_CATALOGUE_RECORD
#undef ZINTU_CATALOGUE_RAW_MATCH
#undef ZINTU_CATALOGUE_RAW_PARENT
#undef ZINTU_CATALOGUE_RAW_NO_INDEX
#undef ZINTU_CATALOGUE_RAW_INDEX
#undef ZINTU_CATALOGUE_RAW_FIELD

constexpr const Record& record(TableId id) { return records[static_cast<int>(id) - 1]; }

}  // namespace zintu::schema::catalogue
