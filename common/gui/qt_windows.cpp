/*
 * Makes sure the window is native, then sets the active modal dialog as its transient parent, or
 * clears that parent when there is none.
 */
#include "common/gui/qt_windows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace zintu::common {

void keepReachableUnderModal(QWidget& window)
{
    window.winId();
    QWidget* modal = QApplication::activeModalWidget();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(modal && modal != &window ? modal->windowHandle() : nullptr);
}

}  // namespace zintu::common
