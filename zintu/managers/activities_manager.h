#pragma once
// The Activities manager: a new action whose whole key is typed (project,
// task, action ID, person and start time) under the date its caller gives,
// read through the actions' date-and-time order. Hours and description are
// typed as they are: nothing is computed.
#include <cstdint>

#include "zintu/managers/manager_records.h"
#include "zintu/operations/lookups.h"

namespace zintu::managers {

class TBoxActMgrForm : public ManagerRecords<schema::TableId::Action, schema::ViewId::ActionViaDateTime> {
    Q_OBJECT
public:
    TBoxActMgrForm(operations::Operations& operations, const operations::Lookups& lookups);

    void ManageActivities(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    // The moves of the project, task and action ID within the date-and-time
    // order (the start time's are the frame's, F7 among them).
    void DAPrevProjIDSBClick() { moveKey(2, -1); }
    void DANextProjIDSBClick() { moveKey(2, 1); }
    void DAPrevTaskIDSBClick() { moveKey(3, -1); }
    void DANextTaskIDSBClick() { moveKey(3, 1); }
    void DAPrevActionIDSBClick() { moveKey(4, -1); }
    void DANextActionIDSBClick() { moveKey(4, 1); }
    QToolButton* keyMove(const char* name) const;

protected:
    void ShowRecord() override;
    bool ValidateKey() override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char* edit) override;
    bool pickWorking() override;
    std::uint8_t stepWorking(int n) override;
    void updateKeyControls(bool exists) override;
    void clearOwnKey(storage::TActionNode* node) override;
    void copyParentKey(storage::TActionNode* to, const storage::TActionNode* from) override;
    // The leading fields of the date-and-time order a move keeps: the date
    // alone for the start time's moves.
    std::uint8_t parentDepth() const override { return moveDepth_; }

private:
    void moveKey(std::uint8_t depth, int n);

    std::vector<QToolButton*> keyMoves_;
    std::uint8_t moveDepth_ = 1;
    std::uint8_t lastStatus_ = 0;
};

}  // namespace zintu::managers
