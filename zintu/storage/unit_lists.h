#pragma once
// What the storage layer keeps per table and per view, one line each: the
// operations of the table units, the cursor units and the view operations
// that code outside the layer may call. The functions themselves are named
// and declared in zintu/storage/generated/, which tools/names writes from
// these lists and the tables' description; the behaviour of each family is
// one template.

// One line per unit: the operations it keeps, "_" for one it lacks.
// R row reader, F list release, E existence test, Rf refresh, G row lookup,
// I insert, U update, D delete, P post.
// clang-format off
#define ZINTU_STORAGE_TABLE_UNITS(X) \
    X(ActDesc,  R, F, E, _,  _, I, U, D, P) \
    X(ActType,  R, F, E, _,  G, I, _, _, _) \
    X(Action,   R, F, E, Rf, G, I, U, D, P) \
    X(CfgParam, _, F, _, _,  _, _, _, _, _) \
    X(Cust,     R, F, E, Rf, G, I, U, D, P) \
    X(CustAdd,  R, F, E, _,  _, I, U, D, P) \
    X(DwgDoc,   R, F, E, _,  G, I, U, D, P) \
    X(PIText,   R, F, E, _,  _, I, U, D, P) \
    X(Period,   R, F, E, _,  G, _, _, _, _) \
    X(Person,   R, F, E, _,  G, _, _, _, _) \
    X(PrjCls,   R, F, _, _,  G, _, _, _, _) \
    X(Proj,     R, F, E, Rf, G, I, U, D, P) \
    X(ProjDesc, R, F, E, _,  _, I, U, D, P) \
    X(ProjInv,  R, F, E, Rf, G, I, U, D, P) \
    X(ProjPers, R, F, E, Rf, G, I, U, D, P) \
    X(ProjStat, R, F, _, _,  G, _, _, _, _) \
    X(SysRec,   R, F, _, _,  G, _, _, _, _) \
    X(Task,     R, F, E, Rf, G, I, U, D, P) \
    X(TaskDesc, R, F, E, _,  _, I, U, D, P) \
    X(TaskDoc,  R, F, E, Rf, G, I, U, D, P) \
    X(TaskStat, R, F, _, _,  G, _, _, _, _) \
    X(TaskType, R, F, _, _,  G, _, _, _, _) \
    X(XPeriod,  _, F, _, _,  _, _, _, _, _)
// clang-format on

// One line per cursor unit: X(Table, View, Unit, Keeps), Keeps naming the set
// of operations the unit keeps (ZINTU_STORAGE_CURSOR_KEEPS_<set> below).
// clang-format off
#define ZINTU_STORAGE_CURSOR_UNITS(X) \
    X(ActDesc,  ActDesc,           ACC02A, NoCountUpTo) \
    X(ActType,  ActType,           ACC03A, NoCountUpTo) \
    X(Action,   ActionViaDateTime, ACC04B, All) \
    X(Action,   Action,            ACC04C, All) \
    X(Action,   ActionViaSort,     ACC04E, All) \
    X(Cust,     Cust,              ACC06A, All) \
    X(CustAdd,  CustAdd,           ACC07A, NoCountUpTo) \
    X(DwgDoc,   DwgDoc,            ACC08A, All) \
    X(PIText,   PIText,            ACC09A, NoCountUpTo) \
    X(Period,   Period,            ACC10A, All) \
    X(Person,   Person,            ACC11A, All) \
    X(PrjCls,   PrjCls,            ACC12A, NoCountUpTo) \
    X(Proj,     ProjViaCust,       ACC13C, All) \
    X(Proj,     Proj,              ACC13D, All) \
    X(Proj,     ProjViaSort,       ACC13E, All) \
    X(Proj,     ProjViaStatus,     ACC13F, All) \
    X(ProjDesc, ProjDesc,          ACC14A, NoCountUpTo) \
    X(ProjInv,  ProjInvViaCust,    ACC15A, All) \
    X(ProjInv,  ProjInv,           ACC15B, All) \
    X(ProjPers, ProjPers,          ACC16A, NoFindBetween) \
    X(ProjStat, ProjStat,          ACC17A, NoCountUpTo) \
    X(SysRec,   SysRec,            ACC18A, ListOnly) \
    X(Task,     Task,              ACC19B, All) \
    X(Task,     TaskViaSort,       ACC19C, All) \
    X(Task,     TaskViaToDo,       ACC19E, All) \
    X(TaskDesc, TaskDesc,          ACC20A, NoCountUpTo) \
    X(TaskDoc,  TaskDocViaDoc,     ACC21A, All) \
    X(TaskDoc,  TaskDoc,           ACC21B, All) \
    X(TaskStat, TaskStat,          ACC22A, NoCountUpTo) \
    X(TaskType, TaskType,          ACC23A, NoCountUpTo)

// The sets, in the template's order. NoCountUpTo: all but CountUpTo and
// FindBetween; NoFindBetween: all but FindBetween.
#define ZINTU_STORAGE_CURSOR_KEEPS_All(O, M, t, v) \
    O(SetKeyRange, M, t, v) O(CancelKeyRange, M, t, v) O(CursorCount, M, t, v) O(CountUpTo, M, t, v) \
    O(FillList, M, t, v) O(FindBetween, M, t, v) O(FillListFrom, M, t, v) O(FindNearestCopy, M, t, v) \
    O(FindNearest, M, t, v) O(LastInGroup, M, t, v) O(CountInGroup, M, t, v) O(First, M, t, v) \
    O(Last, M, t, v) O(Next, M, t, v) O(Prior, M, t, v) O(ScrollRecords, M, t, v)
#define ZINTU_STORAGE_CURSOR_KEEPS_NoCountUpTo(O, M, t, v) \
    O(SetKeyRange, M, t, v) O(CancelKeyRange, M, t, v) O(CursorCount, M, t, v) \
    O(FillList, M, t, v) O(FillListFrom, M, t, v) O(FindNearestCopy, M, t, v) \
    O(FindNearest, M, t, v) O(LastInGroup, M, t, v) O(CountInGroup, M, t, v) O(First, M, t, v) \
    O(Last, M, t, v) O(Next, M, t, v) O(Prior, M, t, v) O(ScrollRecords, M, t, v)
#define ZINTU_STORAGE_CURSOR_KEEPS_NoFindBetween(O, M, t, v) \
    O(SetKeyRange, M, t, v) O(CancelKeyRange, M, t, v) O(CursorCount, M, t, v) O(CountUpTo, M, t, v) \
    O(FillList, M, t, v) O(FillListFrom, M, t, v) O(FindNearestCopy, M, t, v) \
    O(FindNearest, M, t, v) O(LastInGroup, M, t, v) O(CountInGroup, M, t, v) O(First, M, t, v) \
    O(Last, M, t, v) O(Next, M, t, v) O(Prior, M, t, v) O(ScrollRecords, M, t, v)
#define ZINTU_STORAGE_CURSOR_KEEPS_ListOnly(O, M, t, v) \
    O(FillList, M, t, v) O(FindNearest, M, t, v) O(First, M, t, v) O(Next, M, t, v)

// clang-format on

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
