// The main window's pages with the program's real managers: a change stored
// inside a dialog the page opened, then its reading back held up by another
// user who took the database the moment the change landed. Whether the
// person waits or not, the dialog goes on with what the page handed it (run
// under the sanitizers, a page read again behind the dialog would free it),
// its OK stores, and the page shows the stored state once it has closed.
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QTabBar>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>

#include "common/core/event_guard.h"
#include "common/core/other_user.h"
#include "common/core/wait_for_other_user.h"
#include "support/scripted_wait.h"
#include "support/taken_after_the_write.h"
#include "window_fixture.h"
#include "zintu/managers/project_manager.h"
#include "zintu/shell/main_window/main_form.h"
#include "zintu/shell/main_window/record_pages.h"

namespace zintu::shell {
namespace {

using testing::TakenAfterTheWrite;

class HeldUpInDialogsTest : public testing::WindowFixture {
protected:
    HeldUpInDialogsTest()
    {
        direct.run("INSERT INTO SysRec (SysRecID, Description, DefaultPersonID) VALUES ('S', 'Office', 'ANN')");
        direct.run("INSERT INTO Person (PersonID, Name) VALUES ('ANN', 'ANN')");
        direct.run("INSERT INTO Cust (CustID, Description) VALUES ('C001', 'Customer 1')");
        for (const char* id : {"P001", "P002", "P003"})
            direct.run("INSERT INTO Proj (ProjID, SortValue, Description, CustID) VALUES (?1, ?1, ?1, 'C001')", {id});
        run = std::make_unique<testing::WindowRun>(data.path(), std::vector<std::string>{},
                                                   program::Program::Launching::Own);
        form = &run->open();
        form->NBTS->setCurrentIndex(1);
    }

    std::string tasks() { return joined(direct.rows("SELECT TaskID FROM Task WHERE ProjID = 'P002' ORDER BY 1")); }
    static std::string joined(const std::vector<std::string>& rows)
    {
        std::string text;
        for (const std::string& row : rows) text += (text.empty() ? "" : " ") + row;
        return text;
    }
    // What the manager's Tasks grid lists (its task IDs).
    static std::string listed(managers::ChildGrid& grid)
    {
        std::string text;
        for (int row = 1; row < grid.grid().RowCount(); ++row) {
            const std::string id = grid.grid().cellText(row, 6).trimmed().toStdString();
            if (!id.empty()) text += (text.empty() ? "" : " ") + id;
        }
        return text;
    }
};

// Projects page, Edit on P002: inside the Project manager a task is deleted
// from its Tasks grid, and the grid's reading back is held up. Yes waits and
// the grid goes on; No says the change was stored, and the grid is read
// again once the other user is done. Either way the manager then goes on
// with what the page handed it (a move to the project before or after, a
// task's Edit or Add in its grid), its OK stores its record, and the page
// lists what was stored. Under the sanitizers, a page read again behind the
// open manager would show here as memory used after it was freed.
TEST_F(HeldUpInDialogsTest, AManagerOpenedByAPageStoresAfterAHeldUpReadInsideIt)
{
    enum class Then { Ok, PriorThenOk, NextThenOk, TaskEditThenOk, TaskAddThenOk };
    struct Case {
        const char* name;
        Then then;
        const char* stored;  // the project whose description the OK stores
    };
    const Case cases[] = {{"OK", Then::Ok, "P002"},
                          {"Prior, OK", Then::PriorThenOk, "P001"},
                          {"Next, OK", Then::NextThenOk, "P003"},
                          {"task Edit, OK", Then::TaskEditThenOk, "P002"},
                          {"task Add, OK", Then::TaskAddThenOk, "P002"}};
    const common::AskingOtherUserWait asking;
    testing::ScriptedWait waits;
    for (const Case& c : cases) {
        for (const bool wait : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (wait ? ", Yes" : ", No"));
            direct.run("UPDATE Proj SET Description = ProjID");
            direct.run("DELETE FROM Task");
            direct.run("INSERT INTO Task (ProjID, TaskID, Description, SortValue, DueDate, TaskStatID, TaskTypeID) "
                       "VALUES ('P002', '00000001', 'Design', '1', '', '', ''), "
                       "('P002', '00000002', 'Build', '2', '', '', '')");
            form->RefreshProjects();
            const std::string description = std::string(c.name) + (wait ? " waited" : " not waited");
            TakenAfterTheWrite seam;
            ProjectsGrid& grid = *form->ProjDG;
            grid.setRow(2);
            ASSERT_EQ("P002", grid.cellText(2, 0).toStdString());
            // The manager runs its own loop: each person's event there is an
            // action of its own.
            seam.expectDialogRun("Project Manager", [&](QDialog& dialog) {
                auto& manager = dynamic_cast<managers::TBoxProjMgrForm&>(dialog);
                managers::ChildGrid& taskGrid = manager.TaskDG();
                manager.tabSet()->setCurrentIndex(0);
                EXPECT_EQ("00000001 00000002", listed(taskGrid));
                const QPoint origin = taskGrid.deleteButton()->mapToGlobal(QPoint(0, 0));
                seam.expectConfirm(origin.x() - 90, origin.y() - 10, "Delete Task?", true);
                seam.afterWrite = [&] { direct.holdExclusiveLock(); };
                seam.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), wait);
                if (wait)
                    waits.expectWait([&] { direct.endHold(); });
                else
                    seam.expectError(10, 10, testing::boxText(common::StoredButNotReadText));
                taskGrid.grid().View->setFocus();
                taskGrid.grid().setRow(1);
                QTest::keyClick(taskGrid.grid().View, Qt::Key_D);
                seam.verifyDone();
                EXPECT_EQ("00000002", tasks());
                if (!wait) {
                    // Read again once a later event finds the other user gone.
                    EXPECT_EQ("00000001 00000002", listed(taskGrid));
                    direct.endHold();
                    common::guarded([] {});
                }
                EXPECT_EQ("00000002", listed(taskGrid));
                switch (c.then) {
                case Then::Ok:
                    break;
                case Then::PriorThenOk:
                    QTest::mouseClick(manager.prevButton(), Qt::LeftButton);
                    break;
                case Then::NextThenOk:
                    QTest::mouseClick(manager.nextButton(), Qt::LeftButton);
                    break;
                case Then::TaskEditThenOk:
                case Then::TaskAddThenOk:
                    seam.expectDialog("Task Manager", [](QDialog& task) {
                        task.reject();
                        return task.result();
                    });
                    QTest::mouseClick(c.then == Then::TaskEditThenOk ? taskGrid.editButton() : taskGrid.addButton(),
                                      Qt::LeftButton);
                    seam.verifyDone();
                    break;
                }
                QLineEdit* edit = manager.edit("ProjDescriptionEdit");
                edit->setFocus();
                edit->setText(QString::fromStdString(description));
                QTest::mouseClick(manager.okButton(), Qt::LeftButton);
                if (manager.isVisible()) ADD_FAILURE() << "the OK did not close the manager";
            });
            QTest::mouseClick(form->Projects->EditSB, Qt::LeftButton);
            seam.verifyDone();
            EXPECT_EQ(description,
                      direct.rows("SELECT Description FROM Proj WHERE ProjID = ?1", {c.stored}).front());
            EXPECT_EQ("00000002", tasks());
            const int row = c.stored[3] - '0';
            EXPECT_EQ(c.stored, grid.cellText(row, 0).toStdString());
            EXPECT_EQ(description, grid.cellText(row, 2).toStdString());
        }
    }
}

// A task deleted inside the manager, its reading back held up and not
// waited for: the manager is due to be read again. Delete on another task;
// while "Delete Task?" is on screen the other user ends and a person's
// event is handled in the question's own loop. The manager is not read
// under its question (its grid still lists what the person chose from) but
// once its own loop has control again, and Yes erases the task asked about.
// Under the sanitizers a row freed by a read under the question shows here.
TEST_F(HeldUpInDialogsTest, AManagerDueToBeReadAgainIsNotReadUnderItsOwnQuestion)
{
    direct.run("DELETE FROM Task");
    direct.run("INSERT INTO Task (ProjID, TaskID, Description, SortValue, DueDate, TaskStatID, TaskTypeID) VALUES "
               "('P002', '00000001', 'Design', '1', '', '', ''), ('P002', '00000002', 'Build', '2', '', '', ''), "
               "('P002', '00000003', 'Test', '3', '', '', '')");
    form->RefreshProjects();
    TakenAfterTheWrite seam;
    form->ProjDG->setRow(2);
    seam.expectDialogRun("Project Manager", [&](QDialog& dialog) {
        auto& manager = dynamic_cast<managers::TBoxProjMgrForm&>(dialog);
        managers::ChildGrid& taskGrid = manager.TaskDG();
        manager.tabSet()->setCurrentIndex(0);
        const QPoint origin = taskGrid.deleteButton()->mapToGlobal(QPoint(0, 0));
        const auto deleteRow = [&](int row) {
            taskGrid.grid().View->setFocus();
            taskGrid.grid().setRow(row);
            QTest::keyClick(taskGrid.grid().View, Qt::Key_D);
        };

        seam.expectConfirm(origin.x() - 90, origin.y() - 10, "Delete Task?", true);
        seam.afterWrite = [&] { direct.holdExclusiveLock(); };
        seam.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), false);
        seam.expectError(10, 10, testing::boxText(common::StoredButNotReadText));
        deleteRow(1);
        seam.verifyDone();
        ASSERT_EQ("00000002 00000003", tasks());
        ASSERT_EQ("00000001 00000002 00000003", listed(taskGrid));

        std::string listedUnderTheQuestion;
        seam.expectConfirm(origin.x() - 90, origin.y() - 10, "Delete Task?", true).whileShown([&] {
            direct.endHold();
            QEventLoop questionsLoop;
            QTimer::singleShot(0, &questionsLoop, [&] {
                common::guarded([] {}, common::guardBoxAt, common::EntryEvent::Persons);
                questionsLoop.quit();
            });
            questionsLoop.exec();
            listedUnderTheQuestion = listed(taskGrid);
        });
        deleteRow(2);
        seam.verifyDone();
        EXPECT_EQ("00000001 00000002 00000003", listedUnderTheQuestion);
        EXPECT_EQ("00000003", tasks());
        EXPECT_EQ("00000003", listed(taskGrid));
        QTest::mouseClick(manager.cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form->Projects->EditSB, Qt::LeftButton);
    seam.verifyDone();
    EXPECT_EQ("00000003", tasks());
}

}  // namespace
}  // namespace zintu::shell
