/*
 * Declares the launcher subclass that overrides the Pick entries of shell::Launcher, one for each
 * picker page it serves. It holds the PickServices that every picker takes. The constructor wires
 * the Add adapters, so services() is complete as soon as the object exists.
 */
#pragma once
// The program's launcher with the real pickers: each Pick entry opens its
// picker, and each picker's Add reaches its manager through whatever
// launcher the run has installed (this one, or one that adds the managers).
#include "zintu/pickers/pick_frame.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::pickers {

class PickerLauncher : public shell::Launcher {
public:
    // The environment pointer goes into the services as given; the constructor does not check it.
    PickerLauncher(operations::Operations& operations, PickStates& states, const shell::TPelk_Env* environment);

    // Lets callers open pickers, or build forms such as TPickProjForm, with the same states and
    // Manage adapters that this launcher uses.
    const PickServices& services() const { return services_; }

    // All Pick entries share one shape. context carries the key values for the page's context
    // keys, allowAdd is passed on as AllowAdd, and result receives the choice. The two flags
    // report back whether a record was added or nothing was picked.
    void PickProjViaSortNoSearch(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                                 bool& nothingPicked) override;
    void PickProjViaCust(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                         bool& nothingPicked) override;
    void PickProj(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                  bool& nothingPicked) override;
    void PickProjViaSort(storage::TProjNode* context, bool allowAdd, storage::TProjNode* result, bool& added,
                         bool& nothingPicked) override;
    void PickTaskViaSort(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                         bool& nothingPicked) override;
    void PickTask(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                  bool& nothingPicked) override;
    void PickTaskViaToDo(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                         bool& nothingPicked) override;

    void PickCust(storage::TCustNode* context, bool allowAdd, storage::TCustNode* result, bool& added,
                  bool& nothingPicked) override;
    void PickDwgDoc(storage::TDwgDocNode* context, bool allowAdd, storage::TDwgDocNode* result, bool& added,
                    bool& nothingPicked) override;
    void PickPeriod(storage::TPeriodNode* context, bool allowAdd, storage::TPeriodNode* result, bool& added,
                    bool& nothingPicked) override;
    void PickPerson(storage::TPersonNode* context, bool allowAdd, storage::TPersonNode* result, bool& added,
                    bool& nothingPicked) override;

    void PickActionViaDateTime(storage::TActionNode* context, bool allowAdd, storage::TActionNode* result, bool& added,
                               bool& nothingPicked) override;
    void PickActionViaSort(storage::TActionNode* context, bool allowAdd, storage::TActionNode* result, bool& added,
                           bool& nothingPicked) override;
    void PickTaskDoc(storage::TTaskDocNode* context, bool allowAdd, storage::TTaskDocNode* result, bool& added,
                     bool& nothingPicked) override;
    void PickProjInv(storage::TProjInvNode* context, bool allowAdd, storage::TProjInvNode* result, bool& added,
                     bool& nothingPicked) override;

private:
    // Set up in the constructor and only read afterwards. Each picker opened through this launcher
    // receives it by const reference.
    PickServices services_;
};

}  // namespace zintu::pickers
