// The Project manager's tabs: Add on the Invoices tab bills the project in
// one write (the golden invoice text, the amount, every billed action
// marked; a failed text store leaves nothing billed; a calendar Cancel
// stores nothing), Add Task from the project's defaults, the tab keys, and
// the chain Project manager, customer picker, Customer manager, Add Project.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string_view>

#include "common/core/event_guard.h"
#include "common/core/other_user.h"
#include "common/core/wait_for_other_user.h"
#include "support/scripted_wait.h"
#include "office_managers_fixture.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "support/screenshot.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/shell/forms/calendar_form.h"
#include "zintu/shell/layouts/layouts.h"
#include "zintu/storage/table_units.h"

namespace zintu::managers {
namespace {

std::string trimmed(std::string_view text) { return std::string(pelk::withoutTrailingBlanks(text)); }

class ProjectTabsTest : public OfficeManagerTest {
protected:
    ProjectTabsTest()
    {
        for (const auto& [name, value] : {std::pair{"RemitToName", "Pelk Engineering Ltd"},
                                          std::pair{"RemitToAddress1", "PO Box 12"},
                                          std::pair{"RemitToAddress2", "Harbourside  HS1 1AA"}})
            shell::WriteRegistryText("Zintu", "Zintu", name, value);
        // The invoice fixture's "default_person" office.
        office.action("T1", "JB", "20250303", "DRAFT", "0200");
        office.action("T1", "JB", "20250304", "CAD", "0130");
        office.action("T2", "JB", "20250305", "DRAFT", "0100");
        office.action("T1", "JB", "20250306", "DRAFT", "0045");
    }

    storage::RecordRing<storage::TProjNode> p1()
    {
        auto node = project("P1");
        operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
        return node;
    }

    // The person asked for the date: the box beside the Add button, then
    // the calendar, answered with `date` ("" cancels it).
    void expectDateAsked(TBoxProjMgrForm& form, const std::string& date)
    {
        const QPoint origin = form.PrjInvDG().addButton()->mapToGlobal(QPoint(0, 0));
        dialogs.expectInfo(origin.x() - 90, origin.y() - 10, "Select the Date through which to calculate this Invoice");
        dialogs.expectDialog(shell::PelkCalForm().windowTitle().toStdString(), [date](QDialog& dialog) {
            auto& calendar = dynamic_cast<shell::TPelkCalForm&>(dialog);
            if (date.empty()) {
                calendar.reject();
            } else {
                calendar.SelectedDate = pelk::PeriodToTDateTime(date);
                calendar.accept();
            }
            return calendar.result();
        });
    }

    std::string invoices() { return rows("SELECT ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid FROM ProjInv"); }
    std::string billed() { return rows("SELECT Invoice FROM Action ORDER BY ActionID"); }
};

TEST_F(ProjectTabsTest, InvoiceAddBillsTheProject)
{
    int invoiceManagerCalls = 0;
    launcher.manageProjInv = [&](storage::TProjInvNode* record, int mode, bool post, bool& cancelled) {
        ++invoiceManagerCalls;
        EXPECT_EQ(EditMode, mode);
        EXPECT_TRUE(post);
        EXPECT_EQ("0001", std::string(record->Rec.InvoiceID.view()));
        EXPECT_DOUBLE_EQ(246.25, record->Rec.Amount);
        // Stored before the invoice manager opens.
        EXPECT_EQ("P1|0001|20250331|20250430|246.25|N", invoices());
        cancelled = true;
    };
    auto node = p1();
    onProject([&](TBoxProjMgrForm& form) {
        form.tabSet()->setCurrentIndex(1);
        expectDateAsked(form, "20250331");
        form.PrjInvDG().AddClick();
        EXPECT_EQ(1, invoiceManagerCalls);
        // Cancelled in the invoice manager, the invoice stays and is shown.
        EXPECT_EQ("0001", form.PrjInvDG().grid().cellText(1, 0).toStdString());
        EXPECT_EQ("03/31/2025", form.PrjInvDG().grid().cellText(1, 1).toStdString());
        EXPECT_EQ("246.25", form.PrjInvDG().grid().cellText(1, 3).toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("P1|0001|20250331|20250430|246.25|N", invoices());
    EXPECT_EQ("0001 0001 0001 0001", billed());
    EXPECT_EQ(operations::readWhole(operations::invoiceGolden + "default_person.txt"),
              operations::storedInvoiceText(direct));
}

// A billing stored, then the invoice manager's reading held up by another
// user who took the database the moment the billing landed. No says that
// the change was stored, and no empty invoice manager opens; the invoices
// grid, the Project manager still open, lists the invoice once the other
// user is done. Yes waits, and the invoice manager opens on the invoice
// billed.
TEST_F(ProjectTabsTest, ABillingStoredThenAHeldUpReadIsToldAsStored)
{
    const common::AskingOtherUserWait asking;
    testing::ScriptedWait waits;
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "Yes" : "No");
        direct.run("DELETE FROM ProjInv");
        direct.run("DELETE FROM PIText");
        direct.run("UPDATE Action SET Invoice = ''");
        int invoiceManagers = 0;
        launcher.manageProjInv = [&](storage::TProjInvNode* record, int mode, bool post, bool& cancelled) {
            direct.holdExclusiveLock();
            dialogs.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), wait);
            if (wait) {
                waits.expectWait([&] { direct.endHold(); });
                dialogs.expectDialog("Project Invoice Manager", [&](QDialog& dialog) {
                    ++invoiceManagers;
                    const auto text = [&](const char* name) {
                        auto* edit = dialog.findChild<QLineEdit*>(name);
                        return edit != nullptr ? edit->text().trimmed().toStdString() : std::string("(none)");
                    };
                    EXPECT_EQ("0001", text("ProjInvInvoiceIDEdit"));
                    EXPECT_EQ("246.25", text("ProjInvAmountEdit"));
                    dialog.reject();
                    return dialog.result();
                });
            } else {
                dialogs.expectError(10, 10, testing::boxText(common::StoredButNotReadText));
            }
            forms->ManageProjInv(record, mode, false, post, cancelled);
        };
        auto node = p1();
        // The manager runs its own loop: each person's event there is an
        // action of its own.
        dialogs.expectDialogRun("Project Manager", [&](QDialog& dialog) {
            auto& form = dynamic_cast<TBoxProjMgrForm&>(dialog);
            form.tabSet()->setCurrentIndex(1);
            expectDateAsked(form, "20250331");
            common::guarded([&] { form.PrjInvDG().AddClick(); });
            dialogs.verifyDone();
            EXPECT_EQ(wait ? 1 : 0, invoiceManagers);
            EXPECT_EQ("P1|0001|20250331|20250430|246.25|N", invoices());
            if (!wait) {
                // Not read yet while the other user holds the database.
                EXPECT_EQ("", form.PrjInvDG().grid().cellText(1, 0).toStdString());
                direct.endHold();
                common::guarded([] {});
            }
            EXPECT_EQ("0001", form.PrjInvDG().grid().cellText(1, 0).toStdString());
            form.reject();
        });
        bool cancelled = false;
        forms->ManageProj(node.get(), EditMode, false, true, cancelled);
        EXPECT_EQ("0001 0001 0001 0001", billed());
    }
}

// The same road with the calendar running its own loop: the date typed
// and Enter pressed come back, and the project is billed through it.
TEST_F(ProjectTabsTest, InvoiceAddThroughTheRunningCalendar)
{
    launcher.manageProjInv = [&](storage::TProjInvNode*, int, bool, bool& cancelled) { cancelled = true; };
    auto node = p1();
    onProject([&](TBoxProjMgrForm& form) {
        form.tabSet()->setCurrentIndex(1);
        const QPoint origin = form.PrjInvDG().addButton()->mapToGlobal(QPoint(0, 0));
        dialogs.expectInfo(origin.x() - 90, origin.y() - 10, "Select the Date through which to calculate this Invoice");
        dialogs.expectDialogRun(shell::PelkCalForm().windowTitle().toStdString(), [](QDialog& dialog) {
            auto& calendar = dynamic_cast<shell::TPelkCalForm&>(dialog);
            // One part of the date at a time, as the edit takes them: year, month, day.
            const std::string shown = calendar.dateEditDigits();
            calendar.DateEdit->setText(QString::fromStdString(shown.substr(0, 4) + "2025"));
            calendar.DateEdit->setText(QString::fromStdString("03" + calendar.dateEditDigits().substr(2)));
            calendar.DateEdit->setText("03312025");
            ASSERT_EQ("March 31, 2025", calendar.windowTitle().toStdString());
            QTest::keyClick(calendar.DateEdit, Qt::Key_Return);
        });
        QTest::mouseClick(form.PrjInvDG().addButton(), Qt::LeftButton);
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("P1|0001|20250331|20250430|246.25|N", invoices());
}

// A refused write anywhere in the billing leaves nothing billed; a Cancel in
// the calendar stores nothing.
TEST_F(ProjectTabsTest, InvoiceAddLeavesNothingWhenItDoesNotFinish)
{
    struct Case {
        const char* what;
        const char* date;
        schema::TableId table;
        int skip;  // -1: no failure
        std::string box;
    };
    const Case cases[] = {
        {"calendar cancelled", "", schema::TableId::PIText, -1, ""},
        {"a text line refused", "20250331", schema::TableId::PIText, 2,
         "Invoice P1-0001 not generated; no action is billed.|Error in Post PIText|ProjID P1|InvoiceID 0001|"
         "LineNumber 0003|write refused for a test"},
        {"the amount refused", "20250331", schema::TableId::ProjInv, 1,
         "Error in Post ProjInv|ProjID P1|InvoiceID 0001|write refused for a test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = p1();
        onProject([&](TBoxProjMgrForm& form) {
            form.tabSet()->setCurrentIndex(1);
            expectDateAsked(form, c.date);
            if (!c.box.empty()) dialogs.expectError(10, 10, testing::boxText(c.box));
            {
                std::optional<storage::ForcedWriteFailures> refused;
                if (c.skip >= 0) refused.emplace(c.table, c.skip);
                form.PrjInvDG().AddClick();
            }
            EXPECT_EQ("Rec 0 of 0", form.PrjInvDG().locationLabel()->text().toStdString());
            form.reject();
        });
        bool cancelled = false;
        forms->ManageProj(node.get(), EditMode, false, true, cancelled);
        EXPECT_EQ("", invoices());
        EXPECT_EQ("", rows("SELECT LineNumber FROM PIText"));
        EXPECT_EQ("0", rows("SELECT count(*) FROM Action WHERE coalesce(Invoice, '') <> ''"));
    }
}

// A write of the Project manager that another user holds up, answered No:
// the box says what tries it again on that road, and nothing was stored.
// After a billing or a grid's Delete no OK repeats anything; the dialog's own
// Delete and OK do.
TEST_F(ProjectTabsTest, EachWriteThatWasNotWaitedForNamesItsOwnRetry)
{
    storage.ShareDatabase->connection().setBusyTimeout(50);
    // The road's questions, then the other user's hold, then the write.
    struct Case {
        const char* road;
        std::function<void(TBoxProjMgrForm&)> asked;
        std::function<void(TBoxProjMgrForm&)> go;
        std::string_view retry;
    };
    const Case cases[] = {
        {"Invoices: Add",
         [&](TBoxProjMgrForm& form) {
             form.tabSet()->setCurrentIndex(1);
             expectDateAsked(form, "20250331");
         },
         [&](TBoxProjMgrForm& form) { form.PrjInvDG().AddClick(); },
         operations::retryAdd},
        {"Tasks: Delete",
         [&](TBoxProjMgrForm& form) {
             form.tabSet()->setCurrentIndex(0);
             form.TaskDG().grid().setRow(1);
             const QPoint at = form.TaskDG().deleteButton()->mapToGlobal(QPoint(0, 0));
             dialogs.expectConfirm(at.x() - 90, at.y() - 10, "Delete Task?", true);
         },
         [&](TBoxProjMgrForm& form) { form.TaskDG().DeleteClick(); },
         operations::retryDelete},
        {"Delete",
         [&](TBoxProjMgrForm& form) {
             const QPushButton* button = form.deleteButton();
             dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18, "Delete this Project?",
                                   true);
         },
         [&](TBoxProjMgrForm& form) { form.DADeleteButtonClick(); },
         operations::retryDelete},
        {"OK",
         [&](TBoxProjMgrForm& form) {
             // OK from the field, not from a grid (whose row it would edit).
             form.edit("ProjDescriptionEdit")->setFocus();
             form.edit("ProjDescriptionEdit")->setText("Harbour footbridge, east");
         },
         [&](TBoxProjMgrForm& form) { form.DAOKButtonClick(); },
         operations::retryOK},
    };
    const auto stored = [&] {
        return invoices() + " / " + billed() + " / " + rows("SELECT ProjID, TaskID FROM Task") + " / " +
               rows("SELECT ProjID, Description FROM Proj");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        const std::string before = stored();
        auto node = p1();
        onProject([&](TBoxProjMgrForm& form) {
            c.asked(form);
            direct.holdWriteLock();
            dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
            dialogs.expectError(10, 10, testing::boxText(operations::notWaitedBox(c.retry)));
            c.go(form);
            dialogs.verifyDone();
            direct.endHold();
            EXPECT_TRUE(form.isVisible());
            form.reject();
        });
        bool cancelled = false;
        forms->ManageProj(node.get(), EditMode, false, true, cancelled);
        EXPECT_EQ(before, stored());
    }
}

// Add Task opens the task manager in copy mode on the next task number with
// the project's defaults, the rest from the table's defaults.
TEST_F(ProjectTabsTest, TaskAddTakesTheProjectsDefaults)
{
    direct.run("UPDATE Proj SET DefaultTaskTypeID = '03', DefaultActTypeID = 'DESIGN', BillingRate = 85 "
               "WHERE ProjID = 'P1'");
    direct.run("INSERT INTO Task (ProjID, TaskID, Description, SortValue, IsBillable) "
               "VALUES ('P1', '00000007', 'Old survey', 'ZZZ', 'Y')");
    int calls = 0;
    launcher.manageTask = [&](storage::TTaskNode* task, int mode, bool post, bool& cancelled) {
        ++calls;
        EXPECT_EQ(CopyMode, mode);
        EXPECT_TRUE(post);
        const auto& rec = task->Rec;
        EXPECT_EQ("P1", trimmed(rec.ProjID.view()));
        EXPECT_EQ("00000008", std::string(rec.TaskID.view()));
        EXPECT_EQ("03", std::string(rec.TaskTypeID.view()));
        EXPECT_EQ("DESIGN", trimmed(rec.DefaultActTypeID.view()));
        EXPECT_EQ("00", std::string(rec.TaskStatID.view()));
        EXPECT_EQ(pelk::DateStringYYYYMMDD(), std::string(rec.DueDate.view()));
        EXPECT_DOUBLE_EQ(85, rec.BillingRate);
        // Nothing of the row the grid stood on.
        EXPECT_EQ("", trimmed(rec.Description.view()));
        cancelled = true;
    };
    auto node = p1();
    onProject([&](TBoxProjMgrForm& form) {
        form.tabSet()->setCurrentIndex(0);
        form.TaskDG().grid().View->setFocus();
        QTest::keyClick(form.TaskDG().grid().View, Qt::Key_Down);
        form.TaskDG().AddClick();
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ(1, calls);
}

// A new project whose first road is Add Task is stored first; a taken key
// stops the road with "Duplicate ID".
TEST_F(ProjectTabsTest, NewProjectIsStoredBeforeItsFirstTask)
{
    for (const char* id : {"P2", "P8"}) {
        SCOPED_TRACE(id);
        const bool taken = std::string(id) == "P2";
        int calls = 0;
        launcher.manageTask = [&](storage::TTaskNode* task, int, bool, bool& cancelled) {
            ++calls;
            EXPECT_EQ("00000001", std::string(task->Rec.TaskID.view()));
            cancelled = true;
        };
        auto node = project("");
        onProject([&](TBoxProjMgrForm& form) {
            form.edit("ProjProjIDEdit")->setText(id);
            form.edit("ProjCustIDEdit")->setText("BETA");
            if (taken) dialogs.expectError(100, 100, "Duplicate ID");
            form.TaskDG().AddClick();
            EXPECT_EQ(taken ? AddMode : EditMode, form.Mode());
            form.reject();
        });
        launcher.pickCust = [](storage::TCustNode*, bool&) {};
        bool cancelled = false;
        forms->ManageProj(node.get(), AddMode, false, true, cancelled);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(taken ? 0 : 1, calls);
    }
    EXPECT_EQ("P1|ACME P2|BETA P8|BETA", rows("SELECT ProjID, CustID FROM Proj ORDER BY 1"));
}

TEST_F(ProjectTabsTest, TabKeysAndGrids)
{
    direct.run("INSERT INTO Person (PersonID, Name) VALUES ('AK', 'Al Kay')");
    direct.run("INSERT INTO ProjPers (ProjID, PersonID, BillingRate) VALUES ('P1', 'AK', 1250.5)");
    direct.run("UPDATE Proj SET PrjClsID = 'CIV', ProjStatID = '00', DefaultTaskTypeID = '03', "
               "DefaultActTypeID = 'DESIGN' WHERE ProjID = 'P1'");
    direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P1', '0001', 'A footbridge over the inner "
               "harbour:;with a lifting span.')");
    auto node = p1();
    onProject([&](TBoxProjMgrForm& form) {
        const char* lists[][2] = {{"ProjPrjClsIDCboBx", "CIV  Civil"},
                                  {"ProjProjStatIDCboBx", "00 Open"},
                                  {"ProjDefaultTaskTypeIDCboBx", "03 Design"},
                                  {"ProjDefaultActTypeIDCboBx", "DESIGN       Design work"}};
        for (const auto& list : lists) {
            SCOPED_TRACE(list[0]);
            EXPECT_EQ(list[1], form.combo(list[0])->currentText().trimmed().toStdString());
        }
        EXPECT_EQ("A footbridge over the inner harbour\nwith a lifting span.",
                  form.memo()->toPlainText().toStdString());
        QTabBar* tabs = form.tabSet();
        ASSERT_EQ(3, tabs->count());
        EXPECT_EQ("Tasks", tabs->tabText(0).toStdString());
        EXPECT_EQ("Invoices", tabs->tabText(1).toStdString());
        EXPECT_EQ("Persons on Project", tabs->tabText(2).toStdString());
        tabs->setCurrentIndex(2);
        EXPECT_EQ("AK", form.ProjPersDG().grid().cellText(1, 0).toStdString());
        EXPECT_EQ("Al Kay", form.ProjPersDG().grid().cellText(1, 1).toStdString());
        EXPECT_EQ("1,250.50", form.ProjPersDG().grid().cellText(1, 2).toStdString());
        QTest::keyClick(&form, Qt::Key_F6);
        EXPECT_EQ(0, tabs->currentIndex());
        EXPECT_EQ("Foundations", form.TaskDG().grid().cellText(1, 7).toStdString());
        QTest::keyClick(&form, Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(2, tabs->currentIndex());
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            form.resize(900, 600);
            testing::screenshot(form, QString("project_manager_tab%1").arg(tab));
        }
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
}

// Project manager, customer picker, Add, Customer manager, Add Project: the
// second Project manager is a further instance; the first one's records
// stay as they were.
TEST_F(ProjectTabsTest, ChainLeavesTheFirstProjectManagerAlone)
{
    launcher.pickCust = [this](storage::TCustNode* result, bool& nothingPicked) {
        onCustomer([this](TBoxCustMgrForm& customer) {
            customer.edit("CustCustIDEdit")->setText("GAMMA");
            customer.edit("CustDescriptionEdit")->setText("Gamma Group");
            onProject([](TBoxProjMgrForm& inner) {
                inner.edit("ProjProjIDEdit")->setText("P7");
                inner.edit("ProjDescriptionEdit")->setText("Pier");
                inner.edit("ProjCustIDEdit")->setText("GAMMA");
                inner.DAOKButtonClick();
            });
            customer.ProjDG().AddClick();
            EXPECT_EQ("P7", customer.ProjDG().grid().cellText(1, 0).toStdString());
            customer.okButton()->setFocus();
            customer.DAOKButtonClick();
        });
        auto added = customer("");
        bool cancelled = true;
        launcher.ManageCust(added.get(), AddMode, true, cancelled);
        if (cancelled) return;
        pickInto(result, nothingPicked, [&](storage::TCustNode& n) { n.Rec.CustID = added->Rec.CustID; });
    };
    auto node = p1();
    onProject([&](TBoxProjMgrForm& outer) {
        outer.edit("ProjDescriptionEdit")->setText("Harbour footbridge, phase 2");
        outer.picker("ProjCustIDEdit")->click();
        EXPECT_EQ("P1", trimmed(outer.Working()->Rec.ProjID.view()));
        EXPECT_EQ("P1", trimmed(outer.Display()->Rec.ProjID.view()));
        EXPECT_EQ("Harbour footbridge, phase 2", outer.edit("ProjDescriptionEdit")->text().toStdString());
        EXPECT_EQ("GAMMA", outer.edit("ProjCustIDEdit")->text().toStdString());
        EXPECT_EQ("Gamma Group", outer.foreignLabel("ProjCustIDEdit")->text().toStdString());
        outer.okButton()->setFocus();
        outer.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProj(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|Harbour footbridge, phase 2|GAMMA P2|Tunnel|BETA P7|Pier|GAMMA",
              rows("SELECT ProjID, Description, CustID FROM Proj ORDER BY 1"));
}

}  // namespace
}  // namespace zintu::managers
