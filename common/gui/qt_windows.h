#pragma once
// A window the program shows beside a modal dialog (a progress dialog, the
// help window) would be blocked by that dialog: it is made the dialog's
// transient, so that it takes input while the dialog waits. Without a modal
// dialog in force the window stands on its own.
class QWidget;

namespace zintu::common {

void keepReachableUnderModal(QWidget& window);

}  // namespace zintu::common
