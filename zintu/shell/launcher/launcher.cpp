/*
 * Supplies the default body of each Launcher entry and the list behind PreparedCopySource. Each
 * default shows a not-available box and reports a cancel or an empty pick. PreparedCopySource
 * keeps record addresses in that list: a guard adds its address when built and removes the newest
 * matching entry when destroyed. As a result, nested guards on one record keep it held until the
 * outermost guard ends. AppLauncher prefers the launcher installed with setLauncher over the
 * built-in default.
 */
#include "zintu/shell/launcher/launcher.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "common/core/message_boxes.h"

namespace zintu::shell {

namespace {
Launcher defaultLauncher;
Launcher* installed = nullptr;
// The records held by PreparedCopySource; a chain of dialogs may hold several.
std::vector<const void*> preparedCopySources;
}  // namespace

// Duplicates are kept: each guard adds its own entry, so holds stays true for an address until
// every guard on it has ended.
void PreparedCopySource::hold(const void* record) { preparedCopySources.push_back(record); }

PreparedCopySource::~PreparedCopySource()
{
    // Searching from the back removes the newest entry for this address, which matches guards that
    // nest in construction order.
    const auto found = std::find(preparedCopySources.rbegin(), preparedCopySources.rend(), record_);
    // A reverse iterator's base points one past its element, so std::next(found).base() is the
    // forward iterator of the found entry itself. When no entry matches, the list is left as it
    // is.
    if (found != preparedCopySources.rend()) preparedCopySources.erase(std::next(found).base());
}

bool PreparedCopySource::held(const void* record)
{
    // Only addresses are compared; nothing is read through the pointer.
    return std::find(preparedCopySources.begin(), preparedCopySources.end(), record) != preparedCopySources.end();
}

Launcher::~Launcher() = default;

void Launcher::notAvailable(const std::string& dialog)
{
    common::InfoBoxAt(10, 10, "The " + dialog + " is not available in this version.");
}

void Launcher::ManageAction(storage::TActionNode*, int, bool, bool& cancelled)
{
    notAvailable("Action manager");
    // A true cancel makes the caller go on as if the person had left the manager without storing.
    cancelled = true;
}

// An entry nothing registered: its box, and nothing stored or picked.
#define ZINTU_MANAGER_NOT_AVAILABLE(entry, Node, caption)                                                           \
    void Launcher::entry(storage::Node*, int, bool, bool& cancelled)                                                \
    {                                                                                                               \
        notAvailable(caption);                                                                                      \
        cancelled = true;                                                                                           \
    }
// Each line defines one manager entry with the shared body, and the caption is the dialog name
// shown in the box. ManageInvoice and ManageProjInv both take a TProjInvNode and differ only in
// caption.
ZINTU_MANAGER_NOT_AVAILABLE(ManageProj, TProjNode, "Project manager")
ZINTU_MANAGER_NOT_AVAILABLE(ManageTask, TTaskNode, "Task manager")
ZINTU_MANAGER_NOT_AVAILABLE(ManageCust, TCustNode, "Customer manager")
ZINTU_MANAGER_NOT_AVAILABLE(ManageDwgDoc, TDwgDocNode, "Document manager")
ZINTU_MANAGER_NOT_AVAILABLE(ManageActivities, TActionNode, "Activities manager")
ZINTU_MANAGER_NOT_AVAILABLE(ManageTaskDoc, TTaskDocNode, "Task document manager")
ZINTU_MANAGER_NOT_AVAILABLE(ManageInvoice, TProjInvNode, "Customer invoice manager")
ZINTU_MANAGER_NOT_AVAILABLE(ManageProjInv, TProjInvNode, "Project invoice manager")
#undef ZINTU_MANAGER_NOT_AVAILABLE

#define ZINTU_PICKER_NOT_AVAILABLE(entry, Node, caption)                                                            \
    void Launcher::entry(storage::Node*, bool, storage::Node*, bool& added, bool& nothingPicked)                    \
    {                                                                                                               \
        notAvailable(caption);                                                                                      \
        added = false;                                                                                              \
        nothingPicked = true;                                                                                       \
    }
ZINTU_PICKER_NOT_AVAILABLE(PickProjViaCust, TProjNode, "project picker")
ZINTU_PICKER_NOT_AVAILABLE(PickProj, TProjNode, "project picker")
ZINTU_PICKER_NOT_AVAILABLE(PickProjViaSort, TProjNode, "project picker")
ZINTU_PICKER_NOT_AVAILABLE(PickTask, TTaskNode, "task picker")
ZINTU_PICKER_NOT_AVAILABLE(PickTaskViaToDo, TTaskNode, "task picker")
ZINTU_PICKER_NOT_AVAILABLE(PickCust, TCustNode, "customer picker")
ZINTU_PICKER_NOT_AVAILABLE(PickDwgDoc, TDwgDocNode, "document picker")
ZINTU_PICKER_NOT_AVAILABLE(PickPeriod, TPeriodNode, "period picker")
ZINTU_PICKER_NOT_AVAILABLE(PickActionViaSort, TActionNode, "action picker")
ZINTU_PICKER_NOT_AVAILABLE(PickTaskDoc, TTaskDocNode, "task document picker")
ZINTU_PICKER_NOT_AVAILABLE(PickProjInv, TProjInvNode, "project invoice picker")
#undef ZINTU_PICKER_NOT_AVAILABLE

void Launcher::PickProjViaSortNoSearch(storage::TProjNode*, bool, storage::TProjNode*, bool& added,
                                       bool& nothingPicked)
{
    // The result record is left untouched. The caller learns that nothing was picked or added from
    // nothingPicked being true and added false.
    notAvailable("project picker");
    added = false;
    nothingPicked = true;
}

void Launcher::PickTaskViaSort(storage::TTaskNode*, bool, storage::TTaskNode*, bool& added, bool& nothingPicked)
{
    notAvailable("task picker");
    added = false;
    nothingPicked = true;
}

void Launcher::PickActionViaDateTime(storage::TActionNode*, bool, storage::TActionNode*, bool& added,
                                     bool& nothingPicked)
{
    notAvailable("action picker");
    added = false;
    nothingPicked = true;
}

void Launcher::ManageProjPers(storage::TProjPersNode*, int, bool, bool, bool& cancelled)
{
    notAvailable("Project to Person Relationship Manager");
    cancelled = true;
}

void Launcher::PickPerson(storage::TPersonNode*, bool, storage::TPersonNode*, bool& added, bool& nothingPicked)
{
    notAvailable("person picker");
    added = false;
    nothingPicked = true;
}

// This entry has no out parameter, so the box is the only sign that nothing was done.
void Launcher::ShowBoxRepMgrForm() { notAvailable("Report Print Manager"); }

Launcher& AppLauncher() { return installed != nullptr ? *installed : defaultLauncher; }

void setLauncher(Launcher* launcher) { installed = launcher; }

}  // namespace zintu::shell
