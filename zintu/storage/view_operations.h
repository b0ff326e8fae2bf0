#pragma once
// The view operations of the table units: code outside the storage layer
// lists, finds, counts and scrolls a view only through these, named view +
// operation (TaskViaSortFillList, ActionFirst). Each passes its arguments
// unchanged to the cursor operation of the same view and name and gives back
// what that gives: no handle opened, no mode tested, no error caught.
#include "zintu/storage/cursor_units.h"

// One line per view with a cursor unit: which of its operations the table
// unit offers (x) and which stay inside the storage layer (_). SetFields,
// SetKeyRange, CancelKeyRange, Last and Prior are never offered.
// clang-format off
//                                   Cursor Count Fill Find    Fill  Find    Find    Last  Count
//                                   Count  UpTo  List Between From  Nearest Nearest In    In    First Next Scroll
//                                                                   Copy            Group Group            Records
#define ZINTU_STORAGE_VIEW_OPERATIONS(X) \
    X(ActDesc,  ActDesc,             x,     _,    x,   _,      x,    x,      x,      x,    x,    x,    x,   x) \
    X(ActType,  ActType,             x,     _,    _,   _,      x,    x,      _,      x,    x,    x,    x,   x) \
    X(Action,   Action,              x,     x,    x,   x,      x,    x,      x,      x,    x,    x,    x,   x) \
    X(Action,   ActionViaDateTime,   x,     x,    x,   x,      x,    x,      x,      x,    x,    x,    x,   x) \
    X(Action,   ActionViaSort,       x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(Cust,     Cust,                x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(CustAdd,  CustAdd,             _,     _,    x,   _,      x,    x,      x,      x,    x,    _,    _,   x) \
    X(DwgDoc,   DwgDoc,              x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(PIText,   PIText,              _,     _,    x,   _,      x,    x,      x,      x,    x,    _,    _,   x) \
    X(Period,   Period,              x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(Person,   Person,              x,     x,    x,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(PrjCls,   PrjCls,              _,     _,    _,   _,      x,    x,      _,      x,    x,    _,    _,   x) \
    X(Proj,     Proj,                x,     x,    x,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(ProjDesc, ProjDesc,            x,     _,    x,   _,      x,    x,      x,      x,    x,    x,    x,   x) \
    X(ProjInv,  ProjInv,             x,     x,    x,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(ProjInv,  ProjInvViaCust,      x,     x,    x,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(ProjPers, ProjPers,            x,     x,    x,   _,      x,    x,      x,      x,    x,    _,    _,   x) \
    X(ProjStat, ProjStat,            _,     _,    _,   _,      x,    x,      _,      x,    x,    _,    _,   x) \
    X(Proj,     ProjViaCust,         x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(Proj,     ProjViaSort,         x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(Proj,     ProjViaStatus,       x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(SysRec,   SysRec,              _,     _,    x,   _,      _,    _,      _,      _,    _,    _,    _,   _) \
    X(Task,     Task,                x,     x,    x,   x,      x,    x,      x,      x,    x,    x,    x,   x) \
    X(TaskDesc, TaskDesc,            x,     _,    x,   _,      x,    x,      x,      x,    x,    x,    x,   x) \
    X(TaskDoc,  TaskDoc,             x,     x,    x,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(TaskDoc,  TaskDocViaDoc,       x,     x,    x,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(TaskStat, TaskStat,            _,     _,    _,   _,      x,    x,      _,      x,    x,    _,    _,   x) \
    X(TaskType, TaskType,            _,     _,    _,   _,      x,    x,      _,      x,    x,    _,    _,   x) \
    X(Task,     TaskViaSort,         x,     x,    x,   x,      x,    x,      x,      x,    x,    _,    x,   x) \
    X(Task,     TaskViaToDo,         x,     x,    _,   x,      x,    x,      x,      x,    x,    _,    x,   x)
// clang-format on

namespace zintu::storage {

#define ZINTU_STORAGE_VIEW_OPERATION_x(op, t, v) ZINTU_STORAGE_CURSOR_OP(op, ZINTU_STORAGE_VIEW_OPERATION_FORWARD, t, v)
#define ZINTU_STORAGE_VIEW_OPERATION__(op, t, v)
#define ZINTU_STORAGE_VIEW_OPERATION_FORWARD(result, v, op, parameters, arguments) \
    inline result v##op parameters { return Acc##v##op arguments; }
#define ZINTU_STORAGE_VIEW_OPERATIONS_DEFINE(t, v, cursorCount, countUpTo, fillList, findBetween, fillListFrom, \
                                             findNearestCopy, findNearest, lastInGroup, countInGroup, first, next, \
                                             scrollRecords)                                                        \
    ZINTU_STORAGE_VIEW_OPERATION_##cursorCount(CursorCount, t, v)                                                  \
    ZINTU_STORAGE_VIEW_OPERATION_##countUpTo(CountUpTo, t, v)                                                      \
    ZINTU_STORAGE_VIEW_OPERATION_##fillList(FillList, t, v)                                                        \
    ZINTU_STORAGE_VIEW_OPERATION_##findBetween(FindBetween, t, v)                                                  \
    ZINTU_STORAGE_VIEW_OPERATION_##fillListFrom(FillListFrom, t, v)                                                \
    ZINTU_STORAGE_VIEW_OPERATION_##findNearestCopy(FindNearestCopy, t, v)                                          \
    ZINTU_STORAGE_VIEW_OPERATION_##findNearest(FindNearest, t, v)                                                  \
    ZINTU_STORAGE_VIEW_OPERATION_##lastInGroup(LastInGroup, t, v)                                                  \
    ZINTU_STORAGE_VIEW_OPERATION_##countInGroup(CountInGroup, t, v)                                                \
    ZINTU_STORAGE_VIEW_OPERATION_##first(First, t, v)                                                              \
    ZINTU_STORAGE_VIEW_OPERATION_##next(Next, t, v)                                                                \
    ZINTU_STORAGE_VIEW_OPERATION_##scrollRecords(ScrollRecords, t, v)
ZINTU_STORAGE_VIEW_OPERATIONS(ZINTU_STORAGE_VIEW_OPERATIONS_DEFINE)
#undef ZINTU_STORAGE_VIEW_OPERATIONS_DEFINE
#undef ZINTU_STORAGE_VIEW_OPERATION_FORWARD
#undef ZINTU_STORAGE_VIEW_OPERATION__
#undef ZINTU_STORAGE_VIEW_OPERATION_x

}  // namespace zintu::storage
