/*
 * Extends the manager fixture for action tests. The constructor seeds tasks, two action types, one
 * period, two actions of ANN on that period and one description line, preloads the lookups and
 * installs PickingLauncher in place of the base launcher. The launcher answers the project, task
 * and action pickers from fields the test sets, counting the calls and checking whether Add was
 * offered; its action picker loads the stored action through fetchAction. Helpers read the Action
 * and ActDesc tables back as text and queue answers for the Activities and Action manager dialogs.
 */
#pragma once
// The manager fixture with tasks (billable and not), action types, a period,
// actions and their description lines, the lookups loaded, and a launcher
// whose project and task pickers the test answers.
#include <string>

#include "manager_fixture.h"
#include "zintu/managers/action_manager.h"
#include "zintu/managers/activities_manager.h"
#include "zintu/operations/generated/named_operations.h"

namespace zintu::managers {

// The table pickers expect Add to be offered, while the sort and date-time pickers expect it
// withheld; each reports nothing added and treats an empty target as nothing picked.
class PickingLauncher : public ScriptedLauncher {
public:
    // The project and task to pick ("" picks nothing); the calls seen.
    std::string projectToPick;
    std::string taskToPick;
    int projectPicks = 0;
    int taskPicks = 0;
    // Project of the context given to the last sort-order task pick.
    std::string taskContextProject;
    // Called once a task is picked.
    std::function<void()> taskPicked;
    // The action the action picker picks ("" picks nothing).
    std::string actionToPick;
    int actionPicks = 0;
    // Counts of PickProj and PickTask, kept apart from projectPicks and taskPicks, which count the
    // sort-order pickers.
    int projectTablePicks = 0;
    int taskTablePicks = 0;

    void PickProj(storage::TProjNode*, bool allowAdd, storage::TProjNode* result, bool& added,
                  bool& nothingPicked) override
    {
        ++projectTablePicks;
        EXPECT_TRUE(allowAdd);
        added = false;
        nothingPicked = projectToPick.empty();
        if (nothingPicked) return;
        auto picked = storage::Ring<storage::TProjNode>::theBase();
        picked->Rec.ProjID = projectToPick;
        storage::Ring<storage::TProjNode>::add(result, *picked);
    }
    void PickTask(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                  bool& nothingPicked) override
    {
        ++taskTablePicks;
        EXPECT_TRUE(allowAdd);
        added = false;
        nothingPicked = taskToPick.empty();
        if (nothingPicked) return;
        auto picked = storage::Ring<storage::TTaskNode>::theBase();
        // Without a project to pick, the task lands in the context's project: taskToPick "T2" with
        // projectToPick "" and a context of P1 gives P1/T2.
        picked->Rec.ProjID = projectToPick.empty() ? context->Rec.ProjID.str() : projectToPick;
        picked->Rec.TaskID = taskToPick;
        storage::Ring<storage::TTaskNode>::add(result, *picked);
    }
    // Picks the action with that ActionID and person ANN, as stored.
    std::function<void(storage::TActionNode* result, const std::string& id)> fetchAction;
    void PickActionViaDateTime(storage::TActionNode*, bool allowAdd, storage::TActionNode* result, bool& added,
                               bool& nothingPicked) override
    {
        ++actionPicks;
        EXPECT_FALSE(allowAdd);
        added = false;
        nothingPicked = actionToPick.empty();
        // fetchAction has to be set whenever actionToPick is not empty; the fixture's constructor
        // sets it.
        if (!nothingPicked) fetchAction(result, actionToPick);
    }

    void PickProjViaSort(storage::TProjNode*, bool allowAdd, storage::TProjNode* result, bool& added,
                         bool& nothingPicked) override
    {
        ++projectPicks;
        EXPECT_FALSE(allowAdd);
        added = false;
        nothingPicked = projectToPick.empty();
        if (nothingPicked) return;
        auto picked = storage::Ring<storage::TProjNode>::theBase();
        picked->Rec.ProjID = projectToPick;
        storage::Ring<storage::TProjNode>::add(result, *picked);
    }
    void PickTaskViaSort(storage::TTaskNode* context, bool allowAdd, storage::TTaskNode* result, bool& added,
                         bool& nothingPicked) override
    {
        ++taskPicks;
        EXPECT_FALSE(allowAdd);
        // Recorded before the empty check, so it is set even when nothing is picked.
        taskContextProject = context->Rec.ProjID.str();
        added = false;
        nothingPicked = taskToPick.empty();
        if (nothingPicked) return;
        auto picked = storage::Ring<storage::TTaskNode>::theBase();
        picked->Rec.ProjID = context->Rec.ProjID;
        picked->Rec.TaskID = taskToPick;
        storage::Ring<storage::TTaskNode>::add(result, *picked);
        // Runs only after a task has been added, never on an empty pick.
        if (taskPicked) taskPicked();
    }
};

class ActionManagerTest : public ManagerTest {
protected:
    PickingLauncher picking;

    ActionManagerTest()
    {
        // T1 and T9 are billable and T2 is not, which gives tests a billable and a non-billable
        // task under P1.
        direct.run("INSERT INTO Task (ProjID, TaskID, Description, IsBillable, SortValue) VALUES "
                   "('P1', 'T1', 'Design', 'Y', 'T1'), ('P1', 'T2', 'Travel', 'N', 'T2'), "
                   "('P2', 'T9', 'Boring', 'Y', 'T9')");
        direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('DESIGN', 'Design work'), "
                   "('MEET', 'Meetings with the customer')");
        direct.run("INSERT INTO Period (PeriodID, Desc) VALUES ('20261214', 'Monday 14 December')");
        // Both actions fall on the seeded period with equal total and billed hours; only the first
        // has a description line.
        addAction("P1", "T1", "2026121408000000", "0800", "0930", "0130", "0130", "Drawings");
        addAction("P1", "T2", "2026121410000000", "1000", "1100", "0100", "0100", "To the site");
        direct.run("INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) VALUES "
                   "('P1', 'T1', '2026121408000000', 'ANN', '0001', 'Drawings of the:;north pier')");
        lookups.PreloadLookups(operations);
        picking.fetchAction = [this](storage::TActionNode* result, const std::string& id) {
            // Each row comes back with its columns joined by '|', so "P1|T1" is split at the first
            // '|' into project and task.
            const std::vector<std::string> key = direct.rows("SELECT ProjID, TaskID FROM Action WHERE ActionID = ?1", {id});
            const std::string row = key.front();
            auto found = action(row.substr(0, row.find('|')), row.substr(row.find('|') + 1), id);
            storage::Ring<storage::TActionNode>::add(result, *found);
        };
        // Replaces the base fixture's launcher.
        shell::setLauncher(&picking);
    }
    ~ActionManagerTest() override { lookups.UnloadLookups(); }

    void addAction(const std::string& proj, const std::string& task, const std::string& id, const std::string& start,
                   const std::string& stop, const std::string& total, const std::string& billed,
                   const std::string& description)
    {
        // Person ANN, date 20261214, type DESIGN and an empty invoice are fixed. The bound order
        // puts description sixth, though the function takes it last.
        direct.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, ActTypeID, "
                   "StopTime, Description, TotalHours, HoursBilled, Invoice) VALUES (?1, ?2, ?3, 'ANN', "
                   "'20261214', ?4, 'DESIGN', ?5, ?6, ?7, ?8, '')",
                   {proj, task, id, start, stop, description, total, billed});
    }

    // The stored action as a caller hands it in.
    storage::RecordRing<storage::TActionNode> action(const std::string& proj, const std::string& task,
                                                    const std::string& id)
    {
        // Only the key and person are set by hand; FetchAction fills in the rest, followed by
        // JoinActionParents.
        auto node = storage::Ring<storage::TActionNode>::theBase();
        node->Rec.ProjID = proj;
        node->Rec.TaskID = task;
        node->Rec.ActionID = id;
        node->Rec.PersonID = "ANN";
        operations::FetchAction(operations, node.get());
        operations::JoinActionParents(operations, node.get(), "", 0);
        return node;
    }

    // "P1|T1|2026121408000000|0800|0930|0130|0130|Drawings|DESIGN ...".
    std::string actions()
    {
        std::string text;
        for (const std::string& row :
             direct.rows("SELECT ProjID, TaskID, ActionID, StartTime, StopTime, TotalHours, HoursBilled, "
                         "Description, ActTypeID, Invoice FROM Action ORDER BY 1, 2, 3"))
            text += (text.empty() ? "" : "\n") + row;
        return text;
    }
    // The stored row of one action.
    std::string actionRow(const std::string& id)
    {
        const std::vector<std::string> found =
            direct.rows("SELECT ProjID, TaskID, ActionID, StartTime, StopTime, TotalHours, HoursBilled, "
                        "Description, ActTypeID, Invoice FROM Action WHERE ActionID = ?1",
                        {id});
        // "" when no action has that id.
        return found.empty() ? "" : found.front();
    }
    // The description lines in key order, including their line numbers, one per text line.
    std::string lines()
    {
        std::string text;
        for (const std::string& row :
             direct.rows("SELECT ProjID, TaskID, ActionID, LineNumber, Text FROM ActDesc ORDER BY 1, 2, 3, 4"))
            text += (text.empty() ? "" : "\n") + row;
        return text;
    }

    void onActivities(std::function<void(TBoxActMgrForm&)> answer)
    {
        // The answer runs while the dialog shows, and the dialog's result() is returned as its
        // outcome. The reference dynamic_cast throws std::bad_cast if a dialog of another class
        // carries this caption.
        dialogs.expectDialog("Activities Manager (Actions)", [answer](QDialog& dialog) {
            answer(dynamic_cast<TBoxActMgrForm&>(dialog));
            return dialog.result();
        });
    }

    void onAction(std::function<void(TBoxActionMgrForm&)> answer)
    {
        dialogs.expectDialog("Action Manager", [answer](QDialog& dialog) {
            answer(dynamic_cast<TBoxActionMgrForm&>(dialog));
            return dialog.result();
        });
    }
};

}  // namespace zintu::managers
