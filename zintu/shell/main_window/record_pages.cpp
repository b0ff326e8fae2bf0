/*
 * The Projects and Customers pages: RecordPage lays out the bar above the grid and wires the bar's
 * five commands to virtual handlers, which each page routes to its own click methods. Add, copy,
 * edit and find share templates that call a launcher member function, on either the grid's window
 * key or the current row's record, and then reposition or reload the grid. Delete checks its
 * conditions itself, erases and refreshes. Each page's public constructor makes its grid with new
 * and hands it to a protected constructor, which passes it to RecordPage and keeps it.
 */
#include "zintu/shell/main_window/record_pages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "zintu/operations/checked_writes.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::shell {

namespace {

// A launcher manager called as (node, mode, post, cancelled), with cancelled written back as an
// out-parameter.
template <class Node>
using ManageEntry = void (Launcher::*)(Node*, int, bool, bool&);
// A launcher picker called as (window key, true, result ring, added, nothingPicked), filling the
// ring with what was picked.
template <class Node>
using PickEntry = void (Launcher::*)(Node*, bool, Node*, bool&, bool&);

// The commands both pages run the same way, over the page list's base node
// (the window key) and the record of the current row.

// The manager leaves the new record in the window key.
template <class Node>
void addRecord(ListGrid& grid, Node* windowKey, ManageEntry<Node> manage, bool post)
{
    // Starts as true, so a manager that never writes it leaves the grid unrepositioned.
    bool cancelled = true;
    (AppLauncher().*manage)(windowKey, ManageAddMode, post, cancelled);
    if (cancelled) return;
    grid.RepositionAfterAdd();
}

// The manager stores the copy under its new key and leaves it in the row's
// record.
template <class Node>
void copyRecord(ListGrid& grid, Node* windowKey, Node* record, ManageEntry<Node> manage, bool post)
{
    // A row that yields the base node holds no record, so the command does nothing.
    if (record->IsBase()) return;
    bool cancelled = true;
    (AppLauncher().*manage)(record, ManageCopyMode, post, cancelled);
    if (cancelled) return;
    // The copy, now in the row's record, goes into the window key before the grid repositions, as
    // after an add.
    storage::Ring<Node>::copy(*windowKey, *record);
    grid.RepositionAfterAdd();
}

// The page reloads whether or not the edit was kept.
template <class Node>
void editRecord(ListGrid& grid, Node* record, ManageEntry<Node> manage, bool post)
{
    if (record->IsBase()) return;
    bool cancelled = true;
    (AppLauncher().*manage)(record, ManageEditMode, post, cancelled);
    grid.LoadPage();
}

template <class Node>
void findRecord(ListGrid& grid, Node* windowKey, PickEntry<Node> pick)
{
    // A fresh ring for the picker to fill; its first entry after the base is the picked record.
    storage::RecordRing<Node> result = storage::Ring<Node>::theBase();
    bool added = false;
    bool nothingPicked = true;
    (AppLauncher().*pick)(windowKey, true, result.get(), added, nothingPicked);
    // Returns when the picker reports nothing, or when the ring came back empty despite a pick.
    if (nothingPicked || storage::Ring<Node>::count(result.get()) == 0) return;
    storage::Ring<Node>::copy(*windowKey, *result->Next());
    grid.RepositionAfterFind();
}

}  // namespace

RecordPage::RecordPage(ListGrid& grid, const QString& objectName, const QString& heading, const QString& thing,
                       bool printButton, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    // The lambdas run only on a click, after construction ends, so the pages' overrides are in
    // place by the time they call the virtual handlers.
    QHBoxLayout* bar = buildBar(this, grid, heading, thing, printButton,
                                {[this] { addClick(); }, [this] { copyClick(); }, [this] { editClick(); },
                                 [this] { findClick(); }, [this] { deleteClick(); }});
    grid.onColumnsReset = [&grid] { grid.LoadPage(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(bar);
    // Reparenting makes the page the Qt owner of the grid that the page constructors created with
    // new.
    grid.setParent(this);
    layout->addWidget(&grid, 1);
}

// Delegates so that one grid pointer reaches both the RecordPage base and ProjDG.
ProjectsPage::ProjectsPage(operations::Operations& operations, TList_Env& state, QWidget* parent)
    : ProjectsPage(operations, new ProjectsGrid(operations, state), parent)
{
}

ProjectsPage::ProjectsPage(operations::Operations& operations, ProjectsGrid* grid, QWidget* parent)
    : RecordPage(*grid, "ProjectsPage", "Projects", "Project", true, parent), ProjDG(grid), operations_(operations)
{
    ProjDG->setObjectName("ProjDG");
}

void ProjectsPage::ProjDGAddSBClick() { addRecord(*ProjDG, ProjDG->WindowKey(), &Launcher::ManageProj, PostChanges); }

void ProjectsPage::ProjDGCopySBClick()
{
    copyRecord(*ProjDG, ProjDG->WindowKey(), ProjectRowRecord(ProjDG->Row()), &Launcher::ManageProj, PostChanges);
}

void ProjectsPage::ProjDGEditSBClick()
{
    editRecord(*ProjDG, ProjectRowRecord(ProjDG->Row()), &Launcher::ManageProj, PostChanges);
}

void ProjectsPage::ProjDGFindSBClick() { findRecord(*ProjDG, ProjDG->WindowKey(), &Launcher::PickProjViaSort); }

void ProjectsPage::ProjDGDeleteSBClick()
{
    const storage::TProjNode* record = ProjectRowRecord(ProjDG->Row());
    // askDelete comes last, so no question is shown when the row is the base node or deleting is
    // not allowed.
    if (record->IsBase() || !PostChanges || !CanDelete || !gridCommands.askDelete()) return;
    // Lives until the method returns, spanning both the erase and the refresh.
    const operations::RetryNamed retry(operations::retryDelete);
    operations::EraseProj(operations_, record);
    RefreshProjects();
}

CustomersPage::CustomersPage(operations::Operations& operations, TList_Env& state, QWidget* parent)
    : CustomersPage(operations, new CustomersGrid(operations, state), parent)
{
}

CustomersPage::CustomersPage(operations::Operations& operations, CustomersGrid* grid, QWidget* parent)
    : RecordPage(*grid, "CustomersPage", "Customers", "Customer", false, parent), CustDG(grid),
      operations_(operations)
{
    CustDG->setObjectName("CustDG");
}

void CustomersPage::CustDGAddSBClick() { addRecord(*CustDG, CustDG->WindowKey(), &Launcher::ManageCust, PostChanges); }

void CustomersPage::CustDGCopySBClick()
{
    copyRecord(*CustDG, CustDG->WindowKey(), CustomerRowRecord(CustDG->Row()), &Launcher::ManageCust, PostChanges);
}

void CustomersPage::CustDGEditSBClick()
{
    editRecord(*CustDG, CustomerRowRecord(CustDG->Row()), &Launcher::ManageCust, PostChanges);
}

void CustomersPage::CustDGFindSBClick() { findRecord(*CustDG, CustDG->WindowKey(), &Launcher::PickCust); }

void CustomersPage::CustDGDeleteSBClick()
{
    const storage::TCustNode* record = CustomerRowRecord(CustDG->Row());
    // Same order of checks as the Projects page: the question comes only after base, PostChanges
    // and CanDelete pass.
    if (record->IsBase() || !PostChanges || !CanDelete || !gridCommands.askDelete()) return;
    const operations::RetryNamed retry(operations::retryDelete);
    operations::EraseCust(operations_, record);
    RefreshCustomers();
}

}  // namespace zintu::shell
