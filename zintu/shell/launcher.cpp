/*
 * Gives each Launcher entry defined here a default body that shows a box saying its dialog is not
 * available, then reports the call as cancelled or as nothing picked. AppLauncher returns the
 * launcher installed with setLauncher, or this file's own default instance while none is installed
 * or after nullptr is installed.
 */
#include "zintu/shell/launcher.h"

#include "common/message_boxes.h"

namespace zintu::shell {

namespace {
Launcher defaultLauncher;
// setLauncher keeps only the pointer and does not take ownership, so an installed launcher must
// outlive every AppLauncher call made while it is in place.
Launcher* installed = nullptr;
}  // namespace

Launcher::~Launcher() = default;

void Launcher::notAvailable(const std::string& dialog)
{
    common::InfoBoxAt(10, 10, "The " + dialog + " is not available in this version.");
}

void Launcher::ManageAction(storage::TActionNode*, int, bool, bool& cancelled)
{
    notAvailable("Action manager");
    cancelled = true;
}

void Launcher::PickProjViaSortNoSearch(storage::TProjNode*, bool, storage::TProjNode*, bool& added,
                                       bool& nothingPicked)
{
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

Launcher& AppLauncher() { return installed != nullptr ? *installed : defaultLauncher; }

void setLauncher(Launcher* launcher) { installed = launcher; }

}  // namespace zintu::shell
