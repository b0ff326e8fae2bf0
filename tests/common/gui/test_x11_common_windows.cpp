// The shared windows driven as a person would, on an X server under a window
// manager: keys and mouse buttons go in through the window system, so the
// window manager's activation, Qt's default buttons and the progress
// dialogs' input guard all decide, as they do for a user.
#include <chrono>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "common/core/progress_dialog.h"
#include "common/gui/about_form.h"
#include "common/gui/images_form.h"
#include "common/gui/pick_dir_form.h"
#include "common/gui/qt_dialogs.h"
#include "qt_application.h"
#include "support/screenshot.h"
#include "support/settled_frame.h"
#include "support/x11_road.h"

namespace zintu::common {
namespace {

using testing::FrameReading;
using testing::ScreenRect;
using testing::settledFrame;
using testing::activate;
using testing::clickOn;
using testing::press;
using testing::whenModalIsActive;

// The frame as a program makes it: one row of its own, filled at each show.
class OneRowAbout final : public AboutFrame {
public:
    OneRowAbout() : AboutFrame("About Zintu Project Management System, Data Utility Program", QSize(445, 159))
    {
        data_ = addValueRow("Data:", "DataLabel");
    }
    void FormShow() override
    {
        showProgram("Zintu Data Utility");
        data_->setText("/srv/zintu/");
    }

private:
    QLabel* data_;
};

class CommonWindowsRoad : public ::testing::Test {
protected:
    QtDialogSeam seam;
    platform::ScopedDialogs installed{seam};
};

// Both progress dialogs at once: Cancel by the mouse answered No by a key,
// then Escape answered Yes by a key.
TEST_F(CommonWindowsRoad, ProgressDialogsCancelByMouseAndKeyThroughTheRealQuestion)
{
    QWidget main;
    main.setObjectName("Main");
    main.resize(300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, testing::willHappenWithinMs));

    StartProgressDialog(1, "Exporting Hours", 0, 10);
    StartProgressDialog(2, "Exporting Action", 0, 100);
    QDialog* overall = seam.progressDialog(1);
    QDialog* within = seam.progressDialog(2);
    ASSERT_NE(nullptr, overall);
    ASSERT_NE(nullptr, within);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overall, testing::willHappenWithinMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(within, testing::willHappenWithinMs));
    bool cancelled = false;
    StepProgressDialog(1, 4, cancelled);
    StepProgressDialog(2, 50, cancelled);
    testing::screenshot(*overall, "TBoxProgressForm");
    testing::screenshot(*within, "TBoxProgressForm2");
    EXPECT_EQ("TBoxProgressForm", overall->objectName());
    EXPECT_EQ("TBoxProgressForm2", within->objectName());
    EXPECT_FALSE(overall->geometry().intersects(within->geometry())) << "one stands above the other";

    auto* cancel = overall->findChild<QPushButton*>("CancelButton");
    ASSERT_NE(nullptr, cancel);
    clickOn(*cancel, cancel->rect().center());
    QString asked;
    whenModalIsActive([&asked](QWidget& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        if (message != nullptr) asked = message->text();
        press(box, Qt::Key_N);
    });
    StepProgressDialog(1, 5, cancelled);
    EXPECT_EQ("Cancel this Process?", asked);
    EXPECT_FALSE(cancelled) << "No goes on";

    ASSERT_TRUE(activate(*within));
    press(*within, Qt::Key_Escape);
    asked.clear();
    whenModalIsActive([&asked](QWidget& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        if (message != nullptr) asked = message->text();
        press(box, Qt::Key_Y);
    });
    StepProgressDialog(2, 60, cancelled);
    EXPECT_EQ("Cancel this Process?", asked);
    EXPECT_TRUE(cancelled) << "Yes cancels";

    StopProgressDialog(2);
    StopProgressDialog(1);
    EXPECT_FALSE(overall->isVisible());
    EXPECT_FALSE(within->isVisible());
}

// The About frame closes by Enter and by a click on OK.
TEST_F(CommonWindowsRoad, AboutFrameClosesByEnterAndByItsOkButton)
{
    OneRowAbout about;
    for (bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "OK clicked" : "Enter");
        QString shown;
        whenModalIsActive([&](QWidget& window) {
            shown = about.ExecutableLabel->text();
            testing::screenshot(window, "AboutFrame");
            if (byMouse)
                clickOn(*about.OKButton, about.OKButton->rect().center());
            else
                press(window, Qt::Key_Return);
        });
        EXPECT_EQ(QDialog::Accepted, platform::dialogs().runModal(about));
        EXPECT_EQ(QCoreApplication::applicationFilePath(), shown);
    }
}

// The directory picker: into a directory by a double click, into another by
// the keyboard, up again, and OK by the mouse; then Escape leaves it.
TEST_F(CommonWindowsRoad, PickDirectoryByMouseAndKeys)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = QDir(temp.path()).canonicalPath();
    QDir(root).mkpath("data/old");
    QDir(root).mkpath("other");
    TPickDirForm form;
    form.setDirectory(root);

    QStringList seen;
    whenModalIsActive([&](QWidget& window) {
        testing::screenshot(window, "TPickDirForm");
        QListWidget* list = form.DirectoryList;
        const QList<QListWidgetItem*> data = list->findItems("data", Qt::MatchExactly);
        ASSERT_EQ(1, data.size());
        clickOn(*list->viewport(), list->visualItemRect(data.front()).center(), true);
        seen << form.DirectoriesLabel->text();
        // "..", "old": Down to "old", and Enter opens it.
        list->setFocus();
        list->setCurrentRow(0);
        press(window, Qt::Key_Down);
        press(window, Qt::Key_Return);
        seen << form.DirectoriesLabel->text();
        EXPECT_TRUE(window.isVisible()) << "Enter in the list opens the entry, not OK";
        clickOn(*form.OKButton, form.OKButton->rect().center());
    });
    ASSERT_EQ(QDialog::Accepted, platform::dialogs().runModal(form));
    EXPECT_EQ(QStringList({root + "/data", root + "/data/old"}), seen);
    EXPECT_EQ(root + "/data/old/", form.FileSpec->text());

    whenModalIsActive([](QWidget& window) { press(window, Qt::Key_Escape); });
    EXPECT_EQ(QDialog::Rejected, platform::dialogs().runModal(form));
    EXPECT_EQ(root + "/data/old/", form.FileSpec->text()) << "Escape leaves the last choice";
}

// A dialog opened again in the same run opens where it was, by its frame
// and its client area: one never moved (centred at its first showing), and
// one placed before its first showing, as kept bounds place a window.
TEST_F(CommonWindowsRoad, ADialogOpensAgainWhereItWas)
{
    QWidget main;
    main.setObjectName("Main");
    main.resize(700, 500);
    main.move(60, 60);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, testing::willHappenWithinMs));
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed before its first showing" : "never moved");
        QDialog dialog;
        dialog.setObjectName("Dialog");
        dialog.resize(320, 180);
        if (placed) dialog.move(300, 240);
        std::vector<std::string> frames, clients;
        const auto text = [](const QRect& r) {
            return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                   std::to_string(r.height());
        };
        for (int opening = 0; opening < 3; ++opening) {
            whenModalIsActive([&](QWidget& window) {
                // The native window's frame, as the widget's is only brought
                // up to date by the next move or resize.
                const auto rect = [](const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; };
                const auto frameNow = [&window] { return window.windowHandle()->frameGeometry(); };
                const bool settled = settledFrame(
                                         [&] { return FrameReading{rect(frameNow()), rect(window.geometry())}; },
                                         [](std::chrono::milliseconds pause) { QTest::qWait(int(pause.count())); })
                                         .has_value();
                EXPECT_TRUE(settled) << "the window manager framed it";
                frames.push_back(text(frameNow()));
                clients.push_back(text(window.geometry()));
                press(window, Qt::Key_Escape);
            });
            EXPECT_EQ(QDialog::Rejected, platform::dialogs().runModal(dialog));
        }
        ASSERT_EQ(3u, frames.size());
        EXPECT_NE(frames[0], clients[0]) << "the window manager framed it";
        for (int opening = 1; opening < 3; ++opening) {
            EXPECT_EQ(frames[0], frames[opening]) << "opening " << opening + 1;
            EXPECT_EQ(clients[0], clients[opening]) << "opening " << opening + 1;
        }
    }
}

// The grids' glyphs, side by side, for the eye; each draws something.
TEST_F(CommonWindowsRoad, GlyphsDrawSomething)
{
    const TImagesForm images;
    QWidget strip;
    strip.resize(3 * TImagesForm::kGlyphSize + 16, TImagesForm::kGlyphSize + 8);
    int left = 4;
    for (const QImage* glyph : {&images.CHECKImage, &images.ONImage, &images.OFFImage}) {
        auto* label = new QLabel(&strip);
        label->setPixmap(QPixmap::fromImage(*glyph));
        label->setGeometry(left, 4, TImagesForm::kGlyphSize, TImagesForm::kGlyphSize);
        left += TImagesForm::kGlyphSize + 4;
        int drawn = 0;
        for (int y = 0; y < glyph->height(); ++y)
            for (int x = 0; x < glyph->width(); ++x) drawn += qAlpha(glyph->pixel(x, y)) != 0;
        EXPECT_GT(drawn, 20);
    }
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip, testing::willHappenWithinMs));
    testing::screenshot(strip, "TImagesForm");
    EXPECT_NE(images.ONImage, images.OFFImage);
}

}  // namespace
}  // namespace zintu::common
