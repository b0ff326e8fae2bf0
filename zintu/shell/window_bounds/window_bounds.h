#pragma once
// A window's bounds as they are kept between runs, read and set the same
// way for every window: the top-left corner of its frame and the size of
// its client area. The window manager's frame around the client area is
// then never counted twice, so a window comes back exactly where it was
// closed, and a position of 0,0 puts the whole frame on the screen.
#include <QRect>
#include <QString>

class QWidget;

namespace zintu::shell {

// The bounds as kept: frame corner and client size. A maximised or
// minimised window gives its normal bounds, a hidden one those it had when
// last on the screen (for a window watched since RestoreWindowBounds).
QRect KeptBounds(const QWidget& window);
// Places the frame's corner and sizes the client area; before the window is
// shown, the corner is taken as the frame's once the frame is known.
void ApplyKeptBounds(QWidget& window, const QRect& bounds);

// The stored bounds of the form key applied to the window, when there are
// usable ones (ReadWindowBounds); the window is watched from now on for
// StoreWindowBounds.
bool RestoreWindowBounds(QWidget& window, const QString& app, const QString& app2, const QString& formKey);
// The window's kept bounds written under the form key. A window that was
// never shown in this run writes nothing: it has no bounds of its own, and
// its stored ones stay.
void StoreWindowBounds(const QWidget& window, const QString& app, const QString& app2, const QString& formKey);

}  // namespace zintu::shell
