/*
 * Gives the run one entry point per record manager: each Manage call hands its record, mode,
 * picker-add and post flags and the cancelled flag to a manager form. ManagerForms builds one form
 * of each kind up front, each set to the run's environment, and hands the lookups to the forms
 * that take them. A call goes to that kept form unless it is busy further up the chain of dialogs;
 * then a fresh form of the same kind is built for just that call and deleted when it returns.
 */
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
    // A form that is not busy serves the call itself, so the usual case reuses the instance built
    // in the constructor.
    if (!form.busy()) {
        (form.*entry)(record, mode, fromPickerAdd, post, cancelled);
        return;
    }
    // The further form lives only for this call: the unique_ptr deletes it once entry has returned
    // and set cancelled.
    std::unique_ptr<Form> further = make();
    ((*further).*entry)(record, mode, fromPickerAdd, post, cancelled);
}

// A form of the run, following the run's environment.
template <class Form, class... Args>
std::unique_ptr<Form> newForm(const shell::TPelk_Env* environment, Args&... args)
{
    // The arguments are passed on as lvalues, and the environment is set before the form is
    // returned, so each caller gets a form that already has it.
    auto form = std::make_unique<Form>(args...);
    form->setEnvironment(environment);
    return form;
}

}  // namespace

// Builds every kept form at once; the action, project, task, activities and to-do forms take the
// lookups as well, the others only the operations.
ManagerForms::ManagerForms(operations::Operations& operations, operations::Lookups& lookups,
                           const shell::TPelk_Env* environment)
    : operations_(operations),
      lookups_(lookups),
      environment_(environment),
      projPers_(newForm<TBoxProjPersMgrForm>(environment, operations)),
      invoice_(newForm<TBoxInvoiceMgrForm>(environment, operations)),
      prjInv_(newForm<TBoxPrjInvMgrForm>(environment, operations)),
      taskDoc_(newForm<TBoxTaskDocMgrForm>(environment, operations)),
      action_(newForm<TBoxActionMgrForm>(environment, operations, lookups)),
      proj_(newForm<TBoxProjMgrForm>(environment, operations, lookups)),
      cust_(newForm<TBoxCustMgrForm>(environment, operations)),
      dwgDoc_(newForm<TBoxDwgDocMgrForm>(environment, operations)),
      task_(newForm<TBoxTaskMgrForm>(environment, operations, lookups)),
      activities_(newForm<TBoxActMgrForm>(environment, operations, lookups)),
      toDo_(newForm<TBoxToDoMgrForm>(environment, operations, lookups))
{
}

// Defined here, where each form type is complete, so the unique_ptr members can delete them.
ManagerForms::~ManagerForms() = default;

// Each Manage method has this shape: the lambda captures this, so a further form, if one is
// needed, is built with the same environment, operations and lookups as the kept one.
void ManagerForms::ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post,
                                  bool& cancelled)
{
    serve(*projPers_, [this] { return newForm<TBoxProjPersMgrForm>(environment_, operations_); },
          &TBoxProjPersMgrForm::ManageProjPers, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool fromPickerAdd, bool post,
                                 bool& cancelled)
{
    serve(*taskDoc_, [this] { return newForm<TBoxTaskDocMgrForm>(environment_, operations_); },
          &TBoxTaskDocMgrForm::ManageTaskDoc, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageAction(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*action_, [this] { return newForm<TBoxActionMgrForm>(environment_, operations_, lookups_); },
          &TBoxActionMgrForm::ManageAction, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageProj(storage::TProjNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*proj_, [this] { return newForm<TBoxProjMgrForm>(environment_, operations_, lookups_); },
          &TBoxProjMgrForm::ManageProj, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageCust(storage::TCustNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*cust_, [this] { return newForm<TBoxCustMgrForm>(environment_, operations_); }, &TBoxCustMgrForm::ManageCust,
          record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageDwgDoc(storage::TDwgDocNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*dwgDoc_, [this] { return newForm<TBoxDwgDocMgrForm>(environment_, operations_); },
          &TBoxDwgDocMgrForm::ManageDwgDoc, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageTask(storage::TTaskNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled)
{
    serve(*task_, [this] { return newForm<TBoxTaskMgrForm>(environment_, operations_, lookups_); },
          &TBoxTaskMgrForm::ManageTask, record, mode, fromPickerAdd, post, cancelled);
}

// ManageInvoice and ManageProjInv both take a TProjInvNode but go to different forms, invoice_ and
// prjInv_, each busy or free on its own.
void ManagerForms::ManageInvoice(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post,
                                 bool& cancelled)
{
    serve(*invoice_, [this] { return newForm<TBoxInvoiceMgrForm>(environment_, operations_); },
          &TBoxInvoiceMgrForm::ManageInvoice, record, mode, fromPickerAdd, post, cancelled);
}

void ManagerForms::ManageProjInv(storage::TProjInvNode* record, int mode, bool fromPickerAdd, bool post,
                                 bool& cancelled)
{
    serve(*prjInv_, [this] { return newForm<TBoxPrjInvMgrForm>(environment_, operations_); },
          &TBoxPrjInvMgrForm::ManageProjInv, record, mode, fromPickerAdd, post, cancelled);
}

// ManageActivities takes a TActionNode like ManageAction but goes through the activities form,
// which is separate from action_ and so is busy or free on its own.
void ManagerForms::ManageActivities(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post,
                                    bool& cancelled)
{
    serve(*activities_, [this] { return newForm<TBoxActMgrForm>(environment_, operations_, lookups_); },
          &TBoxActMgrForm::ManageActivities, record, mode, fromPickerAdd, post, cancelled);
}

}  // namespace zintu::managers
