#pragma once
// The task manager: one task of a project (its ID, description, due date,
// type, status, billing rate, default action type, flags, sort value and
// description lines) and, on two tabs below it, the task's actions and the
// documents linked to it. The project is fixed by the caller; Prev and Next
// move through the tasks of the same project.
#include "zintu/managers/manager_child_grid.h"
#include "zintu/managers/manager_records.h"
#include "zintu/operations/lookups.h"

namespace zintu::managers {

class TBoxTaskMgrForm : public ManagerRecords<schema::TableId::Task, schema::ViewId::Task> {
    Q_OBJECT
public:
    using ActionGrid = ManagerChildGrid<schema::ViewId::ActionViaSort>;
    using TaskDocGrid = ManagerChildGrid<schema::ViewId::TaskDoc>;

    TBoxTaskMgrForm(operations::Operations& operations, operations::Lookups& lookups);

    void ManageTask(storage::TTaskNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    ActionGrid& actionGrid() const { return *actionGrid_; }
    TaskDocGrid& taskDocGrid() const { return *taskDocGrid_; }

protected:
    void ShowRecord() override;
    void ReadControls() override;
    bool ValidateKey() override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char*) override {}
    bool pickWorking() override;
    void clearOwnKey(storage::TTaskNode* node) override;
    void copyParentKey(storage::TTaskNode* to, const storage::TTaskNode* from) override;
    std::uint8_t parentDepth() const override { return 1; }

private:
    // The Actions grid's Add: a new action of the task, stored before the
    // Action manager opens on it and erased again when that is cancelled.
    void addAction();
    // The Documentation grid's Add: a link to every document picked.
    void addDocuments();

    operations::Lookups& lookups_;
    ActionGrid* actionGrid_ = nullptr;
    TaskDocGrid* taskDocGrid_ = nullptr;
};

}  // namespace zintu::managers
