#include <functional>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/core/event_guard.h"
#include "common/gui/qt_dialogs.h"
#include "qt_application.h"
#include "support/scripted_dialogs.h"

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

}  // namespace
}  // namespace zintu::common
