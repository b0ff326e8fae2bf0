#include "zintu/managers/manager_forms.h"

#include "zintu/managers/project_person_manager.h"

namespace zintu::managers {

ManagerLauncher::~ManagerLauncher() = default;

ManagerForms::ManagerForms(operations::Operations& operations, ManagerLauncher& launcher)
    : operations_(operations), launcher_(launcher),
      projPers_(std::make_unique<TBoxProjPersMgrForm>(operations, launcher))
{
}

ManagerForms::~ManagerForms() = default;

void ManagerForms::ManageProjPers(storage::TProjPersNode* record, int mode, bool ignored, bool post, bool& cancelled)
{
    if (!projPers_->busy()) {
        projPers_->ManageProjPers(record, mode, ignored, post, cancelled);
        return;
    }
    TBoxProjPersMgrForm further(operations_, launcher_);
    further.ManageProjPers(record, mode, ignored, post, cancelled);
}

}  // namespace zintu::managers
