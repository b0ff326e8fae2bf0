/*
 * Builds the About dialog at a fixed size, with absolute positions inside a raised panel, and
 * draws its icon and logo in code with QPainter. FormShow fills the labels each time the dialog is
 * shown, reading the Configuration held by reference, which must therefore outlive the form.
 * resizeEvent keeps the panel, the OK button and the gauge fitted to the window by the same
 * margins the constructor uses. The gauge's range is 0 to 200 and it starts at 0; nothing in this
 * file moves it.
 */
#include "dravel/about_form.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "common/qt_text.h"
#include "pelk/text.h"

namespace zintu::dravel {

namespace {

// A little right of the original's 180: our captions' font is wider.
constexpr int kValueLeft = 186;

// True also for empty text; any such alias is shown as "Untitled" rather than as a name.
bool allDotsOrBlanks(std::string_view text)
{
    for (char c : text)
        if (c != '.' && c != ' ') return false;
    return true;
}

QLabel* labelAt(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so a path or alias containing markup characters is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(left, top, width, 16);
    return label;
}

QLabel* valueLabelAt(QWidget* parent, const char* name, int left, int top, int width)
{
    // Value labels start empty; FormShow fills them on each show.
    QLabel* label = labelAt(parent, QString(), left, top, width);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

QPixmap drawLogo()
{
    // The same size as the Logo label, so the pixmap fills it unscaled.
    QPixmap logo(104, 64);
    // A transparent fill lets the panel show through at the rounded corners.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 0, 0));
    // A 2-pixel margin on each side: 2 + 100 + 2 = 104 wide, 2 + 60 + 2 = 64 high.
    painter.drawRoundedRect(QRectF(2, 2, 100, 60), 8, 8);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(2, 2, 100, 60), Qt::AlignCenter, "Zi");
    return logo;
}

}  // namespace

QPixmap programIcon()
{
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    painter.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Four points joined as a Z: across the top, diagonally down to the left, then across the
    // bottom.
    painter.drawPolyline(QPolygonF({QPointF(9, 9), QPointF(23, 9), QPointF(9, 23), QPointF(23, 23)}));
    return icon;
}

TAboutForm::TAboutForm(const common::Configuration& configuration, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      configuration_(configuration)
{
    setObjectName("AboutForm");
    setWindowTitle("About Zintu Project Management System, Data Utility Program");
    setFixedSize(445, 159);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setLineWidth(2);
    Panel->setGeometry(4, 4, 437, 149);

    ProgramIcon = new QLabel(Panel);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(12, 8, 32, 32);
    ProgramIcon->setPixmap(programIcon());

    // Copied after the 8-point font was set, so the bold captions are 8-point too.
    QFont bold = font();
    bold.setBold(true);
    ProductNameLabel = labelAt(Panel, QString(), 60, 8, 290);
    ProductNameLabel->setObjectName("ProductNameLabel");
    ProductNameLabel->setFont(bold);
    VersionLabel = labelAt(Panel, QString(), 60, 24, 290);
    VersionLabel->setObjectName("VersionLabel");
    VersionLabel->setFont(bold);
    NoticeLabel = labelAt(Panel, QString(), 60, 40, 290);
    NoticeLabel->setObjectName("NoticeLabel");
    NoticeLabel->setFont(bold);

    Gauge = new QProgressBar(Panel);
    Gauge->setObjectName("Gauge");
    Gauge->setGeometry(9, 64, 421, 9);
    Gauge->setRange(0, 200);
    Gauge->setValue(0);
    Gauge->setTextVisible(false);
    Gauge->setStyleSheet("QProgressBar { border: 1px solid gray; background: white; }"
                         "QProgressBar::chunk { background: maroon; }");

    Logo = new QLabel(Panel);
    Logo->setObjectName("Logo");
    Logo->setGeometry(8, 79, 104, 64);
    Logo->setPixmap(drawLogo());

    labelAt(Panel, "Program:", 124, 80, 56);
    labelAt(Panel, "File Date:", 124, 96, 56);
    labelAt(Panel, "Driver:", 124, 112, 56);
    labelAt(Panel, "Database:", 124, 128, 56);
    ExecutableLabel = valueLabelAt(Panel, "ExecutableLabel", kValueLeft, 80, 244);
    FileDateLabel = valueLabelAt(Panel, "FileDateLabel", kValueLeft, 96, 244);
    DriverLabel = valueLabelAt(Panel, "DriverLabel", kValueLeft, 112, 244);
    DatabaseLabel = valueLabelAt(Panel, "DatabaseLabel", kValueLeft, 128, 244);

    OKButton = new QPushButton("OK   ", Panel);
    OKButton->setObjectName("OKButton");
    OKButton->setFont(bold);
    OKButton->setGeometry(356, 12, 73, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Centred on the primary screen's free area; without a screen the window keeps the position Qt
    // gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TAboutForm::FormShow()
{
    // Sets the icon for the whole application, again on every show.
    QApplication::setWindowIcon(QIcon(programIcon()));
    ProductNameLabel->setText("Zintu Project Management System");
    VersionLabel->setText("32 Bit, Version 1.0.0");
    NoticeLabel->setText("Table maintenance and recovery");

    const QString program = QCoreApplication::applicationFilePath();
    ExecutableLabel->setText(program);
    // The tooltip shows the whole path when the 244-pixel label cuts it off.
    ExecutableLabel->setToolTip(program);
    const QFileInfo file(program);
    // A missing file clears the date, so no value from an earlier show is left behind.
    if (file.exists()) {
        const QDateTime written = file.lastModified();
        // The C locale keeps the month/day order and the AM/PM marker independent of the user's
        // locale settings.
        const QLocale c = QLocale::c();
        FileDateLabel->setText(c.toString(written, "MM/dd/yyyy") + "  " + c.toString(written, "hh:mm AP"));
    } else {
        FileDateLabel->clear();
    }

    // Mode 1 shows the alias, mode 2 no database, and any other value the shared directory.
    switch (configuration_.DriverMode()) {
    case 1: {
        DriverLabel->setText("SQL");
        const std::string_view alias = configuration_.BDEAlias().view();
        if (allDotsOrBlanks(alias)) {
            DatabaseLabel->setText("Untitled");
        } else {
            const pelk::Text<33> shown = "BDEAliasName=" + std::string(alias);
            DatabaseLabel->setText(common::toQt(shown.view()));
        }
        break;
    }
    case 2:
        DriverLabel->setText("FILE");
        DatabaseLabel->setText("N/A");
        break;
    default:
        DriverLabel->setText("STANDARD");
        DatabaseLabel->setText(common::pathToQt(configuration_.ShareDir().view()));
        break;
    }
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Filled before the base class shows the window, so the first paint already has the values.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A 4-pixel margin around the panel: at the fixed 445 by 159 this gives the constructor's 437
    // by 149.
    Panel->setGeometry(4, 4, width() - 8, height() - 8);
    // OK stays 8 pixels from the panel's right edge: 437 - 73 - 8 = 356, as in the constructor.
    OKButton->move(Panel->width() - OKButton->width() - 8, OKButton->y());
    // The gauge stays 16 pixels narrower than the panel: 437 - 16 = 421.
    Gauge->resize(Panel->width() - 16, Gauge->height());
}

}  // namespace zintu::dravel
