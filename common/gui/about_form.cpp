/*
 * Builds the About dialog frame that also serves as the splash. The constructor places, at fixed
 * pixel positions inside a raised panel, the icon, three bold lines, a hidden gauge, the logo, two
 * caption and value rows and OK, then centres the window. Further rows stack below through
 * addValueRow, which counts the rows already made. Each time the window is shown, FormShow runs
 * before Qt shows it, so the subclass refills the labels first. A resize refits the panel, keeps
 * OK at the right edge and widens the gauge.
 */
#include "common/gui/about_form.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "platform/qt_text/qt_text.h"
#include "pelk/files.h"

namespace zintu::common {

namespace {

// The caption column starts here; its width is the gap to the value column less 4, so 186 - 124 -
// 4 = 58 pixels.
constexpr int kCaptionLeft = 124;
// A little right of 180: our captions' font is wider.
constexpr int kValueLeft = 186;
// Rows are stacked from this top: Program at 80, File Date at 96, and the next row a subclass adds
// at 112.
constexpr int kFirstRowTop = 80;
constexpr int kRowHeight = 16;

// Plain text makes names and paths that contain markup characters show literally; every label is
// one row high.
QLabel* labelAt(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(left, top, width, kRowHeight);
    return label;
}

// Draws a maroon rounded block inset 2 pixels in a 104 by 64 image, the same size as the Logo
// label, with white bold text centred on it.
QPixmap drawLogo()
{
    QPixmap logo(104, 64);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 0, 0));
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

// Draws a navy disc with a white Z-shaped stroke, rounded at its ends and corners.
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
    painter.drawPolyline(QPolygonF({QPointF(9, 9), QPointF(23, 9), QPointF(9, 23), QPointF(23, 23)}));
    return icon;
}

std::string fileDateText(std::string_view path)
{
    std::string date;
    std::string time;
    if (!pelk::FileExistsAndDateTime(path, date, time)) return {};
    // With a date of 10 characters, both blanks are kept; with 11, one is kept; with 12 or more,
    // the date is cut and the time follows at once. The cut to 22 then leaves the time at most 10
    // characters.
    std::string text = (date + "  ").substr(0, 12) + time;
    return text.substr(0, 22);
}

AboutFrame::AboutFrame(const QString& caption, QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("AboutForm");
    setWindowTitle(caption);
    // The window cannot be resized by the person; the client size given is the whole layout.
    setFixedSize(clientSize);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setLineWidth(2);
    // The panel is inset 4 pixels on every side; resizeEvent keeps the same inset.
    Panel->setGeometry(4, 4, width() - 8, height() - 8);

    ProgramIcon = new QLabel(Panel);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(12, 8, 32, 32);
    ProgramIcon->setPixmap(programIcon());

    QFont bold = font();
    bold.setBold(true);
    int top = 8;
    // The three bold lines sit at tops 8, 24 and 40, starting at x 60 to clear the 32-pixel icon,
    // and are 290 wide.
    for (QLabel** line : {&ProductNameLabel, &VersionLabel, &NoticeLabel}) {
        *line = labelAt(Panel, QString(), 60, top, 290);
        (*line)->setFont(bold);
        top += 16;
    }
    ProductNameLabel->setObjectName("ProductNameLabel");
    VersionLabel->setObjectName("VersionLabel");
    NoticeLabel->setObjectName("NoticeLabel");

    Gauge = new QProgressBar(Panel);
    Gauge->setObjectName("Gauge");
    // The gauge is 9 pixels high at top 64, between the bold lines and the logo, and as wide as
    // the panel less 16.
    Gauge->setGeometry(9, 64, Panel->width() - 16, 9);
    Gauge->setRange(0, 200);
    Gauge->setValue(0);
    Gauge->setTextVisible(false);
    Gauge->setStyleSheet("QProgressBar { border: 1px solid gray; background: white; }"
                         "QProgressBar::chunk { background: maroon; }");
    // Only the splash shows the gauge.
    Gauge->hide();

    Logo = new QLabel(Panel);
    Logo->setObjectName("Logo");
    Logo->setGeometry(8, 79, 104, 64);
    Logo->setPixmap(drawLogo());

    ExecutableLabel = addValueRow("Program:", "ExecutableLabel");
    FileDateLabel = addValueRow("File Date:", "FileDateLabel");

    OKButton = new QPushButton("OK   ", Panel);
    OKButton->setObjectName("OKButton");
    OKButton->setFont(bold);
    // OK is kept 8 pixels in from the panel's right edge; resizeEvent moves it there again.
    OKButton->setGeometry(Panel->width() - 73 - 8, 12, 73, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Without a primary screen, the window stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QLabel* AboutFrame::addValueRow(const QString& caption, const char* name)
{
    // The post-increment gives the first row index 0, so its top is 80, and moves the count on for
    // the next call.
    const int top = kFirstRowTop + rows_++ * kRowHeight;
    // The caption label is not kept: only the value label is returned for filling.
    labelAt(Panel, caption, kCaptionLeft, top, kValueLeft - kCaptionLeft - 4);
    // The value label stretches to 8 pixels short of the panel's right edge.
    QLabel* value = labelAt(Panel, QString(), kValueLeft, top, Panel->width() - kValueLeft - 8);
    value->setObjectName(name);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    value->setPalette(palette);
    return value;
}

void AboutFrame::showProgram(const QString& productName)
{
    // Sets the application-wide icon, so every window without its own icon shows this one.
    QApplication::setWindowIcon(QIcon(programIcon()));
    ProductNameLabel->setText(productName);
    const QString program = QCoreApplication::applicationFilePath();
    ExecutableLabel->setText(program);
    ExecutableLabel->setToolTip(program);
    // A missing file gives an empty date text and so an empty label.
    FileDateLabel->setText(platform::toQt(fileDateText(platform::pathFromQt(program))));
}

void AboutFrame::showEvent(QShowEvent* event)
{
    // FormShow runs before the base handler, so the labels are filled before the window appears,
    // on every show.
    FormShow();
    QDialog::showEvent(event);
}

void AboutFrame::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Panel->setGeometry(4, 4, width() - 8, height() - 8);
    OKButton->move(Panel->width() - OKButton->width() - 8, OKButton->y());
    Gauge->resize(Panel->width() - 16, Gauge->height());
}

}  // namespace zintu::common
