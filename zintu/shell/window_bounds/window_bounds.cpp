#include "zintu/shell/window_bounds/window_bounds.h"

#include <QEvent>
#include <QWidget>

#include "zintu/shell/layouts/layouts.h"

namespace zintu::shell {

namespace {

bool normal(const QWidget& window)
{
    return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Watches a window: whether it was ever shown, and its kept bounds the last
// time it stood on the screen in its normal state. Once a window is hidden the window manager
// may have taken its frame away, and its frame corner can no longer be read.
class BoundsWatch : public QObject {
public:
    explicit BoundsWatch(QWidget& window) : QObject(&window), window_(window)
    {
        setObjectName(QStringLiteral("BoundsWatch"));
        window.installEventFilter(this);
    }

    bool shown = false;
    QRect normalBounds;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_) return false;
        switch (event->type()) {
        case QEvent::Show:
            shown = true;
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        // When shown, the frame is not known yet and the corner read is the
        // client area's; a window the window manager framed where it stood
        // gets no move. It is active only once framed: the corner is read
        // again then.
        case QEvent::WindowActivate:
            if (window_.isVisible() && normal(window_)) {
                normalBounds = QRect(window_.pos(), window_.size());
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget& window_;
};

BoundsWatch* watchOf(const QWidget& window)
{
    return window.findChild<BoundsWatch*>(QStringLiteral("BoundsWatch"), Qt::FindDirectChildrenOnly);
}

}  // namespace

QRect KeptBounds(const QWidget& window)
{
    const BoundsWatch* watch = watchOf(window);
    if (watch != nullptr && watch->shown && (!window.isVisible() || !normal(window)))
        return watch->normalBounds;
    if (normal(window)) return QRect(window.pos(), window.size());
    // A maximised window not watched from its start: its normal client
    // area less the frame it has now.
    const QRect client = window.normalGeometry();
    if (!client.isValid()) return QRect(window.pos(), window.size());
    return QRect(client.topLeft() - (window.geometry().topLeft() - window.pos()), client.size());
}

void ApplyKeptBounds(QWidget& window, const QRect& bounds)
{
    window.resize(bounds.size());
    window.move(bounds.topLeft());
}

bool RestoreWindowBounds(QWidget& window, const QString& app, const QString& app2, const QString& formKey)
{
    if (watchOf(window) == nullptr) new BoundsWatch(window);
    int left = 0, top = 0, width = 0, height = 0;
    if (!ReadWindowBounds(app, app2, formKey, left, top, width, height)) return false;
    ApplyKeptBounds(window, QRect(left, top, width, height));
    return true;
}

void StoreWindowBounds(const QWidget& window, const QString& app, const QString& app2, const QString& formKey)
{
    const BoundsWatch* watch = watchOf(window);
    if (watch != nullptr ? !watch->shown : !window.isVisible()) return;
    const QRect bounds = KeptBounds(window);
    if (!bounds.isValid()) return;
    WriteWindowBounds(app, app2, formKey, bounds.left(), bounds.top(), bounds.width(), bounds.height());
}

}  // namespace zintu::shell
