/*
 * Implements the launcher whose Pick entries open the picker forms. The constructor builds one
 * bundle of services from the operations, the grid states and the environment. It then fills the
 * bundle's Manage slots with adapters onto manager entries of shell::Launcher. Each Pick override
 * passes that bundle, with its own arguments unchanged, to the free picker function of the same
 * name. The adapters fetch the launcher through AppLauncher() each time they run, not when they
 * are built.
 */
#include "zintu/pickers/picker_launcher.h"

#include "zintu/pickers/project_picker.h"
#include "zintu/pickers/record_pickers.h"
#include "zintu/pickers/single_pickers.h"
#include "zintu/pickers/task_picker.h"

namespace zintu::pickers {

namespace {

// A manager entry of the run's launcher as an Add target: in add mode with
// posting; true when the person stored the record.
template <class Node>
ManageEntry<Node::table> throughLauncher(void (shell::Launcher::*entry)(Node*, int, bool, bool&))
{
    // The lambda captures only the member pointer. The launcher object comes from AppLauncher() on
    // each Add, so the call reaches whichever launcher the run has installed at that moment.
    return [entry](Node& record) {
        // Starts as cancelled, so the adapter returns false unless the manager entry clears the
        // flag. An entry that leaves the flag alone counts as nothing stored.
        bool cancelled = true;
        (shell::AppLauncher().*entry)(&record, shell::ManageAddMode, true, cancelled);
        // Inverted because the manager reports a cancellation, while the picker wants to know
        // whether a record was stored.
        return !cancelled;
    };
}

}  // namespace

PickerLauncher::PickerLauncher(operations::Operations& operations, PickStates& states,
                               const shell::TPelk_Env* environment)
    : services_{operations, states, environment}
{
    // throughLauncher deduces Node from the entry's record parameter, so each adapter is a
    // ManageEntry typed by that node's table. ManageProj, for example, yields the adapter for the
    // Proj table.
    services_.ManageProj = throughLauncher(&shell::Launcher::ManageProj);
    services_.ManageTask = throughLauncher(&shell::Launcher::ManageTask);
    services_.ManageCust = throughLauncher(&shell::Launcher::ManageCust);
    services_.ManageDwgDoc = throughLauncher(&shell::Launcher::ManageDwgDoc);
    // Actions are added through ManageActivities, and the action picker form reads this slot as
    // its Manage.
    services_.ManageActivities = throughLauncher(&shell::Launcher::ManageActivities);
    services_.ManageTaskDoc = throughLauncher(&shell::Launcher::ManageTaskDoc);
    services_.ManageInvoice = throughLauncher(&shell::Launcher::ManageInvoice);
}

// Every override below is a pass-through that adds services_ and keeps no state of its own, so the
// picker behaviour lives in the free functions.
void PickerLauncher::PickProjViaSortNoSearch(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result,
                                             bool& added, bool& nothingPicked)
{
    // Qualified with pickers:: so that the call reaches the free function, not this member of the
    // same name, which unqualified lookup inside the class would find first.
    pickers::PickProjViaSortNoSearch(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickProjViaCust(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result,
                                     bool& added, bool& nothingPicked)
{
    pickers::PickProjViaCust(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickProj(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                              bool& nothingPicked)
{
    // Opens the project form on its Proj page, cleared to start from the first project.
    pickers::PickProj(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickProjViaSort(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result,
                                     bool& added, bool& nothingPicked)
{
    pickers::PickProjViaSort(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickTaskViaSort(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result,
                                     bool& added, bool& nothingPicked)
{
    pickers::PickTaskViaSort(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickTask(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                              bool& nothingPicked)
{
    pickers::PickTask(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickTaskViaToDo(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result,
                                     bool& added, bool& nothingPicked)
{
    // The task overrides follow the same pattern and forward to the task picker functions.
    pickers::PickTaskViaToDo(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickCust(storage::TCustNode* context, bool allowAdd, storage::TCustNode* result, bool& added,
                              bool& nothingPicked)
{
    pickers::PickCust(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickDwgDoc(storage::TDwgDocNode* context, bool allowAdd, storage::TDwgDocNode* result,
                                bool& added, bool& nothingPicked)
{
    pickers::PickDwgDoc(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickPeriod(storage::TPeriodNode* context, bool allowAdd, storage::TPeriodNode* result,
                                bool& added, bool& nothingPicked)
{
    pickers::PickPeriod(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickPerson(storage::TPersonNode* context, bool allowAdd, storage::TPersonNode* result,
                                bool& added, bool& nothingPicked)
{
    pickers::PickPerson(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickActionViaDateTime(storage::TActionNode* context, bool allowAdd, storage::TActionNode* result,
                                           bool& added, bool& nothingPicked)
{
    pickers::PickActionViaDateTime(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickActionViaSort(storage::TActionNode* context, bool allowAdd, storage::TActionNode* result,
                                       bool& added, bool& nothingPicked)
{
    pickers::PickActionViaSort(services_, context, allowAdd, result, added, nothingPicked);
}

// Opens the task-document form on page 1, the TaskDoc page keyed by project and task.
void PickerLauncher::PickTaskDoc(storage::TTaskDocNode* context, bool allowAdd, storage::TTaskDocNode* result,
                                 bool& added, bool& nothingPicked)
{
    pickers::PickTaskDoc(services_, context, allowAdd, result, added, nothingPicked);
}

void PickerLauncher::PickProjInv(storage::TProjInvNode* context, bool allowAdd, storage::TProjInvNode* result,
                                 bool& added, bool& nothingPicked)
{
    // Opens the invoice form on page 1, the invoices of one project.
    pickers::PickProjInv(services_, context, allowAdd, result, added, nothingPicked);
}

}  // namespace zintu::pickers
