// The Action manager: the billing arithmetic, the memo and the description,
// the refused hours, Delete, and the Project command's move in one write.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QFocusEvent>

#include "action_fixture.h"
#include "operations/other_user_seam.h"
#include "zintu/operations/checked_writes.h"
#include "support/screenshot.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/storage/table_units.h"

namespace zintu::managers {
namespace {

using platform::BoxKind;

// Gives each billed colour a name, so that EXPECT_STREQ reports a wrong colour as readable text.
// Any colour that is neither White nor Yellow is named "button face".
const char* colourName(BilledColour colour)
{
    return colour == BilledColour::White ? "white" : colour == BilledColour::Yellow ? "yellow" : "button face";
}

// The arithmetic by itself: a record shown, then a time changed.
TEST(ActionBilling, ShownAndChangedHours)
{
    // One case of the billing arithmetic: the hours as given, whether the task is billable, which
    // rule runs, and the hours and billed colour expected afterwards. Each ActionHours holds
    // start, stop, total and billed, in that order, as HHMM strings.
    struct Row {
        const char* name;
        ActionHours before;
        bool billable;
        int change;  // 0 shown; 1 start changed; 2 stop changed
        ActionHours after;
        BilledColour colour;
    };
    // Worked cases. From 0800 to 1000 is two hours, so a stale total of 0130 becomes 0200, and
    // billed, which matched the old total, follows it. A billed 0100 apart from the total stays
    // 0100 and turns yellow. Not billable clears billed to 0000, shown in button face, or in white
    // when there are no hours. A start moved past the stop puts the stop six minutes after it,
    // even past midnight: 2358 gives 2404. A stop moved before the start keeps the negative total
    // -0030 beside the old billed 0130, so the pair shows yellow.
    const Row table[] = {
        {"shown", {"0800", "0930", "0130", "0130"}, true, 0, {"0800", "0930", "0130", "0130"}, BilledColour::White},
        {"shown, stored total stale", {"0800", "1000", "0130", "0130"}, true, 0, {"0800", "1000", "0200", "0200"},
         BilledColour::White},
        {"shown, billed apart", {"0800", "1000", "0130", "0100"}, true, 0, {"0800", "1000", "0200", "0100"},
         BilledColour::Yellow},
        {"shown, not billable", {"0800", "0930", "0130", "0130"}, false, 0, {"0800", "0930", "0130", "0000"},
         BilledColour::ButtonFace},
        {"shown, not billable, no hours", {"0800", "0800", "0000", "0100"}, false, 0, {"0800", "0800", "0000", "0000"},
         BilledColour::White},
        {"stop later, billed follows", {"0800", "1000", "0130", "0130"}, true, 2, {"0800", "1000", "0200", "0200"},
         BilledColour::White},
        {"stop later, billed apart stays", {"0800", "1000", "0130", "0100"}, true, 2, {"0800", "1000", "0200", "0100"},
         BilledColour::Yellow},
        {"not billable after a change", {"0800", "1000", "0130", "0130"}, false, 2, {"0800", "1000", "0200", "0000"},
         BilledColour::ButtonFace},
        {"start past the stop", {"1200", "1100", "0300", "0300"}, true, 1, {"1200", "1206", "0006", "0006"},
         BilledColour::White},
        {"start near midnight", {"2358", "1100", "0300", "0300"}, true, 1, {"2358", "2404", "0006", "0006"},
         BilledColour::White},
        {"stop before the start", {"0800", "0730", "0130", "0130"}, true, 2, {"0800", "0730", "-0030", "0130"},
         BilledColour::Yellow},
    };
    // Each row works on its own copy of the starting hours. SCOPED_TRACE adds the row's name to
    // any failure inside the loop.
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ActionHours hours = row.before;
        // Change 0 runs the rule used when a record is shown. Otherwise HoursOnTimeChange gets
        // true when the start was the time changed, and false for the stop.
        if (row.change == 0)
            HoursOnShow(hours, row.billable);
        else
            HoursOnTimeChange(hours, row.change == 1, row.billable);
        EXPECT_EQ(row.after.start, hours.start);
        EXPECT_EQ(row.after.stop, hours.stop);
        EXPECT_EQ(row.after.total, hours.total);
        EXPECT_EQ(row.after.billed, hours.billed);
        // The colour comes from the hours the rule left behind, not from the row's starting
        // values, so it checks the pair the dialog would display.
        EXPECT_STREQ(colourName(row.colour), colourName(BilledColourOf(hours.billed, hours.total, row.billable)));
    }
}

TEST(ActionBilling, DescriptionFromMemoBlanksLineBreaks)
{
    // The CR LF pair becomes two blanks and the result is cut to 40 characters. "First line" is
    // 10, the blanks make 12, and 28 more end at "cut", dropping " here".
    EXPECT_EQ("First line  second line of the memo, cut",
              operations::DescriptionFromMemo("First line\r\nsecond line of the memo, cut here"));
    // A memo of one short line comes back as it is.
    EXPECT_EQ("Short", operations::DescriptionFromMemo("Short"));
}

TEST_F(ActionManagerTest, EditShowsTheActionAndOkStoresTheChangedStop)
{
    // The fixture's action 2026121408000000, under P1 and T1, runs from 0800 to 0930 with 0130
    // total and billed and a two-line memo. action() loads it as the record the manager is given.
    auto node = action("P1", "T1", "2026121408000000");
    // The callback passed to onAction drives the dialog that ManageAction below opens. The
    // assertions after ManageAction see what it stored.
    onAction([&](TBoxActionMgrForm& form) {
        EXPECT_EQ("P1: Bridge", form.titleData()->text().toStdString());
        EXPECT_EQ("T1: Design", form.taskTitle()->text().toStdString());
        EXPECT_EQ("2026121408000000", form.actionIDLabel()->text().toStdString());
        EXPECT_EQ("ANN Ann Archer", form.personLabel()->text().toStdString());
        // The stored date 20261214 is shown as month, day and year. Times are shown with a colon
        // and stored without one.
        EXPECT_EQ("12/14/2026", form.edit("ActionDateWorkedEdit")->text().toStdString());
        EXPECT_EQ("08:00", form.edit("ActionStartTimeEdit")->text().toStdString());
        EXPECT_EQ("01:30", form.edit("ActionTotalHoursEdit")->text().toStdString());
        // Total and description are read-only here: the total follows the times, and the
        // description follows the memo.
        EXPECT_TRUE(form.edit("ActionTotalHoursEdit")->isReadOnly());
        EXPECT_TRUE(form.edit("ActionDescriptionEdit")->isReadOnly());
        EXPECT_EQ("DESIGN       Design work", form.combo("ActionActTypeIDCboBx")->currentText().toStdString());
        EXPECT_EQ("Drawings of the\nnorth pier", form.memo()->toPlainText().toStdString());
        // The start time edit holds the focus when the dialog opens.
        EXPECT_EQ(form.edit("ActionStartTimeEdit"), form.focusWidget());
        form.edit("ActionStopTimeEdit")->setText("1000");
        // ActionStartTimeEditChange runs the time rules on what the edits hold. With the stop now
        // 1000, 0800 to 1000 gives 02:00, and billed, equal to the old total of 01:30, follows it
        // to 02:00.
        form.ActionStartTimeEditChange();
        EXPECT_EQ("02:00", form.edit("ActionTotalHoursEdit")->text().toStdString());
        EXPECT_EQ("02:00", form.edit("ActionHoursBilledEdit")->text().toStdString());
        EXPECT_STREQ("white", colourName(form.billedColour()));
        form.DAOKButtonClick();
    });
    // cancelled starts true, so EXPECT_FALSE shows that OK cleared it.
    bool cancelled = true;
    // Arguments as used throughout: the record, the mode, false, whether the dialog may write, and
    // the cancelled flag it sets. When the dialog may not write, OK stores nothing, as
    // RefusedHours shows.
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // actions() lists every Action row, one per line, as project, task, action ID, start, stop,
    // total, billed, description, type and invoice. Only the edited row's stop, total and billed
    // differ; its description keeps its stored text.
    EXPECT_EQ("P1|T1|2026121408000000|0800|1000|0200|0200|Drawings|DESIGN|\n"
              "P1|T2|2026121410000000|1000|1100|0100|0100|To the site|DESIGN|",
              actions());
    // The memo was not touched: its lines stay as they were.
    EXPECT_EQ("P1|T1|2026121408000000|0001|Drawings of the:;north pier", lines());
}

// Typing a start of 1200 over 0800 with the stop at 1100: the rules see the
// whole time once the edit is left, never the half-typed "1800".
TEST_F(ActionManagerTest, TimeRulesRunWhenTheEditIsLeft)
{
    // Stop 1100 is written straight to the database before the dialog opens, so a start of 1200
    // will lie past it.
    direct.run("UPDATE Action SET StopTime = '1100', TotalHours = '0300', HoursBilled = '0300' "
               "WHERE ActionID = '2026121408000000'");
    auto node = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& form) {
        QLineEdit* start = form.edit("ActionStartTimeEdit");
        start->setFocus();
        // With the cursor at the front, the keys overwrite the shown 08:00 one digit at a time.
        start->setCursorPosition(0);
        QTest::keyClicks(start, "12");
        // Halfway through, the edit reads 18:00, already past the stop, yet the stop still shows
        // 11:00: no rule ran on a key.
        EXPECT_EQ("11:00", form.edit("ActionStopTimeEdit")->text().toStdString());
        QTest::keyClicks(start, "00");
        EXPECT_EQ("12:00", start->text().toStdString());
        // Sending FocusOut is what leaving the edit does. Only now do the rules see the whole
        // 1200, and because it lies past the stop, the stop becomes six minutes after the start.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(start, &left);
        EXPECT_EQ("12:06", form.edit("ActionStopTimeEdit")->text().toStdString());
        EXPECT_EQ("00:06", form.edit("ActionTotalHoursEdit")->text().toStdString());
        EXPECT_EQ("00:06", form.edit("ActionHoursBilledEdit")->text().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    // actionRow returns one row in the same form as actions(). The stored row matches what the
    // dialog showed.
    EXPECT_EQ("P1|T1|2026121408000000|1200|1206|0006|0006|Drawings|DESIGN|", actionRow("2026121408000000"));
}

// A time typed and confirmed with OK at once (Enter) counts as well.
TEST_F(ActionManagerTest, OkAppliesATimeStillInItsEdit)
{
    auto node = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& form) {
        // The start is set to 1000 and never left, so nothing has run the time rules before OK.
        form.edit("ActionStartTimeEdit")->setText("1000");
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // OK applied the rules first. A start of 1000 lies past the stop of 0930, so the stop becomes
    // 1006, and the six minutes are both total and billed.
    EXPECT_EQ("P1|T1|2026121408000000|1000|1006|0006|0006|Drawings|DESIGN|", actionRow("2026121408000000"));
}

// Another user bills the action while the dialog is open; the person then
// types a new stop time and presses OK, or first moves the action with the
// Project command. New hours would no longer match the invoice that billed
// them: nothing is stored, the box says why, the dialog shows the row as
// stored with its invoice mark, and OK then closes it with that row kept.
TEST_F(ActionManagerTest, NewTimesAfterAnotherUserBilledTheActionAreRefused)
{
    // These are what the Project and Task pickers will answer. Even in the moved pass the picker
    // is never reached, since projectPicks stays 0.
    picking.projectToPick = "P2";
    picking.taskToPick = "T9";
    // The same story runs twice, once through the Project command and once through OK. Each pass
    // first resets the row, because the previous pass left it billed.
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved by the Project command" : "stored by OK");
        // The invoice is cleared so that the dialog opens on an unbilled row, which the first
        // check in the callback confirms.
        direct.run("UPDATE Action SET StopTime = '0930', TotalHours = '0130', HoursBilled = '0130', Invoice = '' "
                   "WHERE ActionID = '2026121408000000'");
        auto node = action("P1", "T1", "2026121408000000");
        onAction([&](TBoxActionMgrForm& form) {
            EXPECT_EQ("", form.edit("ActionInvoiceEdit")->text().toStdString());
            // Written on another connection while the dialog is open, as another user billing the
            // action would.
            direct.run("UPDATE Action SET Invoice = '0001' WHERE ActionID = '2026121408000000'");
            QLineEdit* stop = form.edit("ActionStopTimeEdit");
            stop->setFocus();
            stop->setCursorPosition(0);
            QTest::keyClicks(stop, "1000");
            EXPECT_EQ("10:00", stop->text().toStdString());
            // The expected box, its position and its text are registered before the press that
            // raises it. This one stands at 100, 100 rather than beside an edit.
            dialogs.expectError(100, 100, "Another user changed this action since you opened it. Nothing was stored.");
            if (moved)
                form.PickProjectButtonClick();
            else
                QTest::mouseClick(form.okButton(), Qt::LeftButton);
            // The refused write leaves the dialog open, now showing the row as stored: the stop
            // goes back to 09:30 over the typed 10:00, and the invoice mark appears.
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ("09:30", stop->text().toStdString());
            EXPECT_EQ("01:30", form.edit("ActionTotalHoursEdit")->text().toStdString());
            EXPECT_EQ("0001", form.edit("ActionInvoiceEdit")->text().toStdString());
            EXPECT_EQ(0, picking.projectPicks);
            // The second OK finds no new hours to refuse and closes the dialog.
            QTest::mouseClick(form.okButton(), Qt::LeftButton);
        });
        bool cancelled = true;
        forms->ManageAction(node.get(), EditMode, false, true, cancelled);
        EXPECT_FALSE(cancelled);
        // The row is as it was before the dialog, now carrying the other user's invoice 0001 in
        // its last field.
        EXPECT_EQ("P1|T1|2026121408000000|0800|0930|0130|0130|Drawings|DESIGN|0001", actionRow("2026121408000000"));
    }
}

// Hours that OK refuses, each beside its edit; nothing is stored. A dialog
// that may not write skips the checks and stores nothing either.
TEST_F(ActionManagerTest, RefusedHours)
{
    // One case of hours that OK must refuse: the stop and billed to type, whether the dialog may
    // write, and the box expected. An empty string leaves the edit as loaded.
    struct Row {
        const char* name;
        const char* stop;
        const char* billed;
        bool post;
        const char* edit;     // the edit the box stands beside; null: no box
        const char* message;
    };
    // 0730 lies before the start of 0800, and billed 0200 exceeds the total of 0130. The third row
    // types both bad values into a dialog that may not write: OK then closes without any box and
    // stores nothing.
    const Row table[] = {
        {"stop before start", "0730", "", true, "ActionStopTimeEdit", "Invalid value: Stop Time"},
        {"billed above total", "", "0200", true, "ActionHoursBilledEdit", "Billed Hours cannot exceed total hours"},
        {"not editable", "0730", "0200", false, nullptr, ""},
    };
    // Every Action row as it stood before the loop. Each case is compared against it to show that
    // nothing was stored.
    const std::string before = actions();
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        auto node = action("P1", "T1", "2026121408000000");
        onAction([&](TBoxActionMgrForm& form) {
            if (*row.stop != 0) form.edit("ActionStopTimeEdit")->setText(row.stop);
            if (*row.billed != 0) form.edit("ActionHoursBilledEdit")->setText(row.billed);
            if (row.edit != nullptr) {
                QLineEdit* beside = form.edit(row.edit);
                // The error box stands 60 to the left of the refused edit and 27 below its top,
                // measured from the form's position.
                dialogs.expectError(form.x() + beside->x() - 60, form.y() + beside->y() + 27, row.message);
            }
            form.DAOKButtonClick();
            if (row.edit != nullptr) {
                EXPECT_TRUE(form.isVisible());
                // The focus returns to the refused edit, so the person can correct it there.
                EXPECT_EQ(form.edit(row.edit), form.focusWidget());
                // Closing with reject is what sets cancelled to true.
                form.reject();
            }
        });
        // cancelled starts false, so a refused row can show true only through the reject above.
        bool cancelled = false;
        forms->ManageAction(node.get(), EditMode, false, row.post, cancelled);
        // Only refused rows end in reject. The row that may not write closes through OK and leaves
        // cancelled false.
        EXPECT_EQ(row.edit != nullptr, cancelled);
        EXPECT_EQ(before, actions());
    }
}

// Times typed key by key over what the edit showed: a part of a time, no
// time of day or hours with 60 minutes or more is refused beside its edit and
// nothing is stored; a whole time is stored with the hours it gives.
TEST_F(ActionManagerTest, TimesTypedByKeysAreRefusedUnlessWhole)
{
    // One case of keys typed into an emptied edit: the edit, the keys, the text the edit then
    // shows, the box expected, and the row expected after OK.
    struct Row {
        const char* edit;
        const char* keys;
        const char* shown;    // the edit's text once typed
        const char* message;  // null: stored
        const char* stored;   // the action's row after OK
    };
    // The fixture's row as loaded, expected whenever OK refuses.
    const char* unchanged = "P1|T1|2026121408000000|0800|0930|0130|0130|Drawings|DESIGN|";
    // The edit supplies the colon itself, so "93" shows as "93:", a time with its minutes missing.
    // 25:99 is no time of day, 08:60 and 00:75 carry 60 minutes or more, and "1" leaves billed
    // partial. The last row types a whole stop of 10:00, so total and billed become 0200.
    const Row table[] = {
        {"ActionStopTimeEdit", "93", "93:", "Invalid value: Stop Time", unchanged},
        {"ActionStopTimeEdit", "25:99", "25:99", "Invalid value: Stop Time", unchanged},
        {"ActionStartTimeEdit", "0860", "08:60", "Invalid value: Start Time", unchanged},
        {"ActionHoursBilledEdit", "1", "1:", "Invalid value: Billable", unchanged},
        {"ActionHoursBilledEdit", "0075", "00:75", "Invalid value: Billable", unchanged},
        {"ActionStopTimeEdit", "10:00", "10:00", nullptr, "P1|T1|2026121408000000|0800|1000|0200|0200|Drawings|DESIGN|"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.edit) + " typed " + row.keys);
        auto node = action("P1", "T1", "2026121408000000");
        onAction([&](TBoxActionMgrForm& form) {
            QLineEdit* typed = form.edit(row.edit);
            typed->setFocus();
            // Ctrl+A and then Backspace empty the edit, so the keys start from a blank.
            QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(typed, Qt::Key_Backspace);
            QTest::keyClicks(typed, row.keys);
            EXPECT_EQ(row.shown, typed->text().toStdString());
            if (row.message != nullptr)
                dialogs.expectError(form.x() + typed->x() - 60, form.y() + typed->y() + 27, row.message);
            // A mouse click on the OK button itself, unlike the direct DAOKButtonClick calls
            // elsewhere, so the button's own connection is exercised.
            QTest::mouseClick(form.okButton(), Qt::LeftButton);
            if (row.message != nullptr) {
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(typed, form.focusWidget());
                form.reject();
            }
        });
        bool cancelled = false;
        forms->ManageAction(node.get(), EditMode, false, true, cancelled);
        // Refused cases are closed with reject and so report cancelled. The stored case closes
        // through OK.
        EXPECT_EQ(row.message != nullptr, cancelled);
        EXPECT_EQ(row.stored, actionRow("2026121408000000"));
    }
}

TEST_F(ActionManagerTest, TaskNotBillableBillsNothing)
{
    // Action 2026121410000000, under the not-billable task T2, runs from 1000 to 1100 with 0100
    // stored as billed.
    auto node = action("P1", "T2", "2026121410000000");
    onAction([&](TBoxActionMgrForm& form) {
        // Once shown, billed drops to 00:00 against a total of 01:00, which puts it in button
        // face.
        EXPECT_EQ("00:00", form.edit("ActionHoursBilledEdit")->text().toStdString());
        EXPECT_STREQ("button face", colourName(form.billedColour()));
        form.edit("ActionStopTimeEdit")->setText("1000");
        // A stop of 1000 equals the start, so the total is 00:00. With no hours at all, billed is
        // shown in white.
        form.ActionStartTimeEditChange();
        EXPECT_EQ("00:00", form.edit("ActionTotalHoursEdit")->text().toStdString());
        EXPECT_STREQ("white", colourName(form.billedColour()));
        // Typed by hand, billed keeps its text.
        form.edit("ActionStopTimeEdit")->setText("1030");
        form.ActionStartTimeEditChange();
        form.edit("ActionHoursBilledEdit")->setText("0015");
        // On a not-billable task, typed billed hours apart from the total of 00:30 show in button
        // face.
        EXPECT_STREQ("button face", colourName(form.billedColour()));
        // Double-clicking billed copies the total into it. Billed then equals the total, so the
        // colour turns white even though the task is not billable.
        form.ActionHoursBilledEditDblClick();
        EXPECT_EQ("00:30", form.edit("ActionHoursBilledEdit")->text().toStdString());
        EXPECT_STREQ("white", colourName(form.billedColour()));
        // Billed is typed again as 0015 before OK. The stored row shows that a not-billable task
        // still keeps billed hours typed by hand.
        form.edit("ActionHoursBilledEdit")->setText("0015");
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    EXPECT_EQ("P1|T2|2026121410000000|1000|1030|0030|0015|To the site|DESIGN|", actionRow("2026121410000000"));
}

TEST_F(ActionManagerTest, BilledApartTurnsYellowAndDoubleClickTakesTheTotal)
{
    // Billed 0100 against the stored total of 0130 makes the pair apart before the dialog opens.
    direct.run("UPDATE Action SET HoursBilled = '0100' WHERE ActionID = '2026121408000000'");
    auto node = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& form) {
        EXPECT_STREQ("yellow", colourName(form.billedColour()));
        form.edit("ActionStopTimeEdit")->setText("1000");
        form.ActionStartTimeEditChange();
        // The stop change makes the total 02:00. Billed was apart from the old total, so it keeps
        // 01:00 and stays yellow.
        EXPECT_EQ("01:00", form.edit("ActionHoursBilledEdit")->text().toStdString());
        EXPECT_STREQ("yellow", colourName(form.billedColour()));
        form.ActionHoursBilledEditDblClick();
        // The double click copies the total into billed, and equal hours show white.
        EXPECT_EQ("02:00", form.edit("ActionHoursBilledEdit")->text().toStdString());
        EXPECT_STREQ("white", colourName(form.billedColour()));
        form.ActionInvoiceEditDblClick();
        // Rejecting closes the dialog without storing, and cancelled reports it.
        form.reject();
    });
    bool cancelled = false;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

// The description follows the memo; a line break in it becomes blanks, and
// the memo's lines are written only when the person edited it.
TEST_F(ActionManagerTest, DescriptionFollowsTheMemo)
{
    auto node = action("P1", "T2", "2026121410000000");
    onAction([&](TBoxActionMgrForm& form) {
        // The fixture's memo for this action is the single line "To the site".
        EXPECT_EQ("To the site", form.memo()->toPlainText().toStdString());
        // Selecting all first makes the typed keys replace the whole memo.
        form.memo()->selectAll();
        QTest::keyClicks(form.memo(), "Ten chars.");
        QTest::keyClick(form.memo(), Qt::Key_Return);
        QTest::keyClicks(form.memo(), "and the second line runs on past forty");
        // The description follows the memo on each key. The line break becomes two blanks, and the
        // text is cut at 40 characters (10 + 2 + 28), so it ends in a blank.
        EXPECT_EQ("Ten chars.  and the second line runs on ",
                  form.edit("ActionDescriptionEdit")->text().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    // The stored description loses that trailing blank. Billed is 0000 because T2 is not billable.
    EXPECT_EQ("P1|T2|2026121410000000|1000|1100|0100|0000|Ten chars.  and the second line runs on|DESIGN|",
              actionRow("2026121410000000"));
    // The edited memo is written for its action, with its line break stored as ":;". The T1
    // action's lines are left as they were.
    EXPECT_EQ("P1|T1|2026121408000000|0001|Drawings of the:;north pier\n"
              "P1|T2|2026121410000000|0001|Ten chars.:;and the second line runs on past forty",
              lines());
}

// The read-only description is wider than its edit: shown, and again when
// it follows the memo, it shows its start (the cursor stands before it).
TEST_F(ActionManagerTest, LongDescriptionShowsItsStart)
{
    // A description wider than its edit is written in before the dialog opens.
    direct.run("UPDATE Action SET Description = 'Survey of the north pier footings, west' "
               "WHERE ActionID = '2026121410000000'");
    auto node = action("P1", "T2", "2026121410000000");
    onAction([&](TBoxActionMgrForm& form) {
        QLineEdit* description = form.edit("ActionDescriptionEdit");
        // ASSERT rather than EXPECT: unless the text is wider than the edit, the cursor checks
        // below prove nothing, so the test stops here.
        ASSERT_GT(description->fontMetrics().horizontalAdvance(description->text()), description->width());
        // A cursor at position 0 means the edit shows the start of the text.
        EXPECT_EQ(0, description->cursorPosition());
        form.memo()->selectAll();
        QTest::keyClicks(form.memo(), "Footings of the west pier, measured again");
        // The typed memo is 41 characters long. The description takes the first 40, dropping the
        // final "n".
        EXPECT_EQ("Footings of the west pier, measured agai", description->text().toStdString());
        // After following the memo, the cursor is back at the start.
        EXPECT_EQ(0, description->cursorPosition());
        // Saves a picture of the edit under the given name. A null pixmap would mean no picture
        // was taken.
        EXPECT_FALSE(testing::screenshot(*description, "action_description").isNull());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
}

TEST_F(ActionManagerTest, LeavingTheTypeListFillsAnEmptyMemo)
{
    auto node = action("P1", "T2", "2026121410000000");
    onAction([&](TBoxActionMgrForm& form) {
        // The memo is emptied first, because the type fills only an empty memo.
        form.memo()->setPlainText("");
        form.combo("ActionActTypeIDCboBx")->setCurrentIndex(1);
        // Leaving the type list with the second type chosen puts that type's text into the memo,
        // and through it into the description.
        form.ActionActTypeIDCboBxExit();
        EXPECT_EQ("Meetings with the customer", form.memo()->toPlainText().toStdString());
        EXPECT_EQ("Meetings with the customer", form.edit("ActionDescriptionEdit")->text().toStdString());
        // The whole fill is selected, so typing would replace it.
        EXPECT_EQ("Meetings with the customer", form.memo()->textCursor().selectedText().toStdString());
        // Going back to the first type leaves the memo alone, since it is no longer empty.
        form.combo("ActionActTypeIDCboBx")->setCurrentIndex(0);
        form.ActionActTypeIDCboBxExit();
        EXPECT_EQ("Meetings with the customer", form.memo()->toPlainText().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    // The filled text is stored as the description, whole because it is under 40 characters.
    EXPECT_EQ("P1|T2|2026121410000000|1000|1100|0100|0000|Meetings with the customer|DESIGN|", actionRow("2026121410000000"));
    // A fill by the program writes no lines.
    EXPECT_EQ("P1|T1|2026121408000000|0001|Drawings of the:;north pier", lines());
}

TEST_F(ActionManagerTest, DeleteButtonAndDeleteMode)
{
    auto node = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& form) {
        QPushButton* button = form.deleteButton();
        // The confirm box stands 80 to the left of and 18 above the Delete button, measured from
        // the form's position. Answering true lets the delete go ahead.
        dialogs.expectConfirm(button->x() + form.x() - 80, button->y() + form.y() - 18, "Delete this Action?", true);
        form.DADeleteButtonClick();
    });
    bool cancelled = true;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    // A confirmed delete counts as a close that is not cancelled.
    EXPECT_FALSE(cancelled);
    // Only the other action is left. The deleted action's memo lines went with it, so lines() is
    // empty.
    EXPECT_EQ("P1|T2|2026121410000000|1000|1100|0100|0100|To the site|DESIGN|", actions());
    EXPECT_EQ("", lines());

    // The remaining action is opened in DeletedMode with no onAction callback set. The confirm at
    // 120, 120, answered true, is what lets it go.
    auto other = action("P1", "T2", "2026121410000000");
    dialogs.expectConfirm(120, 120, "Delete Action?", true);
    forms->ManageAction(other.get(), DeletedMode, false, true, cancelled);
    // With both actions deleted, the table is empty.
    EXPECT_EQ("", actions());
}

// The Project command stores the action as shown, then moves it, lines and
// all, under a new stamp of the picked project and task.
TEST_F(ActionManagerTest, ProjectCommandMovesTheAction)
{
    auto node = action("P1", "T1", "2026121408000000");
    // The picker answers: project P2, then task T9 within it.
    picking.projectToPick = "P2";
    picking.taskToPick = "T9";
    std::string moved;
    onAction([&](TBoxActionMgrForm& form) {
        // The new stop is only set, not run through the rules. The stored row shows the command
        // applies them anyway: 0800 to 1000 gives 0200.
        form.edit("ActionStopTimeEdit")->setText("1000");
        form.PickProjectButtonClick();
        // The task picker was asked within the picked project.
        EXPECT_EQ("P2", picking.taskContextProject);
        EXPECT_EQ("P2: Tunnel", form.titleData()->text().toStdString());
        EXPECT_EQ("T9: Boring", form.taskTitle()->text().toStdString());
        // The new stamp is kept so the stored rows can be checked against it.
        moved = form.actionIDLabel()->text().toStdString();
        EXPECT_NE("2026121408000000", moved);
        // The memo moves with the action unchanged.
        EXPECT_EQ("Drawings of the\nnorth pier", form.memo()->toPlainText().toStdString());
        form.DAOKButtonClick();
    });
    bool cancelled = true;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    EXPECT_FALSE(cancelled);
    // The caller's record now carries the new key.
    EXPECT_EQ(moved, node->Rec.ActionID.str());
    // The old key is gone from P1, and the row appears under P2 and T9 with the new key.
    EXPECT_EQ("P1|T2|2026121410000000|1000|1100|0100|0100|To the site|DESIGN|\n"
              "P2|T9|" + moved + "|0800|1000|0200|0200|Drawings|DESIGN|",
              actions());
    EXPECT_EQ("P2|T9|" + moved + "|0001|Drawings of the:;north pier", lines());
}

TEST_F(ActionManagerTest, ProjectCommandCancelledKeepsTheStoredAction)
{
    auto node = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& form) {
        form.edit("ActionStopTimeEdit")->setText("1000");
        // Before any project is set to pick, the press ends in the project picker, and the task
        // picker is never asked.
        form.PickProjectButtonClick();
        EXPECT_EQ(1, picking.projectPicks);
        EXPECT_EQ(0, picking.taskPicks);
        // Now a project is picked, so the task picker is asked. With no task to pick, the move
        // goes no further.
        picking.projectToPick = "P2";
        form.PickProjectButtonClick();
        EXPECT_EQ(1, picking.taskPicks);
        form.reject();
    });
    bool cancelled = false;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
    // The command stored the new stop before it asked the pickers, so the row keeps 1000 even
    // though the dialog was rejected and nothing moved.
    EXPECT_EQ("P1|T1|2026121408000000|0800|1000|0200|0200|Drawings|DESIGN|", actionRow("2026121408000000"));
}

// Hours the dialog refuses are refused before the Project command stores or
// moves anything.
TEST_F(ActionManagerTest, ProjectCommandRefusesANegativeTotal)
{
    // Every row before the dialog, to show afterwards that the refusal stored nothing.
    const std::string before = actions();
    auto node = action("P1", "T1", "2026121408000000");
    picking.projectToPick = "P2";
    picking.taskToPick = "T9";
    onAction([&](TBoxActionMgrForm& form) {
        QLineEdit* stop = form.edit("ActionStopTimeEdit");
        // 0700 lies before the start of 0800, which would make the total negative.
        stop->setText("0700");
        dialogs.expectError(form.x() + stop->x() - 60, form.y() + stop->y() + 27, "Invalid value: Stop Time");
        form.PickProjectButtonClick();
        // The project picker was never opened: the box came first and ended the command.
        EXPECT_EQ(0, picking.projectPicks);
        form.reject();
    });
    bool cancelled = false;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    // Not even the action as shown was stored.
    EXPECT_EQ(before, actions());
}

// Another user starts reading while the person picks the task: the move's
// commit rolls back and asks whether to wait for them, holding nothing
// meanwhile. Waiting on moves the action as stored then; not waiting keeps it
// where the dialog stored it, with the reason said.
TEST_F(ActionManagerTest, ProjectCommandWaitsForAReaderAsLongAsThePersonAllows)
{
    // A short busy timeout on the dialog's connection makes a write that meets another
    // connection's lock fail quickly rather than wait long.
    storage.ShareDatabase->connection().setBusyTimeout(50);
    // One pass answers the wait question no, the other yes.
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waits" : "does not wait");
        auto node = action("P1", "T1", "2026121408000000");
        picking.projectToPick = "P2";
        picking.taskToPick = "T9";
        // Runs once the task is picked, before the move commits. A transaction on another
        // connection reads the Action table and so is the reader that the move's commit meets.
        picking.taskPicked = [&] {
            direct.run("BEGIN");
            direct.rows("SELECT count(*) FROM Action");
        };
        // Drives what another user does while the program's boxes are up. whileAsked runs during
        // the wait question.
        testing::OtherUserSeam other;
        other.whileAsked = [&] {
            // A third user reads at once (no busy timeout) while the box is up.
            testing::DirectConnection third{data.path()};
            // The third connection can read the action, still under its old key, while the
            // question is up. That shows the move holds nothing meanwhile.
            third.run("BEGIN");
            EXPECT_EQ(std::vector<std::string>{"1"},
                      third.rows("SELECT count(*) FROM Action WHERE ActionID = '2026121408000000'"));
            third.run("COMMIT");
            if (wait) {
                // The reader bills the action before it goes; the move takes the mark along.
                direct.run("UPDATE Action SET Invoice = '0007' WHERE ActionID = '2026121408000000'");
                // Committing ends the reader's transaction, so the move can now go through.
                direct.run("COMMIT");
            }
        };
        std::string shownKey;
        // The handler for the dialog titled "Action Manager" runs these steps and returns the
        // dialog's result.
        other.expectDialog("Action Manager", [&](QDialog& dialog) {
            auto& form = dynamic_cast<TBoxActionMgrForm&>(dialog);
            form.edit("ActionStopTimeEdit")->setText("1000");
            // The wait question, answered with this pass's choice.
            other.expectConfirm(100, 100, testing::boxText(std::string(common::WaitForReadersQuestion)), wait);
            // Not waiting ends in an error box whose text is built for the Project command.
            if (!wait)
                other.expectError(10, 10, testing::boxText(operations::notWaitedBox(operations::retryProject)));
            form.PickProjectButtonClick();
            // The title and key as the dialog shows them after the command, for the checks below.
            shownKey = form.titleData()->text().toStdString() + " " + form.actionIDLabel()->text().toStdString();
            form.reject();
            return dialog.result();
        });
        bool cancelled = false;
        forms->ManageAction(node.get(), EditMode, false, true, cancelled);
        other.verifyDone();
        if (!wait) {
            // In this pass the reader's transaction is still open, so it is committed before the
            // checks read.
            direct.run("COMMIT");
            // The dialog kept the old project and key. The row holds the stop that the command
            // stored before it tried to move.
            EXPECT_EQ("P1: Bridge 2026121408000000", shownKey);
            EXPECT_EQ("P1|T1|2026121408000000|0800|1000|0200|0200|Drawings|DESIGN|", actionRow("2026121408000000"));
            EXPECT_EQ("P1|T1|2026121408000000|0001|Drawings of the:;north pier", lines());
        } else {
            // The new key is whatever follows the last blank in the shown text.
            const std::string moved = shownKey.substr(shownKey.rfind(' ') + 1);
            EXPECT_EQ("P2: Tunnel " + moved, shownKey);
            EXPECT_EQ("", actionRow("2026121408000000"));
            // The moved row carries the invoice 0007 written while the person was being asked.
            EXPECT_EQ("P2|T9|" + moved + "|0800|1000|0200|0200|Drawings|DESIGN|0007", actionRow(moved));
            EXPECT_EQ("P2|T9|" + moved + "|0001|Drawings of the:;north pier", lines());
        }
        // Cleared so that no later task pick opens a transaction.
        picking.taskPicked = nullptr;
    }
}

// The copy under the new key is stored, then the original's erase fails:
// the move rolls back whole, and the original stays as the dialog stored it.
TEST_F(ActionManagerTest, ProjectCommandFailingAfterTheCopyKeepsTheOriginal)
{
    auto node = action("P1", "T1", "2026121408000000");
    picking.projectToPick = "P2";
    picking.taskToPick = "T9";
    onAction([&](TBoxActionMgrForm& form) {
        // Let through the copy (the action, unchanged, stores nothing
        // before it moves); refuse the erase.
        storage::ForcedWriteFailures refused(schema::TableId::Action, 1);
        // The box names the record that could not be deleted, one key field per CR LF line,
        // followed by the forced failure's text.
        dialogs.expectError(10, 10,
                            "Cannot Delete this Record\r\nProjID P1\r\nTaskID T1\r\nActionID 2026121408000000\r\n"
                            "PersonID ANN\r\nDateWorked 20261214\r\nStartTime 0800\r\nActTypeID DESIGN\r\n"
                            "write refused for a test");
        form.PickProjectButtonClick();
        // The dialog still shows the old project and key.
        EXPECT_EQ("P1: Bridge", form.titleData()->text().toStdString());
        EXPECT_EQ("2026121408000000", form.actionIDLabel()->text().toStdString());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    // Both rows are as before, and no copy is left under a new key: the copy was undone together
    // with the failed erase.
    EXPECT_EQ("P1|T1|2026121408000000|0800|0930|0130|0130|Drawings|DESIGN|\n"
              "P1|T2|2026121410000000|1000|1100|0100|0100|To the site|DESIGN|",
              actions());
    // The memo's lines also stay under the original key.
    EXPECT_EQ("P1|T1|2026121408000000|0001|Drawings of the:;north pier", lines());
}

// The picture of an action billed apart from its total: its hours, its
// yellow billed hours and its memo.
TEST_F(ActionManagerTest, Screenshot)
{
    // Billed 0100 against the total 0130 gives the yellow shown in the picture.
    direct.run("UPDATE Action SET HoursBilled = '0100' WHERE ActionID = '2026121408000000'");
    auto node = action("P1", "T1", "2026121408000000");
    onAction([&](TBoxActionMgrForm& form) {
        EXPECT_EQ("08:00", form.edit("ActionStartTimeEdit")->text().toStdString());
        EXPECT_EQ("09:30", form.edit("ActionStopTimeEdit")->text().toStdString());
        EXPECT_EQ("01:30", form.edit("ActionTotalHoursEdit")->text().toStdString());
        EXPECT_EQ("01:00", form.edit("ActionHoursBilledEdit")->text().toStdString());
        EXPECT_STREQ("yellow", colourName(form.billedColour()));
        EXPECT_EQ("Drawings of the\nnorth pier", form.memo()->toPlainText().toStdString());
        // A picture of the whole form, saved under the given name; its size must be the form's.
        const QPixmap picture = testing::screenshot(form, "action_manager");
        EXPECT_EQ(form.size(), picture.size());
        form.reject();
    });
    bool cancelled = false;
    forms->ManageAction(node.get(), EditMode, false, true, cancelled);
    EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace zintu::managers
