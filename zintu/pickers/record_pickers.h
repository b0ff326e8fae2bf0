#pragma once
// The pickers of dependent records: actions (of a day, of a task), task
// document references (of a task) and project invoices (of a project).
// Their other pages are built and opened by nothing.
#include "zintu/pickers/pick_frame.h"

namespace zintu::pickers {

// The actions of the context's DateWorked, in time order.
void PickActionViaDateTime(const PickServices& services, const storage::TActionNode* context, bool AllowAdd,
                           storage::TActionNode* result, bool& Added, bool& NothingPicked);
// The actions of the context's ProjID and TaskID, in date order.
void PickActionViaSort(const PickServices& services, const storage::TActionNode* context, bool AllowAdd,
                       storage::TActionNode* result, bool& Added, bool& NothingPicked);
// The document references of the context's task.
void PickTaskDoc(const PickServices& services, const storage::TTaskDocNode* context, bool AllowAdd,
                 storage::TTaskDocNode* result, bool& Added, bool& NothingPicked);
// The invoices of the context's project.
void PickProjInv(const PickServices& services, const storage::TProjInvNode* context, bool AllowAdd,
                 storage::TProjInvNode* result, bool& Added, bool& NothingPicked);

class TPickActionForm : public PickForm<TableId::Action> {
public:
    explicit TPickActionForm(const PickServices& services);
};
class TPickTaskDocForm : public PickForm<TableId::TaskDoc> {
public:
    explicit TPickTaskDocForm(const PickServices& services);
};
class TPickProjInvForm : public PickForm<TableId::ProjInv> {
public:
    explicit TPickProjInvForm(const PickServices& services);
};

}  // namespace zintu::pickers
