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

inline constexpr TableOperations tableOperations[] = {
#define ZINTU_OPERATIONS_TABLE_ENTRY(t, parents, fetch, has, save, resync)                                        \
    TableOperations{schema::TableId::t, ZINTU_OPERATIONS_YES_##parents, ZINTU_OPERATIONS_YES_##fetch,            \
                    ZINTU_OPERATIONS_YES_##has, ZINTU_OPERATIONS_YES_##save, ZINTU_OPERATIONS_YES_##resync},
    ZINTU_OPERATIONS_TABLES(ZINTU_OPERATIONS_TABLE_ENTRY)
#undef ZINTU_OPERATIONS_TABLE_ENTRY
};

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
