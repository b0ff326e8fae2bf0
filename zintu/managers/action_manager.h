#pragma once
// The Action manager: one action (one person's time on one task) whose key
// its caller fixes. The total follows start and stop, the billed hours
// follow the total while they agree (zero for a task that is not billable),
// the description follows the memo, and the Project command moves the action
// to another project and task under a new stamp.
#include <string>

#include "zintu/managers/action_billing.h"
#include "zintu/managers/manager_records.h"
#include "zintu/operations/lookups.h"

namespace zintu::managers {

class TBoxActionMgrForm : public ManagerRecords<schema::TableId::Action, schema::ViewId::Action> {
    Q_OBJECT
public:
    TBoxActionMgrForm(operations::Operations& operations, const operations::Lookups& lookups);

    void ManageAction(storage::TActionNode* record, int mode, bool fromPickerAdd, bool post, bool& cancelled);

    QLabel* taskTitle() const { return taskTitle_; }
    QLabel* actionIDLabel() const { return actionIDLabel_; }
    QLabel* personLabel() const { return personLabel_; }
    QPushButton* projectButton() const { return projectButton_; }
    BilledColour billedColour() const;

    // The rules of a changed start or stop edit; they run when the edit is
    // left, at OK and at the Project command, never on a half-typed time.
    void ActionStartTimeEditChange();
    void ActionStopTimeEditDblClick();
    void ActionHoursBilledEditDblClick();
    void ActionInvoiceEditDblClick();
    void ActionActTypeIDCboBxExit();
    void PickProjectButtonClick();

protected:
    void ShowRecord() override;
    void ReadControls() override;
    // The hours take the place of the key's checks.
    bool ValidateKey() override;
    bool keepsRules(const storage::TActionRec& row) const override;
    void ShowForeign(const char* edit) override;
    void openPicker(const char*) override {}
    void clearOwnKey(storage::TActionNode* node) override;
    void copyParentKey(storage::TActionNode* to, const storage::TActionNode* from) override;
    std::uint8_t parentDepth() const override { return 2; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool billable() const;
    void showTime(const char* edit, std::string_view hhmm);
    void colourBilled();
    void DescMemoChange();
    void showDescription(std::string_view text);
    // Moves the stored action to the task under a new key in one write, read
    // afresh each time it runs: the copy of its stored row first, then the
    // erase under the old key; `moved` is the row as stored under its new
    // key. False with nothing changed when either fails.
    bool moveAction(const storage::TTaskNode& task, storage::TActionNode* moved);

    QLabel* taskTitle_ = nullptr;
    QLabel* actionIDLabel_ = nullptr;
    QLabel* personLabel_ = nullptr;
    QPushButton* projectButton_ = nullptr;
};

}  // namespace zintu::managers
