#include "zintu/managers/manager_forms.h"

#include "zintu/managers/action_manager.h"
#include "zintu/managers/project_person_manager.h"
#include "zintu/managers/task_document_manager.h"

namespace zintu::managers {

ManagerForms::ManagerForms(operations::Operations& operations, operations::Lookups& lookups)
    : operations_(operations),
      lookups_(lookups),
      projPers_(std::make_unique<TBoxProjPersMgrForm>(operations)),
      taskDoc_(std::make_unique<TBoxTaskDocMgrForm>(operations)),
      action_(std::make_unique<TBoxActionMgrForm>(operations, lookups))
{
}

ManagerForms::~ManagerForms() = default;

void ManagerForms::ManageProjPers(storage::TProjPersNode* record, int mode, bool ignored, bool post, bool& cancelled)
{
    if (!projPers_->busy()) {
        projPers_->ManageProjPers(record, mode, ignored, post, cancelled);
        return;
    }
    TBoxProjPersMgrForm further(operations_);
    further.ManageProjPers(record, mode, ignored, post, cancelled);
}

void ManagerForms::ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool ignored, bool post, bool& cancelled)
{
    if (!taskDoc_->busy()) {
        taskDoc_->ManageTaskDoc(record, mode, ignored, post, cancelled);
        return;
    }
    TBoxTaskDocMgrForm further(operations_);
    further.ManageTaskDoc(record, mode, ignored, post, cancelled);
}

void ManagerForms::ManageAction(storage::TActionNode* record, int mode, bool ignored, bool post, bool& cancelled)
{
    if (!action_->busy()) {
        action_->ManageAction(record, mode, ignored, post, cancelled);
        return;
    }
    TBoxActionMgrForm further(operations_, lookups_);
    further.ManageAction(record, mode, ignored, post, cancelled);
}

}  // namespace zintu::managers
