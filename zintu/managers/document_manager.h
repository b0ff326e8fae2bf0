#pragma once
// The document manager: one document (its ID, description, type and the
// path of its file) and, below it, the tasks that refer to it. Documents are
// only registered here: nothing opens the file a document names.
#include "zintu/managers/manager_child_grid.h"
#include "zintu/managers/manager_records.h"

class QButtonGroup;
class QGroupBox;

namespace zintu::managers {

class TBoxDwgDocMgrForm : public ManagerRecords<schema::TableId::DwgDoc, schema::ViewId::DwgDoc> {
    Q_OBJECT
public:
    explicit TBoxDwgDocMgrForm(operations::Operations& operations);

    void ManageDwgDoc(storage::TDwgDocNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    QGroupBox* docTypeGroup() const { return docTypeGroup_; }
    // The item of the radio group selected now, -1 for none.
    int docTypeItem() const;
    ManagerChildGrid<schema::ViewId::TaskDocViaDoc>& taskDocGrid() const { return *taskDocGrid_; }

protected:
    void ShowRecord() override;
    void ReadControls() override;
    bool ValidateKey() override;
    void ShowForeign(const char*) override {}
    void openPicker(const char*) override {}
    bool pickWorking() override;
    void clearOwnKey(storage::TDwgDocNode* node) override;
    void copyParentKey(storage::TDwgDocNode*, const storage::TDwgDocNode*) override {}
    std::uint8_t parentDepth() const override { return 0; }

private:
    QGroupBox* docTypeGroup_ = nullptr;
    QButtonGroup* docTypes_ = nullptr;
    ManagerChildGrid<schema::ViewId::TaskDocViaDoc>* taskDocGrid_ = nullptr;
};

}  // namespace zintu::managers
