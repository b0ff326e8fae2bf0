// Events delivered as the main program delivers them (guarded_application.h):
// what the person's action is, what an answer stands for, when a dialog is
// read again, and a paint that asks nothing.
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/core/event_guard.h"
#include "common/core/other_user.h"
#include "common/gui/qt_dialogs.h"
#include "platform/table/other_user_lock.h"
#include "platform/table/table.h"
#include "support/another_users_lock.h"
#include "support/guarded_application.h"
#include "support/scratch_directory.h"
#include "support/scripted_dialogs.h"
#include "support/stored_change.h"
#include "support/scripted_wait.h"
#include "support/wait_bound.h"

namespace zintu::common {
namespace {

// A database nobody holds: the wait after Yes finds the other user gone.
const std::string gone = "/nonexistent/zintu.db";

// A click on the button as the window system gives it: posted, so that the
// event loop running then hands it to the program.
void postClick(QPushButton* button)
{
    const QPointF at(button->rect().center());
    const QPointF global(button->mapToGlobal(at.toPoint()));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// A click on a window's button opens a modal dialog; inside its loop a
// person clicks its buttons one after another, each click an event of its
// own, whose handler runs that click's work; then the dialog closes, and
// `afterDialog` runs in the click that opened it. `whileOpen` runs in that
// click as the dialog is made, before it shows.
void clicksInADialog(const std::vector<std::function<void()>>& clicks, const std::function<void()>& afterDialog = {},
                     const std::function<void()>& whileOpen = {})
{
    QWidget window;
    auto* open = new QPushButton("Open", &window);
    (new QVBoxLayout(&window))->addWidget(open);
    window.show();
    bool opened = false;
    QObject::connect(open, &QPushButton::clicked, [&] {
        guarded([&] {
            opened = true;
            QDialog dialog(&window);
            auto* layout = new QVBoxLayout(&dialog);
            std::vector<QPushButton*> buttons;
            // The next click once the last one has been handled.
            const auto next = [&](std::size_t i) {
                if (i < buttons.size())
                    postClick(buttons[i]);
                else
                    QMetaObject::invokeMethod(&dialog, [&dialog] { dialog.accept(); }, Qt::QueuedConnection);
            };
            for (std::size_t i = 0; i < clicks.size(); ++i) {
                buttons.push_back(new QPushButton("Click", &dialog));
                layout->addWidget(buttons.back());
                QObject::connect(buttons.back(), &QPushButton::clicked, [&clicks, &next, i] {
                    guarded(clicks[i]);
                    next(i + 1);
                });
            }
            if (whileOpen) whileOpen();
            dialog.show();
            next(0);
            dialog.exec();
            if (afterDialog) afterDialog();
        });
    });
    postClick(open);
    const auto bound = std::chrono::steady_clock::now() + testing::willHappenWithin;
    while (!opened && std::chrono::steady_clock::now() < bound) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(opened);
}

// Answers the real boxes while `run` runs: each new box is counted and
// closed by Enter (Yes for a question) after `eventsInside` timer events
// have run inside it; what is open at the bound is closed, and the test
// fails rather than waits for ever.
class RealBoxes {
public:
    explicit RealBoxes(int eventsInside = 0) : eventsInside_(eventsInside)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
    }
    int count() const { return count_; }
    bool outOfTime() const { return outOfTime_; }

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (std::chrono::steady_clock::now() - started_ > testing::willHappenWithin) {
            outOfTime_ = true;
            if (modal != nullptr) modal->close();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || !box->isVisible()) return;
        if (box != current_) {
            current_ = box;
            ++count_;
            seen_ = 0;
        }
        if (seen_++ < eventsInside_) return;
        current_ = nullptr;
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTimer poll_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    const int eventsInside_;
    QMessageBox* current_ = nullptr;
    int seen_ = 0;
    int count_ = 0;
    bool outOfTime_ = false;
};

// A Yes or a No stands for the rest of the click it answered, and no
// longer: a later click asks again. After No a further read of the same
// click gives up without a second box.
TEST(PersonsActionTest, AnAnswerStandsForTheRestOfItsClickAndNoLonger)
{
    testing::ScriptedDialogs dialogs;
    testing::ScriptedWait waits;
    const std::string question = testing::shownText(WaitForWriterQuestion);
    dialogs.expectConfirm(100, 100, question, true);
    dialogs.expectConfirm(100, 100, question, false);
    dialogs.expectError(10, 10, testing::shownText(NothingReadText));
    dialogs.expectConfirm(100, 100, question, false);
    dialogs.expectError(10, 10, testing::shownText(NothingReadText));
    int readsGivenUpQuietly = 0;
    clicksInADialog({
        // Yes, then the same click waits again without asking.
        [] {
            waitForOtherUser(platform::WaitFor::Reading, gone);
            waitForOtherUser(platform::WaitFor::Reading, gone);
        },
        // Asked again: No; a road that tells it and reads on (a billing
        // refused, then its grid read) gives up quietly there.
        [&] {
            try {
                waitForOtherUser(platform::WaitFor::Reading, gone);
            } catch (const platform::WaitDeclined& declined) {
                ErrorBoxAt(10, 10, declined.what());
            }
            try {
                waitForOtherUser(platform::WaitFor::Reading, gone);
            } catch (const platform::WaitDeclined& declined) {
                EXPECT_STREQ("", declined.what());
                ++readsGivenUpQuietly;
                throw;
            }
        },
        // The No stood for its click alone.
        [] { waitForOtherUser(platform::WaitFor::Reading, gone); },
    });
    dialogs.verifyDone();
    EXPECT_EQ(1, readsGivenUpQuietly);
    EXPECT_EQ(5u, dialogs.shown().size());
}

// A change is told as stored only by the click that stored it: a later
// click in the same dialog that stored nothing says nothing was read (or,
// on a road that writes, nothing was stored and what tries again). The
// click that opened the dialog stored what its dialog's clicks stored.
TEST(PersonsActionTest, AChangeIsToldAsStoredOnlyByTheClickThatStoredIt)
{
    testing::ScriptedDialogs dialogs;
    const std::string question = testing::shownText(WaitForWriterQuestion);
    dialogs.expectConfirm(100, 100, question, false);
    dialogs.expectError(10, 10, testing::shownText(NothingReadText));
    dialogs.expectConfirm(100, 100, question, false);
    dialogs.expectError(10, 10, testing::shownText(notWaitedBox("OK tries again.")));
    dialogs.expectConfirm(100, 100, question, false);
    dialogs.expectError(10, 10, testing::shownText(StoredButNotReadText));
    dialogs.expectConfirm(100, 100, question, false);
    dialogs.expectError(10, 10, testing::shownText(StoredButNotReadText));
    clicksInADialog(
        {
            [] { testing::storeSomething(); },
            [] { waitForOtherUser(platform::WaitFor::Reading, gone); },
            [] {
                const RetryNamed retry("OK tries again.");
                waitForOtherUser(platform::WaitFor::Reading, gone);
            },
            [] {
                testing::storeSomething();
                waitForOtherUser(platform::WaitFor::Reading, gone);
            },
        },
        [] { waitForOtherUser(platform::WaitFor::Reading, gone); });
    dialogs.verifyDone();
}

// Clicks in a dialog whose rows `read` reads again while it is open, with
// the real boxes answered after a few events inside each; how many boxes
// came.
int clicksInADialogThatReadsAgain(const std::vector<std::function<void()>>& clicks, std::function<void()> read)
{
    QtDialogSeam seam;
    platform::ScopedDialogs installed{seam};
    const RealBoxes boxes(3);
    std::optional<ReadAgainWhileOpen> dialogReads;
    clicksInADialog(clicks, [&] { dialogReads.reset(); }, [&] { dialogReads.emplace(std::move(read)); });
    EXPECT_FALSE(boxes.outOfTime());
    return boxes.count();
}

// A dialog that is due to be read again is read only once its own loop is
// back in control: never while the click being handled waits on a question
// of its own code, whatever events run inside that question.
TEST(ReadAgainTest, ADialogIsReadAgainOnlyWhenItsOwnLoopIsBackInControl)
{
    int reads = 0;
    bool rowHeld = false;
    int readsWhileHeld = 0;
    const int boxes = clicksInADialogThatReadsAgain(
        {
            // Due to be read again (its reading back was not waited for),
            // then a question about the row the click holds.
            [&] {
                ReadAgainLater(gone);
                rowHeld = true;
                EXPECT_TRUE(AskYesNoAt(100, 100, "Delete Task?"));
                rowHeld = false;
                EXPECT_EQ(0, reads);
            },
        },
        [&] {
            ++reads;
            if (rowHeld) ++readsWhileHeld;
        });
    EXPECT_EQ(1, boxes);
    EXPECT_EQ(0, readsWhileHeld);
    EXPECT_GE(reads, 1);
}

// A read again that fails for another reason than the other user (a table
// removed meanwhile) is told once: its box reads nothing again inside it.
TEST(ReadAgainTest, AReadAgainThatFailsIsToldOnce)
{
    int reads = 0;
    const int boxes = clicksInADialogThatReadsAgain({[] { ReadAgainLater(gone); }, [] {}}, [&] {
        ++reads;
        throw std::runtime_error("Cannot count the rows of table Task: no such table: Task");
    });
    EXPECT_EQ(1, boxes);
    EXPECT_EQ(1, reads);
}

// A paint that another user holds up asks nothing while it paints (a box
// would paint again and again); the question comes once it has ended, once
// for paints repeated meanwhile.
TEST(GuardedEventsTest, APaintAsksNothingItsHoldUpIsAskedOnceAfterIt)
{
    const testing::ScratchDirectory dir;
    {
        platform::Database made(dir.path(), platform::Database::OpenMode::Create);
        made.execute("CREATE TABLE Shown (x)");
    }
    platform::Database database(dir.path(), platform::Database::OpenMode::Existing);
    database.setBusyTimeout(50);
    testing::ScriptedDialogs dialogs;
    testing::ScriptedWait waits;
    const AskingOtherUserWait asking;
    class Painted : public QWidget {
    public:
        explicit Painted(platform::Database& database) : database_(database) {}
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            ++paints;
            database_.rowCount("Shown");
        }

    private:
        platform::Database& database_;
    } painted(database);
    painted.resize(80, 40);
    painted.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&painted, testing::willHappenWithinMs));
    QCoreApplication::processEvents();
    testing::AnotherUsersLock other;
    ASSERT_NO_FATAL_FAILURE(other.hold(database.path()));
    const int before = painted.paints;
    for (int i = 0; i < 3; ++i) painted.repaint();
    EXPECT_EQ(before + 3, painted.paints);
    EXPECT_TRUE(dialogs.shown().empty());

    dialogs.expectConfirm(100, 100, testing::shownText(WaitForWriterQuestion), false);
    dialogs.expectError(10, 10, testing::shownText(NothingReadText));
    const auto bound = std::chrono::steady_clock::now() + testing::willHappenWithin;
    while (dialogs.shown().size() < 2 && std::chrono::steady_clock::now() < bound)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    other.release();
    dialogs.verifyDone();
    EXPECT_EQ(2u, dialogs.shown().size());
}

}  // namespace
}  // namespace zintu::common
