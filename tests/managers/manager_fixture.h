#pragma once
// The office fixture with two projects and three persons, a scripted
// launcher, and the manager forms.
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include "qt_application.h"
#include "support/office_fixture.h"
#include "support/screenshot.h"
#include "zintu/managers/manager_forms.h"
#include "zintu/managers/project_person_manager.h"
#include "zintu/operations/lookups.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

using testing::screenshot;

class ScriptedLauncher : public shell::Launcher {
public:
    // Picks the person given ("" picks nothing); counts the calls.
    std::string personToPick;
    int personPicks = 0;
    bool lastAllowAdd = false;
    // The project person manager a child grid opens; unset: a box says so.
    std::function<void(storage::TProjPersNode*, int mode, bool post, bool& cancelled)> manageProjPers;

    // The project invoice picker: the invoice to pick ("" picks nothing), the
    // context and Add it was given.
    std::string invoiceToPick;
    std::string invoiceContext;
    int invoicePicks = 0;

    void PickProjInv(storage::TProjInvNode* context, bool allowAdd, storage::TProjInvNode* result, bool& added,
                     bool& nothingPicked) override
    {
        ++invoicePicks;
        lastAllowAdd = allowAdd;
        invoiceContext = std::string(context->Rec.ProjID.view()).substr(0, 2) + "/" +
                         std::string(context->Rec.InvoiceID.view()).substr(0, 4);
        added = false;
        nothingPicked = invoiceToPick.empty();
        if (nothingPicked) return;
        storage::RecordRing<storage::TProjInvNode> picked = storage::Ring<storage::TProjInvNode>::theBase();
        picked->Rec.ProjID = context->Rec.ProjID;
        picked->Rec.InvoiceID = invoiceToPick;
        storage::Ring<storage::TProjInvNode>::add(result, *picked);
    }

    void ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post,
                        bool& cancelled) override
    {
        if (manageProjPers)
            manageProjPers(record, mode, post, cancelled);
        else
            Launcher::ManageProjPers(record, mode, fromPickerAdd, post, cancelled);
    }

    void PickPerson(storage::TPersonNode*, bool allowAdd, storage::TPersonNode* result, bool& added,
                    bool& nothingPicked) override
    {
        ++personPicks;
        lastAllowAdd = allowAdd;
        added = false;
        nothingPicked = personToPick.empty();
        if (nothingPicked) return;
        storage::RecordRing<storage::TPersonNode> picked = storage::Ring<storage::TPersonNode>::theBase();
        picked->Rec.PersonID = personToPick;
        storage::Ring<storage::TPersonNode>::add(result, *picked);
    }
};

class ManagerTest : public testing::OfficeFixture {
protected:
    operations::Lookups lookups;
    ScriptedLauncher launcher;
    std::unique_ptr<ManagerForms> forms;

    ManagerTest()
    {
        direct.run("INSERT INTO Proj (ProjID, SortValue, Description) VALUES ('P1', 'P1', 'Bridge'), "
                   "('P2', 'P2', 'Tunnel')");
        direct.run("INSERT INTO Person (PersonID, Name) VALUES ('ANN', 'Ann Archer'), ('BOB', 'Bob Baker'), "
                   "('CAL', 'Cal Carter')");
        direct.run("INSERT INTO ProjPers (ProjID, PersonID, BillingRate) VALUES ('P1', 'ANN', 80), "
                   "('P1', 'BOB', 95.5), ('P2', 'CAL', 60)");
        shell::setLauncher(&launcher);
        forms = std::make_unique<ManagerForms>(operations, lookups);
    }
    ~ManagerTest() override
    {
        forms.reset();
        shell::setLauncher(nullptr);
    }

    using OfficeFixture::rows;
    // "P1|ANN|80.0 P1|BOB|95.5 ...": the project persons in key order.
    std::string rows() { return rows("SELECT ProjID, PersonID, BillingRate FROM ProjPers ORDER BY 1, 2"); }

    // A record as a caller hands it in.
    static storage::RecordRing<storage::TProjPersNode> record(const std::string& proj, const std::string& person,
                                                             double rate = 0)
    {
        auto node = storage::Ring<storage::TProjPersNode>::theBase();
        node->Rec.ProjID = proj;
        node->Rec.PersonID = person;
        node->Rec.BillingRate = rate;
        return node;
    }

    // Expects the manager's dialog and runs `answer` on it while it shows.
    void onDialog(std::function<void(TBoxProjPersMgrForm&)> answer)
    {
        dialogs.expectDialog("Project to Person Relationship Manager", [answer](QDialog& dialog) {
            answer(dynamic_cast<TBoxProjPersMgrForm&>(dialog));
            return dialog.result();
        });
    }
};

}  // namespace zintu::managers
