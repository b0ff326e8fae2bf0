// The document manager: the document type's radio group, the checks of a
// new document, the moves, Delete with the references, and the grid of
// the tasks that refer to the document.
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "document_fixture.h"
#include "support/screenshot.h"
#include "zintu/managers/document_manager.h"
#include "zintu/managers/task_document_manager.h"
#include "zintu/operations/generated/named_operations.h"

namespace zintu::managers {
namespace {

// Drives the document manager dialog, found by this caption, against the fixture's documents and
// task references. Each test builds a node with document() for add mode or stored() for edit mode,
// queues a handler with onForm that works the open form, then calls ManageDwgDoc and checks the
// DwgDoc and task-document rows left behind. gridRows flattens the grid of referring tasks into
// one string, so that a whole listing, after a move or a delete, compares in one check. The cases
// cover the type's radio group, the checks on a new ID, moves with F7 and Ctrl+F7, the grid's Edit
// and Delete, read-only mode, help topics and a screenshot.
constexpr const char* caption = "Document Manager";
constexpr const char* docEdit = "DwgDocDocIDEdit";

// Sets only the key and does not fetch, so it serves add mode, or an empty ID for a new document.
storage::RecordRing<storage::TDwgDocNode> document(const std::string& id)
{
    auto node = storage::Ring<storage::TDwgDocNode>::theBase();
    node->Rec.DocID = id;
    return node;
}

class DwgDocManagerTest : public DocumentManagerTest {
protected:
    void onForm(std::function<void(TBoxDwgDocMgrForm&)> answer) { onDialog<TBoxDwgDocMgrForm>(caption, answer); }
    // The document as stored, as a caller hands it in.
    storage::RecordRing<storage::TDwgDocNode> stored(const std::string& id)
    {
        auto node = document(id);
        // Kept in scope until stored() returns, so it spans the fetch.
        operations::ViewUse use(operations, schema::ViewId::DwgDoc);
        operations::FetchDwgDoc(operations, node.get());
        return node;
    }
    std::string documents() { return rows("SELECT DocID, Description, DocType, FileSpec FROM DwgDoc ORDER BY 1"); }

    // The grid's rows as shown: "P1 Bridge T1 Deck|..." up to the first empty row.
    static std::string gridRows(TBoxDwgDocMgrForm& form)
    {
        shell::ListGrid& grid = form.taskDocGrid().grid();
        std::string text;
        // Data starts at row 1 and the scan stops at the first empty project cell or after row 19.
        // For example, D1 gives "P1 Bridge T1 Deck|P1 Bridge T2 Piers|P2 Tunnel T1 Bore".
        for (int row = 1; row < 20 && !grid.cellText(row, 0).isEmpty(); ++row) {
            std::string line;
            // Joins the first four columns with spaces: project, its description, task, its
            // description.
            for (int position = 0; position < 4; ++position)
                line += (position == 0 ? "" : " ") + grid.cellText(row, position).toStdString();
            text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }
};

// Each stored code selects its item; a code outside the list shows the
// first item and is stored as "W".
TEST_F(DwgDocManagerTest, DocumentTypeByCode)
{
    // A stored DocType code, the radio item it should select (0-based) and the code that OK writes
    // back.
    struct Row {
        const char* code;
        int item;
        const char* stored;
    };
    // "Q" and the empty code are outside the list, so they show item 0 and are rewritten as "W".
    const Row table[] = {{"W", 0, "W"}, {"X", 1, "X"}, {"H", 2, "H"}, {"J", 3, "J"},
                         {"A", 4, "A"}, {"P", 5, "P"}, {"Q", 0, "W"}, {"", 0, "W"}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.code);
        // Rewrites D4's type before each fetch, so every row starts from its own code.
        direct.run("UPDATE DwgDoc SET DocType = ?1 WHERE DocID = 'D4'", {row.code});
        auto node = stored("D4");
        onForm([&](TBoxDwgDocMgrForm& form) {
            EXPECT_EQ(row.item, form.docTypeItem());
            EXPECT_EQ("Old note", form.edit("DwgDocDescriptionEdit")->text().toStdString());
            EXPECT_EQ("old.txt", form.edit("DwgDocFileSpecEdit")->text().toStdString());
            // OK with nothing changed still writes the selected item's code, which is how an
            // unknown code becomes "W".
            form.DAOKButtonClick();
        });
        bool cancelled = true;
        forms->ManageDwgDoc(node.get(), EditMode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(std::string("D4|Old note|") + row.stored + "|old.txt",
                  rows("SELECT DocID, Description, DocType, FileSpec FROM DwgDoc WHERE DocID = 'D4'"));
    }
}

// A new document: its ID is required and must be new; the type picked is stored.
TEST_F(DwgDocManagerTest, NewDocument)
{
    auto node = document("D1");
    onForm([&](TBoxDwgDocMgrForm& form) {
        QLineEdit* key = form.edit(docEdit);
        EXPECT_EQ("", key->text().toStdString());
        EXPECT_FALSE(key->isReadOnly());
        EXPECT_EQ(0, form.docTypeItem());
        EXPECT_EQ("Rec 0 of 0", form.taskDocGrid().locationLabel()->text().toStdString());
        // An empty ID fails beside the ID edit, and focus returns to that edit.
        dialogs.expectError(form.x() + key->x() - 60, form.y() + key->y() + 27, "Invalid value: Document ID");
        form.DAOKButtonClick();
        EXPECT_EQ(key, form.focusWidget());
        key->setText("D2");
        // D2 already exists, so this error is expected at the fixed point 100,100 instead of
        // beside the edit.
        dialogs.expectError(100, 100, "Duplicate ID");
        form.DAOKButtonClick();
        key->setText("D5");
        form.edit("DwgDocDescriptionEdit")->setText("Survey");
        form.edit("DwgDocFileSpecEdit")->setText("/share/survey.html");
        // The third radio button maps to "H", as in the DocumentTypeByCode table.
        form.docTypeGroup()->findChildren<QRadioButton*>().at(2)->setChecked(true);
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageDwgDoc(node.get(), AddMode, true, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("D5|Survey|H|/share/survey.html", rows("SELECT * FROM DwgDoc WHERE DocID = 'D5'"));
    // The caller's node now carries the new key. Only two characters are compared, so any padding
    // in the field doesn't matter.
    EXPECT_EQ("D5", std::string(node->Rec.DocID.view()).substr(0, 2));
}

// The grid lists every task that refers to the document, with the project's
// and the task's descriptions; a new document has none, and moving from it
// stores it first and then lists the other document's references.
TEST_F(DwgDocManagerTest, GridOfReferringTasks)
{
    auto node = stored("D1");
    onForm([&](TBoxDwgDocMgrForm& form) {
        EXPECT_EQ("P1 Bridge T1 Deck|P1 Bridge T2 Piers|P2 Tunnel T1 Bore", gridRows(form));
        EXPECT_EQ("Rec 1 of 3", form.taskDocGrid().locationLabel()->text().toStdString());
        // F7 moves to the next document, D2, and the grid reloads with D2's single reference.
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ("D2", form.edit(docEdit)->text().toStdString());
        EXPECT_EQ("P1 Bridge T1 Deck", gridRows(form));
        form.reject();
    });
    bool cancelled = false;
    forms->ManageDwgDoc(node.get(), EditMode, false, true, cancelled);
    // Rejecting after a move still reports cancelled.
    EXPECT_TRUE(cancelled);

    auto fresh = document("");
    onForm([&](TBoxDwgDocMgrForm& form) {
        EXPECT_EQ("", gridRows(form));
        form.edit(docEdit)->setText("D0");
        form.edit("DwgDocDescriptionEdit")->setText("Cover");
        // Moving from the unsaved D0 stores it first and switches to edit mode; D1 follows because
        // D0 sorts before it.
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ(EditMode, form.Mode());
        EXPECT_EQ("D1", form.edit(docEdit)->text().toStdString());
        EXPECT_EQ("P1 Bridge T1 Deck|P1 Bridge T2 Piers|P2 Tunnel T1 Bore", gridRows(form));
        form.reject();
    });
    forms->ManageDwgDoc(fresh.get(), AddMode, true, true, cancelled);
    EXPECT_TRUE(cancelled);
    // D0 stays stored with the default type W and an empty file spec, even though the dialog was
    // then rejected.
    EXPECT_EQ("D0|Cover|W|", rows("SELECT * FROM DwgDoc WHERE DocID = 'D0'"));
}

// Ctrl+F7 and the Pick button open the document picker without Add.
TEST_F(DwgDocManagerTest, PickMovesToThePickedDocument)
{
    auto node = stored("D1");
    launcher.documentsToPick = {"D3"};
    onForm([&](TBoxDwgDocMgrForm& form) {
        // Ctrl+F7 calls the launcher's picker once, without Add, and the stub answers D3.
        QTest::keyClick(&form, Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(1, launcher.documentPicks);
        EXPECT_FALSE(launcher.lastDocumentAllowAdd);
        EXPECT_EQ("D3", form.edit(docEdit)->text().toStdString());
        EXPECT_EQ("Site photo", form.edit("DwgDocDescriptionEdit")->text().toStdString());
        // Item 3 is D3's "J" type; no task refers to D3, so the grid is empty.
        EXPECT_EQ(3, form.docTypeItem());
        EXPECT_EQ("", gridRows(form));
        form.reject();
    });
    bool cancelled = false;
    forms->ManageDwgDoc(node.get(), EditMode, false, true, cancelled);
}

// The grid's Edit opens the task document manager on the row; its Delete
// asks beside the button and erases the reference alone.
TEST_F(DwgDocManagerTest, GridEditAndDelete)
{
    auto node = stored("D1");
    onForm([&](TBoxDwgDocMgrForm& form) {
        auto& grid = form.taskDocGrid();
        // This grid offers only Edit and Delete.
        EXPECT_FALSE(grid.addButton()->isVisible());
        EXPECT_FALSE(grid.copyButton()->isVisible());
        // Row 2 is P1's T2, which the child dialog confirms through its title "T2: Piers".
        grid.grid().setRow(2);
        onDialog<TBoxTaskDocMgrForm>("Task Document Manager", [](TBoxTaskDocMgrForm& child) {
            EXPECT_EQ(EditMode, child.Mode());
            EXPECT_EQ("T2: Piers", child.taskTitleData()->text().toStdString());
            EXPECT_EQ("D1", child.edit("TaskDocDocIDEdit")->text().toStdString());
            child.reject();
        });
        grid.EditClick();
        // The grid has no Add or Copy: their letters and items do nothing.
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        grid.grid().View->setFocus();
        QTest::keyClick(grid.grid().View, Qt::Key_A);
        QTest::keyClick(grid.grid().View, Qt::Key_C);
        for (QAction* item : grid.grid().Popup->actions())
            EXPECT_FALSE(item->text().startsWith("&Add") || item->text().startsWith("&Copy")) << item->text().toStdString();
        // The row is set again before Delete, after the Edit dialog and the key presses.
        grid.grid().setRow(2);
        const QPoint origin = grid.deleteButton()->mapToGlobal(QPoint(0, 0));
        // The offset is taken from the button's global position, unlike the form-relative offset
        // used for the dialog's own Delete.
        dialogs.expectConfirm(origin.x() - 90, origin.y() - 10, "Delete Task Document Reference?", true);
        grid.DeleteClick();
        EXPECT_EQ("P1 Bridge T1 Deck|P2 Tunnel T1 Bore", gridRows(form));
        form.reject();
    });
    bool cancelled = false;
    forms->ManageDwgDoc(node.get(), EditMode, false, true, cancelled);
    // Only the reference from P1's T2 is gone, and all four documents remain.
    EXPECT_EQ("P1|T1|D1 P1|T1|D2 P2|T1|D1", taskDocs());
    EXPECT_EQ(4, std::stoi(rows("SELECT COUNT(*) FROM DwgDoc")));
}

// Deleting a document from its dialog erases every reference to it.
TEST_F(DwgDocManagerTest, DeleteErasesTheReferencesToo)
{
    auto node = stored("D1");
    onForm([&](TBoxDwgDocMgrForm& form) {
        QPushButton* button = form.deleteButton();
        dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18, "Delete this Document?",
                              true);
        form.DADeleteButtonClick();
    });
    bool cancelled = true;
    forms->ManageDwgDoc(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // Both of D1's references are gone; D2's reference remains.
    EXPECT_EQ("P1|T1|D2", taskDocs());
    EXPECT_EQ("D2 D3 D4", rows("SELECT DocID FROM DwgDoc ORDER BY 1"));
}

// Without the right to write every control is read-only or disabled.
TEST_F(DwgDocManagerTest, NotEditable)
{
    auto node = stored("D2");
    onForm([&](TBoxDwgDocMgrForm& form) {
        EXPECT_TRUE(form.edit("DwgDocDescriptionEdit")->isReadOnly());
        EXPECT_TRUE(form.edit("DwgDocFileSpecEdit")->isReadOnly());
        EXPECT_FALSE(form.docTypeGroup()->isEnabled());
        EXPECT_FALSE(form.taskDocGrid().editButton()->isEnabled());
        EXPECT_FALSE(form.taskDocGrid().deleteButton()->isEnabled());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    // The last flag false opens the form without the right to write, and OK then leaves D2
    // unchanged.
    forms->ManageDwgDoc(node.get(), EditMode, false, false, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("D2|Load table|X|loads.xls", rows("SELECT * FROM DwgDoc WHERE DocID = 'D2'"));
}

// F1 on the document type's radio group opens the field's topic.
TEST_F(DwgDocManagerTest, HelpTopics)
{
    auto node = stored("D1");
    onForm([&](TBoxDwgDocMgrForm& form) {
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        // Each control paired with the help topic it should report when focused; the OK button
        // gives the window's topic.
        const std::pair<QWidget*, const char*> table[] = {
            {form.edit(docEdit), "Table_DwgDoc_DocID"},
            {form.docTypeGroup()->findChildren<QRadioButton*>().value(2), "Table_DwgDoc_DocType"},
            {form.okButton(), "Window_BxDwg"},
        };
        for (const auto& [control, topic] : table) {
            SCOPED_TRACE(topic);
            // value(2) yields a null pointer if the group has fewer than three radio buttons, so
            // the loop stops here.
            ASSERT_NE(nullptr, control);
            control->setFocus();
            EXPECT_EQ(topic, form.helpTopic().toStdString());
        }
        form.reject();
    });
    bool cancelled = false;
    forms->ManageDwgDoc(node.get(), EditMode, false, true, cancelled);
}

TEST_F(DwgDocManagerTest, Screenshot)
{
    auto node = stored("D1");
    onForm([&](TBoxDwgDocMgrForm& form) {
        // Lets pending events run so that the form is laid out and filled before it is captured.
        QApplication::processEvents();
        EXPECT_EQ("D1", form.edit(docEdit)->text().toStdString());
        EXPECT_EQ("Deck drawing", form.edit("DwgDocDescriptionEdit")->text().toStdString());
        EXPECT_EQ("Rec 1 of 3", form.taskDocGrid().locationLabel()->text().toStdString());
        const QPixmap shot = testing::screenshot(form, "document_manager");
        EXPECT_FALSE(shot.isNull());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageDwgDoc(node.get(), EditMode, false, true, cancelled);
}

}  // namespace
}  // namespace zintu::managers
