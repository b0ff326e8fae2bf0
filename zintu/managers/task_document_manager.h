#pragma once
// The task document manager: one reference of a task to a document. The
// task is fixed by the caller; the dialog edits the document's ID only, and
// Prev, Pick and Next move through the documents of the same task.
#include "zintu/managers/manager_records.h"

class QLabel;

namespace zintu::managers {

class TBoxTaskDocMgrForm : public ManagerRecords<schema::TableId::TaskDoc, schema::ViewId::TaskDoc> {
    Q_OBJECT
public:
    explicit TBoxTaskDocMgrForm(operations::Operations& operations);

    void ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    QLabel* taskTitleData() const { return taskTitleData_; }

protected:
    void ShowRecord() override;
    bool ValidateKey() override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char* edit) override;
    void clearOwnKey(storage::TTaskDocNode* node) override;
    void copyParentKey(storage::TTaskDocNode* to, const storage::TTaskDocNode* from) override;
    std::uint8_t parentDepth() const override { return 2; }
    bool pickWorking() override;

private:
    QLabel* taskTitleData_ = nullptr;
};

}  // namespace zintu::managers
