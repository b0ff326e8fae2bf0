#include "common/gui/progress_forms.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

namespace zintu::common {

// The gauge is 417 by 13 at 8, 4 on both forms; the client size, the place on
// screen and the Cancel button differ.
ProgressForm::ProgressForm(QSize client, QPoint topLeft, QRect cancel)
{
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Processing...");
    setFixedSize(client);
    move(topLeft);
    gauge = new QProgressBar(this);
    gauge->setObjectName("Gauge");
    gauge->setTextVisible(false);
    gauge->setGeometry(8, 4, 417, 13);
    gauge->setStyleSheet("QProgressBar { border: 1px solid gray; background: white; }"
                         "QProgressBar::chunk { background-color: maroon; }");
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("CancelButton");
    cancelButton->setGeometry(cancel);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelPressed = true; });
}

std::unique_ptr<ProgressForm> ProgressForm::make(int dialog)
{
    if (dialog == 2) return std::make_unique<TBoxProgressForm2>();
    return std::make_unique<TBoxProgressForm>();
}

// Closing the window is a press of Cancel; the dialog stays until the
// operation hides it, so the operation always sees the press.
void ProgressForm::closeEvent(QCloseEvent* event)
{
    cancelPressed = true;
    event->ignore();
}

void ProgressForm::reject() { cancelPressed = true; }

TBoxProgressForm::TBoxProgressForm() : ProgressForm(QSize(434, 73), QPoint(60, 193), QRect(172, 40, 89, 29))
{
    setObjectName("TBoxProgressForm");
}

TBoxProgressForm2::TBoxProgressForm2() : ProgressForm(QSize(433, 63), QPoint(61, 302), QRect(167, 24, 89, 33))
{
    setObjectName("TBoxProgressForm2");
}

}  // namespace zintu::common
