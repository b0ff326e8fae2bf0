#include "zintu/managers/manager_forms.h"

#include "zintu/managers/action_manager.h"
#include "zintu/managers/customer_manager.h"
#include "zintu/managers/document_manager.h"
#include "zintu/managers/project_manager.h"
#include "zintu/managers/invoice_managers.h"
#include "zintu/managers/activities_manager.h"
#include "zintu/managers/project_person_manager.h"
#include "zintu/managers/task_document_manager.h"
#include "zintu/managers/task_manager.h"
#include "zintu/managers/todo_manager.h"

namespace zintu::managers {

namespace {

// The form's own instance, or a further one while the form is busy further
// up the chain of dialogs.
template <class Form, class Node, class Make>
void serve(Form& form, Make make, void (Form::*entry)(Node*, int, bool, bool, bool&), Node* record, int mode,
           bool fromPickerAdd, bool post, bool& cancelled)
{
    if (!form.busy()) {
        (form.*entry)(record, mode, fromPickerAdd, post, cancelled);
        return;
    }
    std::unique_ptr<Form> further = make();
    ((*further).*entry)(record, mode, fromPickerAdd, post, cancelled);
}

}  // namespace

ManagerForms::ManagerForms(operations::Operations& operations, operations::Lookups& lookups)
    : operations_(operations),
      lookups_(lookups),
      projPers_(std::make_unique<TBoxProjPersMgrForm>(operations)),
      invoice_(std::make_unique<TBoxInvoiceMgrForm>(operations)),
      prjInv_(std::make_unique<TBoxPrjInvMgrForm>(operations)),
      taskDoc_(std::make_unique<TBoxTaskDocMgrForm>(operations)),
      action_(std::make_unique<TBoxActionMgrForm>(operations, lookups)),
      proj_(std::make_unique<TBoxProjMgrForm>(operations, lookups)),
      cust_(std::make_unique<TBoxCustMgrForm>(operations)),
      dwgDoc_(std::make_unique<TBoxDwgDocMgrForm>(operations)),
      task_(std::make_unique<TBoxTaskMgrForm>(operations, lookups)),
      activities_(std::make_unique<TBoxActMgrForm>(operations, lookups)),
      toDo_(std::make_unique<TBoxToDoMgrForm>(operations, lookups))
{
}

ManagerForms::~ManagerForms() = default;

void ManagerForms::ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post,
                                  bool& cancelled)
{
    serve(*projPers_, [this] { return std::make_unique<TBoxProjPersMgrForm>(operations_); },
          &TBoxProjPersMgrForm::ManageProjPers, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool fromPickerAdd, bool post,
                                 bool& cancelled)
{
    serve(*taskDoc_, [this] { return std::make_unique<TBoxTaskDocMgrForm>(operations_); },
          &TBoxTaskDocMgrForm::ManageTaskDoc, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageAction(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*action_, [this] { return std::make_unique<TBoxActionMgrForm>(operations_, lookups_); },
          &TBoxActionMgrForm::ManageAction, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageProj(storage::TProjNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*proj_, [this] { return std::make_unique<TBoxProjMgrForm>(operations_, lookups_); },
          &TBoxProjMgrForm::ManageProj, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageCust(storage::TCustNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*cust_, [this] { return std::make_unique<TBoxCustMgrForm>(operations_); }, &TBoxCustMgrForm::ManageCust,
          record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageDwgDoc(storage::TDwgDocNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*dwgDoc_, [this] { return std::make_unique<TBoxDwgDocMgrForm>(operations_); },
          &TBoxDwgDocMgrForm::ManageDwgDoc, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageTask(storage::TTaskNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*task_, [this] { return std::make_unique<TBoxTaskMgrForm>(operations_, lookups_); },
          &TBoxTaskMgrForm::ManageTask, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageInvoice(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post,
                                 bool& cancelled)
{
    serve(*invoice_, [this] { return std::make_unique<TBoxInvoiceMgrForm>(operations_); },
          &TBoxInvoiceMgrForm::ManageInvoice, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageProjInv(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post,
                                 bool& cancelled)
{
    serve(*prjInv_, [this] { return std::make_unique<TBoxPrjInvMgrForm>(operations_); },
          &TBoxPrjInvMgrForm::ManageProjInv, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageActivities(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post,
                                    bool& cancelled)
{
    serve(*activities_, [this] { return std::make_unique<TBoxActMgrForm>(operations_, lookups_); },
          &TBoxActMgrForm::ManageActivities, record, mode, fromPickerAdd, post, cancelled);
}

}  // namespace zintu::managers
