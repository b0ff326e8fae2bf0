// The frame's child grids, memo and lookup lists, on a small project form
// made for the test: two grids on tabs (the project's persons and its
// invoices), the description memo over ProjDesc and the status list.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "common/core/event_guard.h"
#include "common/core/other_user.h"
#include "common/core/wait_for_other_user.h"
#include "manager_fixture.h"
#include "support/scripted_wait.h"
#include "support/taken_after_the_write.h"
#include "pelk/numbers.h"
#include "zintu/managers/manager_child_grid.h"
#include "zintu/managers/manager_memo.h"
#include "zintu/managers/manager_records.h"
#include "zintu/shell/grids/grid_rows.h"

namespace zintu::managers {
namespace {

using platform::BoxKind;
using storage::TProjInvNode;
using storage::TProjNode;
using storage::TProjPersNode;

constexpr const char* keyEdit = "ProjProjIDEdit";
constexpr const char* statusList = "ProjProjStatIDCboBx";

const FormLayout sampleForm{
    "Sample Project Manager", "BoxSampleMgrForm", "Proj", "Window_BxSample", "Project", nullptr, QSize(520, 200),
    QRect(260, 164, 75, 25), QRect(340, 164, 75, 25), QRect(420, 164, 75, 25), keyEdit, nullptr,
    "DAPrevProjIDSB", "Previous Proj ID", "DANextProjIDSB", "Next Proj ID", QRect(190, 8, 22, 22),
    QRect(238, 8, 22, 22), "DAPickProjIDSB", "Pick Proj ID", QRect(214, 8, 22, 22), QSize(520, 420)};

const std::vector<ControlLayout> sampleControls{
    {keyEdit, "Proj ID", "ProjID", 8, true, QRect(100, 8, 84, 22)},
    {statusList, "Status", "ProjStatID", 2, false, QRect(100, 36, 220, 22), ControlKind::Combo},
    {"DescMemo", "Description", nullptr, 0, false, QRect(8, 84, 500, 72), ControlKind::Memo, true},
};

class SampleProjForm : public ManagerRecords<schema::TableId::Proj, schema::ViewId::ProjViaSort> {
public:
    using PersonsGrid = ManagerChildGrid<schema::ViewId::ProjPers>;
    using InvoicesGrid = ManagerChildGrid<schema::ViewId::ProjInv>;

    explicit SampleProjForm(operations::Operations& operations)
        : ManagerRecords(operations, sampleForm, sampleControls, {})
    {
        keepDescLines<schema::TableId::ProjDesc>(
            1, 240, [this](storage::TProjDescNode& line) { line.Rec.ProjID = Working()->Rec.ProjID; });
        PersonsGrid::Roads persons;
        persons.keyFromDisplay = [this](TProjPersNode& key) { key.Rec.ProjID = Display()->Rec.ProjID; };
        persons.manage = [](TProjPersNode* record, int mode, bool post, bool& cancelled) {
            shell::AppLauncher().ManageProjPers(record, mode, false, post, cancelled);
        };
        personsGrid = new PersonsGrid(
            *this, {"ProjPersDG", "Project Person Relationship", "Persons on Project", false}, sampleForm.formKey,
            operations, 1,
            {{{"Person ID", 9}, [](const TProjPersNode& n) { return shell::shortText(n.Rec.PersonID.view()); }},
             {{"Rate", 10, true}, [](const TProjPersNode& n) { return pelk::commasText(n.Rec.BillingRate, 8, 2); }}},
            persons);
        addChildGrid(personsGrid);

        InvoicesGrid::Roads invoices;
        invoices.keyFromDisplay = [this](TProjInvNode& key) { key.Rec.ProjID = Display()->Rec.ProjID; };
        invoices.manage = [](TProjInvNode* record, int mode, bool post, bool& cancelled) {
            shell::AppLauncher().ManageInvoice(record, mode, post, cancelled);
        };
        invoices.pick = [this](TProjInvNode* context, bool allowAdd, TProjInvNode* result, bool& added,
                               bool& nothingPicked) {
            findAllowedAdd = allowAdd;
            findContext = std::string(context->Rec.ProjID.view());
            added = false;
            nothingPicked = true;
        };
        invoicesGrid = new InvoicesGrid(
            *this, {"PrjInvDG", "Project Invoice", "Invoices"}, sampleForm.formKey, operations, 1,
            {{{"Invoice", 5}, [](const TProjInvNode& n) { return shell::shortText(n.Rec.InvoiceID.view()); }}},
            invoices);
        addChildGrid(invoicesGrid);
    }

    void Manage(TProjNode* record, int mode, bool post, bool& cancelled) { manage(record, mode, false, post, cancelled); }

    std::vector<LookupItem> statuses{{"00", "Open"}, {"10", "Closed"}};
    PersonsGrid* personsGrid = nullptr;
    InvoicesGrid* invoicesGrid = nullptr;
    bool findAllowedAdd = false;
    std::string findContext;

protected:
    void ShowRecord() override
    {
        setInShow(true);
        setText(keyEdit, pelk::withoutTrailingBlanks(Working()->Rec.ProjID.view()));
        showLookup(statusList, statuses, Working()->Rec.ProjStatID.view());
        // The controls are the form's own: only the memo is the frame's to show.
        showFields();
        setInShow(false);
    }
    void ReadControls() override
    {
        Working()->Rec.ProjID = text(keyEdit);
        Working()->Rec.ProjStatID = lookupValue(statusList);
    }
    bool ValidateKey() override
    {
        if (Editable() && Mode() < EditMode && pelk::AllDotsOrSpaces(Working()->Rec.ProjID.view()))
            return refuse(keyEdit);
        return true;
    }
    void ShowForeign(const char*) override {}
    void openPicker(const char*) override {}
    void clearOwnKey(TProjNode* node) override { node->Rec.ProjID = ""; }
    void copyParentKey(TProjNode*, const TProjNode*) override {}
    std::uint8_t parentDepth() const override { return 0; }

};

class FrameTest : public ManagerTest {
protected:
    std::unique_ptr<SampleProjForm> form = std::make_unique<SampleProjForm>(operations);

    FrameTest()
    {
        direct.run("UPDATE Proj SET ProjStatID = '00'");
        direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P1', '0001', 'Steel:;'), "
                   "('P1', '0002', 'and stone')");
        direct.run("INSERT INTO ProjInv (ProjID, InvoiceID, DateIssued, DateDue, Amount, Paid) VALUES "
                   "('P1', '0001', '20260105', '20260204', 100, 'N'), ('P1', '0002', '20260205', '20260307', 50, 'N')");
    }
    ~FrameTest() override { form.reset(); }

    static storage::RecordRing<TProjNode> project(const std::string& id)
    {
        auto node = storage::Ring<TProjNode>::theBase();
        node->Rec.ProjID = id;
        node->Rec.SortValue = id;
        return node;
    }
    void onForm(std::function<void(SampleProjForm&)> answer)
    {
        dialogs.expectDialog("Sample Project Manager", [answer](QDialog& dialog) {
            answer(dynamic_cast<SampleProjForm&>(dialog));
            return dialog.result();
        });
    }
    std::string table(const std::string& sql)
    {
        std::string text;
        for (const std::string& row : direct.rows(sql)) text += (text.empty() ? "" : " ") + row;
        return text;
    }
    static void pressOnGrid(ChildGrid& grid, Qt::Key key)
    {
        grid.grid().View->setFocus();
        QTest::keyClick(grid.grid().View, key);
    }
};

// A child-grid road on a new record stores it first: the mode becomes edit,
// the key read-only, the grid follows the stored key; a cancel afterwards
// leaves it stored and reports the dialog cancelled.
TEST_F(FrameTest, ChildAddOnNewRecordStoresItFirst)
{
    std::string projectSeen;
    std::string storedWhenCalled;
    launcher.manageProjPers = [&](TProjPersNode* record, int mode, bool post, bool& cancelled) {
        EXPECT_EQ(AddMode, mode);
        EXPECT_TRUE(post);
        projectSeen = std::string(pelk::withoutTrailingBlanks(record->Rec.ProjID.view()));
        storedWhenCalled = table("SELECT ProjID FROM Proj WHERE ProjID = 'P9'");
        record->Rec.PersonID = "ANN";
        direct.run("INSERT INTO ProjPers (ProjID, PersonID, BillingRate) VALUES ('P9', 'ANN', 70)");
        cancelled = false;
    };
    auto node = project("P1");
    onForm([&](SampleProjForm& f) {
        f.edit(keyEdit)->setText("P9");
        f.personsGrid->AddClick();
        EXPECT_EQ(EditMode, f.Mode());
        EXPECT_TRUE(f.edit(keyEdit)->isReadOnly());
        EXPECT_EQ("Rec 1 of 1", f.personsGrid->locationLabel()->text().toStdString());
        EXPECT_EQ("ANN", f.personsGrid->grid().cellText(1, 0).toStdString());
        f.reject();
    });
    bool cancelled = false;
    form->Manage(node.get(), AddMode, true, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("P9", projectSeen);
    EXPECT_EQ("P9", storedWhenCalled);
    EXPECT_EQ("P9", table("SELECT ProjID FROM Proj WHERE ProjID = 'P9'"));
}

// In copy mode the first road copies the source's dependants to the new key
// before the grid switches to it; a key that exists is refused and nothing
// is stored.
TEST_F(FrameTest, ChildRoadInCopyModeCopiesTheDependants)
{
    struct Row {
        const char* key;
        bool refused;
        std::string persons;
    };
    const Row rows[] = {
        {"P7", false, "P1|ANN P1|BOB P2|CAL P7|ANN P7|BOB"},
        {"P2", true, "P1|ANN P1|BOB P2|CAL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        direct.run("DELETE FROM ProjPers WHERE ProjID = 'P7'");
        direct.run("DELETE FROM Proj WHERE ProjID = 'P7'");
        auto node = project("P1");
        onForm([&](SampleProjForm& f) {
            EXPECT_EQ("Rec 1 of 2", f.personsGrid->locationLabel()->text().toStdString());
            f.edit(keyEdit)->setText(row.key);
            if (row.refused) dialogs.expectError(100, 100, "Duplicate ID");
            pressOnGrid(*f.personsGrid, Qt::Key_E);  // the Edit road's letter
            EXPECT_EQ(row.refused ? CopyMode : EditMode, f.Mode());
            f.reject();
        });
        if (!row.refused)
            launcher.manageProjPers = [&](TProjPersNode* record, int mode, bool, bool& cancelled) {
                EXPECT_EQ(EditMode, mode);
                EXPECT_EQ("P7", std::string(pelk::withoutTrailingBlanks(record->Rec.ProjID.view())));
                cancelled = true;
            };
        bool cancelled = false;
        form->Manage(node.get(), CopyMode, true, cancelled);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(row.persons, table("SELECT ProjID, PersonID FROM ProjPers ORDER BY 1, 2"));
        launcher.manageProjPers = nullptr;
    }
}

// Letters act only through a button that is there and enabled; Delete asks
// with the button's hint beside the button; Find offers Add only when the
// dialog may write.
TEST_F(FrameTest, LetterKeysGoThroughEnabledButtons)
{
    struct Row {
        bool post;
        Qt::Key key;
        int managerCalls;
        bool asks;
        std::string persons;
    };
    const Row rows[] = {
        {true, Qt::Key_A, 1, false, "P1|ANN P1|BOB P2|CAL"},
        {false, Qt::Key_A, 0, false, "P1|ANN P1|BOB P2|CAL"},
        {false, Qt::Key_D, 0, false, "P1|ANN P1|BOB P2|CAL"},
        {true, Qt::Key_F, 0, false, "P1|ANN P1|BOB P2|CAL"},  // the persons' grid has no Find
        {true, Qt::Key_D, 0, true, "P1|BOB P2|CAL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.post ? "post " : "view ") + QTest::toString(QKeySequence(row.key)));
        int calls = 0;
        launcher.manageProjPers = [&](TProjPersNode*, int, bool, bool& cancelled) {
            ++calls;
            cancelled = true;
        };
        auto node = project("P1");
        onForm([&](SampleProjForm& f) {
            EXPECT_EQ(row.post, f.personsGrid->addButton()->isEnabled());
            EXPECT_EQ(nullptr, f.personsGrid->findButton());
            EXPECT_EQ(row.post, f.personsGrid->deleteButton()->isEnabled());
            if (row.asks) {
                const QPoint origin = f.personsGrid->deleteButton()->mapToGlobal(QPoint(0, 0));
                dialogs.expectConfirm(origin.x() - 90, origin.y() - 10, "Delete Project Person Relationship?", true);
            }
            pressOnGrid(*f.personsGrid, row.key);
            f.reject();
        });
        bool cancelled = false;
        form->Manage(node.get(), EditMode, row.post, cancelled);
        EXPECT_EQ(row.managerCalls, calls);
        EXPECT_EQ(row.persons, table("SELECT ProjID, PersonID FROM ProjPers ORDER BY 1, 2"));
    }
}

using testing::TakenAfterTheWrite;

// What a child grid lists in its second column (the persons' rates).
std::string listed(ChildGrid& grid)
{
    const QAbstractItemModel& model = *grid.grid().View->model();
    std::string text;
    for (int row = 0; row < model.rowCount(); ++row) {
        const std::string person = model.index(row, 1).data().toString().trimmed().toStdString();
        if (!person.empty()) text += (text.empty() ? "" : " ") + person;
    }
    return text;
}

// A row deleted from a child grid whose reading back another user holds
// up, having taken the database the moment the delete landed: Yes waits,
// and the same read goes on, the row gone from the grid; No says that the
// change was stored, and the grid, the dialog still open, is read again
// once the other user is done. Nothing the dialog holds is read again
// behind it.
TEST_F(FrameTest, ADeletedRowLeavesItsGridWhenItsReadingBackWasHeldUp)
{
    const common::AskingOtherUserWait asking;
    testing::ScriptedWait waits;
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "Yes" : "No");
        direct.run("INSERT OR IGNORE INTO ProjPers (ProjID, PersonID, BillingRate) VALUES ('P1', 'ANN', 80)");
        TakenAfterTheWrite seam;
        int readsOfTheMainWindow = 0;
        common::SetReadAgain([&] { ++readsOfTheMainWindow; });
        auto node = project("P1");
        // The dialog runs its own loop: each person's event there is an
        // action of its own.
        seam.expectDialogRun("Sample Project Manager", [&](QDialog& dialog) {
            auto& f = dynamic_cast<SampleProjForm&>(dialog);
            EXPECT_EQ("80.00 95.50", listed(*f.personsGrid));
            const QPoint origin = f.personsGrid->deleteButton()->mapToGlobal(QPoint(0, 0));
            seam.expectConfirm(origin.x() - 90, origin.y() - 10, "Delete Project Person Relationship?", true);
            seam.afterWrite = [&] { direct.holdExclusiveLock(); };
            seam.expectConfirm(100, 100, testing::boxText(common::WaitForWriterQuestion), wait);
            if (wait)
                waits.expectWait([&] { direct.endHold(); });
            else
                seam.expectError(10, 10, testing::boxText(common::StoredButNotReadText));
            common::guarded([&] { pressOnGrid(*f.personsGrid, Qt::Key_D); });
            seam.verifyDone();
            EXPECT_EQ("P1|BOB P2|CAL", table("SELECT ProjID, PersonID FROM ProjPers ORDER BY 1, 2"));
            if (!wait) {
                // Still held: the grid stays as it was until the next event
                // finds the other user gone.
                EXPECT_EQ("80.00 95.50", listed(*f.personsGrid));
                direct.endHold();
                common::guarded([] {});
            }
            EXPECT_EQ("95.50", listed(*f.personsGrid));
            EXPECT_EQ(0, readsOfTheMainWindow);
            f.reject();
        });
        bool cancelled = false;
        common::guarded([&] { form->Manage(node.get(), EditMode, true, cancelled); });
        seam.verifyDone();
        // The main window is read again once the whole action has ended, the
        // dialog closed, and only after No.
        EXPECT_EQ(wait ? 0 : 1, readsOfTheMainWindow);
        common::SetReadAgain({});
    }
}

// Edit and Find on a copy store it first: held up there by another user
// and not waited for, nothing was stored, the road goes no further, and
// the box names the road that tries again.
TEST_F(FrameTest, EditAndFindNotWaitedForNameTheirOwnRetry)
{
    storage.ShareDatabase->connection().setBusyTimeout(50);
    struct Road {
        const char* name;
        Qt::Key letter;
        std::string_view retry;
    };
    const Road roads[] = {
        {"Edit", Qt::Key_E, operations::retryEdit},
        {"Find", Qt::Key_F, operations::retryFind},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto node = project("P1");
        onForm([&](SampleProjForm& f) {
            f.tabSet()->setCurrentIndex(1);
            f.edit(keyEdit)->setText("P7");
            direct.holdWriteLock();
            dialogs.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForWriterQuestion)), false);
            dialogs.expectError(10, 10, testing::boxText(operations::notWaitedBox(road.retry)));
            common::guarded([&] { pressOnGrid(*f.invoicesGrid, road.letter); });
            dialogs.verifyDone();
            direct.endHold();
            EXPECT_EQ(CopyMode, f.Mode());
            f.reject();
        });
        bool cancelled = false;
        form->Manage(node.get(), CopyMode, true, cancelled);
        EXPECT_EQ("", table("SELECT ProjID FROM Proj WHERE ProjID = 'P7'"));
        EXPECT_EQ("", table("SELECT InvoiceID FROM ProjInv WHERE ProjID = 'P7'"));
    }
    // The picker was never opened.
    EXPECT_EQ("", form->findContext);
}

TEST_F(FrameTest, FindOffersAddOnlyWhenEditable)
{
    for (const bool post : {true, false}) {
        SCOPED_TRACE(post);
        auto node = project("P1");
        onForm([&](SampleProjForm& f) {
            f.tabSet()->setCurrentIndex(1);
            EXPECT_EQ("Rec 1 of 2", f.invoicesGrid->locationLabel()->text().toStdString());
            f.invoicesGrid->FindClick();
            f.reject();
        });
        bool cancelled = false;
        form->Manage(node.get(), EditMode, post, cancelled);
        EXPECT_EQ(post, form->findAllowedAdd);
        EXPECT_EQ("P1", form->findContext);
    }
}

// OK while a grid has the focus edits its current row and keeps the dialog
// open; the grid's double click does the same.
TEST_F(FrameTest, OkOnAGridEditsItsRow)
{
    std::string edited;
    launcher.manageProjPers = [&](TProjPersNode* record, int mode, bool, bool& cancelled) {
        EXPECT_EQ(EditMode, mode);
        edited += std::string(pelk::withoutTrailingBlanks(record->Rec.PersonID.view())) + ";";
        cancelled = true;
    };
    auto node = project("P1");
    onForm([&](SampleProjForm& f) {
        f.personsGrid->grid().View->setFocus();
        f.personsGrid->grid().setRow(2);
        f.DAOKButtonClick();
        EXPECT_TRUE(f.isVisible());
        f.reject();
    });
    bool cancelled = false;
    form->Manage(node.get(), EditMode, true, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("BOB;", edited);
}

// The tab kept at hiding is selected again at the next showing; F6 and
// Shift+F6 go round the tabs.
TEST_F(FrameTest, TabsAreKeptAndF6GoesRound)
{
    auto node = project("P1");
    onForm([&](SampleProjForm& f) {
        screenshot(f, "sample_manager_persons");
        EXPECT_EQ(0, f.tabSet()->currentIndex());
        QTest::keyClick(&f, Qt::Key_F6);
        EXPECT_EQ(1, f.tabSet()->currentIndex());
        EXPECT_EQ(f.invoicesGrid, f.currentGrid());
        QTest::keyClick(&f, Qt::Key_F6);
        EXPECT_EQ(0, f.tabSet()->currentIndex());
        QTest::keyClick(&f, Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(1, f.tabSet()->currentIndex());
        f.reject();
    });
    onForm([&](SampleProjForm& f) {
        EXPECT_EQ(1, f.tabSet()->currentIndex());
        EXPECT_EQ("Rec 1 of 2", f.invoicesGrid->locationLabel()->text().toStdString());
        screenshot(f, "sample_manager_invoices");
        f.reject();
    });
    bool cancelled = false;
    form->Manage(node.get(), EditMode, true, cancelled);
    form->Manage(node.get(), EditMode, true, cancelled);
}

// The memo shows the stored lines with their line breaks; OK writes it back
// only when it was changed; an emptied memo erases every line.
TEST_F(FrameTest, DescriptionMemo)
{
    struct Row {
        const char* name;
        const char* typed;  // nullptr: untouched
        std::string lines;
    };
    // A full first line and a short second one: the memo runs them on.
    const std::string full(240, 'A');
    const Row rows[] = {
        {"untouched", nullptr, "P1|0001|" + full + " P1|0002|B:;end"},
        {"shorter", "Iron", "P1|0001|Iron"},
        {"two lines", "Iron\nwood", "P1|0001|Iron:;wood"},
        {"emptied", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        direct.run("DELETE FROM ProjDesc");
        direct.run("INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P1', '0001', '" + full +
                   "'), ('P1', '0002', 'B:;end')");
        auto node = project("P1");
        onForm([&](SampleProjForm& f) {
            EXPECT_EQ(full + "B\nend", f.memo()->toPlainText().toStdString());
            if (row.typed != nullptr) {
                f.memo()->selectAll();
                f.memo()->insertPlainText(row.typed);
                if (*row.typed == 0) f.memo()->textCursor().removeSelectedText();
            }
            f.okButton()->setFocus();
            f.DAOKButtonClick();
        });
        bool cancelled = true;
        form->Manage(node.get(), EditMode, true, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(row.lines, table("SELECT ProjID, LineNumber, Text FROM ProjDesc ORDER BY 1, 2"));
    }
}

// A stored value the list does not hold stays selected and is kept by OK
// unless another one is picked.
TEST_F(FrameTest, LookupListKeepsAnUnlistedValue)
{
    struct Row {
        const char* stored;
        int pick;  // -1: leave the selection
        const char* shown;
        std::string after;
    };
    const Row rows[] = {
        {"10", -1, "10 Closed", "10"},
        {"77", -1, "77", "77"},
        {"77", 0, "77", "00"},
        {"", -1, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        direct.run(std::string("UPDATE Proj SET ProjStatID = '") + row.stored + "' WHERE ProjID = 'P1'");
        auto node = project("P1");
        node->Rec.ProjStatID = row.stored;
        onForm([&](SampleProjForm& f) {
            EXPECT_EQ(row.shown, f.combo(statusList)->currentText().toStdString());
            if (row.pick >= 0) f.combo(statusList)->setCurrentIndex(row.pick);
            f.okButton()->setFocus();
            f.DAOKButtonClick();
        });
        bool cancelled = true;
        form->Manage(node.get(), EditMode, true, cancelled);
        EXPECT_EQ(row.after, table("SELECT ProjStatID FROM Proj WHERE ProjID = 'P1'"));
    }
}

}  // namespace
}  // namespace zintu::managers
