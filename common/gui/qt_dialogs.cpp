#include "common/gui/qt_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <algorithm>

#include "common/gui/progress_forms.h"
#include "platform/qt_text/qt_text.h"
#include "common/gui/qt_windows.h"

namespace zintu::common {

using platform::BoxKind;

// While a progress dialog shows, input reaches only the progress dialogs and
// the box a Cancel asks: the operation pumps messages between rows, and a
// command started meanwhile, or the main window closed, would run over the
// operation's half-done work.
class QtDialogSeam::InputGuard final : public QObject {
public:
    explicit InputGuard(const std::map<int, std::unique_ptr<ProgressForm>>& dialogs)
        : dialogs_(dialogs), modalAtStart_(QApplication::activeModalWidget())
    {
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!isInput(event->type()) || allowed(receiver)) return false;
        if (event->type() == QEvent::Close) event->ignore();
        return true;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

    bool allowed(QObject* receiver) const
    {
        // Window-level events reach the widgets next and are judged there;
        // shortcuts of actions and other objects are not for the dialogs.
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget) return receiver->isWindowType();
        const QWidget* window = widget->window();
        for (const auto& entry : dialogs_)
            if (entry.second.get() == window) return true;
        // A box opened since, such as the Cancel question, is answered as usual.
        const QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && window == modal && modal != modalAtStart_;
    }

    const std::map<int, std::unique_ptr<ProgressForm>>& dialogs_;
    // The dialog the operation was started from, if any: it waits too.
    QPointer<QWidget> modalAtStart_;
};

// The seam shows the box that waits for another user too.
QtDialogSeam::QtDialogSeam() : previousWaitBox_(platform::waitBox()) { platform::setWaitBox(this); }

QtDialogSeam::~QtDialogSeam()
{
    platform::setWaitBox(previousWaitBox_);
    guard_.reset();
    setBusyCursor(false);
}

namespace {

// A plain-text box with its top-left corner at x, y; "\r\n" in the text
// is a line break.
void prepareBox(QMessageBox& box, int x, int y, std::string_view text,
                const std::vector<platform::Utf8Part>& names = {})
{
    QString shown;
    std::size_t at = 0;
    for (const platform::Utf8Part& name : names) {
        shown += platform::toQt(text.substr(at, name.offset - at)).replace("\r\n", "\n");
        shown += QString::fromUtf8(text.data() + name.offset, static_cast<qsizetype>(name.length));
        at = name.offset + name.length;
    }
    shown += platform::toQt(text.substr(std::min(at, text.size()))).replace("\r\n", "\n");
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    // An explicit move keeps Qt from centring the box over its parent.
    box.move(x, y);
}

// The question box: "&Yes" (the default) and "&No" (also Escape and
// closing); with an action role "&All" follows No, in the order Yes, No, All.
struct QuestionButtons {
    QPushButton* yes;
    QPushButton* all;
};

QuestionButtons addQuestionButtons(QMessageBox& box, bool withAll)
{
    box.setWindowTitle("Confirm");
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    QPushButton* all = withAll ? box.addButton("&All", QMessageBox::ActionRole) : nullptr;
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    return {yes, all};
}

// The screen a box at `corner` belongs on: null when the corner, and room
// to take hold of the title beside it, lie on a screen already.
QScreen* screenToMoveOnto(const QPoint& corner)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return nullptr;
    const QPoint grip = corner + QPoint(40, 20);
    QScreen* nearest = screens.front();
    int nearestDistance = -1;
    for (QScreen* screen : screens) {
        const QRect area = screen->geometry();
        if (area.contains(corner) && area.contains(grip)) return nullptr;
        const int dx = std::max({area.left() - corner.x(), 0, corner.x() - area.right()});
        const int dy = std::max({area.top() - corner.y(), 0, corner.y() - area.bottom()});
        if (nearestDistance < 0 || dx + dy < nearestDistance) {
            nearest = screen;
            nearestDistance = dx + dy;
        }
    }
    return nearest;
}

void moveInside(QWidget& box, const QRect& area, const QSize& size)
{
    const QPoint corner = box.pos();
    const int x = std::max(area.left(), std::min(corner.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - size.height()));
    box.move(x, y);
}

// A box whose corner lies off every screen would be a modal window no one
// can see or answer: it is moved onto the nearest screen, whole, once its
// size is known. A corner on a screen stays exactly as given.
void keepOnScreen(QMessageBox& box)
{
    QScreen* screen = screenToMoveOnto(box.pos());
    if (!screen) return;
    const QRect area = screen->geometry();
    moveInside(box, area, box.sizeHint());
    QTimer::singleShot(0, &box, [&box, area] { moveInside(box, area, box.frameGeometry().size()); });
}

// Below the control where the screen has room, else above it, else to its
// right: once the window manager has framed the box, it is placed again by
// its real size.
void placeClearOf(QWidget& box, const QRect& control, const QSize& size)
{
    QScreen* screen = QGuiApplication::screenAt(control.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const int x = std::max(area.left(), std::min(control.left(), area.right() + 1 - size.width()));
    QPoint corner(x, control.bottom() + 1);
    if (corner.y() + size.height() > area.bottom() + 1) {
        corner.setY(control.top() - size.height());
        if (corner.y() < area.top())
            corner = QPoint(std::min(control.right() + 1, area.right() + 1 - size.width()),
                            std::max(area.top(), std::min(control.top(), area.bottom() + 1 - size.height())));
    }
    box.move(corner);
}

void keepClearOf(QMessageBox& box, const QRect& control)
{
    // The frame is not known before the box shows: the title bar is allowed for.
    const int title = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    placeClearOf(box, control, box.sizeHint() + QSize(0, title + 8));
    box.setProperty("zintuKeepClearOf", control);
    // A window manager frames a window a moment after it maps.
    for (const int wait : {0, 200})
        QTimer::singleShot(wait, &box, [&box, control] { placeClearOf(box, control, box.frameGeometry().size()); });
}

// While a box is open the cursor is the arrow, whatever was in force.
void execBox(QMessageBox& box)
{
    if (!box.property("zintuKeepClearOf").isValid()) keepOnScreen(box);
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
}

}  // namespace

bool QtDialogSeam::showBox(BoxKind kind, int x, int y, std::string_view text)
{
    return showBoxNaming(kind, x, y, text, {}, {});
}

bool QtDialogSeam::showBoxNaming(BoxKind kind, int x, int y, std::string_view text,
                                 const std::vector<platform::Utf8Part>& names, const platform::ScreenRect& about)
{
    QMessageBox box;
    prepareBox(box, x, y, text, names);
    if (about.width > 0 || about.height > 0) keepClearOf(box, QRect(about.x, about.y, about.width, about.height));
    QPushButton* yes = nullptr;
    switch (kind) {
    case BoxKind::Info:
        box.setWindowTitle("Information");
        box.setIcon(QMessageBox::Information);
        box.setEscapeButton(box.addButton("OK", QMessageBox::AcceptRole));
        break;
    case BoxKind::Error:
        box.setWindowTitle("Error");
        box.setIcon(QMessageBox::Critical);
        box.setEscapeButton(box.addButton("OK", QMessageBox::AcceptRole));
        break;
    case BoxKind::Confirm: yes = addQuestionButtons(box, false).yes; break;
    }
    execBox(box);
    return yes != nullptr && box.clickedButton() == yes;
}

platform::YesNoAll QtDialogSeam::askYesNoAll(int x, int y, std::string_view text)
{
    QMessageBox box;
    prepareBox(box, x, y, text);
    const QuestionButtons buttons = addQuestionButtons(box, true);
    execBox(box);
    if (box.clickedButton() == buttons.yes) return platform::YesNoAll::Yes;
    if (box.clickedButton() == buttons.all) return platform::YesNoAll::All;
    return platform::YesNoAll::No;
}

ProgressForm& QtDialogSeam::progress(int dialog)
{
    auto& slot = progress_[dialog];
    if (!slot) slot = ProgressForm::make(dialog);
    return *slot;
}

QDialog* QtDialogSeam::progressDialog(int dialog)
{
    const auto found = progress_.find(dialog);
    return found == progress_.end() ? nullptr : found->second.get();
}

void QtDialogSeam::progressShow(int dialog, std::string_view caption, int position, int maximum)
{
    ProgressForm& window = progress(dialog);
    window.setWindowTitle(platform::toQt(caption));
    window.gauge->setRange(0, maximum > 0 ? maximum : 0);
    window.gauge->setValue(position);
    window.cancelPressed = false;
    if (!guard_) {
        guard_ = std::make_unique<InputGuard>(progress_);
        QCoreApplication::instance()->installEventFilter(guard_.get());
    }
    // Under a modal dialog (a long scroll in a pick dialog) the Cancel stays
    // within reach.
    keepReachableUnderModal(window);
    window.show();
    window.raise();
    QCoreApplication::processEvents();
}

bool QtDialogSeam::progressPoll(int dialog, int position)
{
    ProgressForm& window = progress(dialog);
    window.gauge->setValue(position);
    QCoreApplication::processEvents();
    const bool pressed = window.cancelPressed;
    window.cancelPressed = false;
    return pressed;
}

void QtDialogSeam::progressHide(int dialog)
{
    if (QDialog* window = progressDialog(dialog)) window->hide();
    for (const auto& entry : progress_)
        if (entry.second->isVisible()) return;
    guard_.reset();
}

platform::ScreenPoint QtDialogSeam::progressTopLeft(int dialog)
{
    const QPoint corner = progress(dialog).frameGeometry().topLeft();
    return {corner.x(), corner.y()};
}

void QtDialogSeam::setBusyCursor(bool busy)
{
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

namespace {

// The dynamic property that holds where a dialog's client area last stood.
constexpr const char* lastPlace = "zintuLastPlace";

}  // namespace

// A dialog shown again opens where it was. Left alone, a window manager puts
// the frame of a dialog shown again where its client area stood (the
// position Qt first gave was the frame's), and a dialog never moved is
// centred afresh from frame sizes that are not known yet: either way it
// drops by the title bar. So the client area's last place is given again as
// the client area's, unless the dialog was moved since.
int QtDialogSeam::runModal(QDialog& dialog)
{
    const QVariant last = dialog.property(lastPlace);
    if (last.isValid() && dialog.windowHandle() != nullptr && dialog.geometry().topLeft() == last.toPoint()) {
        dialog.setAttribute(Qt::WA_Moved);
        dialog.windowHandle()->setPosition(last.toPoint());
    }
    const int result = dialog.exec();
    dialog.setProperty(lastPlace, dialog.geometry().topLeft());
    return result;
}

bool QtDialogSeam::waitForOtherUser(std::string_view text, const std::function<bool()>& done)
{
    if (done()) return true;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("OtherUserWait");
    dialog.setWindowTitle("Waiting");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(platform::toQt(text), &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Asked often enough that the work goes on well within half a second
    // of the other user's end; each ask holds nothing once it returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (done()) dialog.accept();
    });
    poll.start(50);
    const bool busy = busy_;
    if (busy) setBusyCursor(false);
    const int result = runModal(dialog);
    if (busy) setBusyCursor(true);
    return result == QDialog::Accepted;
}

}  // namespace zintu::common
