/*
 * A fixture for the Project and Customer manager tests. The constructor seeds the invoice office,
 * adds customer BETA, projects P1 and P2 with billing terms, and the project classes, statuses,
 * task types and action type. It then preloads the lookups, installs OfficeLauncher and builds the
 * forms. The launcher passes Project and Customer manager calls to the forms and sends task,
 * invoice and picker calls to callbacks the test sets; an unset callback fails the test. pickInto
 * lets those callbacks add one filled record, and onProject and onCustomer queue answers for the
 * two manager dialogs.
 */
#pragma once
// The Project and Customer managers over the office fixture filled as a
// small office: customers ACME and BETA, projects P1 (with two tasks, billed
// as the invoice text fixture bills it) and P2; the lookups, and a launcher
// that serves the Project and Customer managers from the forms and scripts
// every other dialog.
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include "operations/invoice_fixture.h"
#include "qt_application.h"
#include "support/office_fixture.h"
#include "zintu/managers/customer_manager.h"
#include "zintu/managers/manager_forms.h"
#include "zintu/managers/project_manager.h"
#include "zintu/operations/lookups.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

class OfficeLauncher : public shell::Launcher {
public:
    // makeForms keeps this in step with the fixture's forms, including when a test rebuilds them.
    ManagerForms* forms = nullptr;
    // The customer picker: picks the customer given ("" picks nothing).
    std::function<void(storage::TCustNode* result, bool& nothingPicked)> pickCust;
    std::function<void(storage::TTaskNode* record, int mode, bool post, bool& cancelled)> manageTask;
    std::function<void(storage::TProjInvNode* record, int mode, bool post, bool& cancelled)> manageProjInv;
    std::function<void(storage::TProjInvNode* record, int mode, bool post, bool& cancelled)> manageInvoice;
    std::function<void(storage::TProjNode* result, bool& nothingPicked)> pickProj;
    int custPicks = 0;
    // Points at a bool owned by the test; left null, no report is made.
    bool* pickProjAllowAdd = nullptr;  // set: told whether the project picker offered Add

    void ManageProj(storage::TProjNode* record, int mode, bool post, bool& cancelled) override
    {
        // The third argument is true exactly when mode is AddMode.
        forms->ManageProj(record, mode, mode == AddMode, post, cancelled);
    }
    void ManageCust(storage::TCustNode* record, int mode, bool post, bool& cancelled) override
    {
        forms->ManageCust(record, mode, mode == AddMode, post, cancelled);
    }
    void ManageTask(storage::TTaskNode* record, int mode, bool post, bool& cancelled) override
    {
        // Preset to true, so the call stays cancelled both when the callback is unset and when it
        // leaves the flag alone.
        cancelled = true;
        if (manageTask) manageTask(record, mode, post, cancelled);
        else ADD_FAILURE() << "unexpected Task manager";
    }
    void ManageProjInv(storage::TProjInvNode* record, int mode, bool post, bool& cancelled) override
    {
        cancelled = true;
        if (manageProjInv) manageProjInv(record, mode, post, cancelled);
        else ADD_FAILURE() << "unexpected project invoice manager";
    }
    void ManageInvoice(storage::TProjInvNode* record, int mode, bool post, bool& cancelled) override
    {
        cancelled = true;
        if (manageInvoice) manageInvoice(record, mode, post, cancelled);
        else ADD_FAILURE() << "unexpected customer invoice manager";
    }
    void PickCust(storage::TCustNode*, bool, storage::TCustNode* result, bool& added, bool& nothingPicked) override
    {
        ++custPicks;
        added = false;
        // Stays true unless the callback clears it, e.g. through pickInto.
        nothingPicked = true;
        if (pickCust) pickCust(result, nothingPicked);
        else ADD_FAILURE() << "unexpected customer picker";
    }
    void PickProjViaSort(storage::TProjNode*, bool allowAdd, storage::TProjNode* result, bool& added,
                         bool& nothingPicked) override
    {
        // Written before the callback runs, even when none is set.
        if (pickProjAllowAdd != nullptr) *pickProjAllowAdd = allowAdd;
        added = false;
        nothingPicked = true;
        if (pickProj) pickProj(result, nothingPicked);
        else ADD_FAILURE() << "unexpected project picker";
    }
};

// A picked record added to a result ring.
template <class Node, class Fill>
void pickInto(Node* result, bool& nothingPicked, Fill fill)
{
    // E.g. pickInto(result, nothingPicked, [](storage::TCustNode& n) { n.Rec.CustID = "BETA"; })
    // adds one customer BETA and clears nothingPicked.
    storage::RecordRing<Node> picked = storage::Ring<Node>::theBase();
    fill(*picked);
    storage::Ring<Node>::add(result, *picked);
    nothingPicked = false;
}

class OfficeManagerTest : public testing::OfficeFixture {
protected:
    // Built from the base fixture's direct connection; members initialise in declaration order,
    // before the constructor body runs.
    operations::Office office{direct};
    OfficeLauncher launcher;
    operations::Lookups lookups;
    std::unique_ptr<ManagerForms> forms;

    OfficeManagerTest()
    {
        // The invoice fixture's office: customer ACME, tasks T1 and T2 of P1.
        operations::seedInvoiceOffice(direct, office);
        direct.run("INSERT INTO Cust (CustID, Description) VALUES ('BETA', 'Beta Builders')");
        direct.run("INSERT INTO Proj (ProjID, SortValue, Description, CustID, BillingRate, PaymentDays, PO) VALUES "
                   "('P1', 'P1', 'Harbour footbridge', 'ACME', 45, 30, 'PO-778'), "
                   "('P2', 'P2', 'Tunnel', 'BETA', 60, 15, '')");
        direct.run("INSERT INTO PrjCls (PrjClsID, Description) VALUES ('CIV', 'Civil'), ('MECH', 'Mechanical')");
        direct.run("INSERT INTO ProjStat (ProjStatID, Description) VALUES ('00', 'Open'), ('99', 'Closed')");
        direct.run("INSERT INTO TaskType (TaskTypeID, Description) VALUES ('01', 'Survey'), ('03', 'Design')");
        direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('DESIGN', 'Design work')");
        // Loaded after every seed insert; the destructor unloads them.
        lookups.PreloadLookups(operations);
        shell::setLauncher(&launcher);
        makeForms();
    }
    ~OfficeManagerTest() override
    {
        // The forms are released first, then the launcher is uninstalled, then the lookups are
        // unloaded, the reverse of construction.
        forms.reset();
        shell::setLauncher(nullptr);
        lookups.UnloadLookups();
    }

    void makeForms()
    {
        forms = std::make_unique<ManagerForms>(operations, lookups);
        launcher.forms = forms.get();
    }

    // With cust left at its default "", the project has no customer.
    static storage::RecordRing<storage::TProjNode> project(const std::string& id, const std::string& cust = "")
    {
        auto node = storage::Ring<storage::TProjNode>::theBase();
        node->Rec.ProjID = id;
        node->Rec.CustID = cust;
        return node;
    }
    static storage::RecordRing<storage::TCustNode> customer(const std::string& id)
    {
        auto node = storage::Ring<storage::TCustNode>::theBase();
        node->Rec.CustID = id;
        return node;
    }

    // Expects the manager's dialog and runs `answer` on it while it shows.
    template <class Form>
    void onDialog(const char* caption, std::function<void(Form&)> answer)
    {
        // The answer runs while the dialog shows, and its result() becomes the dialog's outcome;
        // the cast throws std::bad_cast if the dialog is not a Form.
        dialogs.expectDialog(caption, [answer](QDialog& dialog) {
            answer(dynamic_cast<Form&>(dialog));
            return dialog.result();
        });
    }
    void onProject(std::function<void(TBoxProjMgrForm&)> answer)
    {
        onDialog<TBoxProjMgrForm>("Project Manager", std::move(answer));
    }
    void onCustomer(std::function<void(TBoxCustMgrForm&)> answer)
    {
        onDialog<TBoxCustMgrForm>("Customer Manager", std::move(answer));
    }
};

}  // namespace zintu::managers
