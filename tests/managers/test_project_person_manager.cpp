// The manager frame and the project person manager on it: the modes, OK,
// Delete and Cancel, the checks and their boxes, the moves and their keys,
// the person picker, a nested request, a failed write.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "manager_fixture.h"
#include "support/screenshot.h"
#include "zintu/operations/checked_writes.h"

namespace zintu::managers {
namespace {

using platform::BoxKind;

// What each mode shows and enables, and what OK leaves in the table.
TEST_F(ManagerTest, ModeTable)
{
    // A row holds the mode and the record handed in, what is typed, what the dialog must show and
    // enable, and the whole table expected after OK.
    struct Row {
        int mode;
        const char* person;   // the record handed in
        const char* typed;    // the person typed before OK ("" keeps it)
        bool keyWritable;
        bool movesShown;
        bool deleteEnabled;
        const char* shownPerson;
        std::string after;
    };
    // Add of ANN shows an empty person and stores CAL with rate 0.0, not the node's rate. Copy of
    // ANN at 80 shows ANN and stores CAL with 80.0. Edit of BOB changes nothing, shows the moves
    // and enables Delete.
    const Row table[] = {
        {AddMode, "ANN", "CAL", true, false, false, "", "P1|ANN|80.0 P1|BOB|95.5 P1|CAL|0.0 P2|CAL|60.0"},
        {CopyMode, "ANN", "CAL", true, false, false, "ANN", "P1|ANN|80.0 P1|BOB|95.5 P1|CAL|80.0 P2|CAL|60.0"},
        {EditMode, "BOB", "", false, true, true, "BOB", "P1|ANN|80.0 P1|BOB|95.5 P2|CAL|60.0"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        // CAL is removed from P1, so each row starts from the fixture's three rows.
        direct.run("DELETE FROM ProjPers WHERE ProjID = 'P1' AND PersonID = 'CAL'");
        // Copy gets rate 80, so the copied rate shows up in the expected table. The others get
        // 95.5, which equals BOB's stored rate, so Edit's OK writes the same value back.
        auto node = record("P1", row.person, row.mode == CopyMode ? 80 : 95.5);
        // With no person to pick, the picker that opens on entering the empty key leaves it
        // unchanged.
        launcher.personToPick = "";
        onDialog([&](TBoxProjPersMgrForm& form) {
            QLineEdit* key = form.edit("ProjPersPersonIDEdit");
            EXPECT_EQ(row.keyWritable, !key->isReadOnly());
            EXPECT_EQ(row.movesShown, form.prevButton()->isVisible());
            EXPECT_EQ(row.movesShown, form.nextButton()->isVisible());
            // The person picker is visible exactly when the moves are hidden, which happens in Add
            // and Copy.
            EXPECT_EQ(!row.movesShown, form.picker("ProjPersPersonIDEdit")->isVisible());
            EXPECT_EQ(row.deleteEnabled, form.deleteButton()->isEnabled());
            EXPECT_EQ(row.shownPerson, key->text().toStdString());
            EXPECT_EQ("P1: Bridge", form.titleData()->text().toStdString());
            // An empty typed value keeps the key that is shown.
            if (*row.typed != 0) key->setText(row.typed);
            form.DAOKButtonClick();
        });
        bool cancelled = true;
        forms->ManageProjPers(node.get(), row.mode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(row.after, rows());
        // After OK the node holds the stored key. Only the first three characters are compared.
        EXPECT_EQ(row.mode == EditMode ? "BOB" : "CAL", std::string(node->Rec.PersonID.view()).substr(0, 3));
    }
}

TEST_F(ManagerTest, RateIsReadWithCommasAndShownWithTwoDecimals)
{
    // 95.5 is shown as "95.50". "1,250.5" is read as 1250.5 and is shown as "1,250.50" when the
    // dialog is opened again.
    auto node = record("P1", "BOB", 95.5);
    onDialog([](TBoxProjPersMgrForm& form) {
        EXPECT_EQ("95.50", form.edit("ProjPersBillingRateEdit")->text().toStdString());
        form.edit("ProjPersBillingRateEdit")->setText("1,250.5");
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("P1|ANN|80.0 P1|BOB|1250.5 P2|CAL|60.0", rows());
    onDialog([](TBoxProjPersMgrForm& form) {
        EXPECT_EQ("1,250.50", form.edit("ProjPersBillingRateEdit")->text().toStdString());
        form.reject();
    });
    // The same node is opened again. cancelled is now false from the first run, and reject must
    // set it back to true.
    forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// The checks of OK, each beside the person edit or at 100, 100; the dialog
// stays open and nothing is stored.
TEST_F(ManagerTest, RefusedKeys)
{
    struct Row {
        const char* typed;
        const char* message;
    };
    // An empty person and unknown ZED are refused beside the edit. BOB is already in P1, so its
    // Duplicate ID box appears at 100, 100.
    const Row table[] = {{"", "Invalid value: Person ID"},
                         {"ZED", "Invalid value: Person ID"},
                         {"BOB", "Duplicate ID"}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.typed);
        auto node = record("P1", "ANN");
        onDialog([&](TBoxProjPersMgrForm& form) {
            QLineEdit* key = form.edit("ProjPersPersonIDEdit");
            key->setText(row.typed);
            const bool duplicate = std::string(row.message) == "Duplicate ID";
            // Example: with the form at x 200 and the edit at x 90, the box is expected at 200 +
            // 90 - 60 = 230.
            const int x = duplicate ? 100 : form.x() + key->x() - 60;
            const int y = duplicate ? 100 : form.y() + key->y() + 27;
            dialogs.expectError(x, y, row.message);
            form.DAOKButtonClick();
            EXPECT_TRUE(form.isVisible());
            // Focus returns to the person edit in every row, including the duplicate.
            EXPECT_EQ(key, form.focusWidget());
            form.reject();
        });
        bool cancelled = false;
        forms->ManageProjPers(node.get(), AddMode, false, true, cancelled);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ("P1|ANN|80.0 P1|BOB|95.5 P2|CAL|60.0", rows());
    }
}

TEST_F(ManagerTest, DeleteButtonErasesAfterYesOnly)
{
    // The loop answers No first, which must leave ANN in place, and then Yes.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        auto node = record("P1", "ANN");
        // The -1 marks that the script has not yet read the mode.
        int mode = -1;
        onDialog([&](TBoxProjPersMgrForm& form) {
            QPushButton* button = form.deleteButton();
            // Example: with the button at (300, 250) in a form at (100, 100), the box is expected
            // at (320, 332).
            dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18,
                                  "Delete this Project Person Relationship?", yes);
            form.DADeleteButtonClick();
            mode = form.Mode();
            // After Yes the dialog closes by itself. After No it stays open, and the script must
            // reject it.
            if (!yes) form.reject();
        });
        bool cancelled = false;
        forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
        EXPECT_EQ(!yes, cancelled);
        // Yes switches the dialog to DeletedMode and returns not cancelled. No keeps EditMode and
        // returns cancelled.
        EXPECT_EQ(yes ? DeletedMode : EditMode, mode);
        EXPECT_EQ(yes ? "P1|BOB|95.5 P2|CAL|60.0" : "P1|ANN|80.0 P1|BOB|95.5 P2|CAL|60.0", rows());
    }
}

// A picker's Add that ends in the dialog's Delete is told it was cancelled.
TEST_F(ManagerTest, DeleteAfterPickerAddReturnsAsCancel)
{
    // The record has no person, and it is opened with the third argument true, which is the
    // picker's Add named in the comment above.
    auto node = record("P1", "");
    launcher.personToPick = "";
    onDialog([&](TBoxProjPersMgrForm& form) {
        form.edit("ProjPersPersonIDEdit")->setText("CAL");
        QTest::keyClick(&form, Qt::Key_F7);  // stores the new row and edits it
        ASSERT_EQ(EditMode, form.Mode());
        dialogs.expectConfirm(form.deleteButton()->x() + form.x() - 80, form.deleteButton()->y() + form.y() - 18,
                              "Delete this Project Person Relationship?", true);
        form.DADeleteButtonClick();
    });
    bool cancelled = false;
    forms->ManageProjPers(node.get(), AddMode, true, true, cancelled);
    // The row was stored by F7 and then deleted, so the caller is told cancelled and the table is
    // back to the fixture's three rows.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("P1|ANN|80.0 P1|BOB|95.5 P2|CAL|60.0", rows());
}

TEST_F(ManagerTest, EntryInDeleteModeAsksWithoutDialog)
{
    auto node = record("P1", "ANN");
    bool cancelled = true;
    // With the last argument false, DeletedMode shows no box. The unchanged table after the next
    // call shows that nothing was deleted here.
    forms->ManageProjPers(node.get(), DeletedMode, false, false, cancelled);
    EXPECT_TRUE(dialogs.shown().empty());
    // Answering No at 120, 120 keeps the row. Answering Yes below deletes it and returns not
    // cancelled.
    dialogs.expectConfirm(120, 120, "Delete Project Person Relationship?", false);
    forms->ManageProjPers(node.get(), DeletedMode, false, true, cancelled);
    EXPECT_EQ("P1|ANN|80.0 P1|BOB|95.5 P2|CAL|60.0", rows());
    dialogs.expectConfirm(120, 120, "Delete Project Person Relationship?", true);
    forms->ManageProjPers(node.get(), DeletedMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // Entry in DeletedMode asks through the box alone. The manager dialog itself is never shown.
    EXPECT_EQ(0, dialogs.dialogsShown());
    EXPECT_EQ("P1|BOB|95.5 P2|CAL|60.0", rows());
}

// Prev and Next stay within the project; at its ends the record stays and the
// button is disabled. F7 is Next, Shift+F7 Prev, Ctrl+F7 nothing.
TEST_F(ManagerTest, MovesAndTheirKeys)
{
    // P1 holds ANN and BOB, and CAL belongs to P2, so the moves stay on those two records.
    auto node = record("P1", "ANN");
    onDialog([](TBoxProjPersMgrForm& form) {
        QLineEdit* key = form.edit("ProjPersPersonIDEdit");
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* person;
            bool prevEnabled;
            bool nextEnabled;
        };
        // Step by step: F7 goes to BOB. F7 again stays there and disables Next. Ctrl+F7 does
        // nothing. Shift+F7 goes back to ANN with Prev still enabled. Prev at ANN stays and
        // disables Prev. Next goes to BOB and enables both again.
        const Step steps[] = {
            {"F7", [&] { QTest::keyClick(&form, Qt::Key_F7); }, "BOB", true, true},
            {"F7 at the end", [&] { QTest::keyClick(&form, Qt::Key_F7); }, "BOB", true, false},
            {"Ctrl+F7", [&] { QTest::keyClick(&form, Qt::Key_F7, Qt::ControlModifier); }, "BOB", true, false},
            {"Shift+F7", [&] { QTest::keyClick(&form, Qt::Key_F7, Qt::ShiftModifier); }, "ANN", true, true},
            {"Prev at the start", [&] { form.prevButton()->click(); }, "ANN", false, true},
            {"Next", [&] { form.nextButton()->click(); }, "BOB", true, true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(step.person, key->text().toStdString());
            EXPECT_EQ(step.prevEnabled, form.prevButton()->isEnabled());
            EXPECT_EQ(step.nextEnabled, form.nextButton()->isEnabled());
            EXPECT_EQ("P1", std::string(form.Working()->Rec.ProjID.view()).substr(0, 2));
        }
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // After OK, the node holds the record last shown, BOB, not the one handed in.
    EXPECT_EQ("BOB", std::string(node->Rec.PersonID.view()).substr(0, 3));
}

// A move in add or copy mode stores the record first (copy: with the
// source's rate) and goes on in edit mode; a taken key stops it.
TEST_F(ManagerTest, MoveInAddModeStoresFirst)
{
    auto node = record("P1", "ANN", 80);
    onDialog([&](TBoxProjPersMgrForm& form) {
        QLineEdit* key = form.edit("ProjPersPersonIDEdit");
        // BOB is taken in P1, so F7 shows Duplicate ID, stores nothing and leaves the dialog in
        // Copy mode with BOB still typed.
        key->setText("BOB");
        dialogs.expectError(100, 100, "Duplicate ID");
        QTest::keyClick(&form, Qt::Key_F7);
        EXPECT_EQ(CopyMode, form.Mode());
        EXPECT_EQ("BOB", key->text().toStdString());
        // CAL is free, so Shift+F7 stores P1|CAL with the copied rate 80 and then moves to the
        // record before it, BOB.
        key->setText("CAL");
        QTest::keyClick(&form, Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_EQ(EditMode, form.Mode());
        // Once the record is stored, the dialog is in Edit mode and its key is read-only.
        EXPECT_TRUE(key->isReadOnly());
        EXPECT_EQ("BOB", key->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProjPers(node.get(), CopyMode, false, true, cancelled);
    // reject after the store still reports a cancel, but the CAL row stored by the move remains.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("P1|ANN|80.0 P1|BOB|95.5 P1|CAL|80.0 P2|CAL|60.0", rows());
}

TEST_F(ManagerTest, PersonPickerFillsTheKeyAndTheName)
{
    auto node = record("P1", "");
    // The picker returns CAL, the person that the row expected below is stored with.
    launcher.personToPick = "CAL";
    onDialog([&](TBoxProjPersMgrForm& form) {
        // Entering the empty person edit of a new row opens the picker.
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        EXPECT_EQ(1, launcher.personPicks);
        // A picker opened from a new row is allowed to add.
        EXPECT_TRUE(launcher.lastAllowAdd);
        EXPECT_EQ("CAL", form.edit("ProjPersPersonIDEdit")->text().toStdString());
        EXPECT_EQ("Cal Carter", form.foreignLabel("ProjPersPersonIDEdit")->text().toStdString());
        // Typing follows with the name; an unknown person shows none.
        form.edit("ProjPersPersonIDEdit")->setText("ANN");
        EXPECT_EQ("Ann Archer", form.foreignLabel("ProjPersPersonIDEdit")->text().toStdString());
        form.edit("ProjPersPersonIDEdit")->setText("ZED");
        EXPECT_EQ("", form.foreignLabel("ProjPersPersonIDEdit")->text().toStdString());
        // F3 in the person edit and the button beside it each open the picker once, which the
        // counts 2 and 3 show.
        launcher.personToPick = "CAL";
        QTest::keyClick(form.edit("ProjPersPersonIDEdit"), Qt::Key_F3);
        EXPECT_EQ(2, launcher.personPicks);
        form.picker("ProjPersPersonIDEdit")->click();
        EXPECT_EQ(3, launcher.personPicks);
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProjPers(node.get(), AddMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // CAL is stored with rate 0.0, because nothing was typed into the rate.
    EXPECT_EQ("P1|ANN|80.0 P1|BOB|95.5 P1|CAL|0.0 P2|CAL|60.0", rows());
}

TEST_F(ManagerTest, NotEditableStoresNothing)
{
    auto node = record("P1", "ANN");
    onDialog([](TBoxProjPersMgrForm& form) {
        // The last argument false makes the dialog read-only. Typing the rate and Delete change
        // nothing, and OK still returns not cancelled.
        EXPECT_FALSE(form.Editable());
        EXPECT_TRUE(form.edit("ProjPersPersonIDEdit")->isReadOnly());
        EXPECT_TRUE(form.edit("ProjPersBillingRateEdit")->isReadOnly());
        EXPECT_FALSE(form.picker("ProjPersPersonIDEdit")->isVisible());
        EXPECT_FALSE(form.deleteButton()->isEnabled());
        form.edit("ProjPersBillingRateEdit")->setText("1");
        form.DADeleteButtonClick();
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProjPers(node.get(), EditMode, false, false, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|ANN|80.0 P1|BOB|95.5 P2|CAL|60.0", rows());
}

// A request of the manager while its dialog is open gets a further instance;
// the open dialog's records stay as they were.
TEST_F(ManagerTest, NestedRequestLeavesTheOpenDialogAlone)
{
    // The outer record ANN starts at rate 80. The 81 typed below is stored only by the outer OK.
    auto outer = record("P1", "ANN", 80);
    onDialog([&](TBoxProjPersMgrForm& form) {
        form.edit("ProjPersBillingRateEdit")->setText("81");
        // The inner script is registered inside the outer one, so it runs for the nested request
        // below, on a second form.
        onDialog([&](TBoxProjPersMgrForm& inner) {
            EXPECT_NE(&form, &inner);
            EXPECT_EQ("CAL", inner.edit("ProjPersPersonIDEdit")->text().toStdString());
            inner.DAOKButtonClick();
        });
        auto nested = record("P2", "CAL", 60);
        bool innerCancelled = true;
        forms->ManageProjPers(nested.get(), EditMode, false, true, innerCancelled);
        EXPECT_FALSE(innerCancelled);
        // The nested dialog leaves the outer form's Working and Display records and its shown key
        // untouched.
        EXPECT_EQ("ANN", std::string(form.Working()->Rec.PersonID.view()).substr(0, 3));
        EXPECT_EQ("P1", std::string(form.Display()->Rec.ProjID.view()).substr(0, 2));
        EXPECT_EQ("ANN", form.edit("ProjPersPersonIDEdit")->text().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageProjPers(outer.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ("P1|ANN|81.0 P1|BOB|95.5 P2|CAL|60.0", rows());
}

// A write the database refuses keeps the dialog open in its mode.
TEST_F(ManagerTest, FailedSaveKeepsTheDialogOpen)
{
    auto node = record("P1", "ANN");
    onDialog([&](TBoxProjPersMgrForm& form) {
        form.edit("ProjPersPersonIDEdit")->setText("CAL");
        // Another user holds the database and the person does not wait; the
        // box says that nothing was stored, and why.
        dialogs.expectConfirm(100, 100, "Another user is writing to the data directory.\r\nWait for them to finish?",
                              false);
        // The first box asks whether to wait, and No is the answer. The second box reports that
        // nothing was stored.
        dialogs.expectError(10, 10, testing::boxText(operations::notWaitedBox(operations::retryOK)));
        // The write lock is held only around OK, so the store fails while later steps can still
        // read.
        direct.holdWriteLock();
        form.DAOKButtonClick();
        direct.endHold();
        EXPECT_TRUE(form.isVisible());
        // After the failed write the dialog stays in Add mode with the key still writable, so OK
        // can be tried again.
        EXPECT_EQ(AddMode, form.Mode());
        EXPECT_FALSE(form.edit("ProjPersPersonIDEdit")->isReadOnly());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProjPers(node.get(), AddMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ("P1|ANN|80.0 P1|BOB|95.5 P2|CAL|60.0", rows());
}

TEST_F(ManagerTest, HelpTopicsFollowTheFocus)
{
    auto node = record("P1", "ANN");
    onDialog([](TBoxProjPersMgrForm& form) {
        form.activateWindow();
        form.edit("ProjPersPersonIDEdit")->setFocus();
        // Each edit's help topic is "Table_ProjPers_" followed by its column name. Other controls
        // give the window's topic.
        EXPECT_EQ("Table_ProjPers_PersonID", form.helpTopic().toStdString());
        form.edit("ProjPersBillingRateEdit")->setFocus();
        EXPECT_EQ("Table_ProjPers_BillingRate", form.helpTopic().toStdString());
        form.okButton()->setFocus();
        EXPECT_EQ("Window_BxPrjPer", form.helpTopic().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
}

TEST_F(ManagerTest, F4RestoresTheDesignedBoundsAndBoundsAreKept)
{
    auto node = record("P1", "ANN");
    onDialog([](TBoxProjPersMgrForm& form) {
        // A size unlike the design lets F4's restore be seen.
        form.setGeometry(300, 200, 600, 300);
        QTest::keyClick(&form, Qt::Key_F4);
        EXPECT_EQ(form.designBounds().size(), form.geometry().size());
        // These bounds are the ones expected after the forms are rebuilt. Resetting forms writes
        // them, and the new ManagerForms reads back the 500 by 200 size.
        form.setGeometry(150, 120, 500, 200);
        testing::screenshot(form, "project_person_manager");
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
    forms.reset();
    forms = std::make_unique<ManagerForms>(operations, lookups);
    EXPECT_EQ(QSize(500, 200), forms->projPersForm().geometry().size());
}

// F4 in the running dialog: the designed size, with the whole frame (its
// title bar too) on the screen.
TEST_F(ManagerTest, F4KeepsTheWholeFrameOnTheScreen)
{
    auto node = record("P1", "ANN");
    // The script is keyed to the dialog's title and receives a QDialog, hence the cast to the form
    // type.
    dialogs.expectDialogRun("Project to Person Relationship Manager", [](QDialog& dialog) {
        auto& form = dynamic_cast<TBoxProjPersMgrForm&>(dialog);
        // The qualification calls QWidget's own move, whatever the form class declares under that
        // name.
        form.QWidget::move(300, 200);
        form.resize(600, 300);
        QTest::keyClick(&form, Qt::Key_F4);
        // processEvents lets the move and resize be applied before the frame geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(form.designBounds().size(), form.size());
        // The frame's top-left, title bar included, lands on the designed top-left, and that point
        // lies within the primary screen's available area.
        EXPECT_EQ(form.designBounds().topLeft(), form.frameGeometry().topLeft());
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(form.frameGeometry().topLeft()));
        QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    });
    bool cancelled = false;
    forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// Managers not opened in a run have no bounds of their own to keep: the
// stored ones stay, and none are made up.
TEST_F(ManagerTest, AManagerNeverShownWritesNoBounds)
{
    // Resetting forms writes settings. Neither manager was shown, so neither name may appear.
    forms.reset();
    EXPECT_EQ(std::string::npos, settings.text().find("BoxToDoMgrForm")) << settings.text();
    EXPECT_EQ(std::string::npos, settings.text().find("BoxProjPersMgrForm")) << settings.text();

    auto node = record("P1", "ANN");
    forms = std::make_unique<ManagerForms>(operations, lookups);
    onDialog([](TBoxProjPersMgrForm& form) {
        form.QWidget::move(150, 120);
        form.reject();
    });
    bool cancelled = false;
    forms->ManageProjPers(node.get(), EditMode, false, true, cancelled);
    forms.reset();
    // After one run of the project person manager, only its entry is written. The manager never
    // shown still has none.
    EXPECT_NE(std::string::npos, settings.text().find("BoxProjPersMgrForm")) << settings.text();
    EXPECT_EQ(std::string::npos, settings.text().find("BoxToDoMgrForm")) << settings.text();
    // forms is rebuilt so the fixture holds a live ManagerForms again once the test ends.
    forms = std::make_unique<ManagerForms>(operations, lookups);
}

}  // namespace
}  // namespace zintu::managers
