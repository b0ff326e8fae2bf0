/*
 * Tests QtDialogSeam, the Qt side of the dialog seam that InfoBoxAt, ErrorBoxAt, AskYesNoAt,
 * AskYesNoAllAt, the progress dialogs and the wait box go through. Each fixture installs a seam
 * for its lifetime with ScopedDialogs. A message box blocks in its own event loop, so each test
 * queues a zero-delay timer before the call. The timer fires inside that loop, records what the
 * box shows and presses a button by its text. Progress dialogs are addressed by a number; they are
 * shown, polled for a Cancel press and hidden, and they are checked to be modeless yet to hold
 * back input from other windows. The file ends with a round trip through the Windows-1252 text
 * conversion.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/core/message_boxes.h"
#include "common/gui/qt_dialogs.h"
#include "platform/qt_text/qt_text.h"
#include "qt_application.h"
#include "support/screenshot.h"
#include "support/wait_bound.h"

namespace zintu::common {
namespace {

// What the person saw in the box, recorded just before pressing a button.
struct SeenBox {
    QString caption;
    QString text;
    // AutoText is a default the tests never expect, so a box that was never recorded fails the
    // plain-text check.
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QPoint topLeft;
    QStringList buttons;
    // BitmapCursor is never expected either, so a missing override cursor fails the arrow check.
    Qt::CursorShape cursor = Qt::BitmapCursor;
};

// Answers the next modal box by pressing the button with the given text,
// or by Escape when the text is empty.
void answerNextBox(SeenBox& seen, const QString& press)
{
    // A zero-delay timer runs only once an event loop turns, which is inside the box's own exec.
    // It captures seen by reference, so the caller keeps it alive across the blocking call.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        seen.topLeft = box->pos();
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        // This is read while the box is open, to see which cursor the box puts up over any busy
        // cursor.
        if (QApplication::overrideCursor()) seen.cursor = QApplication::overrideCursor()->shape();
        if (press.isEmpty()) {
            // Rejecting works like Escape; a Yes/No question then answers false.
            box->reject();
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == press) button->click();
    });
}

// A click through the window system, which holds back input from windows
// that a modal dialog blocks.
void clickAsThePersonWould(QWidget* button)
{
    QWidget* window = button->window();
    // The point is the button's centre in the window's coordinates, because the event goes to the
    // window handle.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

class QtDialogSeamTest : public ::testing::Test {
protected:
    QtDialogSeam seam;
    // Declared after seam, so it is built after the seam and removed before the seam is destroyed.
    platform::ScopedDialogs installed{seam};
};

TEST_F(QtDialogSeamTest, BoxesShowCaptionButtonsAndPlainTextAtTheirPosition)
{
    struct Case {
        const char* name;
        std::function<bool()> show;
        QString press;
        QString caption;
        QMessageBox::Icon icon;
        QStringList buttons;
        bool result;
    };
    const Case cases[] = {
        {"info", [] { InfoBoxAt(300, 200, "No Tables Selected!"); return false; }, "OK", "Information",
         QMessageBox::Information, {"OK"}, false},
        {"error", [] { ErrorBoxAt(335, 100, "Invalid Password"); return false; }, "OK", "Error",
         QMessageBox::Critical, {"OK"}, false},
        {"yes", [] { return AskYesNoAt(300, 120, "Create/Recreate the selected tables?"); }, "&Yes", "Confirm",
         QMessageBox::Question, {"&Yes", "&No"}, true},
        {"no", [] { return AskYesNoAt(300, 120, "Create/Recreate the selected tables?"); }, "&No", "Confirm",
         QMessageBox::Question, {"&Yes", "&No"}, false},
        {"escape", [] { return AskYesNoAt(300, 120, "Create/Recreate the selected tables?"); }, "", "Confirm",
         QMessageBox::Question, {"&Yes", "&No"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        answerNextBox(seen, c.press);
        // Info and error boxes give nothing back, so their lambdas return false to fit the table.
        EXPECT_EQ(c.result, c.show());
        EXPECT_EQ(c.caption, seen.caption);
        EXPECT_EQ(c.icon, seen.icon);
        // Every box must show plain text, so markup in a message appears as written.
        EXPECT_EQ(Qt::PlainText, seen.format);
        // Both lists are sorted, because buttons() need not follow the on-screen order; the
        // Yes/No/All test checks the order itself.
        QStringList buttons = seen.buttons;
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(expected, buttons);
    }
}

TEST_F(QtDialogSeamTest, BoxStandsAtItsPointWithLineBreaksAndAnArrowCursor)
{
    // A busy cursor is set first, to check that the box shows an arrow and then leaves the busy
    // cursor as it found it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SeenBox seen;
    answerNextBox(seen, "OK");
    // The '|' must become a line break, and the markup must stay literal text.
    InfoBoxAt(123, 77, "Unable to create file.|/tmp/<b>x</b>.exp");
    EXPECT_EQ(QPoint(123, 77), seen.topLeft);
    EXPECT_EQ("Unable to create file.\n/tmp/<b>x</b>.exp", seen.text);
    EXPECT_EQ(Qt::ArrowCursor, seen.cursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    QApplication::restoreOverrideCursor();
    // One restore empties the cursor stack, so the box left no cursor of its own behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtDialogSeamTest, ProgressDialogShowsPollsCancelAndHides)
{
    // The last argument becomes the gauge's maximum, as checked below.
    seam.progressShow(2, "Exporting Proj", 0, 10);
    QDialog* window = seam.progressDialog(2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The dialog is modeless so the caller keeps running and polls it.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ("Exporting Proj", window->windowTitle());
    auto* gauge = window->findChild<QProgressBar*>("Gauge");
    auto* cancel = window->findChild<QPushButton*>("CancelButton");
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ("Cancel", cancel->text());
    EXPECT_FALSE(gauge->isTextVisible());
    EXPECT_EQ(10, gauge->maximum());

    // Each poll sets the gauge value and reports a Cancel press made since the last poll: 3 gives
    // false, then a click, 4 gives true and 5 gives false again.
    EXPECT_FALSE(seam.progressPoll(2, 3));
    EXPECT_EQ(3, gauge->value());
    cancel->click();
    EXPECT_TRUE(seam.progressPoll(2, 4));
    EXPECT_FALSE(seam.progressPoll(2, 5)) << "a press is reported once";

    // The reported corner is that of the frame, not of the client area.
    const QPoint corner = window->frameGeometry().topLeft();
    const platform::ScreenPoint reported = seam.progressTopLeft(2);
    EXPECT_EQ(corner.x(), reported.x);
    EXPECT_EQ(corner.y(), reported.y);

    // This press happens before a re-show, and re-showing must discard it.
    cancel->click();
    seam.progressShow(2, "Again", 0, 5);
    EXPECT_FALSE(seam.progressPoll(2, 1)) << "showing clears an earlier press";
    seam.progressHide(2);
    EXPECT_FALSE(window->isVisible());
    // Dialog 1 was never shown here, so the seam has none for it.
    EXPECT_EQ(nullptr, seam.progressDialog(1)) << "the other dialog is independent";
}

TEST_F(QtDialogSeamTest, ABoxOffTheScreenIsMovedOntoItAndAnOnScreenOneStaysAsGiven)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        const char* name;
        QPoint given;
        bool kept;
    };
    const Case cases[] = {
        {"top left", QPoint(10, 10), true},
        {"inside", QPoint(screen.width() / 2, screen.height() / 2), true},
        {"left of the screen", QPoint(-400, 100), false},
        {"above the screen", QPoint(100, -50), false},
        {"far right and below", QPoint(screen.width() + 500, screen.height() + 500), false},
        {"title beyond the right edge", QPoint(screen.width() - 10, 100), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        QSize size;
        // Looked at once the box has settled where it shows.
        QTimer::singleShot(0, [&] {
            // This is posted before answerNextBox's own timer, so it runs first and reads the size
            // while the box is still open.
            QTimer::singleShot(0, [&] {
                // With no modal widget the size stays empty, and only the corner checks mean
                // anything.
                if (QWidget* box = QApplication::activeModalWidget()) size = box->frameGeometry().size();
            });
            answerNextBox(seen, "OK");
        });
        ErrorBoxAt(c.given.x(), c.given.y(), "Error in Post Cust|CustID ACME");
        if (c.kept) {
            EXPECT_EQ(c.given, seen.topLeft);
        } else {
            // QRect::right() is left + width - 1, hence the + 1. On a 1920-wide screen, right() is
            // 1919, and a box at x 1720 that is 200 wide ends at 1920, which is allowed.
            EXPECT_TRUE(screen.contains(seen.topLeft)) << seen.topLeft.x() << "," << seen.topLeft.y();
            EXPECT_LE(seen.topLeft.x() + size.width(), screen.right() + 1);
            EXPECT_LE(seen.topLeft.y() + size.height(), screen.bottom() + 1);
        }
    }
}

TEST_F(QtDialogSeamTest, BothProgressDialogsStandAtTheirDesignedPlacesOneAboveTheOther)
{
    seam.progressShow(1, "Exporting Projects", 0, 4);
    seam.progressShow(2, "Task", 0, 2000);
    QDialog* overall = seam.progressDialog(1);
    QDialog* table = seam.progressDialog(2);
    ASSERT_TRUE(overall && table);
    EXPECT_TRUE(overall->isVisible() && table->isVisible());
    // These are fixed pixel positions and sizes the seam gives both dialogs, with the second one
    // below the first.
    EXPECT_EQ(QPoint(60, 193), overall->pos());
    EXPECT_EQ(QSize(434, 73), overall->size());
    EXPECT_EQ(QPoint(61, 302), table->pos());
    EXPECT_EQ(QSize(433, 63), table->size());
    EXPECT_EQ(QRect(172, 40, 89, 29), overall->findChild<QPushButton*>("CancelButton")->geometry());
    EXPECT_EQ(QRect(167, 24, 89, 33), table->findChild<QPushButton*>("CancelButton")->geometry());
    EXPECT_EQ(QRect(8, 4, 417, 13), table->findChild<QProgressBar*>("Gauge")->geometry());
    seam.progressHide(2);
    seam.progressHide(1);
}

TEST_F(QtDialogSeamTest, WhileAProgressDialogShowsOtherWindowsTakeNoInputButCancelWorks)
{
    QWidget main;
    auto* command = new QPushButton("Export", &main);
    int commands = 0;
    QObject::connect(command, &QPushButton::clicked, [&commands] { ++commands; });
    main.show();

    seam.progressShow(1, "Exporting Hours", 0, 10);
    QPushButton* cancel = seam.progressDialog(1)->findChild<QPushButton*>("CancelButton");
    // Both a click through the window system and a key press must be held back.
    clickAsThePersonWould(command);
    QTest::keyClick(command, Qt::Key_Space);
    EXPECT_EQ(0, commands) << "no command starts during the operation";
    // close() returns false when the window refuses to close.
    EXPECT_FALSE(main.close()) << "the main window cannot be closed";
    EXPECT_TRUE(main.isVisible());

    // The progress dialog itself is not among the blocked windows.
    clickAsThePersonWould(cancel);
    EXPECT_TRUE(seam.progressPoll(1, 1)) << "Cancel stays usable";

    // The Cancel question is answered as usual.
    SeenBox seen;
    // A box opened while the progress dialog shows must still take its answer; No makes AskYesNoAt
    // false.
    answerNextBox(seen, "&No");
    EXPECT_FALSE(AskYesNoAt(78, 139, "Cancel this Process?"));
    EXPECT_EQ("Cancel this Process?", seen.text);

    seam.progressHide(1);
    clickAsThePersonWould(command);
    // After the hide the same click gets through, and the count goes from 0 to 1.
    EXPECT_EQ(1, commands) << "input comes back when the dialog hides";
    EXPECT_TRUE(main.close());
}

TEST_F(QtDialogSeamTest, UnderAModalDialogTheCancelStaysUsableAndTheDialogWaits)
{
    QDialog picker;
    auto* ok = new QPushButton("OK", &picker);
    int oks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&oks] { ++oks; });
    bool pressed = false;
    // This runs inside picker's exec, so the progress dialog appears over an already modal dialog.
    QTimer::singleShot(0, [&] {
        seam.progressShow(2, "Scrolling...", 0, 100);
        clickAsThePersonWould(ok);
        clickAsThePersonWould(seam.progressDialog(2)->findChild<QPushButton*>("CancelButton"));
        pressed = seam.progressPoll(2, 10);
        seam.progressHide(2);
        clickAsThePersonWould(ok);
        // Accepting ends exec, so the test does not hang.
        picker.accept();
    });
    picker.exec();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(1, oks) << "the dialog takes input again once the progress dialog hides";
}

TEST_F(QtDialogSeamTest, BusyCursorIsSetOnceAndRestored)
{
    seam.setBusyCursor(true);
    // The second call must not push a second cursor, or the single false below would leave one
    // behind.
    seam.setBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    seam.setBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Turning it off with nothing set changes nothing.
    seam.setBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtDialogSeamTest, YesNoAllQuestionShowsThreeButtonsInOrderAndGivesTheAnswer)
{
    struct Case {
        const char* press;  // nullptr: Escape
        bool result;
        bool allAfter;
    };
    const Case cases[] = {
        {"&Yes", true, false}, {"&No", false, false}, {"&All", true, true}, {nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press ? c.press : "escape");
        QString caption;
        QString text;
        QPoint at;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
        Qt::CursorShape cursor = Qt::BitmapCursor;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            at = box->pos();
            format = box->textFormat();
            if (QApplication::overrideCursor()) cursor = QApplication::overrideCursor()->shape();
            testing::screenshot(*box, "yes_no_all");
            // Left to right, as a person reads them.
            QList<QAbstractButton*> shown = box->buttons();
            // The buttons are sorted by their x position in box coordinates, because buttons()
            // need not match the layout.
            std::sort(shown.begin(), shown.end(), [box](QAbstractButton* a, QAbstractButton* b) {
                return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
            });
            for (QAbstractButton* button : shown) buttons << button->text();
            if (!c.press) {
                box->reject();
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == c.press) button->click();
        });
        bool all = false;
        // all starts false in every case, so it reads true only where All was pressed.
        EXPECT_EQ(c.result, AskYesNoAllAt(200, 134, "Table <b>Cust</b> already exists!|Recreate it?", all));
        EXPECT_EQ(c.allAfter, all);
        EXPECT_EQ("Confirm", caption);
        EXPECT_EQ("Table <b>Cust</b> already exists!\nRecreate it?", text);
        EXPECT_EQ(Qt::PlainText, format);
        EXPECT_EQ(QPoint(200, 134), at);
        EXPECT_EQ(Qt::ArrowCursor, cursor);
        EXPECT_EQ(QStringList({"&Yes", "&No", "&All"}), buttons);
    }
}

// The box that waits for another user: it closes by itself once the other
// user is done, and Cancel (clicked or Escape) gives up. If a key never
// arrives, the other user "ends" at the bound and the case fails instead of
// hanging.
TEST_F(QtDialogSeamTest, TheWaitBoxClosesItselfWhenTheOtherUserIsDoneAndCancelGivesUp)
{
    struct Case {
        const char* name;
        int doneAtAsk;  // 0: never; the person gives up
        bool escape;    // else a click on Cancel
    };
    const Case cases[] = {{"done", 3, false}, {"cancel clicked", 0, false}, {"escape", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        QString text;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>()) text = label->text();
            for (QPushButton* button : box->findChildren<QPushButton*>()) buttons << button->text();
            testing::screenshot(*box, "other_user_wait");
            // In the done case the box is left alone; the seam keeps asking the predicate and
            // closes the box once it answers true, on the third ask here.
            if (c.doneAtAsk > 0) return;
            if (c.escape) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // Cancel is the only button the test expects, so clicking each push button presses
            // Cancel.
            for (QPushButton* button : box->findChildren<QPushButton*>()) QTest::mouseClick(button, Qt::LeftButton);
        });
        int asks = 0;
        // Past this deadline the predicate answers true, so a box that never closes still returns
        // and the checks below fail.
        const auto giveUpAt = std::chrono::steady_clock::now() + testing::willHappenWithin;
        const bool waited = seam.waitForOtherUser("Waiting for another user of the data directory to finish", [&] {
            ++asks;
            return (c.doneAtAsk > 0 && asks >= c.doneAtAsk) || std::chrono::steady_clock::now() > giveUpAt;
        });
        // Only a finished other user makes the wait succeed; both ways of cancelling give false.
        EXPECT_EQ(c.doneAtAsk > 0, waited);
        EXPECT_LT(std::chrono::steady_clock::now(), giveUpAt) << "the box did not close";
        EXPECT_EQ("Waiting", title);
        EXPECT_EQ("Waiting for another user of the data directory to finish", text);
        EXPECT_EQ(QStringList{"Cancel"}, buttons);
        // No modal window may be left open after any case.
        EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    }
}

TEST_F(QtDialogSeamTest, ModalDialogRunsItsOwnLoop)
{
    QDialog dialog;
    // The dialog is the timer's context, so the timer fires inside runModal's loop and accepts the
    // dialog.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    EXPECT_EQ(QDialog::Accepted, platform::dialogs().runModal(dialog));
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    // The same dialog is run a second time, now rejected.
    EXPECT_EQ(QDialog::Rejected, platform::dialogs().runModal(dialog));
}

TEST(QtText, Windows1252CrossesTheEdgeBothWays)
{
    std::string everyByte;
    // Each byte value from 1 to 255, once.
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    // Every such byte must survive the trip to QString and back.
    EXPECT_EQ(everyByte, zintu::platform::fromQt(zintu::platform::toQt(everyByte)));
    // Fixed samples are checked in each direction.
    EXPECT_EQ(QString::fromUtf8("\xE2\x82\xAC 5 caf\xC3\xA9"), zintu::platform::toQt("\x80 5 caf\xE9"));
    EXPECT_EQ("Gr\xFC\xDF \x93x\x94 ?", zintu::platform::fromQt(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F \xE2\x80\x9Cx\xE2\x80\x9D \xE4\xB8\xAD")));
}

}  // namespace
}  // namespace zintu::common
