/*
 * Sends each event to Qt's own notify. Every event but a paint goes under the guard, with the
 * person's keys, clicks and closes told apart. A paint runs while a Painting object lives and its
 * failure is caught; a single zero-delay timer then rethrows it under the guard. There, a hold-up
 * asks about waiting as a read would and repaints the widget.
 */
#include "common/gui/guarded_events.h"

#include <utility>

#include <QEvent>
#include <QTimer>

#include "common/core/event_guard.h"

namespace zintu::common {

namespace {

// What the person gives: a key, a click, a close.
EntryEvent entryEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return EntryEvent::Persons;
    default:
        return EntryEvent::Other;
    }
}

}  // namespace

bool GuardedEvents::deliver(QObject* receiver, QEvent* event, const std::function<bool()>& notify)
{
    bool handled = false;
    if (event->type() == QEvent::Paint) {
        // A paint keeps what it showed, and asks nothing while it runs.
        const Painting painting;
        try {
            handled = notify();
        } catch (...) {
            // A receiver that is not a widget gives null, and the later repaint is skipped.
            tellAfterPaint(qobject_cast<QWidget*>(receiver), std::current_exception());
        }
        return handled;
    }
    guarded([&] { handled = notify(); }, guardBoxAt, entryEvent(*event));
    return handled;
}

void GuardedEvents::tellAfterPaint(QWidget* painted, std::exception_ptr failure)
{
    // While a tell is already queued, further failing paints add no timer, so repeated repaints
    // ask only once.
    if (told_) return;
    told_ = true;
    tellLater(QPointer<QWidget>(painted), std::move(failure), 0);
}

void GuardedEvents::tellLater(QPointer<QWidget> widget, std::exception_ptr failure, int afterMs)
{
    // timers_ is the context, so a pending timer is dropped if this object is destroyed.
    QTimer::singleShot(afterMs, &timers_, [this, widget, failure] {
        // While the wait box is open, the tell is tried again every 100 ms.
        if (waitingForOtherUser()) {
            tellLater(widget, failure, 100);
            return;
        }
        // Cleared before asking, so a paint that fails during this tell can queue its own.
        told_ = false;
        guarded([&] {
            try {
                std::rethrow_exception(failure);
            } catch (const platform::WaitDeclined&) {
                // A decline is passed on to the guard, which shows its text; the widget is not
                // repainted.
                throw;
            } catch (const platform::HeldUp&) {
                waitForOtherUser(platform::WaitFor::Reading, platform::heldUpPath());
            }
            // The QPointer is null once the widget is gone, so nothing is repainted.
            if (widget) widget->update();
        });
    });
}

}  // namespace zintu::common
