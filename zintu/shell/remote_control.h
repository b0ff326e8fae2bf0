#pragma once
// A line protocol on standard input through which an end-to-end test drives
// the running program: it asks what is showing and presses buttons and keys
// as a person would. Installed only when ZINTU_REMOTE_CONTROL is set in the
// environment; each command is answered with one line on standard output.
//
//   state            "shown 0|1 modal <objectName>|<title>" ("modal -" when none)
//   text             the text of the message box showing, its lines joined
//                    by "|"; "-" when none shows
//   press <suffix>   clicks the visible button of the active window whose
//                    object name ends with <suffix>: "ok" or "missing"
//   key <name>       Return, Escape, F7 or a letter, to the focused widget: "ok"
//   close            closes the main window: "ok"
#include <QObject>

class QMainWindow;
class QSocketNotifier;

namespace zintu::shell {

class TMainForm;

class RemoteControl : public QObject {
public:
    // Made before the main window, so that the boxes of a failing start
    // can be seen and answered too; setWindow once the window is made.
    RemoteControl();
    void setWindow(TMainForm* window) { window_ = window; }

    // True when the environment asks for it.
    static bool Requested();

private:
    void readCommand();
    void answer(const QString& line);

    TMainForm* window_ = nullptr;
    QSocketNotifier* notifier_;
    QByteArray pending_;
};

}  // namespace zintu::shell
