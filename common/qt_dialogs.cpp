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
    void reject() override { cancelPressed = true; }
};

QtDialogSeam::QtDialogSeam() = default;

QtDialogSeam::~QtDialogSeam()
{
    setBusyCursor(false);
}

bool QtDialogSeam::showBox(BoxKind kind, int x, int y, std::string_view text)
{
    QString shown = toQt(text);
    shown.replace("\r\n", "\n");

    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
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
    case BoxKind::Confirm: {
        box.setWindowTitle("Confirm");
        box.setIcon(QMessageBox::Question);
        yes = box.addButton("&Yes", QMessageBox::YesRole);
        QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    }
    }
    // An explicit move keeps Qt from centring the box over its parent.
    box.move(x, y);

    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
    return yes != nullptr && box.clickedButton() == yes;
}

QtDialogSeam::ProgressDialog& QtDialogSeam::progress(int dialog)
{
    auto& slot = progress_[dialog];
    if (!slot) slot = std::make_unique<ProgressDialog>();
    return *slot;
}

QDialog* QtDialogSeam::progressDialog(int dialog)
{
    const auto found = progress_.find(dialog);
    return found == progress_.end() ? nullptr : found->second.get();
}

void QtDialogSeam::progressShow(int dialog, std::string_view caption, int position, int maximum)
{
    ProgressDialog& window = progress(dialog);
    window.setWindowTitle(toQt(caption));
    window.gauge->setRange(0, maximum > 0 ? maximum : 0);
    window.gauge->setValue(position);
    window.cancelPressed = false;
    window.show();
    window.raise();
    QCoreApplication::processEvents();
}

bool QtDialogSeam::progressPoll(int dialog, int position)
{
    ProgressDialog& window = progress(dialog);
    window.gauge->setValue(position);
    QCoreApplication::processEvents();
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

}  // namespace zintu::common
