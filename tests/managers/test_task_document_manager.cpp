// The task document manager: a task's reference to a document, the
// document's ID checked against the documents, the picker of the key edit,
// the moves within the task, Delete.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "document_fixture.h"
#include "support/screenshot.h"
#include "zintu/managers/task_document_manager.h"

namespace zintu::managers {
namespace {

constexpr const char* caption = "Task Document Manager";
constexpr const char* docEdit = "TaskDocDocIDEdit";

class TaskDocManagerTest : public DocumentManagerTest {
protected:
    // Every test answers the dialog that carries this caption.
    void onForm(std::function<void(TBoxTaskDocMgrForm&)> answer) { onDialog<TBoxTaskDocMgrForm>(caption, answer); }
};

TEST_F(TaskDocManagerTest, ModesShowTheTaskAndStoreTheReference)
{
    struct Row {
        int mode;
        const char* doc;    // the record handed in
        const char* typed;  // typed before OK ("" keeps it)
        bool keyWritable;
        const char* shownDoc;
        const char* label;  // the document's description beside the edit, after typing
        // The TaskDoc rows after OK, each as ProjID|TaskID|DocID, joined by blanks.
        std::string after;
    };
    // Add shows an empty key even though the record holds D1; Copy shows the record's D2 and keeps
    // it writable; Edit locks the key and stores nothing new.
    const Row table[] = {
        {AddMode, "D1", "D3", true, "", "Site photo", "P1|T1|D1 P1|T1|D2 P1|T1|D3 P1|T2|D1 P2|T1|D1"},
        {CopyMode, "D2", "D3", true, "D2", "Site photo", "P1|T1|D1 P1|T1|D2 P1|T1|D3 P1|T2|D1 P2|T1|D1"},
        {EditMode, "D2", "", false, "D2", "Load table", "P1|T1|D1 P1|T1|D2 P1|T2|D1 P2|T1|D1"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        // D3 is erased before each row, so every row starts from the same four links.
        direct.run("DELETE FROM TaskDoc WHERE DocID = 'D3'");
        auto node = taskDocRecord("P1", "T1", row.doc);
        // With nothing queued, entering the empty key in Add mode picks nothing, so the typed
        // value is what counts.
        launcher.documentsToPick.clear();
        onForm([&](TBoxTaskDocMgrForm& form) {
            QLineEdit* key = form.edit(docEdit);
            EXPECT_EQ(row.keyWritable, !key->isReadOnly());
            // Prev is shown only when the key is read-only, that is, in Edit mode.
            EXPECT_EQ(!row.keyWritable, form.prevButton()->isVisible());
            EXPECT_EQ(row.keyWritable, form.picker(docEdit)->isVisible());
            EXPECT_EQ(row.shownDoc, key->text().toStdString());
            EXPECT_EQ("P1: Bridge", form.titleData()->text().toStdString());
            EXPECT_EQ("T1: Deck", form.taskTitleData()->text().toStdString());
            if (*row.typed != 0) key->setText(row.typed);
            EXPECT_EQ(row.label, form.foreignLabel(docEdit)->text().toStdString());
            form.DAOKButtonClick();
        });
        // The flag starts true, so the check below proves that OK cleared it.
        bool cancelled = true;
        forms->ManageTaskDoc(node.get(), row.mode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(row.after, taskDocs());
    }
}

// An empty document ID, one of no document and a document the task already
// refers to are refused; the dialog stays open and nothing is stored.
TEST_F(TaskDocManagerTest, RefusedDocuments)
{
    struct Row {
        const char* typed;
        const char* message;
    };
    // "..." is refused like an empty ID; D9 names no document; D2 is already linked to P1/T1, so
    // it is a duplicate.
    const Row table[] = {{"", "Invalid value: Doc ID"},
                         {"...", "Invalid value: Doc ID"},
                         {"D9", "Invalid value: Doc ID"},
                         {"D2", "Duplicate ID"}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.typed);
        auto node = taskDocRecord("P1", "T1", "D1");
        onForm([&](TBoxTaskDocMgrForm& form) {
            QLineEdit* key = form.edit(docEdit);
            key->setText(row.typed);
            const bool duplicate = std::string(row.message) == "Duplicate ID";
            // A duplicate is reported at the fixed point 100, 100; an invalid value is reported 60
            // to the left of the key edit and 27 below it.
            dialogs.expectError(duplicate ? 100 : form.x() + key->x() - 60, duplicate ? 100 : form.y() + key->y() + 27,
                                row.message);
            form.DAOKButtonClick();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(key, form.focusWidget());
            form.reject();
        });
        bool cancelled = false;
        // Copy mode keeps the key writable, so each typed ID reaches the checks.
        forms->ManageTaskDoc(node.get(), CopyMode, false, true, cancelled);
        EXPECT_TRUE(cancelled);
        // No refused ID left a row behind.
        EXPECT_EQ("P1|T1|D1 P1|T1|D2 P1|T2|D1 P2|T1|D1", taskDocs());
    }
}

// Entering the empty edit of a new reference opens the document picker at
// once, with Add; the picked document fills the edit and its description.
TEST_F(TaskDocManagerTest, EmptyKeyOpensTheDocumentPicker)
{
    // A new reference with no document yet; the launcher will answer the picker with D3.
    auto node = taskDocRecord("P1", "T2", "");
    launcher.documentsToPick = {"D3"};
    onForm([&](TBoxTaskDocMgrForm& form) {
        // Activating the form and running the event loop lets the empty key edit take the focus,
        // and that alone opens the document picker.
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        EXPECT_EQ(1, launcher.documentPicks);
        EXPECT_TRUE(launcher.lastDocumentAllowAdd);
        EXPECT_EQ("D3", form.edit(docEdit)->text().toStdString());
        EXPECT_EQ("Site photo", form.foreignLabel(docEdit)->text().toStdString());
        EXPECT_EQ("T2: Piers", form.taskTitleData()->text().toStdString());
        // F3 in the key edit opens the picker again, so the count rises to 2.
        QTest::keyClick(form.edit(docEdit), Qt::Key_F3);
        EXPECT_EQ(2, launcher.documentPicks);
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageTaskDoc(node.get(), AddMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|T1|D1 P1|T1|D2 P1|T2|D1 P1|T2|D3 P2|T1|D1", taskDocs());
    // Only the first two characters are compared, because the stored ID may carry trailing blanks.
    EXPECT_EQ("D3", std::string(node->Rec.DocID.view()).substr(0, 2));
}

// Next walks the documents of the same task only and stops at its last.
TEST_F(TaskDocManagerTest, NextStaysWithinTheTask)
{
    auto node = taskDocRecord("P1", "T1", "D1");
    onForm([&](TBoxTaskDocMgrForm& form) {
        QLineEdit* key = form.edit(docEdit);
        // Next goes from D1 to D2 of the same task.
        form.nextButton()->click();
        EXPECT_EQ("D2", key->text().toStdString());
        EXPECT_EQ("Load table", form.foreignLabel(docEdit)->text().toStdString());
        EXPECT_TRUE(form.nextButton()->isEnabled());
        // F7 acts as Next. At D2, the last link of P1/T1, it stays put and Next is disabled, so
        // P1/T2's D1 is never reached.
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ("D2", key->text().toStdString());
        EXPECT_FALSE(form.nextButton()->isEnabled());
        EXPECT_EQ("T1", std::string(form.Working()->Rec.TaskID.view()).substr(0, 2));
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTaskDoc(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// Ctrl+F7 and the Pick button open the task's own references without Add;
// the dialog moves to the one picked. A new reference shows no Pick.
TEST_F(TaskDocManagerTest, PickMovesToThePickedReference)
{
    auto node = taskDocRecord("P1", "T1", "D1");
    // The launcher answers the task-reference picker with D2.
    launcher.taskDocsToPick = {"D2"};
    onForm([&](TBoxTaskDocMgrForm& form) {
        QToolButton* pick = form.pickButton();
        ASSERT_NE(nullptr, pick);
        EXPECT_EQ("DAPickDocIDSB", pick->objectName().toStdString());
        EXPECT_EQ("Pick Doc ID", pick->toolTip().toStdString());
        EXPECT_TRUE(pick->isVisible());
        EXPECT_FALSE(pick->geometry().intersects(form.prevButton()->geometry()));
        EXPECT_FALSE(pick->geometry().intersects(form.nextButton()->geometry()));
        EXPECT_FALSE(form.nextButton()->geometry().intersects(form.foreignLabel(docEdit)->geometry()));
        QTest::keyClick(&form, Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(1, launcher.taskDocPicks);
        EXPECT_FALSE(launcher.lastTaskDocAllowAdd);
        // The picker is given the task's own key, project and task joined by "|".
        EXPECT_EQ("P1|T1", launcher.lastTaskDocContext);
        EXPECT_EQ("D2", form.edit(docEdit)->text().toStdString());
        EXPECT_EQ("Load table", form.foreignLabel(docEdit)->text().toStdString());
        launcher.taskDocsToPick = {"D1"};
        pick->click();
        EXPECT_EQ(2, launcher.taskDocPicks);
        EXPECT_EQ("D1", form.edit(docEdit)->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTaskDoc(node.get(), EditMode, false, true, cancelled);
    // Picking only moves between stored links, so the table is unchanged.
    EXPECT_EQ("P1|T1|D1 P1|T1|D2 P1|T2|D1 P2|T1|D1", taskDocs());

    auto added = taskDocRecord("P1", "T2", "");
    // With no document queued, the empty key of the Add form picks nothing.
    launcher.documentsToPick.clear();
    onForm([&](TBoxTaskDocMgrForm& form) {
        EXPECT_FALSE(form.pickButton()->isVisible());
        form.reject();
    });
    forms->ManageTaskDoc(added.get(), AddMode, false, true, cancelled);
    // The count is still 2: the new-reference form made no call to the task-reference picker.
    EXPECT_EQ(2, launcher.taskDocPicks);
}

TEST_F(TaskDocManagerTest, DeleteErasesTheReferenceAlone)
{
    auto node = taskDocRecord("P1", "T1", "D2");
    onForm([&](TBoxTaskDocMgrForm& form) {
        QPushButton* button = form.deleteButton();
        // The question is expected 80 to the left of and 18 above the Delete button.
        dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18,
                              "Delete this Task Document Reference?", true);
        form.DADeleteButtonClick();
    });
    bool cancelled = true;
    forms->ManageTaskDoc(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|T1|D1 P1|T2|D1 P2|T1|D1", taskDocs());
    // Only the link is erased; the document row in DwgDoc stays.
    EXPECT_EQ("D2|Load table", rows("SELECT DocID, Description FROM DwgDoc WHERE DocID = 'D2'"));
    // Without the dialog: the question at 120, 120.
    dialogs.expectConfirm(120, 120, "Delete Task Document Reference?", true);
    auto other = taskDocRecord("P1", "T2", "D1");
    // DeletedMode deletes with no form at all, after the confirmation expected above.
    forms->ManageTaskDoc(other.get(), DeletedMode, false, true, cancelled);
    EXPECT_EQ("P1|T1|D1 P2|T1|D1", taskDocs());
}

TEST_F(TaskDocManagerTest, Screenshot)
{
    auto node = taskDocRecord("P1", "T1", "D2");
    onForm([&](TBoxTaskDocMgrForm& form) {
        // Events are processed first so the form is laid out and painted before the screenshot.
        QApplication::processEvents();
        EXPECT_EQ("T1: Deck", form.taskTitleData()->text().toStdString());
        EXPECT_EQ("D2", form.edit(docEdit)->text().toStdString());
        EXPECT_EQ("Load table", form.foreignLabel(docEdit)->text().toStdString());
        const QPixmap shot = testing::screenshot(form, "task_document_manager");
        EXPECT_FALSE(shot.isNull());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageTaskDoc(node.get(), EditMode, false, true, cancelled);
}

}  // namespace
}  // namespace zintu::managers
