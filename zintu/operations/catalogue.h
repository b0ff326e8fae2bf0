#pragma once
// Which data operation each view and each table has. One line per view and
// per table; the named operations in zintu/operations/generated/ are written
// from these lists by tools/names (tools/names/operations.cpp).
//
//   ZINTU_OPERATIONS_VIEWS(X)   X(Table, View, Join, Window, Range, Locate, Step)
//   ZINTU_OPERATIONS_TABLES(X)  X(Table, Parents, Fetch, Has, Save, Resync)
// each yes or no. Every view listed has Use and Release; the views not listed
// have a use count and no named operation.
#include <array>
#include <cstdint>
#include <string_view>

#include "schema/catalogue.h"
#include "schema/tables.h"

// clang-format off
//                                                   Join Window Range Locate Step
#define ZINTU_OPERATIONS_VIEWS(X) \
    X(ActDesc,  ActDesc,           yes, yes, no,  no,  no)  \
    X(ActType,  ActType,           yes, yes, no,  no,  no)  \
    X(Action,   Action,            yes, yes, yes, yes, no)  \
    X(Action,   ActionViaDateTime, yes, yes, yes, yes, yes) \
    X(Action,   ActionViaSort,     yes, yes, yes, yes, yes) \
    X(Cust,     Cust,              yes, yes, yes, yes, yes) \
    X(CustAdd,  CustAdd,           yes, yes, no,  no,  no)  \
    X(DwgDoc,   DwgDoc,            yes, yes, yes, yes, yes) \
    X(PIText,   PIText,            yes, yes, no,  no,  no)  \
    X(Period,   Period,            yes, yes, yes, yes, no)  \
    X(Person,   Person,            yes, yes, yes, yes, no)  \
    X(PrjCls,   PrjCls,            yes, yes, no,  no,  no)  \
    X(Proj,     Proj,              yes, yes, yes, yes, yes) \
    X(Proj,     ProjViaCust,       yes, yes, yes, yes, yes) \
    X(Proj,     ProjViaSort,       yes, yes, yes, yes, yes) \
    X(Proj,     ProjViaStatus,     yes, yes, yes, yes, no)  \
    X(ProjDesc, ProjDesc,          yes, yes, no,  no,  no)  \
    X(ProjInv,  ProjInv,           yes, yes, yes, yes, yes) \
    X(ProjInv,  ProjInvViaCust,    yes, yes, yes, yes, yes) \
    X(ProjPers, ProjPers,          yes, yes, no,  yes, yes) \
    X(ProjStat, ProjStat,          yes, yes, no,  no,  no)  \
    X(SysRec,   SysRec,            no,  no,  no,  no,  no)  \
    X(Task,     Task,              yes, yes, yes, yes, yes) \
    X(Task,     TaskViaSort,       yes, yes, yes, yes, yes) \
    X(Task,     TaskViaToDo,       yes, yes, yes, yes, yes) \
    X(TaskDesc, TaskDesc,          yes, yes, no,  no,  no)  \
    X(TaskDoc,  TaskDoc,           yes, yes, yes, yes, yes) \
    X(TaskDoc,  TaskDocViaDoc,     yes, yes, yes, yes, no)  \
    X(TaskStat, TaskStat,          yes, yes, no,  no,  no)  \
    X(TaskType, TaskType,          yes, yes, no,  no,  no)

// Parents: Use<T>Parents and Release<T>Parents (doing nothing for a table
// without parents).
//                                   Parents Fetch Has Save Resync
#define ZINTU_OPERATIONS_TABLES(X) \
    X(ActDesc,  yes, no,  no,  yes, no)  \
    X(ActType,  yes, no,  no,  no,  no)  \
    X(Action,   yes, yes, yes, yes, yes) \
    X(Cust,     yes, yes, yes, yes, yes) \
    X(CustAdd,  yes, no,  no,  yes, no)  \
    X(DwgDoc,   yes, yes, yes, yes, no)  \
    X(PIText,   yes, no,  no,  yes, no)  \
    X(Period,   yes, no,  yes, no,  no)  \
    X(Person,   yes, yes, yes, no,  no)  \
    X(PrjCls,   yes, no,  no,  no,  no)  \
    X(Proj,     yes, yes, yes, yes, yes) \
    X(ProjDesc, yes, no,  no,  yes, no)  \
    X(ProjInv,  yes, yes, yes, yes, yes) \
    X(ProjPers, yes, yes, yes, yes, yes) \
    X(ProjStat, yes, no,  no,  no,  no)  \
    X(SysRec,   no,  yes, no,  no,  no)  \
    X(Task,     yes, yes, yes, yes, yes) \
    X(TaskDesc, yes, no,  no,  yes, no)  \
    X(TaskDoc,  yes, yes, yes, yes, yes) \
    X(TaskStat, yes, no,  no,  no,  no)  \
    X(TaskType, yes, no,  no,  no,  no)

// The rows that depend on a row of another table: deleting the parent row
// deletes them first, and copying it copies them too unless Copied is no
// (time entries, and a customer's projects, stay with the copied row). The
// views walked are derived: every view of the dependant table whose index
// leads with the fields that name the parent (ZINTU_CATALOGUE_PARENTS_<Table>).
//                                     Copied
#define ZINTU_OPERATIONS_DEPENDANTS(X) \
    X(Action,  ActDesc,  yes) \
    X(Cust,    CustAdd,  yes) \
    X(Cust,    Proj,     no)  \
    X(DwgDoc,  TaskDoc,  yes) \
    X(Proj,    ProjDesc, yes) \
    X(Proj,    ProjInv,  yes) \
    X(Proj,    ProjPers, yes) \
    X(Proj,    Task,     yes) \
    X(ProjInv, PIText,   yes) \
    X(Task,    Action,   no)  \
    X(Task,    TaskDesc, yes) \
    X(Task,    TaskDoc,  yes)

// Erase: Erase<T> and CascadeDelete<T>; Duplicate: Duplicate<T> (every table
// that is erased has Replicate<T>).
//                                  Erase Duplicate
#define ZINTU_OPERATIONS_COPIES(X) \
    X(ActDesc,  yes, no)  \
    X(Action,   yes, yes) \
    X(Cust,     yes, yes) \
    X(CustAdd,  yes, no)  \
    X(DwgDoc,   yes, yes) \
    X(PIText,   yes, no)  \
    X(Proj,     yes, yes) \
    X(ProjDesc, yes, no)  \
    X(ProjInv,  yes, yes) \
    X(ProjPers, yes, yes) \
    X(Task,     yes, yes) \
    X(TaskDesc, yes, no)  \
    X(TaskDoc,  yes, yes)
// clang-format on

namespace zintu::operations {

struct ViewOperations {
    schema::ViewId view;
    bool join;
    bool window;
    bool range;
    bool locate;
    bool step;
};

struct TableOperations {
    schema::TableId table;
    bool parents;
    bool fetch;
    bool has;
    bool save;
    bool resync;
};

#define ZINTU_OPERATIONS_YES_yes true
#define ZINTU_OPERATIONS_YES_no false

inline constexpr ViewOperations viewOperations[] = {
#define ZINTU_OPERATIONS_VIEW_ENTRY(t, v, join, window, range, locate, step)                                     \
    ViewOperations{schema::ViewId::v, ZINTU_OPERATIONS_YES_##join, ZINTU_OPERATIONS_YES_##window,                \
                   ZINTU_OPERATIONS_YES_##range, ZINTU_OPERATIONS_YES_##locate, ZINTU_OPERATIONS_YES_##step},
    ZINTU_OPERATIONS_VIEWS(ZINTU_OPERATIONS_VIEW_ENTRY)
#undef ZINTU_OPERATIONS_VIEW_ENTRY
};

// Whether view v has Step<V>: code over every view steps only those that do.
constexpr bool viewHasStep(schema::ViewId v)
{
    for (const ViewOperations& entry : viewOperations)
        if (entry.view == v) return entry.step;
    return false;
}

inline constexpr TableOperations tableOperations[] = {
#define ZINTU_OPERATIONS_TABLE_ENTRY(t, parents, fetch, has, save, resync)                                        \
    TableOperations{schema::TableId::t, ZINTU_OPERATIONS_YES_##parents, ZINTU_OPERATIONS_YES_##fetch,            \
                    ZINTU_OPERATIONS_YES_##has, ZINTU_OPERATIONS_YES_##save, ZINTU_OPERATIONS_YES_##resync},
    ZINTU_OPERATIONS_TABLES(ZINTU_OPERATIONS_TABLE_ENTRY)
#undef ZINTU_OPERATIONS_TABLE_ENTRY
};

// Whether table t has Resync<T>: code over every table resyncs only those
// that do.
constexpr bool tableHasResync(schema::TableId t)
{
    for (const TableOperations& entry : tableOperations)
        if (entry.table == t) return entry.resync;
    return false;
}

struct Dependant {
    schema::TableId parent;
    schema::TableId child;
    bool copied;
};

inline constexpr Dependant dependants[] = {
#define ZINTU_OPERATIONS_DEPENDANT_ENTRY(p, c, copied) \
    Dependant{schema::TableId::p, schema::TableId::c, ZINTU_OPERATIONS_YES_##copied},
    ZINTU_OPERATIONS_DEPENDANTS(ZINTU_OPERATIONS_DEPENDANT_ENTRY)
#undef ZINTU_OPERATIONS_DEPENDANT_ENTRY
};

struct CopyOperations {
    schema::TableId table;
    bool erase;
    bool duplicate;
};

inline constexpr CopyOperations copyOperations[] = {
#define ZINTU_OPERATIONS_COPY_ENTRY(t, erase, duplicate) \
    CopyOperations{schema::TableId::t, ZINTU_OPERATIONS_YES_##erase, ZINTU_OPERATIONS_YES_##duplicate},
    ZINTU_OPERATIONS_COPIES(ZINTU_OPERATIONS_COPY_ENTRY)
#undef ZINTU_OPERATIONS_COPY_ENTRY
};

// One walk over the rows that depend on a parent row: a view of the
// dependant table whose first `depth` index fields are the dependant's
// fields that name the parent (`parentEntry` in its parent list).
struct DependantWalk {
    schema::ViewId view;
    schema::TableId child;
    int parentEntry;
    int depth;
    bool copied;
};

inline constexpr std::size_t maxWalks = 8;

struct DependantWalks {
    std::array<DependantWalk, maxWalks> walks{};
    std::size_t count = 0;
};

namespace detail {
// The index name a walk sorts by: the primary index as if it were named
// IdxViaID, so that it falls among the others by name.
constexpr std::string_view sortName(const schema::IndexDef& index)
{
    return index.primary ? std::string_view("IdxViaID") : index.name;
}

constexpr bool leadsWith(const schema::IndexDef& index, const schema::catalogue::Record& child,
                         const schema::catalogue::Parent& parent)
{
    if (index.fieldCount < parent.fieldCount) return false;
    const schema::TableDef& table = schema::table(child.table);
    for (int k = 0; k < parent.fieldCount; ++k) {
        const std::string_view named = child.row[static_cast<std::size_t>(parent.fields[static_cast<std::size_t>(k)])].name;
        if (table.fields[static_cast<std::size_t>(index.fields[static_cast<std::size_t>(k)])].name != named)
            return false;
    }
    return true;
}
}  // namespace detail

// The walks over a table's dependants, dependant tables in name order and,
// within one, its views in the order of their index names.
constexpr DependantWalks dependantWalks(schema::TableId parent)
{
    DependantWalks out;
    for (const Dependant& d : dependants) {
        if (d.parent != parent) continue;
        const schema::catalogue::Record& child = schema::catalogue::record(d.child);
        int entry = -1;
        for (int p = 0; p < child.parentCount; ++p)
            if (child.parents[static_cast<std::size_t>(p)].table == parent) entry = p;
        if (entry < 0) throw "a dependant does not name its parent";
        const schema::catalogue::Parent& named = child.parents[static_cast<std::size_t>(entry)];
        for (const schema::IndexDef& index : schema::table(d.child).indexes()) {
            if (!detail::leadsWith(index, child, named)) continue;
            if (out.count == maxWalks) throw "too many dependant walks";
            out.walks[out.count++] = DependantWalk{index.view, d.child, entry, named.fieldCount, d.copied};
        }
    }
    // Insertion sort by dependant table name, then index name.
    for (std::size_t i = 1; i < out.count; ++i)
        for (std::size_t j = i; j > 0; --j) {
            const DependantWalk& a = out.walks[j - 1];
            const DependantWalk& b = out.walks[j];
            const std::string_view an = schema::table(a.child).name, bn = schema::table(b.child).name;
            const bool after = an > bn || (an == bn && detail::sortName(schema::view(a.view)) >
                                                            detail::sortName(schema::view(b.view)));
            if (!after) break;
            const DependantWalk t = out.walks[j - 1];
            out.walks[j - 1] = out.walks[j];
            out.walks[j] = t;
        }
    return out;
}

// A copy walks one view per copied dependant table: its primary view when
// that leads with the parent's fields, else (reached only through a
// secondary view) the first such view.
constexpr bool copiedThrough(const DependantWalks& all, std::size_t i)
{
    const DependantWalk& w = all.walks[i];
    if (!w.copied) return false;
    for (std::size_t j = 0; j < all.count; ++j) {
        const DependantWalk& other = all.walks[j];
        if (j == i || other.child != w.child) continue;
        if (schema::view(other.view).primary) return false;
        if (!schema::view(w.view).primary && j < i) return false;
    }
    return true;
}

// A parent that is joined at every depth.
inline constexpr int joinedAlways = 255;

// The depth from which a join no longer refreshes the given parent of the
// view's table: once the parent's naming field is among the first depth key
// fields of the view, the group already fixes it. joinedAlways when the
// naming field is not a key field of the view.
constexpr int joinLimit(schema::ViewId view, int parent)
{
    const schema::IndexDef& index = schema::view(view);
    const schema::catalogue::Parent& p = schema::catalogue::record(index.table).parents[static_cast<std::size_t>(parent)];
    const schema::TableDef& table = schema::table(index.table);
    for (int k = 0; k < index.fieldCount; ++k)
        if (table.fields[static_cast<std::size_t>(index.fields[static_cast<std::size_t>(k)])].name == p.naming)
            return k + 1;
    return joinedAlways;
}

// Which views and tables are listed: a check for the lists above.
namespace detail {
constexpr bool listsAreSound()
{
    for (const ViewOperations& v : viewOperations) {
        int same = 0;
        for (const ViewOperations& w : viewOperations) same += w.view == v.view;
        if (same != 1) return false;
        // Every view with a window or more has its table's parents.
        bool tableListed = false;
        for (const TableOperations& t : tableOperations)
            tableListed = tableListed || (t.table == schema::view(v.view).table && (t.parents || !v.join));
        if (!tableListed) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::listsAreSound(), "the operations' lists name a view twice or a view's table without parents");

}  // namespace zintu::operations
