#include "dravel/window/password_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt_text/qt_text.h"

namespace zintu::dravel {

TPasswordForm::TPasswordForm(MaintenancePassword& password, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      password_(password)
{
    setObjectName("PasswordForm");
    setWindowTitle("Enter Password");
    setFixedSize(201, 98);
    move(412, 80);

    Label1 = new QLabel("Password", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(68, 4, 80, 20);

    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName("PasswordEdit");
    PasswordEdit->setGeometry(73, 28, 55, 24);
    PasswordEdit->setToolTip("Password");
    PasswordEdit->setMaxLength(8);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setStyleSheet("lineedit-password-character: 42;");
    // Letters become upper case as they are typed, so the case the person
    // types in does not matter.
    connect(PasswordEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        QString upper = text;
        for (QChar& ch : upper)
            if (ch >= QChar('a') && ch <= QChar('z')) ch = QChar(ch.unicode() - 'a' + 'A');
        if (upper == text) return;
        const int cursor = PasswordEdit->cursorPosition();
        PasswordEdit->setText(upper);
        PasswordEdit->setCursorPosition(cursor);
    });

    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(6, 64, 89, 29);
    CancelButton->setAutoDefault(false);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(104, 64, 89, 29);
    OKButton->setDefault(true);

    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKButton, &QPushButton::clicked, this, &TPasswordForm::OKButtonClick);
}

void TPasswordForm::showEvent(QShowEvent* event)
{
    PasswordEdit->clear();
    PasswordEdit->setFocus();
    QDialog::showEvent(event);
}

void TPasswordForm::OKButtonClick()
{
    if (password_.AcceptEntry(platform::fromQt(PasswordEdit->text()))) accept();
}

}  // namespace zintu::dravel
