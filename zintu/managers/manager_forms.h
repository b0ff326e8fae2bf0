#pragma once
// The manager dialogs of a run: each form made once and reused, and the
// Manage<T> entries. A request for a manager whose dialog is already open
// further down a chain of dialogs is served by a further instance of its own,
// so no request overwrites the records of an open dialog. The program's
// launcher forwards its Manage<T> entries here.
#include <memory>

#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::shell {
class TPelk_Env;
}

namespace zintu::managers {

class TBoxInvoiceMgrForm;
class TBoxPrjInvMgrForm;
class TBoxProjPersMgrForm;
class TBoxTaskDocMgrForm;
class TBoxActionMgrForm;
class TBoxProjMgrForm;
class TBoxCustMgrForm;
class TBoxDwgDocMgrForm;
class TBoxTaskMgrForm;
class TBoxActMgrForm;
class TBoxToDoMgrForm;

class ManagerForms {
public:
    // lookups: the run's lookup rings, for the forms' lists. environment: the
    // run's, given to every form (none: the defaults).
    ManagerForms(operations::Operations& operations, operations::Lookups& lookups,
                 const shell::TPelk_Env* environment = nullptr);
    ~ManagerForms();
    ManagerForms(const ManagerForms&) = delete;
    ManagerForms& operator=(const ManagerForms&) = delete;

    void ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    void ManageAction(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    TBoxProjPersMgrForm& projPersForm() const { return *projPers_; }
    TBoxActionMgrForm& actionForm() const { return *action_; }
    void ManageActivities(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    TBoxActMgrForm& activitiesForm() const { return *activities_; }

    void ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    TBoxTaskDocMgrForm& taskDocForm() const { return *taskDoc_; }

    void ManageProj(storage::TProjNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    void ManageCust(storage::TCustNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    TBoxProjMgrForm& projForm() const { return *proj_; }
    TBoxCustMgrForm& custForm() const { return *cust_; }

    void ManageDwgDoc(storage::TDwgDocNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    void ManageTask(storage::TTaskNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    TBoxDwgDocMgrForm& dwgDocForm() const { return *dwgDoc_; }
    TBoxTaskMgrForm& taskForm() const { return *task_; }

    // fromPickerAdd: the project invoice picker's Add asked for it.
    void ManageInvoice(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    TBoxInvoiceMgrForm& invoiceForm() const { return *invoice_; }
    void ManageProjInv(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);
    TBoxPrjInvMgrForm& prjInvForm() const { return *prjInv_; }

    // Nothing opens the to-do manager: it is made and freed with the others
    // so that its window bounds are read and kept.
    TBoxToDoMgrForm& toDoForm() const { return *toDo_; }

private:
    operations::Operations& operations_;
    operations::Lookups& lookups_;
    const shell::TPelk_Env* environment_;
    std::unique_ptr<TBoxProjPersMgrForm> projPers_;
    std::unique_ptr<TBoxInvoiceMgrForm> invoice_;
    std::unique_ptr<TBoxPrjInvMgrForm> prjInv_;
    std::unique_ptr<TBoxTaskDocMgrForm> taskDoc_;
    std::unique_ptr<TBoxActionMgrForm> action_;
    std::unique_ptr<TBoxProjMgrForm> proj_;
    std::unique_ptr<TBoxCustMgrForm> cust_;
    std::unique_ptr<TBoxDwgDocMgrForm> dwgDoc_;
    std::unique_ptr<TBoxTaskMgrForm> task_;
    std::unique_ptr<TBoxActMgrForm> activities_;
    std::unique_ptr<TBoxToDoMgrForm> toDo_;
};

}  // namespace zintu::managers
