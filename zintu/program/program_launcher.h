#pragma once
// The program's launcher: the pickers (through PickerLauncher), every manager
// dialog (through the run's ManagerForms) and the report print manager.
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/managers/manager_forms.h"
#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/pickers/pick_states.h"
#include "zintu/pickers/picker_launcher.h"
#include "zintu/reports/windows/report_manager.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::program {

class ProgramLauncher final : public pickers::PickerLauncher {
public:
    ProgramLauncher(operations::Operations& operations, operations::Lookups& lookups,
                    pickers::PickStates& states, const shell::TPelk_Env* environment)
        : PickerLauncher(operations, states, environment), managers_(operations, lookups, environment)
    {
    }

    void ManageAction(storage::TActionNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageAction(record, mode, false, post, cancelled);
    }
    // Only a picker's Add opens it: a record it deleted returns as a cancel.
    void ManageActivities(storage::TActionNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageActivities(record, mode, true, post, cancelled);
    }

    void ManageProjPers(storage::TProjPersNode* record, int mode, bool fromPickerAdd, bool post,
                        bool& cancelled) override
    {
        managers_.ManageProjPers(record, mode, fromPickerAdd, post, cancelled);
    }
    // Only a picker's Add opens a reference in add mode.
    void ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageTaskDoc(record, mode, mode == shell::ManageAddMode, post, cancelled);
    }
    // A record added and then deleted in the same dialog returns as a cancel.
    void ManageProj(storage::TProjNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageProj(record, mode, mode == shell::ManageAddMode, post, cancelled);
    }
    void ManageCust(storage::TCustNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageCust(record, mode, mode == shell::ManageAddMode, post, cancelled);
    }
    // Only the document picker's Add opens this manager.
    void ManageDwgDoc(storage::TDwgDocNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageDwgDoc(record, mode, true, post, cancelled);
    }
    // The task picker's Add opens a task in add mode, the project's grid in copy or edit mode.
    void ManageTask(storage::TTaskNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageTask(record, mode, mode == shell::ManageAddMode, post, cancelled);
    }

    // The report print manager, made once the lookups exist; shown modally.
    void setReportManager(reports::TBoxRepMgrForm* form) { reportManager_ = form; }
    void ShowBoxRepMgrForm() override
    {
        if (reportManager_) platform::dialogs().runModal(*reportManager_);
        else Launcher::ShowBoxRepMgrForm();
    }

    // The project invoice picker's Add opens the customer invoice manager in add mode.
    void ManageInvoice(storage::TProjInvNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageInvoice(record, mode, mode == shell::ManageAddMode, post, cancelled);
    }
    void ManageProjInv(storage::TProjInvNode* record, int mode, bool post, bool& cancelled) override
    {
        managers_.ManageProjInv(record, mode, false, post, cancelled);
    }

private:
    managers::ManagerForms managers_;
    reports::TBoxRepMgrForm* reportManager_ = nullptr;
};

}  // namespace zintu::program
