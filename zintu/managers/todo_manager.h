#pragma once
// The to-do manager: one task read in to-do order (status, due date, task
// type, sort value, project, task), the status fixed as the parent key in its
// title. No command opens it: the form is made with the others so that its
// window bounds are kept, and it runs through manageToDo.
#include <QToolButton>

#include "zintu/managers/manager_records.h"
#include "zintu/operations/lookups.h"

namespace zintu::managers {

class TBoxToDoMgrForm : public ManagerRecords<schema::TableId::Task, schema::ViewId::TaskViaToDo> {
    Q_OBJECT
public:
    TBoxToDoMgrForm(operations::Operations& operations, operations::Lookups& lookups);

    // The frame's entry for this form (record, mode, fromPickerAdd, post, cancelled).
    void manageToDo(storage::TTaskNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    // The moves by due date, project and task; the sort-value moves are the frame's own.
    void DAPrevDueDateSBClick() { moveAt(dueDateDepth, -1); }
    void DANextDueDateSBClick() { moveAt(dueDateDepth, 1); }
    void DAPrevProjIDSBClick() { moveAt(projDepth, -1); }
    void DANextProjIDSBClick() { moveAt(projDepth, 1); }
    void DAPrevTaskIDSBClick() { moveAt(taskDepth, -1); }
    void DANextTaskIDSBClick() { moveAt(taskDepth, 1); }
    void DAPrevSortValueSBClick() { moveAt(sortDepth, -1); }
    void DANextSortValueSBClick() { moveAt(sortDepth, 1); }

    // Depths in the to-do order: the key fields a move keeps.
    static constexpr std::uint8_t dueDateDepth = 1;
    static constexpr std::uint8_t sortDepth = 3;
    static constexpr std::uint8_t projDepth = 4;
    static constexpr std::uint8_t taskDepth = 5;

protected:
    void ShowRecord() override;
    bool ValidateKey() override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char* edit) override;
    bool pickWorking() override;
    void updateKeyControls(bool exists) override;
    void clearOwnKey(storage::TTaskNode* node) override;
    void copyParentKey(storage::TTaskNode* to, const storage::TTaskNode* from) override;
    std::uint8_t parentDepth() const override { return depth_; }
    void useViews() override;
    void releaseViews() override;

private:
    struct MoveSet {
        QToolButton* prev;
        QToolButton* pick;
        QToolButton* next;
    };
    MoveSet addMoves(const char* field, const char* hintField, int top, std::uint8_t depth);
    void moveAt(std::uint8_t depth, int n);

    std::uint8_t depth_ = sortDepth;
    std::vector<MoveSet> moves_;
};

}  // namespace zintu::managers
