#pragma once
// A line protocol on standard input through which an end-to-end test drives
// the running program: it asks what is showing and presses keys and mouse
// buttons as a person would. Installed only when ZINTU_REMOTE_CONTROL is set
// in the environment; each command is answered with one line on standard
// output. It reads and acts only on this process's own windows, so it gives
// whoever holds the program's standard input nothing the keyboard and mouse
// of the person running it do not.
//
// Keys and mouse buttons go in at the window-system layer, as the platform
// delivers them: Qt itself then chooses the focus widget, the shortcut, the
// default button and the window that is allowed input. They are queued, so
// the answer "ok" comes before a dialog they open runs its own loop (which
// then serves the next commands).
//
// Reading (a widget <name> is its object name; visible widgets only, the
// window with the keyboard searched first):
//   state            "shown 0|1 modal <objectName>|<title>" ("modal -" when none)
//   text             the text of the message box showing, its lines joined
//                    by "|"; "-" when none shows (before the main window
//                    exists only state, text, press and key Return/Escape serve)
//   window           the window the keyboard reaches: "<objectName>|<title>|<class>", "-" when none
//   windows          every visible window, "<objectName>|<title>" joined by " ;; "
//   focus            "<objectName>|<class>|<window objectName>" of the focused widget, "-"
//   text <name>      "text <text>" (line breaks as "\n") or "missing"
//   frame [<name>]   the frame of a window (default the main window): "x y w h"
//   geometry <name>  a widget's place on the screen: "x y w h"
//   screen           the screen's available area: "x y w h"
//   boxes            "<n>" and, per visible message box, " ;; <title>|<text>|<x> <y>"
//   cell <grid> <row> <position>   "text <text>" of a list grid's cell
//   grid <grid>      "row <r> top <t> count <n>"
//   enabled <name>   "1" or "0"
// Acting:
//   press <suffix>   clicks the visible button of the active window whose
//                    object name ends with <suffix>: "ok" or "missing"
//   key <spec>       one key: "[Ctrl+][Shift+][Alt+]<key>", the key a single
//                    character or a key name ("Return", "F7", "Down", "Tab")
//   keycode <key> <modifiers> <hex text>   one key by its numbers
//   type <text>      each character of the text as a key
//   clipboard <text> puts the text on the clipboard, as copied elsewhere
//   keydown <Ctrl|Shift|Alt>, keyup ...: a modifier pressed and held over
//                    the clicks and keys that follow, then let go
//   clickmenu <text> clicks the item of the open menu, else the menu bar's
//                    title, with that text (without "&")
//   click <name> [<x> <y>]     left button pressed and released (at the centre)
//   dblclick <name> [<x> <y>]  a double click
//   clickcell <grid> <row> <position>, dblclickcell ...: on a list grid's cell
//   clickbutton <text>         clicks the button with that text (without "&")
//   clicktab <tabbar> <text>   clicks the tab with that text
//   closewindow <name>         closes the window holding the widget, as its
//                              close button in the frame does
//   close            closes the main window: "ok"
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

class QAbstractButton;
class QMainWindow;
class QWidget;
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
    void run(const QString& line);
    void runBeforeWindow(const QString& verb, const QString& argument);
    // Each runs and answers the verbs of one kind; false for another verb.
    bool answerQuery(TMainForm& window, const QString& verb, const QString& argument, const QStringList& words);
    bool runKeyCommand(TMainForm& window, const QString& verb, const QString& argument, const QStringList& words);
    bool runClickCommand(TMainForm& window, const QString& verb, const QString& argument, const QStringList& words);
    bool runCloseCommand(TMainForm& window, const QString& verb, const QString& argument, const QStringList& words);
    static QString boxText();
    void answer(const QString& line);
    void sendClick(QWidget* widget, QPoint at, bool twice);
    static void pressAsThePerson(QAbstractButton* button);

    TMainForm* window_ = nullptr;
    QSocketNotifier* notifier_;
    QByteArray pending_;
    QElapsedTimer clock_;  // the mouse events' time stamps
    int lastStamp_ = 0;
    Qt::KeyboardModifiers held_;  // modifiers held down by "keydown"
};

}  // namespace zintu::shell
