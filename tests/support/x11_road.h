#pragma once
// Driving windows on an X server as a person would: keys and clicks go in
// through the window's own handle, so the window manager's activation and
// Qt's default buttons decide.
#include <chrono>
#include <functional>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "wait_bound.h"

namespace zintu::testing {

// Runs act on the next modal window once the window manager has made it the
// active one; fails the test when none comes within the bound.
inline void whenModalIsActive(const std::function<void(QWidget&)>& act)
{
    auto* poll = new QTimer(qApp);
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, started] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool active = modal != nullptr && modal->isActiveWindow();
        if (!active && std::chrono::steady_clock::now() - started < willHappenWithin) return;
        poll->stop();
        poll->deleteLater();
        if (!active) {
            ADD_FAILURE() << "no modal window became active";
            if (modal != nullptr) modal->close();
            return;
        }
        act(*modal);
        // A key or click the window did not take would leave it waiting for
        // a person: close it, failing the test. The timer goes with the window.
        QTimer::singleShot(willHappenWithin, modal, [modal] {
            if (!modal->isVisible()) return;
            ADD_FAILURE() << "the window did not close: " << modal->objectName().toStdString();
            modal->close();
        });
    });
    poll->start(10);
}

inline void press(QWidget& window, Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

inline void clickOn(QWidget& widget, QPoint at, bool twice = false)
{
    QWidget* window = widget.window();
    const QPoint point = widget.mapTo(window, at);
    if (twice)
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, point);
    else
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
}

inline bool activate(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, willHappenWithinMs);
}

}  // namespace zintu::testing
