#pragma once
// The project person manager: one person working on a project, with the
// person's billing rate there. The project is fixed by the caller; Prev and
// Next move through the persons of the same project.
#include "zintu/managers/manager_records.h"

namespace zintu::managers {

class TBoxProjPersMgrForm : public ManagerRecords<schema::TableId::ProjPers, schema::ViewId::ProjPers> {
    Q_OBJECT
public:
    explicit TBoxProjPersMgrForm(operations::Operations& operations);

    void ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

protected:
    void ShowRecord() override;
    bool ValidateKey() override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char* edit) override;
    void clearOwnKey(storage::TProjPersNode* node) override;
    void copyParentKey(storage::TProjPersNode* to, const storage::TProjPersNode* from) override;
    std::uint8_t parentDepth() const override { return 1; }
};

}  // namespace zintu::managers
