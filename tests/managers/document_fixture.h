/*
 * An office fixture for document tests. The constructor seeds two projects, tasks, persons, a
 * system record, task types and statuses, action types, two actions on P1/T1 with a description
 * line, four documents and four task-document links. It then builds ManagerForms and installs
 * DocumentLauncher. The launcher's pickers return one record for each id the test lists, keyed
 * into the context's project and task. Task-document and task manager calls go to the run's forms,
 * and action manager calls go to a test callback. taskDocs() reads the links back, and onDialog
 * queues an answer for a dialog by caption.
 */
#pragma once
// The office fixture with a project, its tasks, documents and task document
// references (and the lookups and actions the task manager shows), a
// launcher whose pickers return what the test names and whose managers are
// the run's forms, and the manager forms.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include "pelk/strings.h"
#include "qt_application.h"
#include "support/office_fixture.h"
#include "zintu/managers/manager_forms.h"
#include "zintu/operations/lookups.h"
#include "zintu/shell/launcher/launcher.h"

namespace zintu::managers {

// Picks by key: each picker returns the records the test put into its list
// ("" fields empty); the managers of a chain are the run's own forms.
class DocumentLauncher : public shell::Launcher {
public:
    // Needed by ManageTaskDoc and ManageTask; the fixture's constructor points it at its own
    // forms.
    ManagerForms* forms = nullptr;

    std::vector<std::string> documentsToPick;  // DocIDs
    int documentPicks = 0;
    bool lastDocumentAllowAdd = false;
    std::vector<std::string> taskDocsToPick;   // DocIDs of the context's task
    int taskDocPicks = 0;
    bool lastTaskDocAllowAdd = true;
    std::string lastTaskDocContext;            // "ProjID|TaskID" of the last task document pick
    std::vector<std::string> tasksToPick;      // TaskIDs of the context's project
    int taskPicks = 0;
    std::vector<std::string> actionsToPick;    // ActionIDs of the context's task
    int actionPicks = 0;
    // Runs while the action picker shows (its Add, for a chain of dialogs).
    std::function<void()> onActionPick;
    // Handles ManageAction; when unset, the call fails the test and stays cancelled.
    std::function<void(storage::TActionNode*, int, bool, bool&)> manageAction;
    int actionManagerCalls = 0;

    void PickDwgDoc(storage::TDwgDocNode*, bool allowAdd, storage::TDwgDocNode* result, bool& added,
                    bool& nothingPicked) override
    {
        ++documentPicks;
        lastDocumentAllowAdd = allowAdd;
        added = false;
        // Each listed id becomes its own record in result, so several ids give a pick of several
        // records; an empty list means nothing is picked.
        nothingPicked = documentsToPick.empty();
        for (const std::string& id : documentsToPick) {
            auto picked = storage::Ring<storage::TDwgDocNode>::theBase();
            picked->Rec.DocID = id;
            storage::Ring<storage::TDwgDocNode>::add(result, *picked);
        }
    }
    void PickTaskDoc(storage::TTaskDocNode* context, bool allowAdd, storage::TTaskDocNode* result, bool& added,
                     bool& nothingPicked) override
    {
        ++taskDocPicks;
        lastTaskDocAllowAdd = allowAdd;
        // Trailing blanks are stripped from both key fields, so the context reads as e.g. "P1|T1"
        // whatever padding the fields carry.
        lastTaskDocContext = std::string(pelk::withoutTrailingBlanks(context->Rec.ProjID.view())) + "|" +
                             std::string(pelk::withoutTrailingBlanks(context->Rec.TaskID.view()));
        added = false;
        nothingPicked = taskDocsToPick.empty();
        for (const std::string& id : taskDocsToPick) {
            auto picked = storage::Ring<storage::TTaskDocNode>::theBase();
            // Each link takes its project and task from the context; only the DocIDs come from the
            // test.
            picked->Rec.ProjID = context->Rec.ProjID;
            picked->Rec.TaskID = context->Rec.TaskID;
            picked->Rec.DocID = id;
            storage::Ring<storage::TTaskDocNode>::add(result, *picked);
        }
    }
    void PickTask(storage::TTaskNode* context, bool, storage::TTaskNode* result, bool& added,
                  bool& nothingPicked) override
    {
        ++taskPicks;
        added = false;
        nothingPicked = tasksToPick.empty();
        for (const std::string& id : tasksToPick) {
            auto picked = storage::Ring<storage::TTaskNode>::theBase();
            // Tasks are always placed in the context's project.
            picked->Rec.ProjID = context->Rec.ProjID;
            picked->Rec.TaskID = id;
            storage::Ring<storage::TTaskNode>::add(result, *picked);
        }
    }
    void PickActionViaSort(storage::TActionNode* context, bool, storage::TActionNode* result, bool& added,
                           bool& nothingPicked) override
    {
        ++actionPicks;
        // Runs before the result is filled, so a test can open a chain of dialogs from the
        // picker's Add at this point.
        if (onActionPick) onActionPick();
        added = false;
        nothingPicked = actionsToPick.empty();
        for (const std::string& id : actionsToPick) {
            auto picked = storage::Ring<storage::TActionNode>::theBase();
            picked->Rec.ProjID = context->Rec.ProjID;
            picked->Rec.TaskID = context->Rec.TaskID;
            picked->Rec.ActionID = id;
            storage::Ring<storage::TActionNode>::add(result, *picked);
        }
    }
    void ManageAction(storage::TActionNode* record, int mode, bool post, bool& cancelled) override
    {
        ++actionManagerCalls;
        // Preset to true, so the call stays cancelled if it is unhandled or the callback leaves
        // the flag alone.
        cancelled = true;
        if (manageAction) manageAction(record, mode, post, cancelled);
        else ADD_FAILURE() << "unexpected Action manager";
    }
    void ManageTaskDoc(storage::TTaskDocNode* record, int mode, bool post, bool& cancelled) override
    {
        // The fourth argument is true exactly when mode is ManageAddMode.
        forms->ManageTaskDoc(record, mode, mode == shell::ManageAddMode, post, cancelled);
    }
    void ManageTask(storage::TTaskNode* record, int mode, bool post, bool& cancelled) override
    {
        forms->ManageTask(record, mode, mode == shell::ManageAddMode, post, cancelled);
    }
};

class DocumentManagerTest : public testing::OfficeFixture {
protected:
    operations::Lookups lookups;
    DocumentLauncher launcher;
    std::unique_ptr<ManagerForms> forms;

    DocumentManagerTest()
    {
        // Only P1/T1 has actions, a task description line and two links (D1, D2). D1 is linked to
        // three tasks across both projects, and D3 and D4 are linked to none.
        direct.run("INSERT INTO Proj (ProjID, SortValue, Description) VALUES ('P1', 'P1', 'Bridge'), "
                   "('P2', 'P2', 'Tunnel')");
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, IsBillable, IsWorkRelated, SortValue) VALUES "
                   "('P1', 'T1', 'Deck', 'Y', 'Y', '0000'), ('P1', 'T2', 'Piers', 'Y', 'N', '0000'), "
                   "('P2', 'T1', 'Bore', 'N', 'Y', '0000')");
        direct.run("INSERT INTO Person (PersonID, Name) VALUES ('ANN', 'Ann Archer'), ('BOB', 'Bob Baker')");
        direct.run("INSERT INTO SysRec (SysRecID, Description, DefaultPersonID) VALUES ('S', 'Office', 'ANN')");
        direct.run("INSERT INTO TaskType (TaskTypeID, Description, SortOrder) VALUES ('BU', 'Build', '0001'), "
                   "('DS', 'Design', '0002')");
        direct.run("INSERT INTO TaskStat (TaskStatID, Description) VALUES ('00', 'Open'), ('99', 'Closed')");
        direct.run("INSERT INTO ActType (ActTypeID, Description, SortOrder) VALUES ('DRAW', 'Drawing', '0001'), "
                   "('MEET', 'Meeting', '0002')");
        direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, "
                   "Description, TotalHours, HoursBilled, Invoice, ActTypeID) VALUES "
                   "('P1', 'T1', '2026120108000000', 'BOB', '20261201', '0800', '0930', 'Survey', '0130', '0130', "
                   "'0001', 'MEET'), "
                   "('P1', 'T1', '2026120210000000', 'ANN', '20261202', '1000', '1200', 'Sketches', '0200', '0100', "
                   "'', 'DRAW')");
        direct.run("INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) VALUES "
                   "('P1', 'T1', '2026120108000000', 'BOB', '0001', 'Walked the site')");
        direct.run("INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES ('P1', 'T1', '0001', 'Steel deck')");
        direct.run("INSERT INTO DwgDoc (DocID, Description, DocType, FileSpec) VALUES "
                   "('D1', 'Deck drawing', 'W', 'deck.doc'), ('D2', 'Load table', 'X', 'loads.xls'), "
                   "('D3', 'Site photo', 'J', 'site.jpg'), ('D4', 'Old note', 'Q', 'old.txt')");
        direct.run("INSERT INTO TaskDoc (ProjID, TaskID, DocID) VALUES ('P1', 'T1', 'D1'), ('P1', 'T1', 'D2'), "
                   "('P1', 'T2', 'D1'), ('P2', 'T1', 'D1')");
        // Built after seeding and hooked to the launcher before it is installed.
        forms = std::make_unique<ManagerForms>(operations, lookups);
        launcher.forms = forms.get();
        shell::setLauncher(&launcher);
    }
    ~DocumentManagerTest() override
    {
        // The launcher is uninstalled before the forms it points to are released.
        shell::setLauncher(nullptr);
        forms.reset();
    }

    // One row per link in key order; before a test changes anything, these are the four seeded
    // links.
    std::string taskDocs() { return rows("SELECT ProjID, TaskID, DocID FROM TaskDoc ORDER BY 1, 2, 3"); }

    // Expects the dialog of that caption and runs `answer` on it while it shows.
    template <class Form>
    void onDialog(const std::string& caption, std::function<void(Form&)> answer)
    {
        dialogs.expectDialog(caption, [answer](QDialog& dialog) {
            answer(dynamic_cast<Form&>(dialog));
            return dialog.result();
        });
    }
};

// A record with the given key fields, as a caller hands it in.
inline storage::RecordRing<storage::TTaskDocNode> taskDocRecord(const std::string& proj, const std::string& task,
                                                                const std::string& doc)
{
    // Only the key fields are set; every other field keeps the value theBase gives it.
    auto node = storage::Ring<storage::TTaskDocNode>::theBase();
    node->Rec.ProjID = proj;
    node->Rec.TaskID = task;
    node->Rec.DocID = doc;
    return node;
}

}  // namespace zintu::managers
