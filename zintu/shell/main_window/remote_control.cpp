#include "zintu/shell/main_window/remote_control.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "common/core/event_guard.h"
#include "zintu/shell/grids/list_grid.h"
#include "zintu/shell/main_window/main_form.h"

// The window-system entry points through which Qt's own test library feeds
// keys and mouse buttons: from here on an event travels exactly as one from
// the display server does.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool autorepeat, ushort count);
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers modifiers, int timestamp);

namespace zintu::shell {

namespace {

QWidget* activeWindow(TMainForm& main)
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return &main;
}

QWidget* widgetOf(QWindow* window);

// The window that keys reach: the open menu, else the visible window with
// the keyboard focus, else the modal dialog, else the active window. (A
// platform without a window manager may hand the focus to a hidden window
// when a dialog closes; no key reaches that.)
QWidget* keyboardWindow(TMainForm& main)
{
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* focus = widgetOf(QGuiApplication::focusWindow()); focus && focus->isVisible()) return focus;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    return main.isVisible() ? &main : nullptr;
}

int activating = 0;  // while a key or mouse step makes its window active

// A window that takes a key or a click is made the active one first, as
// a window manager does when a person clicks into it or types at it.
void makeActive(QWidget* top)
{
    if (top == nullptr || top->windowHandle() == nullptr || top->windowType() == Qt::Popup) return;
    if (QGuiApplication::focusWindow() == top->windowHandle()) return;
    top->activateWindow();
    ++activating;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --activating;
}

// Each key or mouse step from the event loop, in the order sent: an
// activation handles the events already queued, so a later step that comes
// up meanwhile (the release of the press being delivered) waits its turn
// again rather than arrive first.
void inOrder(QObject* context, std::function<void()> step)
{
    QTimer::singleShot(0, context, [context, step = std::move(step)]() mutable {
        if (activating > 0)
            inOrder(context, std::move(step));
        else
            step();
    });
}

QWindow* keyWindow(TMainForm& main)
{
    QWidget* top = keyboardWindow(main);
    makeActive(top);
    return top ? top->windowHandle() : nullptr;
}

QWidget* widgetOf(QWindow* window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) return top;
    return nullptr;
}

QString oneLine(QString text)
{
    text.replace("\\", "\\\\");
    text.replace("\r\n", "\\n");
    text.replace('\n', "\\n");
    text.replace('\r', "\\n");
    return text;
}

QString rectText(const QRect& r)
{
    return QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The visible widget named `name`: in the popup, the keyboard's window and
// the modal dialog first, then in every window.
QWidget* findWidget(TMainForm& main, const QString& name)
{
    QList<QWidget*> tops;
    if (QWidget* popup = QApplication::activePopupWidget()) tops << popup;
    if (QWidget* keyboard = keyboardWindow(main)) tops << keyboard;
    if (QWidget* modal = QApplication::activeModalWidget()) tops << modal;
    tops << &main;
    tops << QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        if (!top->isVisible()) continue;
        if (top->objectName() == name) return top;
        for (QWidget* child : top->findChildren<QWidget*>(name))
            if (child->isVisible()) return child;
    }
    return nullptr;
}

QString textOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* text = qobject_cast<QTextEdit*>(widget)) return text->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) return tabs->tabText(tabs->currentIndex());
    if (auto* box = qobject_cast<QMessageBox*>(widget)) return box->text();
    return widget->windowTitle();
}

ListGrid* findGrid(TMainForm& main, const QString& name) { return dynamic_cast<ListGrid*>(findWidget(main, name)); }

struct KeyStroke {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// "[Ctrl+][Shift+][Alt+]<key>": the key one character or a key name. The
// text is what a keyboard gives with it: a control character with Ctrl.
KeyStroke parseKey(QString spec)
{
    KeyStroke stroke;
    const std::pair<const char*, Qt::KeyboardModifier> prefixes[] = {
        {"Ctrl+", Qt::ControlModifier}, {"Shift+", Qt::ShiftModifier}, {"Alt+", Qt::AltModifier}};
    for (bool found = true; found && spec.size() > 1;) {
        found = false;
        for (const auto& [prefix, modifier] : prefixes)
            if (spec.startsWith(prefix) && spec.size() > int(qstrlen(prefix))) {
                stroke.modifiers |= modifier;
                spec.remove(0, int(qstrlen(prefix)));
                found = true;
            }
    }
    const bool shift = stroke.modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = stroke.modifiers.testFlag(Qt::ControlModifier);
    if (spec.size() == 1) {
        const QChar c = spec.at(0);
        stroke.key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        stroke.text = shift ? QString(c.toUpper()) : QString(c);
        if (ctrl && c.isLetter()) stroke.text = QChar(c.toUpper().unicode() - 'A' + 1);
        return stroke;
    }
    const std::pair<const char*, std::pair<int, const char*>> names[] = {
        {"Return", {Qt::Key_Return, "\r"}},   {"Enter", {Qt::Key_Enter, "\r"}},
        {"Escape", {Qt::Key_Escape, "\x1b"}}, {"Tab", {Qt::Key_Tab, "\t"}},
        {"Backtab", {Qt::Key_Backtab, ""}},   {"Backspace", {Qt::Key_Backspace, "\b"}},
        {"Delete", {Qt::Key_Delete, "\x7f"}}, {"Space", {Qt::Key_Space, " "}},
        {"Insert", {Qt::Key_Insert, ""}},     {"Home", {Qt::Key_Home, ""}},
        {"End", {Qt::Key_End, ""}},           {"Left", {Qt::Key_Left, ""}},
        {"Right", {Qt::Key_Right, ""}},       {"Up", {Qt::Key_Up, ""}},
        {"Down", {Qt::Key_Down, ""}},         {"PageUp", {Qt::Key_PageUp, ""}},
        {"PageDown", {Qt::Key_PageDown, ""}}, {"Ctrl", {Qt::Key_Control, ""}},
        {"Shift", {Qt::Key_Shift, ""}},       {"Alt", {Qt::Key_Alt, ""}},
    };
    for (const auto& [name, key] : names)
        if (spec == name) {
            stroke.key = key.first;
            stroke.text = QString::fromLatin1(key.second);
        }
    if (stroke.key == 0) {
        const QKeySequence sequence = QKeySequence::fromString(spec, QKeySequence::PortableText);
        if (sequence.count() == 1) stroke.key = sequence[0].key();
    }
    // A keyboard sends Shift+Tab as the back tab.
    if (stroke.key == Qt::Key_Tab && shift) {
        stroke.key = Qt::Key_Backtab;
        stroke.text.clear();
    }
    if (ctrl && stroke.text == " ") stroke.text = QString(QChar(0));
    return stroke;
}

// The press and the release each go to the window with the keyboard at
// their time, from the event loop, as a display server's would.
void sendKey(TMainForm& main, const KeyStroke& stroke)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        inOrder(&main, [&main, stroke, type] {
            if (QWindow* window = keyWindow(main))
                qt_handleKeyEvent(window, type, stroke.key, stroke.modifiers, stroke.text, false, 1);
        });
}

}  // namespace

bool RemoteControl::Requested() { return !qEnvironmentVariableIsEmpty("ZINTU_REMOTE_CONTROL"); }

RemoteControl::RemoteControl()
{
    clock_.start();
    notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readCommand(); });
}

void RemoteControl::answer(const QString& line)
{
    std::fputs((line + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void RemoteControl::readCommand()
{
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The other end is gone: nothing more will come.
        notifier_->setEnabled(false);
        return;
    }
    pending_.append(buffer, got);
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        if (line.endsWith('\r')) line.chop(1);
        run(line);
    }
}

// A button pressed as the person presses it: the click is an action of the
// person's own, from the event loop.
void RemoteControl::pressAsThePerson(QAbstractButton* button)
{
    QTimer::singleShot(0, button, [button] {
        common::guarded([button] { button->click(); }, common::guardBoxAt, common::EntryEvent::Persons);
    });
}

void RemoteControl::sendClick(QWidget* target, QPoint at, bool twice)
{
    QPointer<QWidget> widget = target;
    QList<std::pair<QEvent::Type, Qt::MouseButtons>> steps = {{QEvent::MouseMove, Qt::NoButton},
                                                              {QEvent::MouseButtonPress, Qt::LeftButton},
                                                              {QEvent::MouseButtonRelease, Qt::NoButton}};
    if (twice)
        steps << std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)}
              << std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)};
    // One millisecond apart each, well inside the double-click interval;
    // a click of its own comes later than the interval after every stamp
    // given before, so that two clicks are never taken as a double click.
    int stamp = std::max(int(clock_.elapsed()), lastStamp_ + QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    const Qt::KeyboardModifiers held = held_;
    for (const auto& [type, state] : steps) {
        // Each from the event loop: a press may open a dialog whose own loop
        // delivers the rest.
        inOrder(this, [widget, at, type, state, stamp, held] {
            if (!widget) return;
            QWidget* top = widget->window();
            QWindow* window = top->windowHandle();
            if (window == nullptr) return;
            if (type == QEvent::MouseButtonPress) makeActive(top);
            const QPointF local = widget->mapTo(top, at);
            const QPointF global = widget->mapToGlobal(at);
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            qt_handleMouseEvent(window, local, global, state, button, type, held, stamp);
        });
        lastStamp_ = stamp++;
    }
}


// The text of the message box showing, its lines joined by "|"; "-" when none.
QString RemoteControl::boxText()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr ? box->text().replace("\r\n", "|").replace('\n', '|') : QString("-");
}

// Before the main window exists only the boxes of the start can show: they
// are read, and answered by their buttons or Return and Escape.
void RemoteControl::runBeforeWindow(const QString& verb, const QString& argument)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (verb == "state") {
        answer(QString("shown 0 modal %1").arg(modal ? modal->objectName() + "|" + modal->windowTitle() : QString("-")));
    } else if (verb == "text" && argument.isEmpty()) {
        answer(boxText());
    } else if (verb == "press" && modal != nullptr) {
        QAbstractButton* found = nullptr;
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->objectName().endsWith(argument)) {
                found = button;
                break;
            }
        if (found) pressAsThePerson(found);
        answer(found ? "ok" : "missing");
    } else if (verb == "key" && modal != nullptr && (argument == "Return" || argument == "Escape")) {
        const int key = argument == "Return" ? Qt::Key_Return : Qt::Key_Escape;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        answer("ok");
    } else if (verb == "key" && modal != nullptr && parseKey(argument).key != 0) {
        // A letter answers a question box by its button's mnemonic ("y", "n").
        const KeyStroke stroke = parseKey(argument);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text));
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text));
        answer("ok");
    } else {
        answer("no window yet");
    }
}

// What a test reads back: windows, focus, texts, boxes and grid cells.
bool RemoteControl::answerQuery(TMainForm& window, const QString& verb, const QString& argument,
                                const QStringList& words)
{
    if (verb == "state") {
        QWidget* modal = QApplication::activeModalWidget();
        answer(QString("shown %1 modal %2")
                   .arg(window.Shown ? 1 : 0)
                   .arg(modal ? modal->objectName() + "|" + modal->windowTitle() : QString("-")));
    } else if (verb == "window") {
        QWidget* top = keyboardWindow(window);
        answer(top ? top->objectName() + "|" + top->windowTitle() + "|" + top->metaObject()->className()
                   : QString("-"));
    } else if (verb == "windows") {
        QStringList shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) shown << top->objectName() + "|" + top->windowTitle();
        answer(shown.join(" ;; "));
    } else if (verb == "focus") {
        QWidget* focus = QApplication::focusWidget();
        answer(focus ? focus->objectName() + "|" + focus->metaObject()->className() + "|" +
                           focus->window()->objectName()
                     : QString("-"));
    } else if (verb == "text" && argument.isEmpty()) {
        answer(boxText());
    } else if (verb == "text") {
        QWidget* widget = findWidget(window, argument);
        answer(widget ? "text " + oneLine(textOf(widget)) : QString("missing"));
    } else if (verb == "enabled") {
        QWidget* widget = findWidget(window, argument);
        answer(widget ? (widget->isEnabled() ? "1" : "0") : QString("missing"));
    } else if (verb == "frame") {
        // The native window's frame: a widget's own is only brought up to
        // date by its next move or resize, so a window the window manager
        // framed after its last one reads unframed.
        QWidget* widget = argument.isEmpty() ? &window : findWidget(window, argument);
        QWindow* native = widget ? widget->window()->windowHandle() : nullptr;
        answer(widget ? rectText(native ? native->frameGeometry() : widget->window()->frameGeometry())
                      : QString("missing"));
    } else if (verb == "geometry") {
        QWidget* widget = findWidget(window, argument);
        answer(widget ? rectText(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())) : QString("missing"));
    } else if (verb == "screen") {
        QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        answer(screen ? rectText(screen->availableGeometry()) : QString("missing"));
    } else if (verb == "boxes") {
        QStringList boxes;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                boxes << box->windowTitle() + "|" + oneLine(box->text()) + "|" + QString::number(box->x()) + " " +
                             QString::number(box->y());
        answer(QString::number(boxes.size()) + (boxes.isEmpty() ? QString() : " ;; " + boxes.join(" ;; ")));
    } else if (verb == "cell") {
        ListGrid* grid = words.size() == 3 ? findGrid(window, words[0]) : nullptr;
        answer(grid ? "text " + oneLine(grid->cellText(words[1].toInt(), words[2].toInt())) : QString("missing"));
    } else if (verb == "grid") {
        ListGrid* grid = findGrid(window, argument);
        answer(grid ? QString("row %1 top %2 count %3").arg(grid->Row()).arg(grid->TopRow()).arg(grid->RowCount())
                    : QString("missing"));
    } else {
        return false;
    }
    return true;
}

// Keys typed into the window that has the keyboard; modifiers held or let go.
bool RemoteControl::runKeyCommand(TMainForm& window, const QString& verb, const QString& argument,
                                  const QStringList& words)
{
    if (verb == "keydown" || verb == "keyup") {
        // A modifier held down over the next clicks and keys, and let go.
        const KeyStroke stroke = parseKey(argument);
        const Qt::KeyboardModifier modifier = stroke.key == Qt::Key_Control ? Qt::ControlModifier
                                              : stroke.key == Qt::Key_Shift ? Qt::ShiftModifier
                                              : stroke.key == Qt::Key_Alt   ? Qt::AltModifier
                                                                            : Qt::NoModifier;
        if (modifier == Qt::NoModifier) {
            answer("unknown key");
            return true;
        }
        const bool down = verb == "keydown";
        held_.setFlag(modifier, down);
        const Qt::KeyboardModifiers held = held_;
        const int key = stroke.key;
        inOrder(&window, [&window, key, held, down] {
            if (QWindow* handle = keyWindow(window))
                qt_handleKeyEvent(handle, down ? QEvent::KeyPress : QEvent::KeyRelease, key, held, QString(), false, 1);
        });
        answer("ok");
    } else if (verb == "key" || verb == "keycode" || verb == "type") {
        QList<KeyStroke> strokes;
        if (verb == "key") {
            strokes << parseKey(argument);
        } else if (verb == "keycode" && words.size() >= 2) {
            strokes << KeyStroke{words[0].toInt(), Qt::KeyboardModifiers(words[1].toInt()),
                                 words.size() > 2 ? QString::fromUtf8(QByteArray::fromHex(words[2].toLatin1()))
                                                  : QString()};
        } else if (verb == "type") {
            for (const QChar c : argument) strokes << parseKey(QString(c));
        }
        bool known = !strokes.isEmpty();
        for (const KeyStroke& stroke : strokes) known = known && stroke.key != 0;
        if (known)
            for (KeyStroke stroke : strokes) {
                stroke.modifiers |= held_;
                sendKey(window, stroke);
            }
        answer(known ? "ok" : "unknown key");
    } else if (verb == "clipboard") {
        // What a person copied elsewhere, to paste by its keys.
        QGuiApplication::clipboard()->setText(argument);
        answer("ok");
    } else {
        return false;
    }
    return true;
}

// Clicks on buttons, menus, widgets, grid cells and tabs.
bool RemoteControl::runClickCommand(TMainForm& window, const QString& verb, const QString& argument,
                                    const QStringList& words)
{
    QWidget* active = activeWindow(window);
    if (verb == "press") {
        QAbstractButton* found = nullptr;
        for (QAbstractButton* button : active->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->objectName().endsWith(argument)) {
                found = button;
                break;
            }
        // Queued: the click may open a modal dialog, whose loop runs the
        // next commands.
        if (found) pressAsThePerson(found);
        answer(found ? "ok" : "missing");
    } else if (verb == "clickmenu") {
        // An item of the open menu, else a title of the main window's menu
        // bar, by its text without the "&".
        QWidget* menuWidget = nullptr;
        QRect place;
        const auto matches = [&](const QAction* action) { return QString(action->text()).remove('&') == argument; };
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (matches(action) && action->isVisible()) {
                    menuWidget = menu;
                    place = menu->actionGeometry(action);
                }
        } else if (QMenuBar* bar = window.menuBar()) {
            for (QAction* action : bar->actions())
                if (matches(action)) {
                    menuWidget = bar;
                    place = bar->actionGeometry(action);
                }
        }
        if (menuWidget == nullptr || place.isEmpty()) {
            answer("missing");
            return true;
        }
        sendClick(menuWidget, place.center(), false);
        answer("ok");
    } else if (verb == "click" || verb == "dblclick") {
        QWidget* widget = words.isEmpty() ? nullptr : findWidget(window, words[0]);
        if (widget == nullptr) {
            answer("missing");
            return true;
        }
        const QPoint at = words.size() >= 3 ? QPoint(words[1].toInt(), words[2].toInt()) : widget->rect().center();
        sendClick(widget, at, verb == "dblclick");
        answer("ok");
    } else if (verb == "clickcell" || verb == "dblclickcell") {
        // The middle of a list grid's cell, at a grid row and position.
        ListGrid* grid = words.size() == 3 ? findGrid(window, words[0]) : nullptr;
        const int row = words.size() == 3 ? words[1].toInt() - (grid ? grid->TopRow() : 0) : -1;
        QAbstractItemModel* model = grid ? grid->View->model() : nullptr;
        if (model == nullptr || row < 0 || row >= model->rowCount()) {
            answer("missing");
            return true;
        }
        const int column = grid->View->horizontalHeader()->logicalIndex(words[2].toInt());
        const QRect cell = grid->View->visualRect(model->index(row, column));
        sendClick(grid->View->viewport(), cell.center(), verb == "dblclickcell");
        answer("ok");
    } else if (verb == "clickbutton") {
        // A visible, enabled button of the keyboard's window (else the
        // modal dialog) by its text without "&".
        QWidget* top = keyboardWindow(window);
        if (top == nullptr) top = active;
        QAbstractButton* found = nullptr;
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && QString(button->text()).remove('&').trimmed() == argument)
                found = button;
        if (found == nullptr) {
            answer("missing");
            return true;
        }
        sendClick(found, found->rect().center(), false);
        answer("ok");
    } else if (verb == "clicktab") {
        // The tab of a tab bar by its text, as a person clicks it.
        auto* tabs = words.isEmpty() ? nullptr : qobject_cast<QTabBar*>(findWidget(window, words[0]));
        const QString caption = argument.section(' ', 1);
        int index = -1;
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (QString(tabs->tabText(i)).remove('&') == caption) index = i;
        if (index < 0) {
            answer("missing");
            return true;
        }
        sendClick(tabs, tabs->tabRect(index).center(), false);
        answer("ok");
    } else {
        return false;
    }
    return true;
}

// A window closed as its window manager closes it, or the program.
bool RemoteControl::runCloseCommand(TMainForm& window, const QString& verb, const QString& argument,
                                    const QStringList& words)
{
    if (verb == "closewindow") {
        // As the window manager's close button: the window's own close
        // handling decides.
        QWidget* widget = findWidget(window, argument);
        QPointer<QWidget> top = widget ? widget->window() : nullptr;
        if (top)
            QTimer::singleShot(0, &window, [top] {
                if (top && top->windowHandle()) top->windowHandle()->close();
            });
        answer(top ? "ok" : "missing");
    } else if (verb == "close") {
        QTimer::singleShot(0, &window, [&window] {
            window.Closing = true;
            window.close();
        });
        answer("ok");
    } else {
        return false;
    }
    return true;
}

void RemoteControl::run(const QString& line)
{
    const QString verb = line.section(' ', 0, 0);
    const QString argument = line.section(' ', 1);
    const QStringList words = argument.split(' ', Qt::SkipEmptyParts);
    if (window_ == nullptr) {
        runBeforeWindow(verb, argument);
        return;
    }
    TMainForm& window = *window_;
    if (!answerQuery(window, verb, argument, words) && !runKeyCommand(window, verb, argument, words) &&
        !runClickCommand(window, verb, argument, words) && !runCloseCommand(window, verb, argument, words))
        answer("unknown command");
}

}  // namespace zintu::shell
