#pragma once
// How the main program's application delivers each event: every event but a
// paint under the guard (common/core/event_guard.h); a paint outside it and
// with no box in it, since a box would paint again and again: what stopped
// a paint is told once it has ended.
#include <exception>
#include <functional>

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QEvent;

namespace zintu::common {

class GuardedEvents {
public:
    // Delivers `event` to `receiver` by `notify` (the application's own
    // notify); what it gives.
    bool deliver(QObject* receiver, QEvent* event, const std::function<bool()>& notify);

private:
    // Once for every paint that fails before it is told: a window painted
    // again and again while another user holds the database asks once. A
    // hold-up is asked about as a statement's is: Yes waits, then paints
    // again. While a wait box is open the paint waits for it.
    void tellAfterPaint(QWidget* painted, std::exception_ptr failure);
    void tellLater(QPointer<QWidget> widget, std::exception_ptr failure, int afterMs);

    QObject timers_;
    bool told_ = false;
};

// The main program's application: every event handler runs guarded; one
// that does not is caught here by the same guard, instead of unwinding
// through Qt's loop.
class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        return events_.deliver(receiver, event, [&] { return QApplication::notify(receiver, event); });
    }

private:
    GuardedEvents events_;
};

}  // namespace zintu::common
