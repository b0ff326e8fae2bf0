// The roads that open a manager in copy mode on a record they prepared in
// memory under a new key (the Project manager's Add Task and Copy Task, the
// Task manager's Copy Action) store what the person confirms with OK, through
// the real managers; a copy of a stored row that another user erased while
// its dialog was open still stores nothing.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "document_fixture.h"
#include "zintu/managers/action_manager.h"
#include "zintu/managers/project_manager.h"
#include "zintu/managers/task_manager.h"
#include "zintu/operations/generated/named_operations.h"

namespace zintu::managers {
namespace {

class PreparedCopyTest : public DocumentManagerTest {
protected:
    PreparedCopyTest()
    {
        direct.run("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme')");
        direct.run("UPDATE Proj SET CustID = 'ACME'");
        lookups.PreloadLookups(operations);
        // The Task manager's Copy Action opens the run's own Action manager.
        launcher.manageAction = [this](storage::TActionNode* record, int mode, bool post, bool& cancelled) {
            forms->ManageAction(record, mode, false, post, cancelled);
        };
    }

    template <schema::TableId T>
    storage::RecordRing<storage::NodeOf<T>> stored(std::initializer_list<const char*> key)
    {
        auto node = storage::Ring<storage::NodeOf<T>>::theBase();
        auto field = key.begin();
        if constexpr (T == schema::TableId::Proj) {
            node->Rec.ProjID = *field;
        } else {
            node->Rec.ProjID = *field++;
            node->Rec.TaskID = *field;
        }
        operations::fetchRecord<T>(operations, node.get());
        return node;
    }

    // In the manager of that caption: `edit` (when given) cleared and typed,
    // then OK clicked, as a person does.
    void typeAndConfirm(const std::string& caption, const char* edit, const std::string& typed,
                        const char* keyEdit = nullptr, const std::string& key = "")
    {
        dialogs.expectDialog(caption, [=](QDialog& dialog) {
            auto& frame = dynamic_cast<ManagerFrame&>(dialog);
            if (edit != nullptr && frame.edit(edit) == nullptr) {
                ADD_FAILURE() << "no " << edit << " in " << caption;
                return static_cast<int>(QDialog::Rejected);
            }
            if (keyEdit != nullptr) {
                frame.edit(keyEdit)->selectAll();
                QTest::keyClicks(frame.edit(keyEdit), QString::fromStdString(key));
            }
            if (edit != nullptr) {
                frame.edit(edit)->selectAll();
                QTest::keyClicks(frame.edit(edit), QString::fromStdString(typed));
            }
            QTest::mouseClick(frame.okButton(), Qt::LeftButton);
            return dialog.result();
        });
    }
};

// Add Task (the next number, or a key the person types) and Copy Task: the
// task is stored as confirmed, with nothing of another task's description
// lines or documents.
TEST_F(PreparedCopyTest, TaskAddedOrCopiedInTheProjectManagerIsStored)
{
    struct Road {
        const char* name;
        bool copy;         // Copy on the first task, else Add
        const char* key;   // typed over the prepared Task ID; nullptr keeps it
        const char* task;  // the stored task's ID
    };
    const Road roads[] = {
        {"Add", false, nullptr, "00000001"},
        {"Add with a typed key", false, "T7", "T7"},
        {"Copy", true, nullptr, "00000002"},
        {"Copy with a typed key", true, "T8", "T8"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string description = std::string("Road ") + road.name;
        auto project = stored<schema::TableId::Proj>({"P1"});
        dialogs.expectDialog("Project Manager", [&](QDialog& dialog) {
            auto& form = dynamic_cast<TBoxProjMgrForm&>(dialog);
            form.tabSet()->setCurrentIndex(0);
            auto& grid = form.TaskDG();
            grid.grid().setRow(1);
            typeAndConfirm("Task Manager", "TaskDescriptionEdit", description,
                           road.key != nullptr ? "TaskTaskIDEdit" : nullptr, road.key != nullptr ? road.key : "");
            if (road.copy) QTest::mouseClick(grid.copyButton(), Qt::LeftButton);
            else QTest::mouseClick(grid.addButton(), Qt::LeftButton);
            form.reject();
            return dialog.result();
        });
        bool cancelled = false;
        forms->ManageProj(project.get(), EditMode, false, true, cancelled);
        EXPECT_EQ("P1|" + std::string(road.task) + "|" + description,
                  rows("SELECT ProjID, TaskID, Description FROM Task WHERE ProjID = 'P1' AND TaskID = '" +
                       std::string(road.task) + "'"));
        EXPECT_EQ("0", rows("SELECT COUNT(*) FROM TaskDesc WHERE TaskID = '" + std::string(road.task) + "'"));
        EXPECT_EQ("0", rows("SELECT COUNT(*) FROM TaskDoc WHERE TaskID = '" + std::string(road.task) + "'"));
    }
    // The tasks the roads started from are as they were.
    EXPECT_EQ("P1|T1|Deck P1|T2|Piers", rows("SELECT ProjID, TaskID, Description FROM Task WHERE ProjID = 'P1' "
                                            "AND TaskID IN ('T1', 'T2') ORDER BY 2"));
    EXPECT_EQ("1", rows("SELECT COUNT(*) FROM TaskDesc"));
}

// Copy Action in the Task manager stores the copy under its new stamp.
TEST_F(PreparedCopyTest, ActionCopiedInTheTaskManagerIsStored)
{
    auto task = stored<schema::TableId::Task>({"P1", "T1"});
    dialogs.expectDialog("Task Manager", [&](QDialog& dialog) {
        auto& form = dynamic_cast<TBoxTaskMgrForm&>(dialog);
        form.tabSet()->setCurrentIndex(0);
        form.actionGrid().grid().setRow(1);
        typeAndConfirm("Action Manager", nullptr, "");
        QTest::mouseClick(form.actionGrid().copyButton(), Qt::LeftButton);
        form.reject();
        return dialog.result();
    });
    bool cancelled = false;
    forms->ManageTask(task.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("T1|BOB|Survey|0001|MEET T1|ANN|Sketches||DRAW T1|BOB|Survey||MEET",
              rows("SELECT TaskID, PersonID, Description, Invoice, ActTypeID FROM Action ORDER BY ActionID"));
}

// A stored project copied in the Project manager while another user erases
// it: nothing is stored and the person is told.
TEST_F(PreparedCopyTest, ACopyOfAStoredRowErasedMeanwhileStoresNothing)
{
    auto project = stored<schema::TableId::Proj>({"P2"});
    dialogs.expectDialog("Project Manager", [&](QDialog& dialog) {
        auto& form = dynamic_cast<TBoxProjMgrForm&>(dialog);
        form.edit("ProjProjIDEdit")->selectAll();
        QTest::keyClicks(form.edit("ProjProjIDEdit"), "P9");
        direct.run("DELETE FROM Task WHERE ProjID = 'P2'");
        direct.run("DELETE FROM Proj WHERE ProjID = 'P2'");
        dialogs.expectError(10, 10, "Error in Post Proj\r\nProject P2 does not exist; another user may have deleted "
                            "it.\r\nNothing was stored.");
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        form.reject();
        return dialog.result();
    });
    bool cancelled = false;
    forms->ManageProj(project.get(), CopyMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("P1", rows("SELECT ProjID FROM Proj ORDER BY 1"));
}

}  // namespace
}  // namespace zintu::managers
