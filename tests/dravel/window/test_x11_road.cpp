// The maintenance window on an X server under a window manager, with Qt's
// own boxes: rows picked by double clicks, commands and Abort pressed by the
// mouse, each box answered by Enter once the window manager has made it
// active.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/gui/pick_dir_form.h"
#include "common/gui/qt_dialogs.h"
#include "support/held_commit.h"
#include "support/paced_helpers.h"
#include "support/x11_road.h"
#include "window_fixture.h"

namespace zintu::dravel {
namespace {

namespace fs = std::filesystem;
using testing::activate;
using testing::clickOn;
using testing::press;
using testing::whenModalIsActive;

class X11Road : public WindowTest {
protected:
    // Over the fixture's scripted seam: every box is Qt's own.
    common::QtDialogSeam seam;
    platform::ScopedDialogs installed{seam};

    void doubleClickRow(const char* name)
    {
        const QRect cell = window->DG->visualRect(window->Model->index(rowOf(name), 1));
        clickOn(*window->DG->viewport(), cell.center(), true);
    }
};

// An export whose file name a directory takes: the real box names the file,
// Enter closes it, the next table is exported and the run ends complete.
TEST_F(X11Road, AnExportFileTakenByADirectoryIsSaidAndTheRunGoesOn)
{
    createTables({5, 10});
    execute("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme')");
    execute("INSERT INTO Person (PersonID, Name) VALUES ('P1', 'One')");
    fs::create_directories(dataDirectory + "Cust.exp/kept");
    openWindow();
    ASSERT_TRUE(activate(*window));
    clickOn(*window->UnselectAllSB, window->UnselectAllSB->rect().center());
    doubleClickRow("Cust");
    doubleClickRow("Person");
    ASSERT_TRUE(node("Cust").selected);
    ASSERT_TRUE(node("Person").selected);

    std::vector<std::string> boxes;
    const auto answer = [&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(nullptr, box) << modal.metaObject()->className();
        boxes.push_back(box->text().toStdString());
        screenshot(modal, boxes.size() == 1 ? "dravel_x11_export_error_box" : "dravel_x11_export_done_box");
        press(modal, Qt::Key_Return);
    };
    whenModalIsActive([&](QWidget& first) {
        answer(first);
        whenModalIsActive(answer);
    });
    clickOn(*window->ExportButton, window->ExportButton->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    screenshot(*window, "dravel_x11_after_export");

    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(boxes[0], "Unable to create export file " + dataDirectory + "Cust.exp");
    EXPECT_EQ(boxes[1], "Data Export Process Complete.");
    EXPECT_TRUE(fs::is_directory(dataDirectory + "Cust.exp/kept"));
    EXPECT_TRUE(fs::is_regular_file(dataDirectory + "Person.exp"));
}

// A directory of letters beyond A to Z, fewer than 100 of them but more
// than 100 bytes, picked by key in the real picker: Qt's own box names it
// as chosen and counts bytes, and the data directory stays as it was.
TEST_F(X11Road, APickedDirectoryOfMoreThanOneHundredBytesIsNamedAsChosen)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const std::string root = QDir(other.path()).canonicalPath().toStdString() + "/";
    ASSERT_LT(root.size(), 90u) << "the temp folder (TMPDIR) is too long for this test";
    std::string name;
    while (root.size() + name.size() <= 100) name += "\xC5\x81\xC3\xB3" "d\xC5\xBA";  // "Łódź"
    const std::string picked = root + name + "/";
    ASSERT_TRUE(fs::create_directory(picked));
    openWindow();
    const std::string before = configuration.ShareDir().str();
    ASSERT_TRUE(activate(*window));
    // The picker was last left in the folder that holds the long one.
    window->PickDirForm->setDirectory(QString::fromStdString(root));

    std::vector<std::string> boxes;
    whenModalIsActive([&](QWidget& modal) {
        auto* picker = dynamic_cast<common::TPickDirForm*>(&modal);
        ASSERT_NE(nullptr, picker) << modal.metaObject()->className();
        // From the drive list to the directories; Down passes "..", Enter
        // opens the long one, and OK is clicked.
        press(modal, Qt::Key_Tab);
        press(modal, Qt::Key_Down);
        press(modal, Qt::Key_Return);
        ASSERT_EQ(QString::fromStdString(root + name), picker->DirectoriesLabel->text());
        whenModalIsActive([&](QWidget& shown) {
            auto* box = qobject_cast<QMessageBox*>(&shown);
            ASSERT_NE(nullptr, box) << shown.metaObject()->className();
            boxes.push_back(box->text().toStdString());
            screenshot(shown, "dravel_x11_long_directory_box");
            press(shown, Qt::Key_Return);
        });
        clickOn(*picker->OKButton, picker->OKButton->rect().center());
    });
    clickOn(*window->SelectPathSB, window->SelectPathSB->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));

    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(boxes[0], "The directory " + picked +
                            " is longer than the 100 bytes allowed (a letter outside A to Z takes 2 to 4), so "
                            "nothing was opened.");
    EXPECT_EQ(before, configuration.ShareDir().str());
}

// Abort pressed by the mouse while a rebuild waits for another user's read:
// Qt's own question comes with nothing held, so a third user reads while it
// is on screen; Enter (Yes) ends the run with
// the table as it was.
TEST_F(X11Road, AbortWhileWaitingIsAskedWithNothingHeld)
{
    createTables({12});
    execute("INSERT INTO Proj (ProjID, Description) VALUES ('P1', 'One')");
    openWindow();
    ASSERT_TRUE(activate(*window));
    clickOn(*window->UnselectAllSB, window->UnselectAllSB->rect().center());
    window->DG->scrollTo(window->Model->index(rowOf("Proj"), 1));
    doubleClickRow("Proj");
    ASSERT_TRUE(node("Proj").selected);
    platform::Database reader(dataDirectory, platform::Database::OpenMode::Existing);
    reader.execute("BEGIN");
    reader.execute("SELECT count(*) FROM Proj");

    auto* waiting = new QTimer(window.get());
    QObject::connect(waiting, &QTimer::timeout, window.get(), [&, waiting] {
        if (window->LocationLabel->text() != TMainForm::WaitingText) return;
        waiting->stop();
        clickOn(*window->AbortButton, window->AbortButton->rect().center());
    });
    waiting->start(10);
    // The run waits for the reader until the question is answered: should
    // the wait or the question never come, the test fails at the bound and
    // the reader lets go, so the run ends.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, window.get(), [&, waiting] {
        ADD_FAILURE() << "the run still waited at the bound: the wait or the question never came";
        waiting->stop();
        if (reader.transactionOpen()) reader.execute("ROLLBACK");
    });
    bound.start(testing::willHappenWithin);
    std::vector<std::string> boxes;
    bool thirdRead = false;
    whenModalIsActive([&](QWidget& question) {
        auto* box = qobject_cast<QMessageBox*>(&question);
        ASSERT_NE(nullptr, box) << question.metaObject()->className();
        boxes.push_back(box->text().toStdString());
        screenshot(question, "dravel_x11_abort_question");
        // A third user reads at once (no busy timeout) while it is open.
        platform::Database third(dataDirectory, platform::Database::OpenMode::Existing);
        thirdRead = thirdUserReads(third);
        whenModalIsActive([&](QWidget& end) {
            boxes.push_back(qobject_cast<QMessageBox*>(&end) ? qobject_cast<QMessageBox*>(&end)->text().toStdString()
                                                              : std::string());
            press(end, Qt::Key_Return);
        });
        press(question, Qt::Key_Return);
    });
    clickOn(*window->RebuildButton, window->RebuildButton->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    bound.stop();
    if (reader.transactionOpen()) reader.execute("COMMIT");

    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(boxes[0], "Abort Index Rebuild process?");
    EXPECT_NE(std::string::npos, boxes[1].find("Rebuild Process was Aborted!")) << boxes[1];
    EXPECT_NE(std::string::npos, boxes[1].find("Table Proj was left as it was.")) << boxes[1];
    EXPECT_TRUE(thirdRead);
    platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
    EXPECT_TRUE(database.indexPresent(schema::ViewId::ProjViaSort));
}

// A Rebuild of a large table: the gauge moves while the indexes are built,
// and the Abort button pressed by the mouse meanwhile is taken. Qt's
// question comes with the work standing where it is (a third user is still
// kept out: nothing was rolled back). Enter answers Yes and the table is
// left as it was; No, clicked by the mouse, goes on from there and the run
// ends complete, the gauge never falling back.
TEST_F(X11Road, AbortPressedWhileTheGaugeMovesIsAskedWithTheWorkStanding)
{
    createTables({3});
    // Paced (below), the builds move the gauge at every step however fast
    // they run; more rows would only make the paced work outlast the bound
    // of the boxes' answers on a loaded machine.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, Description) "
            "SELECT 'P' || (i % 97), 'T' || (i % 7), printf('%016d', i), 'E' || (i % 13), "
            "'2026' || printf('%04d', i % 1200), printf('%04d', i % 2400), 'Action number ' || i FROM n");
    const auto before = rows("Action", "rowid");
    openWindow();
    ASSERT_TRUE(activate(*window));
    clickOn(*window->UnselectAllSB, window->UnselectAllSB->rect().center());
    doubleClickRow("Action");
    ASSERT_TRUE(node("Action").selected);
    platform::Database third(dataDirectory, platform::Database::OpenMode::Existing);
    third.setBusyTimeout(0);

    struct Case {
        const char* name;
        bool abort;
        const char* end;
    };
    const Case cases[] = {
        {"yes by Enter", true, "Rebuild Process was Aborted!\nTable Action was left as it was."},
        {"no by the mouse", false, "Rebuild Process Complete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> boxes;
        bool thirdRefused = false;
        const auto answerEnd = [&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(nullptr, box) << modal.metaObject()->className();
            boxes.push_back(box->text().toStdString());
            press(modal, Qt::Key_Return);
        };
        const auto answerQuestion = [&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(nullptr, box) << modal.metaObject()->className();
            boxes.push_back(box->text().toStdString());
            screenshot(*window, "dravel_x11_abort_asked");
            screenshot(modal, "dravel_x11_abort_question");
            try {
                third.rowCount("Action");
            } catch (const platform::DbError& error) {
                thirdRefused = error.kind() == platform::DbErrorKind::Busy;
            }
            if (c.abort) {
                press(modal, Qt::Key_Return);
                return;
            }
            QAbstractButton* no = nullptr;
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::NoRole) no = button;
            ASSERT_NE(nullptr, no);
            clickOn(*no, no->rect().center());
        };
        // Once the gauge stands within the index builds (past the tenth that
        // the drops take), the person presses Abort.
        // The press is made as the gauge moves, inside the work's poll, where
        // a press the window's events take comes in, so it lands within the
        // builds however fast they run.
        int pressedAt = -1;
        std::vector<int> gauge;
        const QMetaObject::Connection watch =
            QObject::connect(window->Gauge, &QProgressBar::valueChanged, window.get(), [&](int value) {
                // The gauge shows once the run has begun; until then it holds
                // the last run's value.
                if (!window->Gauge->isVisible()) return;
                gauge.push_back(value);
                if (pressedAt >= 0 || value <= 150 || value >= TMainForm::GaugeStepsPerTable) return;
                pressedAt = value;
                screenshot(*window, "dravel_x11_rebuild_running");
                clickOn(*window->AbortButton, window->AbortButton->rect().center());
            });
        // The question, then the end box; a run that ends first shows its
        // end box alone.
        whenModalIsActive([&](QWidget& first) {
            if (pressedAt < 0) {
                answerEnd(first);
                return;
            }
            answerQuestion(first);
            whenModalIsActive(answerEnd);
        });
        {
            // The work stands at each of its steps until it has been polled:
            // the gauge moves within the builds however fast they run.
            const testing::PacedHelpers paced;
            clickOn(*window->RebuildButton, window->RebuildButton->rect().center());
        }
        // Qt's QTRY macros report to no GoogleTest and leave the test early
        // as if it passed; these waits fail it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, 2 * testing::willHappenWithinMs));
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; },
                                    testing::willHappenWithinMs));
        QObject::disconnect(watch);

        EXPECT_GT(pressedAt, 150) << "the gauge never moved within the table";
        ASSERT_EQ(2u, boxes.size());
        EXPECT_EQ(boxes[0], "Abort Index Rebuild process?");
        EXPECT_EQ(boxes[1], c.end);
        EXPECT_TRUE(thirdRefused) << "the work was rolled back before the question";
        EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end())) << "the work began again";
        EXPECT_EQ(before, rows("Action", "rowid"));
        platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
        for (const auto& index : schema::table(schema::TableId::Action).indexes())
            EXPECT_TRUE(database.indexPresent(index.view)) << index.name;
    }
}

// Abort pressed by the mouse while the rebuild's commit is already under
// way: Enter answers Yes to Qt's own question, the work cannot be stopped
// any more, and the end box says it was completed; the list shows the
// table's index again.
TEST_F(X11Road, AbortAnsweredAsTheCommitLandsIsToldAsCompleted)
{
    createTables({10});
    execute("INSERT INTO Person (PersonID, Name) VALUES ('P1', 'One'), ('P2', 'Two')");
    TableOperations(dataDirectory).DeleteIndexFiles(10);
    openWindow();
    ASSERT_TRUE(activate(*window));
    clickOn(*window->UnselectAllSB, window->UnselectAllSB->rect().center());
    doubleClickRow("Person");
    ASSERT_TRUE(node("Person").selected);
    ASSERT_FALSE(mark(rowOf("Person"), 4));

    testing::HeldCommit held;
    std::vector<std::string> boxes;
    const auto answer = [&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(nullptr, box) << modal.metaObject()->className();
        boxes.push_back(box->text().toStdString());
        if (boxes.size() == 2) screenshot(modal, "dravel_x11_completed_before_abort");
        press(modal, Qt::Key_Return);
    };
    whenModalIsActive([&](QWidget& question) {
        answer(question);
        whenModalIsActive(answer);
    });
    // The press comes in with the window's events while the commit stands held.
    bool pressed = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, window.get(), [&] {
        if (pressed || !held.holding()) return;
        pressed = true;
        clickOn(*window->AbortButton, window->AbortButton->rect().center());
        held.release();
    });
    tick.start(0);
    held.holdNext();
    clickOn(*window->RebuildButton, window->RebuildButton->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, testing::willHappenWithinMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; },
                                testing::willHappenWithinMs));
    tick.stop();
    held.release();
    screenshot(*window, "dravel_x11_after_completed_before_abort");

    EXPECT_TRUE(pressed) << "no commit was held";
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(boxes[0], "Abort Index Rebuild process?");
    EXPECT_EQ(boxes[1],
              "Rebuild Process was completed before it could be aborted.\nTable Person holds the whole work.");
    EXPECT_TRUE(mark(rowOf("Person"), 4));
    EXPECT_EQ("2", text(rowOf("Person"), 5));
    EXPECT_EQ(QString("Table %1 of 23").arg(window->currentGridRow()), window->LocationLabel->text());
    platform::Database database(dataDirectory, platform::Database::OpenMode::Existing);
    for (const auto& index : schema::table(schema::TableId::Person).indexes())
        EXPECT_TRUE(database.indexPresent(index.view)) << index.name;
}

// Create on a table whose recreate the person declines by the mouse, and
// Abort pressed by the mouse as the run ends: Enter answers Yes to Qt's own
// question, and the end box says the run was aborted, for nothing of the
// table's work was done; the table keeps its rows and the list shows them.
TEST_F(X11Road, AbortAsTheRunEndsAfterADeclinedRecreateIsToldAsAborted)
{
    setPassword();
    createTables({10});
    execute("INSERT INTO Person (PersonID, Name) VALUES ('P1', 'One'), ('P2', 'Two')");
    const auto before = rows("Person", "PersonID");
    openWindow();
    ASSERT_TRUE(activate(*window));
    clickOn(*window->UnselectAllSB, window->UnselectAllSB->rect().center());
    doubleClickRow("Person");
    ASSERT_TRUE(node("Person").selected);

    std::vector<std::string> boxes;
    const auto boxText = [&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        boxes.push_back(box ? box->text().toStdString() : std::string(modal.metaObject()->className()));
        return box;
    };
    const auto enter = [&](QWidget& modal) {
        boxText(modal);
        press(modal, Qt::Key_Return);
    };
    const auto clickNo = [&](QWidget& modal) {
        QMessageBox* box = boxText(modal);
        ASSERT_NE(nullptr, box) << modal.metaObject()->className();
        QAbstractButton* no = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::NoRole) no = button;
        ASSERT_NE(nullptr, no);
        clickOn(*no, no->rect().center());
    };
    const auto typePassword = [&](QWidget& modal) {
        auto* form = dynamic_cast<TPasswordForm*>(&modal);
        ASSERT_NE(nullptr, form) << modal.metaObject()->className();
        for (const char* key = kPassword; *key; ++key) QTest::keyClick(modal.windowHandle(), *key);
        EXPECT_EQ(kPassword, form->PasswordEdit->text().toStdString());
        clickOn(*form->OKButton, form->OKButton->rect().center());
        EXPECT_FALSE(form->isVisible()) << "OK left the password dialog open";
    };
    // The confirmation, the password, the recreate question, the Abort
    // question, the end box: each waits for the one before. The typing lets
    // events run with the password dialog still open, so the wait for the
    // question begins once OK has closed it.
    whenModalIsActive([&](QWidget& confirmation) {
        whenModalIsActive([&](QWidget& passwordForm) {
            typePassword(passwordForm);
            whenModalIsActive([&](QWidget& recreate) {
                whenModalIsActive([&](QWidget& abort) {
                    whenModalIsActive([&](QWidget& end) {
                        screenshot(end, "dravel_x11_declined_recreate_aborted_box");
                        enter(end);
                    });
                    enter(abort);
                });
                clickNo(recreate);
            });
        });
        enter(confirmation);
    });
    // The press comes in as the run reads the list again after its table:
    // the table's work has returned and nothing is left to stop.
    bool pressed = false;
    const QMetaObject::Connection watch =
        QObject::connect(window->Model, &QAbstractItemModel::dataChanged, window.get(), [&] {
            if (pressed || !window->running() || window->Idle || !window->Gauge->isVisible() ||
                window->Gauge->value() != window->Gauge->maximum())
                return;
            pressed = true;
            clickOn(*window->AbortButton, window->AbortButton->rect().center());
        });
    clickOn(*window->CreateButton, window->CreateButton->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 4; }, testing::willHappenWithinMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; },
                                testing::willHappenWithinMs));
    QObject::disconnect(watch);
    screenshot(*window, "dravel_x11_after_declined_recreate_abort");

    EXPECT_TRUE(pressed) << "the run never reached its table's end";
    ASSERT_EQ(4u, boxes.size());
    EXPECT_EQ(boxes[0], "Create/Recreate the selected tables?");
    EXPECT_EQ(boxes[1], "Table Person (Person) already exists!  Recreate it and erase existing data in this table?");
    EXPECT_EQ(boxes[2], "Abort Table Create process?");
    EXPECT_EQ(boxes[3], "Table Creation Process was Aborted!");
    EXPECT_EQ(before, rows("Person", "PersonID"));
    EXPECT_TRUE(mark(rowOf("Person"), 3));
    EXPECT_TRUE(mark(rowOf("Person"), 4));
    EXPECT_EQ("2", text(rowOf("Person"), 5));
    EXPECT_EQ(QString("Table %1 of 23").arg(window->currentGridRow()), window->LocationLabel->text());
    EXPECT_TRUE(window->CreateButton->isEnabled());
    EXPECT_FALSE(window->AbortButton->isVisible());
}

}  // namespace
}  // namespace zintu::dravel
