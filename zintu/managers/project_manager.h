#pragma once
// The Project manager: one project with its description, and on three tabs
// its tasks, its invoices (Add bills the project) and its persons.
#include "zintu/managers/manager_records.h"

namespace zintu::operations {
class Lookups;
}

namespace zintu::managers {

class TBoxProjMgrForm : public ManagerRecords<schema::TableId::Proj, schema::ViewId::ProjViaSort> {
    Q_OBJECT
public:
    TBoxProjMgrForm(operations::Operations& operations, const operations::Lookups& lookups);

    void ManageProj(storage::TProjNode* record, int mode, bool ignored, bool post, bool& cancelled);

    // Leaving the project ID edit: an empty, dotted, blank or zero sort value
    // becomes the project ID, so a new project sorts by its ID.
    void ProjProjIDEditExit();

protected:
    void ShowRecord() override;
    void ReadControls() override;
    bool ValidateKey() override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char* edit) override;
    void clearOwnKey(storage::TProjNode* node) override;
    void copyParentKey(storage::TProjNode*, const storage::TProjNode*) override {}
    std::uint8_t parentDepth() const override { return 0; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const operations::Lookups& lookups_;
};

}  // namespace zintu::managers
