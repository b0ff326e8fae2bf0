/*
 * Implements the platform dialog seam with Qt: message boxes placed at a screen position, a
 * Yes/No/All question, and non-modal progress dialogs kept in progress_ by dialog number, each
 * created on first use and then reused. progressShow clears the Cancel flag, shows the window and
 * pumps events. progressPoll moves the gauge and pumps events so a click can reach the window,
 * then reads and clears the flag, so each press is reported to one poll only. The busy cursor is
 * an override cursor tracked in busy_, and every box lays an arrow cursor over it while open.
 */
#include "common/qt_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt_text.h"

namespace zintu::common {

using platform::BoxKind;

class QtDialogSeam::ProgressDialog final : public QDialog {
public:
    ProgressDialog()
    {
        setObjectName("ProgressDialog");
        setModal(false);
        // CustomizeWindowHint with only the title hint gives a title bar without the usual window
        // buttons, on platforms that honour the hints.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        gauge = new QProgressBar(this);
        gauge->setObjectName("Gauge");
        gauge->setTextVisible(false);
        cancelButton = new QPushButton("Cancel", this);
        cancelButton->setObjectName("CancelButton");
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancelButton);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(gauge);
        layout->addLayout(buttons);
        setMinimumWidth(320);
        // A click only sets a flag; nothing happens until the operation calls progressPoll.
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancelPressed = true; });
    }

    QProgressBar* gauge;
    QPushButton* cancelButton;
    bool cancelPressed = false;

protected:
    // Closing the window is a press of Cancel; the dialog stays until the
    // operation hides it, so the operation always sees the press.
    void closeEvent(QCloseEvent* event) override
    {
        cancelPressed = true;
        event->ignore();
    }
    // Escape reaches reject; because QDialog::reject is not called, the dialog stays open and the
    // press is only recorded.
    void reject() override { cancelPressed = true; }
};

QtDialogSeam::QtDialogSeam() = default;

QtDialogSeam::~QtDialogSeam()
{
    // Gives back the wait cursor if this seam still holds it, so no override entry outlives the
    // seam.
    setBusyCursor(false);
}

namespace {

// A plain-text box with its top-left corner at x, y; "\r\n" in the text
// is a line break.
void prepareBox(QMessageBox& box, int x, int y, std::string_view text)
{
    QString shown = toQt(text);
    // Callers pass "\r\n" line breaks, for example from the "|" substitution; the plain-text box
    // wants single newlines.
    shown.replace("\r\n", "\n");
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
    // Enter answers Yes; Escape and closing the box click No, so neither can give Yes or All.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    return {yes, all};
}

// While a box is open the cursor is the arrow, whatever was in force.
void execBox(QMessageBox& box)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
}

}  // namespace

bool QtDialogSeam::showBox(BoxKind kind, int x, int y, std::string_view text)
{
    QMessageBox box;
    prepareBox(box, x, y, text);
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
    // Info and Error boxes leave yes null and so always give false; a Confirm box gives true only
    // when Yes was clicked.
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
    // No, Escape and closing the box all end here.
    return platform::YesNoAll::No;
}

QtDialogSeam::ProgressDialog& QtDialogSeam::progress(int dialog)
{
    // operator[] inserts an empty slot for a new number, which is then filled, so each dialog
    // number owns its own window.
    auto& slot = progress_[dialog];
    if (!slot) slot = std::make_unique<ProgressDialog>();
    return *slot;
}

QDialog* QtDialogSeam::progressDialog(int dialog)
{
    // Unlike progress(), this creates nothing, so hiding a number that was never shown does
    // nothing.
    const auto found = progress_.find(dialog);
    return found == progress_.end() ? nullptr : found->second.get();
}

void QtDialogSeam::progressShow(int dialog, std::string_view caption, int position, int maximum)
{
    ProgressDialog& window = progress(dialog);
    window.setWindowTitle(toQt(caption));
    // A maximum of zero or below gives the range 0 to 0.
    window.gauge->setRange(0, maximum > 0 ? maximum : 0);
    window.gauge->setValue(position);
    // Cleared before showing, so a press left over from an earlier run is not reported to the new
    // one.
    window.cancelPressed = false;
    window.show();
    window.raise();
    // Lets the window paint before the caller's work keeps the event loop busy.
    QCoreApplication::processEvents();
}

bool QtDialogSeam::progressPoll(int dialog, int position)
{
    ProgressDialog& window = progress(dialog);
    window.gauge->setValue(position);
    QCoreApplication::processEvents();
    // Reading and clearing together means a press is reported once, even if polls keep coming.
    const bool pressed = window.cancelPressed;
    window.cancelPressed = false;
    return pressed;
}

void QtDialogSeam::progressHide(int dialog)
{
    if (QDialog* window = progressDialog(dialog)) window->hide();
}

platform::ScreenPoint QtDialogSeam::progressTopLeft(int dialog)
{
    // Calling progress() creates the window if needed; the frame geometry includes the title bar,
    // so the corner is the outer one.
    const QPoint corner = progress(dialog).frameGeometry().topLeft();
    return {corner.x(), corner.y()};
}

void QtDialogSeam::setBusyCursor(bool busy)
{
    // Repeated calls with the same value do nothing, so each override is paired with exactly one
    // restore.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

int QtDialogSeam::runModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace zintu::common
