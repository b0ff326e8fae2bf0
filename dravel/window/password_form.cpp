#include "dravel/window/password_form.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/qt_text/qt_text.h"

namespace zintu::dravel {

namespace {

// The designed client area.
constexpr int designedWidth = 201;
constexpr int designedHeight = 98;

// The largest window-title font people set (in points, bold).
constexpr double largestTitlePoints = 14;

// A window manager centres the caption on the whole title bar, the icon and
// three title buttons on either side of it, in a bold face that people set
// up to 14 pt: at the designed width "Enter Password" lost its middle. The
// width that holds it in the style's title-bar font or that size, whichever
// is larger, with room for four squares as high as the font's lines on
// each side. A window manager may size its font by the screen's own
// resolution where that is finer than the one Qt lays out by.
int widthForTitle(const QWidget& dialog)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    double dpi = 96;
    if (const QScreen* screen = dialog.screen()) {
        const double logical = screen->logicalDotsPerInchY();
        dpi = std::clamp(screen->physicalDotsPerInchY(), logical, 2 * logical);
    }
    const int largest = static_cast<int>(std::ceil(largestTitlePoints * dpi / 72));
    if (QFontInfo(font).pixelSize() < largest) font.setPixelSize(largest);
    const QFontMetrics metrics(font);
    const int button =
        std::max(metrics.height(), dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog));
    return metrics.horizontalAdvance(dialog.windowTitle()) + 2 * 4 * button;
}

}  // namespace

TPasswordForm::TPasswordForm(MaintenancePassword& password, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      password_(password)
{
    setObjectName("PasswordForm");
    setWindowTitle("Enter Password");
    const int width = std::max(designedWidth, widthForTitle(*this));
    setFixedSize(width, designedHeight);
    move(412, 80);
    // Widened, the designed controls keep their places about the middle.
    const int shift = (width - designedWidth) / 2;

    Label1 = new QLabel("Password", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(shift + 68, 4, 80, 20);

    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName("PasswordEdit");
    PasswordEdit->setGeometry(shift + 73, 28, 55, 24);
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
    CancelButton->setGeometry(shift + 6, 64, 89, 29);
    CancelButton->setAutoDefault(false);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(shift + 104, 64, 89, 29);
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
