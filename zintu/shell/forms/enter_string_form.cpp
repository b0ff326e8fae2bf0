/*
 * Builds the enter-string dialog: an edit above right-aligned OK and Cancel, with OK as the
 * default button. It keeps the typed text in the case chosen through setCharCase. Each edit the
 * person makes passes through applyCase, and showing the dialog puts the focus in the edit. Hiding
 * it restores the default caption, Normal case and an empty tooltip, so each caller starts from
 * the same state.
 */
#include "zintu/shell/forms/enter_string_form.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zintu::shell {

namespace {

constexpr const char* kCaption = "Enter Value";

}  // namespace

TBoxEnterStringForm::TBoxEnterStringForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("BoxEnterStringForm");
    setWindowTitle(kCaption);
    StringEdit = new QLineEdit(this);
    StringEdit->setObjectName("StringEdit");
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringEdit);
    layout->addLayout(buttons);
    resize(320, 90);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringEdit, &QLineEdit::textEdited, this, &TBoxEnterStringForm::applyCase);
}

// Connected only to textEdited, which Qt does not emit for setText, so rewriting the text here
// does not call this again.
void TBoxEnterStringForm::applyCase(const QString& text)
{
    QString cased = text;
    if (charCase_ == CharCase::Upper) cased = text.toUpper();
    if (charCase_ == CharCase::Lower) cased = text.toLower();
    if (cased == text) return;
    // setText moves the caret to the end, so the person's position is saved and put back so typing
    // can carry on mid-text.
    const int caret = StringEdit->cursorPosition();
    StringEdit->setText(cased);
    StringEdit->setCursorPosition(caret);
}

void TBoxEnterStringForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    StringEdit->setFocus(Qt::OtherFocusReason);
}

void TBoxEnterStringForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    setWindowTitle(kCaption);
    charCase_ = CharCase::Normal;
    StringEdit->setToolTip(QString());
}

}  // namespace zintu::shell
