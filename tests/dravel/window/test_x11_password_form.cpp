// The password dialog on an X server under a window manager: its title bar
// shows the whole caption, also under the larger title fonts people set
// (the window manager's configuration in ZINTU_OPENBOX_CONFIG). What the
// window manager draws is read off the screen: the caption as it stands on a
// wide frame must appear, pixel for pixel, in the dialog's own title bar; a
// cut one ("Enter ... sword") does not.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "command_output.h"
#include "dravel/operations/password.h"
#include "dravel/window/password_form.h"
#include "qt_application.h"
#include "support/screenshot.h"
#include "support/settled_frame.h"

namespace zintu::dravel {
namespace {

using namespace std::chrono_literals;

testing::ScreenRect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The window's title bar as the window manager has drawn it, once the window
// is active, its frame has settled and two readings agree; null when that
// does not come within the bound.
QImage titleBar(QWidget& window)
{
    window.show();
    window.activateWindow();
    const auto frame = testing::settledFrame(
        [&] { return testing::FrameReading{rectOf(window.frameGeometry()), rectOf(window.geometry())}; },
        [](std::chrono::milliseconds pause) { QTest::qWait(static_cast<int>(pause.count())); },
        [&](const testing::ScreenRect&) { return window.isActiveWindow(); });
    if (!frame) return {};
    const int height = window.geometry().y() - frame->y;
    const auto until = std::chrono::steady_clock::now() + testing::windowManagerBound;
    QImage last;
    while (std::chrono::steady_clock::now() < until) {
        QImage now = window.screen()->grabWindow(0, frame->x, frame->y, frame->w, height).toImage();
        if (!last.isNull() && now == last) return now;
        last = std::move(now);
        QTest::qWait(100);
    }
    return {};
}

// The caption's columns on a title bar wide enough for it: what differs from
// the bar's own colour between the icon and the buttons, which stand within
// `edges` of either end.
std::optional<QRect> captionOn(const QImage& bar, int edges)
{
    const int blank = edges;  // a column of the bar itself, left of the caption
    int first = -1;
    int last = -1;
    for (int x = edges; x < bar.width() - edges; ++x)
        for (int y = 0; y < bar.height(); ++y)
            if (bar.pixel(x, y) != bar.pixel(blank, y)) {
                if (first < 0) first = x;
                last = x;
            }
    if (first <= blank || last < 0) return std::nullopt;
    return QRect(first - 1, 0, last - first + 3, bar.height());
}

bool holds(const QImage& bar, const QImage& caption)
{
    if (bar.height() != caption.height()) return false;
    for (int x = 0; x + caption.width() <= bar.width(); ++x)
        if (bar.copy(x, 0, caption.width(), caption.height()) == caption) return true;
    return false;
}

TEST(PasswordFormOnXServer, TheTitleBarShowsTheWholeCaption)
{
    // The window manager runs with the configuration asked for, not its own.
    if (const char* config = std::getenv("ZINTU_OPENBOX_CONFIG")) {
        const std::string loaded = testing::commandOutput("xprop -root _OB_CONFIG_FILE 2>&1");
        ASSERT_NE(std::string::npos, loaded.find(std::string("\"") + config + "\"")) << loaded;
    }
    QTemporaryDir settings;
    MaintenancePassword password(settings.path().toStdString() + "/Zintu.ini");

    // The same dialog, wide: the caption as the window manager draws it whole.
    QImage wide;
    {
        TPasswordForm reference(password);
        reference.setFixedSize(640, reference.height());
        wide = titleBar(reference);
    }
    ASSERT_FALSE(wide.isNull()) << "the wide dialog's frame never settled";
    const std::optional<QRect> caption = captionOn(wide, 120);
    ASSERT_TRUE(caption) << "no caption on the wide title bar";

    TPasswordForm form(password);
    const QImage bar = titleBar(form);
    ASSERT_FALSE(bar.isNull()) << "the dialog's frame never settled";
    if (const char* dir = std::getenv("ZINTU_SCREENSHOTS")) {
        bar.save(QString(dir) + "/password_title_bar.png");
        form.screen()->grabWindow(0).save(QString(dir) + "/password_on_screen.png");
    }
    EXPECT_TRUE(holds(bar, wide.copy(*caption))) << "the caption is cut: the frame is " << bar.width() << " wide";
}

}  // namespace
}  // namespace zintu::dravel
