#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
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
#include "qt_application.h"
#include "support/scratch_directory.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "support/stored_change.h"
#include "support/wait_bound.h"

namespace zintu::common {
namespace {

// A window whose one button runs a handler that throws while told to.
class Window : public QWidget {
public:
    explicit Window(platform::ScreenPoint boxAt = guardBoxAt)
    {
        button = new QPushButton("Run", this);
        (new QVBoxLayout(this))->addWidget(button);
        connect(button, &QPushButton::clicked, this, guardedSlot(this, &Window::run, boxAt));
        show();
    }
    void run()
    {
        ++runs;
        if (fail) fail();
    }
    void click() { QTest::mouseClick(button, Qt::LeftButton); }

    QPushButton* button = nullptr;
    std::function<void()> fail;
    int runs = 0;
};

TEST(EventGuardTest, AnEscapedErrorShowsItsBoxAndTheWindowGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        platform::ScreenPoint at;
        std::string text;
    };
    const Case cases[] = {
        {"std::exception", [] { throw std::runtime_error("Cannot read the table Proj"); }, guardBoxAt,
         "Cannot read the table Proj"},
        {"any other exception", [] { throw 42; }, guardBoxAt, "Unexpected error"},
        {"a program's own position", [] { throw std::runtime_error("Rebuild failed"); }, {100, 100}, "Rebuild failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedDialogs dialogs;
        Window window(c.at);
        window.fail = c.fail;
        dialogs.setBusyCursor(true);
        dialogs.expectError(c.at.x, c.at.y, c.text);
        window.click();
        dialogs.verifyDone();
        EXPECT_FALSE(dialogs.busy());

        // The same button works again, with no box.
        window.fail = nullptr;
        window.click();
        EXPECT_EQ(2, window.runs);
        EXPECT_EQ(1u, dialogs.shown().size());
        EXPECT_TRUE(window.isVisible());
    }
}

TEST(EventGuardTest, TheRealBoxShowsAtTheTopLeftAndTheHourglassGoes)
{
    QtDialogSeam seam;
    platform::ScopedDialogs installed{seam};
    Window window;
    window.fail = [] { throw std::runtime_error("Cannot read the table Proj"); };
    seam.setBusyCursor(true);
    QString text;
    QPoint topLeft;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        topLeft = box->pos();
        QTest::keyClick(box, Qt::Key_Return);
    });
    window.click();
    EXPECT_EQ("Cannot read the table Proj", text);
    EXPECT_EQ(QPoint(10, 10), topLeft);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    window.fail = nullptr;
    window.click();
    EXPECT_EQ(2, window.runs);
}

// A read that another user held up past its wait, and that no installed
// wait asked about where it stood, has changed nothing and holds nothing:
// the guard asks whether to wait for them; Yes waits and runs the work
// again, and stands for the rest of the action (a second hold-up asks
// nothing); No says plainly that nothing was read. Work that stored
// something first is not run again: the windows are read again once, and No
// says what was stored. A box a wait already told (WaitDeclined) is shown
// as it is, with no question; so are other errors.
TEST(EventGuardTest, AHeldUpReadAsksWhetherToWaitAndYesRunsTheWorkAgain)
{
    struct Case {
        const char* name;
        bool storesFirst;
        bool heldUp;           // a HeldUp, else a Busy error of a write
        int heldUpRuns;        // the runs that meet the other user
        std::vector<bool> answers;  // to the questions, in order
        std::string told;      // the last box, "" for none
        int runs;
        int readsAgain;
    };
    const Case cases[] = {
        {"No", false, true, 1, {false}, NothingReadText, 1, 0},
        {"Yes, then it reads", false, true, 1, {true}, "", 2, 0},
        {"Yes, held up again: no second question", false, true, 2, {true}, "", 3, 0},
        {"stored first, Yes", true, true, 1, {true}, "", 1, 1},
        {"stored first, No", true, true, 1, {false}, StoredButNotReadText, 1, 1},
        {"a write declined", false, false, 0, {}, "Nothing was stored", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedDialogs dialogs;
        Window window;
        int heldUpRuns = c.heldUpRuns;
        int readsAgain = 0;
        SetReadAgain([&] { ++readsAgain; });
        window.fail = [&] {
            if (c.storesFirst && window.runs == 1) testing::storeSomething();
            if (!c.heldUp) throw platform::WaitDeclined("Nothing was stored");
            if (heldUpRuns-- > 0) throw platform::HeldUp("Cannot read table Proj: another user is using the data directory");
        };
        for (const bool answer : c.answers) dialogs.expectConfirm(100, 100, testing::shownText(WaitForWriterQuestion), answer);
        if (!c.told.empty()) dialogs.expectError(10, 10, testing::shownText(c.told));
        window.click();
        dialogs.verifyDone();
        SetReadAgain({});
        EXPECT_EQ(c.runs, window.runs);
        EXPECT_EQ(c.readsAgain, readsAgain);
    }
}

// A paint shows no box: the guard lets what stopped its work go on to the
// paint's own handler, which tells it once the paint has ended.
TEST(EventGuardTest, InsideAPaintTheGuardShowsNothing)
{
    testing::ScriptedDialogs dialogs;
    const Painting painting;
    for (const std::function<void()>& fail : std::vector<std::function<void()>>{
             [] { throw platform::HeldUp("Cannot read table Proj: another user is using the data directory"); },
             [] { throw std::runtime_error("Cannot read the table Proj"); }}) {
        bool passedOn = false;
        try {
            guarded(fail);
        } catch (...) {
            passedOn = true;
        }
        EXPECT_TRUE(passedOn);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// The real boxes: the question answered No by its key, then the box that
// says nothing was read, closed by Enter.
TEST(EventGuardTest, TheRealQuestionIsAnsweredByKey)
{
    QtDialogSeam seam;
    platform::ScopedDialogs installed{seam};
    Window window;
    window.fail = [] { throw platform::HeldUp("Cannot read table Proj: another user is using the data directory"); };
    std::vector<QString> texts;
    std::vector<QPoint> places;
    auto* poll = new QTimer(qApp);
    const auto started = std::chrono::steady_clock::now();
    bool outOfTime = false;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (std::chrono::steady_clock::now() - started > testing::willHappenWithin) {
            // A box that never came, or never went: what is open is closed,
            // and the test fails rather than waits for ever.
            outOfTime = true;
            if (modal != nullptr)
                modal->close();
            else
                poll->stop();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || !box->isVisible() || (!texts.empty() && box->text() == texts.back())) return;
        texts.push_back(box->text());
        places.push_back(box->pos());
        testing::screenshot(*box, texts.size() == 1 ? "held_up_read_question" : "held_up_read_not_waited");
        QTest::keyClick(box, texts.size() == 1 ? Qt::Key_N : Qt::Key_Return);
    });
    poll->start(10);
    window.click();
    poll->stop();
    delete poll;
    EXPECT_FALSE(outOfTime);
    ASSERT_EQ(2u, texts.size());
    // The box shows each line break as one.
    EXPECT_EQ("Another user is writing to the data directory.\nWait for them to finish?", texts[0].toStdString());
    EXPECT_EQ(QPoint(100, 100), places[0]);
    EXPECT_EQ(NothingReadText, texts[1].toStdString());
    EXPECT_EQ(QPoint(10, 10), places[1]);
    EXPECT_EQ(1, window.runs);
}

}  // namespace
}  // namespace zintu::common
