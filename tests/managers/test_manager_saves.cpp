// A manager's OK while other users write to the same data directory: the
// row read again inside the save's write, a row gone not stored again, a
// field changed by both users (or computed with one the other changed)
// refused with the stored row shown, a new row never written over one made
// meanwhile, and the copy, the record and its memo written whole or not at
// all under a failing disk.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "action_fixture.h"
#include "common/gui/storable_text.h"
#include "office_managers_fixture.h"
#include "operations/dependants_fixture.h"
#include "operations/other_user_seam.h"
#include "support/failing_disk.h"
#include "zintu/managers/task_manager.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/operations/lookups.h"

namespace zintu::managers {
namespace {

const std::string changedMeanwhile = "Another user changed this action since you opened it. Nothing was stored.";

// Sets the memo's text as typed by the person; a form without a memo
// fails the test, not the run.
void typeMemo(ManagerFrame& form, const char* text)
{
    if (form.memo() == nullptr) {
        ADD_FAILURE() << form.windowTitle().toStdString() << " has no memo to type in";
        return;
    }
    form.memo()->setPlainText(text);
    form.memo()->document()->setModified(true);
}

// A letter typed at the memo's end and erased: the memo is marked modified,
// its text is as it was read.
void typeAndEraseInMemo(ManagerFrame& form)
{
    QPlainTextEdit* memo = form.memo();
    if (memo == nullptr) {
        ADD_FAILURE() << form.windowTitle().toStdString() << " has no memo to type in";
        return;
    }
    const QString before = memo->toPlainText();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_S);
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(before, memo->toPlainText());
    EXPECT_TRUE(memo->document()->isModified());
}

// Another user (a second connection) writes the action between the
// dialog's read and its OK. Fields the person left alone keep that user's
// values; a field both changed, or one of the times, hours and invoice
// when the other changed one of them, refuses the save: the box says so,
// the dialog shows the stored row, and OK then keeps it as stored.
TEST_F(ActionManagerTest, SaveAfterAnotherUsersWrite)
{
    struct Row {
        const char* name;
        const char* otherUser;  // the SET part of the other user's update
        std::function<void(TBoxActionMgrForm&)> person;
        const char* shown;   // refused: start|stop|total|billed|invoice shown after the box; null: stored
        const char* stored;  // StartTime|StopTime|TotalHours|HoursBilled|Description|ActTypeID|Invoice
        const char* lines;   // its description lines afterwards
    };
    const auto startAt = [](const char* time) {
        return [time](TBoxActionMgrForm& form) { form.edit("ActionStartTimeEdit")->setText(time); };
    };
    const auto stopAt = [](const char* time) {
        return [time](TBoxActionMgrForm& form) { form.edit("ActionStopTimeEdit")->setText(time); };
    };
    const auto memoOf = [](const char* text) { return [text](TBoxActionMgrForm& form) { typeMemo(form, text); }; };
    const char* oldLines = "0001|Drawings of the:;north pier";
    const Row table[] = {
        {"billed meanwhile, memo edited", "Invoice = '0001'", memoOf("Piers"), nullptr,
         "0800|0930|0130|0130|Piers|DESIGN|0001", "0001|Piers"},
        {"billed meanwhile, stop changed", "Invoice = '0001'", stopAt("1000"), "08:00|09:30|01:30|01:30|0001",
         "0800|0930|0130|0130|Drawings|DESIGN|0001", oldLines},
        {"billed meanwhile, invoice typed", "Invoice = '0001'",
         [](TBoxActionMgrForm& form) { form.edit("ActionInvoiceEdit")->setText("0002"); },
         "08:00|09:30|01:30|01:30|0001", "0800|0930|0130|0130|Drawings|DESIGN|0001", oldLines},
        {"stop moved meanwhile, start changed", "StopTime = '1200', TotalHours = '0400', HoursBilled = '0400'",
         startAt("0900"), "08:00|12:00|04:00|04:00|", "0800|1200|0400|0400|Drawings|DESIGN|", oldLines},
        {"billed hours changed meanwhile, stop changed", "HoursBilled = '0100'", stopAt("1000"),
         "08:00|09:30|01:30|01:00|", "0800|0930|0130|0100|Drawings|DESIGN|", oldLines},
        {"stop moved meanwhile, action type changed", "StopTime = '1200', TotalHours = '0400', HoursBilled = '0400'",
         [](TBoxActionMgrForm& form) { form.combo("ActionActTypeIDCboBx")->setCurrentIndex(1); }, nullptr,
         "0800|1200|0400|0400|Drawings|MEET|", oldLines},
        {"description changed meanwhile, stop changed", "Description = 'Piers'", stopAt("1000"), nullptr,
         "0800|1000|0200|0200|Piers|DESIGN|", oldLines},
        {"description changed meanwhile, memo edited", "Description = 'Piers'", memoOf("Decks"),
         "08:00|09:30|01:30|01:30|", "0800|0930|0130|0130|Piers|DESIGN|", oldLines},
        // The row the save would leave breaks the manager's own rule.
        {"billed above the total meanwhile, memo edited", "TotalHours = '0100', HoursBilled = '0200'",
         memoOf("Decks"), "08:00|09:30|01:30|02:00|", "0800|0930|0100|0200|Drawings|DESIGN|", oldLines},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        direct.run("UPDATE Action SET StartTime = '0800', StopTime = '0930', TotalHours = '0130', "
                   "HoursBilled = '0130', Description = 'Drawings', ActTypeID = 'DESIGN', Invoice = '' "
                   "WHERE ActionID = '2026121408000000'");
        direct.run("DELETE FROM ActDesc WHERE ActionID = '2026121408000000'");
        direct.run("INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) VALUES "
                   "('P1', 'T1', '2026121408000000', 'ANN', '0001', 'Drawings of the:;north pier')");
        auto node = action("P1", "T1", "2026121408000000");
        onAction([&](TBoxActionMgrForm& form) {
            direct.run(std::string("UPDATE Action SET ") + row.otherUser + " WHERE ActionID = '2026121408000000'");
            row.person(form);
            if (row.shown != nullptr) {
                dialogs.expectError(100, 100, changedMeanwhile);
                form.DAOKButtonClick();
                ASSERT_TRUE(form.isVisible());
                EXPECT_EQ(row.shown, form.edit("ActionStartTimeEdit")->text().toStdString() + "|" +
                                         form.edit("ActionStopTimeEdit")->text().toStdString() + "|" +
                                         form.edit("ActionTotalHoursEdit")->text().toStdString() + "|" +
                                         form.edit("ActionHoursBilledEdit")->text().toStdString() + "|" +
                                         form.edit("ActionInvoiceEdit")->text().toStdString());
                // Shown as stored, billed hours above the total are refused as typed ones are.
                if (std::string_view(row.name).starts_with("billed above")) {
                    QLineEdit* billed = form.edit("ActionHoursBilledEdit");
                    dialogs.expectError(form.x() + billed->x() - 60, form.y() + billed->y() + 27,
                                        "Billed Hours cannot exceed total hours");
                    form.DAOKButtonClick();
                    form.reject();
                    return;
                }
            }
            // A second OK, after a refusal too, closes the dialog.
            QTest::mouseClick(form.okButton(), Qt::LeftButton);
            EXPECT_FALSE(form.isVisible());
        });
        bool cancelled = true;
        forms->ManageAction(node.get(), EditMode, false, true, cancelled);
        EXPECT_EQ(std::string("P1|T1|2026121408000000|") + row.stored, actionRow("2026121408000000"));
        EXPECT_EQ(row.lines, rows("SELECT LineNumber, Text FROM ActDesc WHERE ActionID = '2026121408000000'"));
        dialogs.verifyDone();
    }
}

// Another user's program: its own connection to the data directory, its
// own data operations and manager forms.
class SecondUser {
    storage::Storage storage_;
    operations::Operations operations_{storage_};
    operations::Lookups lookups_;

public:
    explicit SecondUser(const std::string& directory) : storage_(testing::configurationOf({"SHARE=" + directory}))
    {
        storage_.InitDatabases();
        storage_.ShareDatabase->connection().setBusyTimeout(50);
        lookups_.PreloadLookups(operations_);
        forms = std::make_unique<ManagerForms>(operations_, lookups_);
    }
    ~SecondUser()
    {
        forms.reset();
        lookups_.UnloadLookups();
        storage_.CloseAllTables();
    }
    SecondUser(const SecondUser&) = delete;
    SecondUser& operator=(const SecondUser&) = delete;

    std::unique_ptr<ManagerForms> forms;
};

// User A opened the action as 08:15 to 09:30; user B, in a program of
// their own, changes its stop to 12:00 and saves; A then changes its start
// to 09:00 and saves. A's save is refused: the row keeps B's times with
// their hours, never 09:00 to 12:00 with 00:30 hours.
TEST_F(ActionManagerTest, TwoUsersChangingTheTimesOfOneAction)
{
    direct.run("UPDATE Action SET StartTime = '0815', TotalHours = '0115', HoursBilled = '0115' "
               "WHERE ActionID = '2026121408000000'");
    SecondUser userB(data.path());
    auto nodeA = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& formA) {
        auto nodeB = action("P1", "T1", "2026121408000000");
        onAction([&](TBoxActionMgrForm& formB) {
            EXPECT_NE(&formA, &formB);
            formB.edit("ActionStopTimeEdit")->setText("1200");
            QTest::mouseClick(formB.okButton(), Qt::LeftButton);
        });
        bool cancelledB = true;
        userB.forms->ManageAction(nodeB.get(), EditMode, false, true, cancelledB);
        EXPECT_FALSE(cancelledB);
        EXPECT_EQ("P1|T1|2026121408000000|0815|1200|0345|0345|Drawings|DESIGN|", actionRow("2026121408000000"));

        formA.edit("ActionStartTimeEdit")->setText("0900");
        dialogs.expectError(100, 100, changedMeanwhile);
        QTest::mouseClick(formA.okButton(), Qt::LeftButton);
        EXPECT_EQ("08:15", formA.edit("ActionStartTimeEdit")->text().toStdString());
        EXPECT_EQ("12:00", formA.edit("ActionStopTimeEdit")->text().toStdString());
        EXPECT_EQ("03:45", formA.edit("ActionTotalHoursEdit")->text().toStdString());
        EXPECT_FALSE(testing::screenshot(formA, "action_manager_changed_meanwhile").isNull());
        // A types the start again over what B stored.
        formA.edit("ActionStartTimeEdit")->setText("0900");
        QTest::mouseClick(formA.okButton(), Qt::LeftButton);
    });
    bool cancelled = true;
    forms->ManageAction(nodeA.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|T1|2026121408000000|0900|1200|0300|0300|Drawings|DESIGN|", actionRow("2026121408000000"));
}

// User B moves the action to another task with the Project command while
// user A has it open: A's save stores nothing, so the action is not stored
// a second time under its old key.
TEST_F(ActionManagerTest, AnActionMovedByAnotherUserIsNotStoredAgain)
{
    picking.projectToPick = "P2";
    picking.taskToPick = "T9";
    SecondUser userB(data.path());
    auto nodeA = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& formA) {
        auto nodeB = action("P1", "T1", "2026121408000000");
        onAction([&](TBoxActionMgrForm& formB) {
            formB.PickProjectButtonClick();
            QTest::mouseClick(formB.okButton(), Qt::LeftButton);
        });
        bool cancelledB = true;
        userB.forms->ManageAction(nodeB.get(), EditMode, false, true, cancelledB);
        EXPECT_EQ("P2", nodeB->Rec.ProjID.str());

        formA.edit("ActionStopTimeEdit")->setText("1000");
        typeMemo(formA, "Piers");
        dialogs.expectError(10, 10,
                            testing::boxText("Error in Post Action|Action P1 T1 2026121408000000 ANN does not exist; "
                                             "another user may have deleted it.|Nothing was stored."));
        QTest::mouseClick(formA.okButton(), Qt::LeftButton);
        EXPECT_TRUE(formA.isVisible());
        formA.reject();
    });
    bool cancelled = false;
    forms->ManageAction(nodeA.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
    // One action, under its new task, with its lines.
    EXPECT_EQ("P2|T9|0800|0930|0130|0130|Drawings",
              rows("SELECT ProjID, TaskID, StartTime, StopTime, TotalHours, HoursBilled, Description FROM Action "
                   "WHERE ActionID <> '2026121410000000'"));
    EXPECT_EQ("P2|T9|0001|Drawings of the:;north pier", rows("SELECT ProjID, TaskID, LineNumber, Text FROM ActDesc"));
}

// A project or a task another user erased while its manager was open: OK
// stores nothing (neither the row nor its memo's lines) and says so, with
// nothing held while it says so; the dialog stays open.
TEST_F(OfficeManagerTest, AnErasedRecordIsNotStoredAgain)
{
    // The storage's own report, a box; another user writes while it shows.
    testing::OtherUserSeam seam;
    struct Row {
        const char* name;
        std::function<void(const std::function<void(ManagerFrame&)>&)> open;
        const char* erase;
        const char* message;
        const char* left;  // what is stored of the row and its lines afterwards
    };
    const Row table[] = {
        {"project",
         [this, &seam](const std::function<void(ManagerFrame&)>& person) {
             auto node = project("P2");
             operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
             seam.expectDialog("Project Manager", [&](QDialog& dialog) {
                 auto& form = dynamic_cast<TBoxProjMgrForm&>(dialog);
                 form.edit("ProjDescriptionEdit")->setText("Tunnel, bored");
                 person(form);
                 return dialog.result();
             });
             bool cancelled = false;
             forms->ManageProj(node.get(), EditMode, false, true, cancelled);
             EXPECT_TRUE(cancelled);
         },
         "DELETE FROM Proj WHERE ProjID = 'P2'",
         "Error in Post Proj\r\nProject P2 does not exist; another user may have deleted it.\r\nNothing was stored.",
         "SELECT ProjID FROM Proj WHERE ProjID = 'P2' UNION ALL SELECT ProjID FROM ProjDesc WHERE ProjID = 'P2'"},
        {"task",
         [this, &seam](const std::function<void(ManagerFrame&)>& person) {
             auto node = storage::Ring<storage::TTaskNode>::theBase();
             node->Rec.ProjID = "P1";
             node->Rec.TaskID = "T2";
             operations::fetchRecord<schema::TableId::Task>(operations, node.get());
             seam.expectDialog("Task Manager", [&](QDialog& dialog) {
                 auto& form = dynamic_cast<TBoxTaskMgrForm&>(dialog);
                 form.edit("TaskDescriptionEdit")->setText("Railings");
                 person(form);
                 return dialog.result();
             });
             bool cancelled = false;
             forms->ManageTask(node.get(), EditMode, false, true, cancelled);
             EXPECT_TRUE(cancelled);
         },
         "DELETE FROM Task WHERE ProjID = 'P1' AND TaskID = 'T2'",
         "Error in Post Task\r\nTask P1 T2 does not exist; another user may have deleted it.\r\nNothing was stored.",
         "SELECT TaskID FROM Task WHERE TaskID = 'T2' UNION ALL SELECT TaskID FROM TaskDesc WHERE TaskID = 'T2'"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        bool toldWhileFree = false;
        seam.whileTold = [&] {
            direct.run("UPDATE Person SET Name = Name");
            toldWhileFree = true;
        };
        row.open([&](ManagerFrame& form) {
            typeMemo(form, "Two bores");
            direct.run(row.erase);
            seam.expectError(10, 10, row.message);
            // OK where a person presses it: not on a child grid, whose row it would open.
            form.okButton()->setFocus();
            form.DAOKButtonClick();
            EXPECT_TRUE(form.isVisible());
            form.reject();
        });
        EXPECT_TRUE(toldWhileFree);
        EXPECT_EQ("", rows(row.left));
        seam.verifyDone();
    }
}

// A new project's OK only inserts: when another user stores a project
// under the same ID while the person answers the memo's tab question (after
// the dialog looked for the ID, before the save's write began), OK says
// "Duplicate ID" and that user's project stays as they stored it.
TEST_F(OfficeManagerTest, ANewRecordNeverOverwritesOneAnotherUserMadeMeanwhile)
{
    testing::OtherUserSeam seam;
    auto node = project("P1");
    seam.expectDialog("Project Manager", [&](QDialog& dialog) {
        auto& form = dynamic_cast<TBoxProjMgrForm&>(dialog);
        form.edit("ProjProjIDEdit")->setText("P9");
        form.edit("ProjCustIDEdit")->setText("BETA");
        form.edit("ProjDescriptionEdit")->setText("Mine");
        typeMemo(form, "Two\tbores");
        seam.whileAsked = [&] { direct.run("INSERT INTO Proj (ProjID, Description) VALUES ('P9', 'Theirs')"); };
        seam.expectConfirm(10, 10, "Found Tab char # 9 [\t]at Position 3  Continue?", true);
        seam.expectError(100, 100, "Duplicate ID");
        form.DAOKButtonClick();
        EXPECT_TRUE(form.isVisible());
        form.reject();
        return dialog.result();
    });
    bool cancelled = false;
    forms->ManageProj(node.get(), AddMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("P9|Theirs", rows("SELECT ProjID, Description FROM Proj WHERE ProjID = 'P9'"));
    EXPECT_EQ("", rows("SELECT Text FROM ProjDesc WHERE ProjID = 'P9'"));
}

// A memo is a field of its record. Another user (a second connection)
// changes a memo's stored lines, or an invoice's amount, after the dialog
// read the record; the person then edits the memo (or the amount) and
// presses OK. A memo both changed, or an invoice's text and amount (the
// billing makes them together) changed one by each, refuses the save:
// nothing is stored, the box says so, the dialog shows the stored record
// and memo, and OK then closes it storing nothing of the person's. A memo
// the person left alone keeps the other user's lines; so does one left as
// it was read (a letter typed and erased, a paste refused, the text typed
// over with itself): its lines are not written. A box that names what the
// form does not show says so. Each row stands alone: it checks that its own
// dialogs were all answered.
TEST_F(OfficeManagerTest, AMemoIsAFieldOfItsRecord)
{
    // What a person pastes goes through the program's check of its characters.
    const common::StorableTextGuard storableText;
    office.action("T1", "JB", "20261214", "DRAFT", "0100");
    const std::string actionID = "2026121410000001";
    const char* reset[] = {
        "DELETE FROM ProjDesc",
        "INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P2', '0001', 'Tunnel:;under the river')",
        "DELETE FROM TaskDesc",
        "INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES ('P1', 'T1', '0001', 'Piles')",
        "DELETE FROM CustAdd",
        "INSERT INTO CustAdd (CustID, LineNumber, Text) VALUES ('BETA', '0001', '1 Quay Street')",
        "DELETE FROM ActDesc",
        "INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) "
        "SELECT ProjID, TaskID, ActionID, PersonID, '0001', 'Drawings' FROM Action",
        "DELETE FROM ProjInv",
        "INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES "
        "('P1', '0001', '20261215', '20270114', 90, 'N')",
        "DELETE FROM PIText",
        "INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES ('P1', '0001', '0001', "
        "'INVOICE 0001:;Total 90.00')",
    };
    // The other user's billing again: a new text and its amount.
    const std::vector<std::string> billedAgain = {"UPDATE ProjInv SET Amount = 135",
                                                  "UPDATE PIText SET Text = 'INVOICE 0001:;Total 135.00'"};

    const auto openProject = [this] {
        bool cancelled = true;
        auto node = project("P2");
        operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
        forms->ManageProj(node.get(), EditMode, false, true, cancelled);
    };
    const auto openTask = [this] {
        bool cancelled = true;
        auto node = storage::Ring<storage::TTaskNode>::theBase();
        node->Rec.ProjID = "P1";
        node->Rec.TaskID = "T1";
        operations::fetchRecord<schema::TableId::Task>(operations, node.get());
        forms->ManageTask(node.get(), EditMode, false, true, cancelled);
    };
    const auto openCustomer = [this] {
        bool cancelled = true;
        auto node = customer("BETA");
        operations::fetchRecord<schema::TableId::Cust>(operations, node.get());
        forms->ManageCust(node.get(), EditMode, false, true, cancelled);
    };
    const auto actionNode = [this, actionID] {
        auto node = storage::Ring<storage::TActionNode>::theBase();
        node->Rec.ProjID = "P1";
        node->Rec.TaskID = "T1";
        node->Rec.ActionID = actionID;
        node->Rec.PersonID = "JB";
        operations::fetchRecord<schema::TableId::Action>(operations, node.get());
        return node;
    };
    const auto openAction = [this, actionNode] {
        bool cancelled = true;
        auto node = actionNode();
        forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    };
    // The action without description lines: its memo shows its description.
    const auto openActionWithoutLines = [this, openAction] {
        direct.run("DELETE FROM ActDesc");
        direct.run("UPDATE Action SET Description = 'Drawings'");
        openAction();
    };
    const auto openActivities = [this, actionNode] {
        bool cancelled = true;
        auto node = actionNode();
        forms->ManageActivities(node.get(), EditMode, false, true, cancelled);
    };
    const auto invoiceNode = [this] {
        auto node = storage::Ring<storage::TProjInvNode>::theBase();
        node->Rec.ProjID = "P1";
        node->Rec.InvoiceID = "0001";
        operations::fetchRecord<schema::TableId::ProjInv>(operations, node.get());
        return node;
    };
    const auto openInvoiceText = [this, invoiceNode] {
        bool cancelled = true;
        auto node = invoiceNode();
        forms->ManageProjInv(node.get(), EditMode, false, true, cancelled);
    };
    const auto openInvoice = [this, invoiceNode] {
        bool cancelled = true;
        auto node = invoiceNode();
        forms->ManageInvoice(node.get(), EditMode, false, true, cancelled);
    };
    const auto memoOf = [](const char* text) { return [text](ManagerFrame& form) { typeMemo(form, text); }; };
    const auto amountOf = [](const char* amount) {
        return [amount](ManagerFrame& form) { form.edit("ProjInvAmountEdit")->setText(amount); };
    };
    // A paste the character check refuses whole: the memo is marked
    // modified, its text is as it was read.
    const auto pasteRefused = [this](ManagerFrame& form) {
        QPlainTextEdit* memo = form.memo();
        if (memo == nullptr) {
            ADD_FAILURE() << form.windowTitle().toStdString() << " has no memo to paste in";
            return;
        }
        const QString before = memo->toPlainText();
        QApplication::clipboard()->setText(QString::fromUtf8("bored \xE2\x86\x92 lined"));
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        dialogs.expect({platform::BoxKind::Error, std::nullopt,
                        "The text was not entered because this character cannot be stored: \xE2\x86\x92 "
                        "(U+2192)\r\nA text holds only the characters of Windows-1252 (Western European).",
                        false});
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        // The check puts the text back once the paste is done.
        QApplication::processEvents();
        EXPECT_EQ(before, memo->toPlainText());
        EXPECT_TRUE(memo->document()->isModified());
    };

    struct Row {
        const char* name;
        const char* caption;
        std::function<void()> open;
        std::vector<std::string> otherUser;  // the other connection's statements
        std::function<void(ManagerFrame&)> person;
        const char* noun;    // refused: the record's noun in the box; null: stored
        const char* shown;   // refused: the memo, then the amount of an invoice, as shown after the box
        const char* query;   // what is stored afterwards
        const char* stored;
        const char* unseen = "";  // refused: what the box adds of what the form does not show
    };
    const char* projectLines = "SELECT LineNumber, Text FROM ProjDesc WHERE ProjID = 'P2'";
    const char* actionText = "SELECT Description FROM Action UNION ALL SELECT LineNumber || Text FROM ActDesc";
    const std::vector<std::string> actionLineAdded = {
        "INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) "
        "SELECT ProjID, TaskID, ActionID, PersonID, '0001', 'Sections' FROM Action"};
    // Leaving the action type on an emptied memo fills it with the type's name.
    const auto typeFilledIn = [](ManagerFrame& form) {
        form.memo()->setPlainText("");
        form.memo()->document()->setModified(false);
        QComboBox* types = form.combo("ActionActTypeIDCboBx");
        types->setCurrentIndex(types->findText("DESIGN", Qt::MatchStartsWith));
        dynamic_cast<TBoxActionMgrForm&>(form).ActionActTypeIDCboBxExit();
    };
    const char* invoiceRow = "SELECT Amount || '|' || Paid FROM ProjInv UNION ALL SELECT LineNumber || Text FROM PIText";
    const Row table[] = {
        {"project description, both changed", "Project Manager", openProject,
         {"UPDATE ProjDesc SET Text = 'Tunnel:;under the harbour'"}, memoOf("Tunnel\nunder the river\nbored"),
         "project", "Tunnel\nunder the harbour", projectLines, "0001|Tunnel:;under the harbour"},
        {"task description, both changed", "Task Manager", openTask,
         {"INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES ('P1', 'T1', '0002', 'Caps')"},
         memoOf("Piles, driven"), "task", nullptr, "SELECT LineNumber, Text FROM TaskDesc", "0001|Piles 0002|Caps"},
        {"customer address, both changed", "Customer Manager", openCustomer,
         {"UPDATE CustAdd SET Text = '2 Dock Road:;Harbourside'"}, memoOf("1 Quay Street\nPort"), "customer",
         "2 Dock Road\nHarbourside", "SELECT LineNumber, Text FROM CustAdd", "0001|2 Dock Road:;Harbourside"},
        {"action description, both changed", "Action Manager", openAction, {"UPDATE ActDesc SET Text = 'Sections'"},
         memoOf("Drawings, north pier"), "action", "Sections", "SELECT LineNumber, Text FROM ActDesc",
         "0001|Sections"},
        {"action description in the activities manager, both changed", "Activities Manager (Actions)",
         openActivities, {"DELETE FROM ActDesc"}, memoOf("Drawings, north pier"), "action", "",
         "SELECT LineNumber, Text FROM ActDesc", ""},
        {"invoice text, a line added while billed again", "Project Invoice Manager", openInvoiceText, billedAgain,
         memoOf("INVOICE 0001\nTotal 90.00\nPaid by cheque"), "project invoice", "INVOICE 0001\nTotal 135.00|135.00",
         invoiceRow, "135.0|N 0001INVOICE 0001:;Total 135.00"},
        {"invoice text changed, its amount changed meanwhile", "Project Invoice Manager", openInvoiceText,
         {"UPDATE ProjInv SET Amount = 120"}, memoOf("INVOICE 0001\nTotal 95.00"), "project invoice",
         "INVOICE 0001\nTotal 90.00|120.00", invoiceRow, "120.0|N 0001INVOICE 0001:;Total 90.00"},
        {"invoice amount changed, its text changed meanwhile", "Project Invoice Manager", openInvoiceText,
         {"UPDATE PIText SET Text = 'INVOICE 0001:;Total 95.00'"}, amountOf("95.00"), "project invoice",
         "INVOICE 0001\nTotal 95.00|90.00", invoiceRow, "90.0|N 0001INVOICE 0001:;Total 95.00"},
        {"invoice amount changed without its text shown, its text changed meanwhile", "Customer Invoice Manager",
         openInvoice, {"UPDATE PIText SET Text = 'INVOICE 0001:;Total 95.00'"}, amountOf("95.00"), "project invoice",
         "|90.00", invoiceRow, "90.0|N 0001INVOICE 0001:;Total 95.00", " (its invoice text, which this form does not show)"},
        {"invoice amount changed without its text shown, both changed meanwhile", "Customer Invoice Manager",
         openInvoice, billedAgain, amountOf("95.00"), "project invoice", "|135.00", invoiceRow,
         "135.0|N 0001INVOICE 0001:;Total 135.00", " (its invoice text, which this form does not show)"},
        // The box names nothing the form shows.
        {"invoice amount changed with its text shown, both changed meanwhile", "Project Invoice Manager",
         openInvoiceText, billedAgain, amountOf("95.00"), "project invoice", "INVOICE 0001\nTotal 135.00|135.00",
         invoiceRow, "135.0|N 0001INVOICE 0001:;Total 135.00"},
        // Fields apart from the group, and memos left alone, keep both users' changes.
        {"invoice text untouched, paid while billed again", "Project Invoice Manager", openInvoiceText, billedAgain,
         [](ManagerFrame& form) { form.check("ProjInvPaidChkBx")->setChecked(true); }, nullptr, nullptr, invoiceRow,
         "135.0|Y 0001INVOICE 0001:;Total 135.00"},
        {"invoice text changed, paid meanwhile", "Project Invoice Manager", openInvoiceText,
         {"UPDATE ProjInv SET Paid = 'Y'"}, memoOf("INVOICE 0001\nTotal 90.00\nThank you"), nullptr, nullptr,
         invoiceRow, "90.0|Y 0001INVOICE 0001:;Total 90.00:;Thank you"},
        {"invoice amount changed without its text shown, paid meanwhile", "Customer Invoice Manager", openInvoice,
         {"UPDATE ProjInv SET Paid = 'Y'"}, amountOf("95.00"), nullptr, nullptr, invoiceRow,
         "95.0|Y 0001INVOICE 0001:;Total 90.00"},
        {"project description untouched, its name changed", "Project Manager", openProject,
         {"UPDATE ProjDesc SET Text = 'Tunnel:;under the harbour'"},
         [](ManagerFrame& form) { form.edit("ProjDescriptionEdit")->setText("Tunnel, bored"); }, nullptr, nullptr,
         "SELECT Description FROM Proj WHERE ProjID = 'P2' UNION ALL SELECT LineNumber || Text FROM ProjDesc",
         "Tunnel, bored 0001Tunnel:;under the harbour"},
        // A memo left as it was read writes nothing, as a field typed back is not written.
        {"project description typed and erased, changed meanwhile", "Project Manager", openProject,
         {"UPDATE ProjDesc SET Text = 'Tunnel:;under the harbour'"}, typeAndEraseInMemo, nullptr, nullptr,
         projectLines, "0001|Tunnel:;under the harbour"},
        {"project description with a refused paste, changed meanwhile", "Project Manager", openProject,
         {"UPDATE ProjDesc SET Text = 'Tunnel:;under the harbour'"}, pasteRefused, nullptr, nullptr, projectLines,
         "0001|Tunnel:;under the harbour"},
        {"task description typed and erased, a line added meanwhile", "Task Manager", openTask,
         {"INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES ('P1', 'T1', '0002', 'Caps')"},
         typeAndEraseInMemo, nullptr, nullptr, "SELECT LineNumber, Text FROM TaskDesc", "0001|Piles 0002|Caps"},
        {"task description with a refused paste, erased meanwhile", "Task Manager", openTask,
         {"DELETE FROM TaskDesc"}, pasteRefused, nullptr, nullptr, "SELECT LineNumber, Text FROM TaskDesc", ""},
        {"customer address typed and erased, changed meanwhile", "Customer Manager", openCustomer,
         {"UPDATE CustAdd SET Text = '2 Dock Road:;Harbourside'"}, typeAndEraseInMemo, nullptr, nullptr,
         "SELECT LineNumber, Text FROM CustAdd", "0001|2 Dock Road:;Harbourside"},
        {"action description typed over with its own text, changed meanwhile", "Action Manager", openAction,
         {"UPDATE ActDesc SET Text = 'Sections'"}, memoOf("Drawings"), nullptr, nullptr,
         "SELECT LineNumber, Text FROM ActDesc", "0001|Sections"},
        // Without lines the memo shows the description: that text, left or
        // typed back, is the memo as read.
        {"action without lines, memo untouched, a line added meanwhile", "Action Manager", openActionWithoutLines,
         actionLineAdded, [](ManagerFrame&) {}, nullptr, nullptr, actionText, "Drawings 0001Sections"},
        {"action without lines, its description typed and erased", "Action Manager", openActionWithoutLines, {},
         typeAndEraseInMemo, nullptr, nullptr, actionText, "Drawings"},
        {"action without lines, its description typed and erased, a line added meanwhile", "Action Manager",
         openActionWithoutLines, actionLineAdded, typeAndEraseInMemo, nullptr, nullptr, actionText,
         "Drawings 0001Sections"},
        {"action without lines, typed over with its description, a line added meanwhile", "Action Manager",
         openActionWithoutLines, actionLineAdded, memoOf("Drawings"), nullptr, nullptr, actionText,
         "Drawings 0001Sections"},
        {"action without lines, its type's name filled in, typed and erased", "Action Manager",
         openActionWithoutLines, {},
         [&](ManagerFrame& form) {
             typeFilledIn(form);
             typeAndEraseInMemo(form);
         },
         nullptr, nullptr, actionText, "Design work"},
        {"action description in the activities manager typed and erased, erased meanwhile",
         "Activities Manager (Actions)", openActivities, {"DELETE FROM ActDesc"}, typeAndEraseInMemo, nullptr,
         nullptr, "SELECT LineNumber, Text FROM ActDesc", ""},
        // Billed again by another user: the invoice keeps that billing's text beside its amount.
        {"invoice text typed and erased, billed again meanwhile", "Project Invoice Manager", openInvoiceText,
         billedAgain, typeAndEraseInMemo, nullptr, nullptr, invoiceRow, "135.0|N 0001INVOICE 0001:;Total 135.00"},
        {"invoice text with a refused paste, billed again meanwhile", "Project Invoice Manager", openInvoiceText,
         billedAgain, pasteRefused, nullptr, nullptr, invoiceRow, "135.0|N 0001INVOICE 0001:;Total 135.00"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        for (const char* statement : reset) direct.run(statement);
        dialogs.expectDialog(row.caption, [&](QDialog& dialog) -> int {
            auto& form = dynamic_cast<ManagerFrame&>(dialog);
            for (const std::string& statement : row.otherUser) direct.run(statement);
            row.person(form);
            form.okButton()->setFocus();
            if (row.noun != nullptr) {
                dialogs.expectError(100, 100, std::string("Another user changed this ") + row.noun +
                                                  " since you opened it" + row.unseen + ". Nothing was stored.");
                form.DAOKButtonClick();
                EXPECT_TRUE(form.isVisible());
                if (!form.isVisible()) return dialog.result();
                if (row.shown != nullptr) {
                    QLineEdit* amount = form.edit("ProjInvAmountEdit");
                    EXPECT_EQ(row.shown, (form.memo() != nullptr ? form.memo()->toPlainText().toStdString() : "") +
                                             (amount != nullptr ? "|" + amount->text().toStdString() : ""));
                }
                if (form.memo() != nullptr) {
                    EXPECT_FALSE(form.memo()->document()->isModified());
                }
                if (std::string_view(row.name).starts_with("invoice text, a line added")) {
                    EXPECT_FALSE(testing::screenshot(form, "project_invoice_memo_changed_meanwhile").isNull());
                }
                // The keyboard stays on OK, where the person left it.
                EXPECT_EQ(form.okButton(), form.focusWidget());
            }
            // OK on what is shown: after a refusal it stores nothing of the person's.
            form.DAOKButtonClick();
            EXPECT_FALSE(form.isVisible());
            return dialog.result();
        });
        row.open();
        EXPECT_EQ(row.stored, rows(row.query));
        // What this row expected and never saw fails this row, not the next.
        dialogs.verifyDone();
    }
}

// Every row of every table, as text.
std::vector<std::string> allRows(testing::DirectConnection& direct)
{
    std::vector<std::string> all;
    for (const std::string& table : direct.rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
        for (const std::string& row : direct.rows("SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid"))
            all.push_back(table + " " + row);
    return all;
}

// OK on a project copy with its record edited and its memo typed is one
// write: a disk write that fails at the first writes, in the middle or at
// the commit leaves every row as it was and says why; OK again then stores
// the whole copy (no "Duplicate ID" from a half-made one).
TEST_F(OfficeManagerTest, AFailingDiskWriteLeavesTheCopyWholeOrAbsent)
{
    testing::FailingDisk& disk = testing::FailingDisk::instance();
    operations::RecordedDbErrors errors;
    storage.setDbErrorReport(&errors);
    direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P1', '0001', 'Footbridge'), "
               "('P1', '0002', 'over the harbour')");
    const auto copyP1 = [&](const std::function<void(TBoxProjMgrForm&)>& oks) {
        auto node = project("P1");
        operations::fetchRecord<schema::TableId::Proj>(operations, node.get());
        onProject([&](TBoxProjMgrForm& form) {
            form.edit("ProjProjIDEdit")->setText("P3");
            form.edit("ProjDescriptionEdit")->setText("Second footbridge");
            typeMemo(form, "Footbridge\nover the river");
            oks(form);
        });
        bool cancelled = true;
        forms->ManageProj(node.get(), CopyMode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
    };
    const std::string copied = "P3|Second footbridge|ACME 0001|Footbridge:;over the river";
    const auto copy = [&] {
        return rows("SELECT ProjID, Description, CustID FROM Proj WHERE ProjID = 'P3'") + " " +
               rows("SELECT LineNumber, Text FROM ProjDesc WHERE ProjID = 'P3'");
    };
    const auto tasks = [&] { return rows("SELECT TaskID, Description FROM Task WHERE ProjID = 'P3'"); };

    // The writes and syncs the whole OK makes.
    disk.failAt(0);
    copyP1([](TBoxProjMgrForm& form) { form.DAOKButtonClick(); });
    const int writes = disk.count();
    ASSERT_GT(writes, 3);
    EXPECT_EQ(copied, copy());
    const std::string copiedTasks = tasks();
    EXPECT_NE("", copiedTasks);
    auto made = project("P3");
    ASSERT_TRUE(operations::EraseProj(operations, made.get()));
    EXPECT_EQ(" ", copy());

    const std::vector<std::string> before = allRows(direct);
    copyP1([&](TBoxProjMgrForm& form) {
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes));
            errors.texts.clear();
            disk.failAt(n);
            form.DAOKButtonClick();
            EXPECT_TRUE(disk.failed());
            disk.failAt(0);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(before, allRows(direct));
            ASSERT_EQ(1u, errors.texts.size());
            EXPECT_NE(std::string::npos, errors.texts[0].find("disk I/O error")) << errors.texts[0];
        }
        errors.texts.clear();
        form.DAOKButtonClick();
        EXPECT_TRUE(errors.texts.empty());
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(copied, copy());
    EXPECT_EQ(copiedTasks, tasks());
    storage.setDbErrorReport(nullptr);
}

}  // namespace
}  // namespace zintu::managers
