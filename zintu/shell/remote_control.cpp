/*
 * Lets a test drive the program through standard input. A socket notifier on the input calls
 * readCommand, which gathers bytes until a line end and splits each line into its first word and
 * the rest. Each line is answered with one line on standard output. Clicks, keys and closing are
 * queued with a zero timer or posted as events, so the answer is written before they act and
 * before any dialog they open runs its own loop. Until setWindow, window_ is null: state, text,
 * press and key still work, and close answers "unknown command".
 */
#include "zintu/shell/remote_control.h"

#include <unistd.h>

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include "zintu/shell/main_form.h"

namespace zintu::shell {

namespace {

// The active modal widget when there is one, else the main window, which is null before setWindow.
QWidget* activeWindow(TMainForm* main)
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return main;
}

int keyOf(const QString& name)
{
    if (name == "Return") return Qt::Key_Return;
    if (name == "Escape") return Qt::Key_Escape;
    if (name == "F7") return Qt::Key_F7;
    // A letter maps by its capital: "b" gives Key_A + 1, that is Key_B; any other name gives 0.
    if (name.size() == 1 && name.at(0).isLetter()) return Qt::Key_A + (name.at(0).toUpper().unicode() - 'A');
    return 0;
}

}  // namespace

// A variable that is set but empty counts as not requested.
bool RemoteControl::Requested() { return !qEnvironmentVariableIsEmpty("ZINTU_REMOTE_CONTROL"); }

RemoteControl::RemoteControl()
{
    // Parented to this object, which therefore deletes it.
    notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readCommand(); });
}

void RemoteControl::answer(const QString& line)
{
    // Flushed at once so the test reading the pipe gets the answer without waiting for a buffer to
    // fill.
    std::fputs((line + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void RemoteControl::readCommand()
{
    char buffer[512];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero is end of input and below zero a failed read; either way the notifier is switched off
    // so it stops firing.
    if (got <= 0) {
        // The other end is gone: nothing more will come.
        notifier_->setEnabled(false);
        return;
    }
    // A read may end inside a line; that part stays in pending_ until its line end arrives.
    pending_.append(buffer, got);
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        // trimmed also drops a "\r" left by a CRLF line end.
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        // For "press ok" the verb is "press" and the argument "ok"; a line without a space gives
        // an empty argument.
        const QString verb = line.section(' ', 0, 0);
        const QString argument = line.section(' ', 1);
        QWidget* active = activeWindow(window_);
        if (verb == "state") {
            QWidget* modal = QApplication::activeModalWidget();
            answer(QString("shown %1 modal %2").arg(window_ != nullptr && window_->Shown ? 1 : 0)
                       .arg(modal ? modal->objectName() + "|" + modal->windowTitle() : QString("-")));
        } else if (verb == "text") {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // "\r\n" is replaced before "\n" so a CRLF makes one "|", not two.
            answer(box != nullptr ? box->text().replace("\r\n", "|").replace('\n', '|') : QString("-"));
        } else if (verb == "press") {
            QAbstractButton* found = nullptr;
            const QList<QAbstractButton*> buttons =
                active != nullptr ? active->findChildren<QAbstractButton*>() : QList<QAbstractButton*>();
            for (QAbstractButton* button : buttons)
                if (button->isVisible() && button->isEnabled() && button->objectName().endsWith(argument)) {
                    found = button;
                    break;
                }
            // Queued: the click may open a modal dialog, whose loop runs the
            // next commands.
            if (found) QTimer::singleShot(0, found, [found] { found->click(); });
            answer(found ? "ok" : "missing");
        } else if (verb == "key") {
            const int key = keyOf(argument);
            // With nothing focused the key goes to the active window.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : active;
            if (key != 0 && target != nullptr) {
                // Return carries "\r" as its text and a letter carries itself; Escape and F7 carry
                // none.
                const QString text = key == Qt::Key_Return ? QString("\r") : argument.size() == 1 ? argument : QString();
                // Press and release are both posted, so the target sees a whole keystroke.
                QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            }
            answer(key != 0 ? "ok" : "unknown key");
        } else if (verb == "close" && window_ != nullptr) {
            // Before setWindow, close falls to the last branch and answers "unknown command".
            QTimer::singleShot(0, window_, [window = window_] {
                window->Closing = true;
                window->close();
            });
            answer("ok");
        } else {
            answer("unknown command");
        }
    }
}

}  // namespace zintu::shell
