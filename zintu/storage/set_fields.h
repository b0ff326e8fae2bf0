#pragma once
// SetFields of the views that have a cursor unit (Acc + view + SetFields):
// writes the view's index key fields from the node into the handle's key
// buffer while it takes a key, and into the row being inserted or edited
// together with the table's other fields otherwise. The handle must be open.
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

// The views with a cursor unit: X(Table, View).
// clang-format off
#define ZINTU_STORAGE_CURSOR_VIEWS(X) \
    X(ActDesc,  ActDesc) \
    X(ActType,  ActType) \
    X(Action,   ActionViaDateTime) \
    X(Action,   Action) \
    X(Action,   ActionViaSort) \
    X(Cust,     Cust) \
    X(CustAdd,  CustAdd) \
    X(DwgDoc,   DwgDoc) \
    X(PIText,   PIText) \
    X(Period,   Period) \
    X(Person,   Person) \
    X(PrjCls,   PrjCls) \
    X(Proj,     ProjViaCust) \
    X(Proj,     Proj) \
    X(Proj,     ProjViaSort) \
    X(Proj,     ProjViaStatus) \
    X(ProjDesc, ProjDesc) \
    X(ProjInv,  ProjInvViaCust) \
    X(ProjInv,  ProjInv) \
    X(ProjPers, ProjPers) \
    X(ProjStat, ProjStat) \
    X(SysRec,   SysRec) \
    X(Task,     Task) \
    X(Task,     TaskViaSort) \
    X(Task,     TaskViaToDo) \
    X(TaskDesc, TaskDesc) \
    X(TaskDoc,  TaskDocViaDoc) \
    X(TaskDoc,  TaskDoc) \
    X(TaskStat, TaskStat) \
    X(TaskType, TaskType)
// clang-format on

namespace zintu::storage {

#define ZINTU_STORAGE_SET_FIELDS_DECLARE(table, view) \
    void Acc##view##SetFields(Storage& storage, const T##table##Node* node);
ZINTU_STORAGE_CURSOR_VIEWS(ZINTU_STORAGE_SET_FIELDS_DECLARE)
#undef ZINTU_STORAGE_SET_FIELDS_DECLARE

}  // namespace zintu::storage
