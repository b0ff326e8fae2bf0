#pragma once
// The one way a window opens another window: the manager dialogs through
// their Manage<T> entries and the pick dialogs through their Pick<V>
// openers. A window calls AppLauncher(); the program registers the dialogs
// that exist, tests install a scripted launcher. An entry nothing has
// registered yet says so in a box and returns as if cancelled.
#include <string>

#include "zintu/storage/records.h"

namespace zintu::shell {

// The modes of a manager dialog.
inline constexpr int ManageAddMode = 0;
inline constexpr int ManageCopyMode = 1;
inline constexpr int ManageEditMode = 2;
inline constexpr int ManageDeletedMode = 3;

// A record that a road prepared in memory under a new key and opens a
// manager on in copy mode (a task numbered by the Project manager, an action
// copy stamped anew): it was never a stored row, so the manager has no
// stored source to copy dependants from and stores the record as the person
// confirms it. Held for the record (by its address) while the manager runs.
class PreparedCopySource {
public:
    template <class Node>
    explicit PreparedCopySource(const Node* record) : record_(record)
    {
        hold(record_);
    }
    ~PreparedCopySource();
    PreparedCopySource(const PreparedCopySource&) = delete;
    PreparedCopySource& operator=(const PreparedCopySource&) = delete;

    template <class Node>
    static bool holds(const Node* record)
    {
        return held(record);
    }

private:
    // Addresses for identity only: nothing is read through them.
    static void hold(const void* record);
    static bool held(const void* record);
    const void* record_;
};

class Launcher {
public:
    virtual ~Launcher();

    // The Action manager on the record: cancelled is true when the person
    // left it without storing. post: whether it may write.
    virtual void ManageAction(storage::TActionNode* record, int mode, bool post, bool& cancelled);
    // The managers a picker's Add opens, in add mode.
    virtual void ManageProj(storage::TProjNode* record, int mode, bool post, bool& cancelled);
    virtual void ManageTask(storage::TTaskNode* record, int mode, bool post, bool& cancelled);
    virtual void ManageCust(storage::TCustNode* record, int mode, bool post, bool& cancelled);
    virtual void ManageDwgDoc(storage::TDwgDocNode* record, int mode, bool post, bool& cancelled);
    virtual void ManageActivities(storage::TActionNode* record, int mode, bool post, bool& cancelled);
    virtual void ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool post, bool& cancelled);
    virtual void ManageInvoice(storage::TProjInvNode* record, int mode, bool post, bool& cancelled);
    // The project invoice manager: an invoice with its text.
    virtual void ManageProjInv(storage::TProjInvNode* record, int mode, bool post, bool& cancelled);

    // The project person manager: record is read on entry and overwritten on
    // OK. fromPickerAdd: a picker's Add opened it; a record it deleted then
    // comes back as a cancel, never as the picked record.
    virtual void ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post,
                                bool& cancelled);

    // Pickers: the context record narrows the list; on OK `result` holds
    // copies of the picked records, in primary-key order.
    virtual void PickProjViaSortNoSearch(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result,
                                         bool& added, bool& nothingPicked);
    virtual void PickTaskViaSort(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                                 bool& nothingPicked);
    virtual void PickProjViaCust(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                                 bool& nothingPicked);
    virtual void PickProj(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                          bool& nothingPicked);
    virtual void PickProjViaSort(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                                 bool& nothingPicked);
    virtual void PickTask(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                          bool& nothingPicked);
    virtual void PickTaskViaToDo(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                                 bool& nothingPicked);
    virtual void PickActionViaDateTime(storage::TActionNode* context, bool allowAdd, storage::TActionNode* result,
                                       bool& added, bool& nothingPicked);

    virtual void PickPerson(storage::TPersonNode* context, bool allowAdd, storage::TPersonNode* result, bool& added,
                            bool& nothingPicked);
    virtual void PickCust(storage::TCustNode* context, bool allowAdd, storage::TCustNode* result, bool& added,
                          bool& nothingPicked);
    virtual void PickDwgDoc(storage::TDwgDocNode* context, bool allowAdd, storage::TDwgDocNode* result, bool& added,
                            bool& nothingPicked);
    virtual void PickPeriod(storage::TPeriodNode* context, bool allowAdd, storage::TPeriodNode* result, bool& added,
                            bool& nothingPicked);
    virtual void PickActionViaSort(storage::TActionNode* context, bool allowAdd, storage::TActionNode* result,
                                   bool& added, bool& nothingPicked);
    virtual void PickTaskDoc(storage::TTaskDocNode* context, bool allowAdd, storage::TTaskDocNode* result, bool& added,
                             bool& nothingPicked);
    virtual void PickProjInv(storage::TProjInvNode* context, bool allowAdd, storage::TProjInvNode* result, bool& added,
                             bool& nothingPicked);

    // The report print manager (TBoxRepMgrForm), modal: the main window's
    // Print command and its pages' print buttons.
    virtual void ShowBoxRepMgrForm();

protected:
    // The box of an entry whose dialog is not part of this build.
    static void notAvailable(const std::string& dialog);
};

// The launcher of the run: the one installed, else the one whose entries
// only say that their dialogs are not available.
Launcher& AppLauncher();
// nullptr restores the default.
void setLauncher(Launcher* launcher);

}  // namespace zintu::shell
