/*
 * Stands in for the shell's launcher. Construction registers it with setLauncher, and destruction
 * clears the registration to nullptr. Each override counts the call and presets its out-parameters
 * to the cancelled or nothing-picked outcome. It then runs the matching callback when a test set
 * one, and the callback may overwrite that outcome; an unset callback fails the test instead. The
 * picker overrides always report added as false.
 */
#pragma once
// The launcher for tests: each entry runs the test's answer, or fails the
// test when the test did not expect it. Installed while it lives.
#include <functional>

#include <gtest/gtest.h>

#include "zintu/shell/launcher/launcher.h"

namespace zintu::testing {

class ScriptedLauncher : public shell::Launcher {
public:
    // Clears rather than restores on destruction, so only one instance should be alive at a time.
    ScriptedLauncher() { shell::setLauncher(this); }
    ~ScriptedLauncher() override { shell::setLauncher(nullptr); }

    // The answers: each sets the outcome as the dialog would.
    std::function<void(storage::TActionNode* record, int mode, bool post, bool& cancelled)> manageAction;
    // Answers PickProjViaSortNoSearch; it gets only the result node, not the first node or the
    // flag.
    std::function<void(storage::TProjNode* result, bool& nothingPicked)> pickProject;
    std::function<void(storage::TTaskNode* context, storage::TTaskNode* result, bool& nothingPicked)> pickTask;
    std::function<void(storage::TActionNode* context, storage::TActionNode* result, bool& nothingPicked)> pickAction;
    std::function<void(storage::TProjNode* record, int mode, bool post, bool& cancelled)> manageProj;
    std::function<void(storage::TCustNode* record, int mode, bool post, bool& cancelled)> manageCust;
    // Answers PickProjViaSort and, unlike pickProject, also receives the context node.
    std::function<void(storage::TProjNode* context, storage::TProjNode* result, bool& nothingPicked)> pickProjViaSort;
    std::function<void(storage::TCustNode* context, storage::TCustNode* result, bool& nothingPicked)> pickCust;
    std::function<void()> showReportManager;
    // The project picker of the print manager; allowAdd as it was asked.
    std::function<void(bool allowAdd, storage::TProjNode* result, bool& nothingPicked)> pickProj;
    // Incremented by every override, including unexpected ones, so a test can assert that nothing
    // was launched.
    int calls = 0;

    void ManageAction(storage::TActionNode* record, int mode, bool post, bool& cancelled) override
    {
        ++calls;
        // Preset to cancelled, so a callback that leaves it alone, or a missing callback, reports
        // a cancel.
        cancelled = true;
        if (manageAction) manageAction(record, mode, post, cancelled);
        else ADD_FAILURE() << "unexpected Action manager";
    }
    void PickProjViaSortNoSearch(storage::TProjNode*, bool, storage::TProjNode* result, bool& added,
                                 bool& nothingPicked) override
    {
        ++calls;
        added = false;
        // nothingPicked starts true; a callback reports a pick by filling result and setting it
        // false.
        nothingPicked = true;
        if (pickProject) pickProject(result, nothingPicked);
        else ADD_FAILURE() << "unexpected project picker";
    }
    void PickTaskViaSort(storage::TTaskNode* context, bool, storage::TTaskNode* result, bool& added,
                         bool& nothingPicked) override
    {
        ++calls;
        added = false;
        nothingPicked = true;
        if (pickTask) pickTask(context, result, nothingPicked);
        else ADD_FAILURE() << "unexpected task picker";
    }
    void PickActionViaDateTime(storage::TActionNode* context, bool, storage::TActionNode* result, bool& added,
                               bool& nothingPicked) override
    {
        ++calls;
        added = false;
        nothingPicked = true;
        if (pickAction) pickAction(context, result, nothingPicked);
        else ADD_FAILURE() << "unexpected action picker";
    }
    void ManageProj(storage::TProjNode* record, int mode, bool post, bool& cancelled) override
    {
        ++calls;
        cancelled = true;
        if (manageProj) manageProj(record, mode, post, cancelled);
        else ADD_FAILURE() << "unexpected Project manager";
    }
    void ManageCust(storage::TCustNode* record, int mode, bool post, bool& cancelled) override
    {
        ++calls;
        cancelled = true;
        if (manageCust) manageCust(record, mode, post, cancelled);
        else ADD_FAILURE() << "unexpected Customer manager";
    }
    void PickProjViaSort(storage::TProjNode* context, bool, storage::TProjNode* result, bool& added,
                         bool& nothingPicked) override
    {
        ++calls;
        added = false;
        nothingPicked = true;
        if (pickProjViaSort) pickProjViaSort(context, result, nothingPicked);
        else ADD_FAILURE() << "unexpected project picker (sort order)";
    }
    void PickCust(storage::TCustNode* context, bool, storage::TCustNode* result, bool& added,
                  bool& nothingPicked) override
    {
        ++calls;
        added = false;
        nothingPicked = true;
        if (pickCust) pickCust(context, result, nothingPicked);
        else ADD_FAILURE() << "unexpected customer picker";
    }
    // The first node is dropped here; only allowAdd and result reach the callback.
    void PickProj(storage::TProjNode*, bool allowAdd, storage::TProjNode* result, bool& added,
                  bool& nothingPicked) override
    {
        ++calls;
        added = false;
        nothingPicked = true;
        if (pickProj) pickProj(allowAdd, result, nothingPicked);
        else ADD_FAILURE() << "unexpected project picker (all projects)";
    }
    // Nothing to preset here; a missing callback only fails the test.
    void ShowBoxRepMgrForm() override
    {
        ++calls;
        if (showReportManager) showReportManager();
        else ADD_FAILURE() << "unexpected Report Print Manager";
    }
};

}  // namespace zintu::testing
