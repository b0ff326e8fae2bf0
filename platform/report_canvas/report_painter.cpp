/*
 * Turns the recorded drawing operations of a PageStore into QPainter calls, scaling inch positions
 * by the device's dots per inch. DrawReportPage paints one page and is used by DrawPageStore for
 * paged devices, by WritePageStorePdf for 600 dpi PDF files, and by RenderReportPage for white
 * preview images. Fonts are mapped to metric-compatible families, and right-justified figures too
 * wide for their cell are squeezed horizontally instead of overflowing into the next cell.
 */
#include "platform/report_canvas/report_painter.h"

#include <optional>

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/qt_text/qt_text.h"

namespace zintu::platform {

namespace {

// Any other name is passed on as is, converted from the single-byte text form.
QString familyFor(const std::string& name)
{
    if (name == "Arial") return QStringLiteral("Liberation Sans");
    if (name == "Courier New") return QStringLiteral("Liberation Mono");
    if (name == "Times New Roman") return QStringLiteral("Liberation Serif");
    return platform::toQt(name);
}

// Any bits above the low 24 are ignored; 0x336699 gives red 0x33, green 0x66, blue 0x99.
QColor colourOf(std::uint32_t rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                  static_cast<int>(rgb & 0xff));
}

}  // namespace

// Colour is not part of a QFont; DrawReportPage sets it as the pen.
QFont ReportQFont(const ReportFont& font)
{
    QFont result(familyFor(font.name));
    result.setPointSizeF(font.size);
    result.setBold(font.bold);
    result.setUnderline(font.underline);
    return result;
}

// save and restore give the caller back its painter state. The pen width is one pixel at 96 dpi,
// which is 6.25 dots at 600 dpi.
void DrawReportPage(QPainter& painter, const ReportPage& page, double dpiX, double dpiY)
{
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(dpiX / 96.0);
    // A page's texts share a few fonts: each is made and set only where the
    // font changes, not for every text.
    const ReportFont* font = nullptr;
    std::optional<QFontMetricsF> metrics;
    double blank = 0;
    QString text;
    for (const DrawOp& op : page.ops) {
        switch (op.kind) {
        case DrawOp::Kind::Shade: {
            // Integer arithmetic: shade 25 gives 255 - 63 = 192. A shade of 0 is white and 100 is
            // black.
            const int level = 255 - op.shade * 255 / 100;
            painter.fillRect(QRectF(op.x * dpiX, op.y * dpiY, op.width * dpiX, op.height * dpiY),
                             QColor(level, level, level));
            break;
        }
        case DrawOp::Kind::Line:
            painter.setPen(pen);
            // Forgetting the font forces the next text to set its colour pen again, because setPen
            // has just replaced it.
            font = nullptr;
            painter.drawLine(QPointF(op.x * dpiX, op.y * dpiY), QPointF(op.x2 * dpiX, op.y2 * dpiY));
            break;
        case DrawOp::Kind::Text: {
            if (!font || !(*font == op.font)) {
                painter.setFont(ReportQFont(op.font));
                painter.setPen(colourOf(op.font.colour));
                font = &op.font;
                // Measured unhinted: a screen's hinting must not make the
                // preview fit a figure the printed page does not.
                QFont measured = painter.font();
                measured.setHintingPreference(QFont::PreferNoHinting);
                metrics.emplace(measured, painter.device());
                blank = metrics->horizontalAdvance(QLatin1Char(' '));
            }
            text = platform::toQt(op.text);
            const double top = op.y * dpiY;
            const double height = op.height * dpiY;
            int align = Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
            double left = op.x * dpiX;
            double width = op.width * dpiX;
            // The rectangle is 20 inches wide. A right-justified text ends at x, and a centred one
            // spans from x - 10 to x + 10.
            if (op.width <= 0) {
                // Anchored text: the rectangle is wide enough on the side it grows to.
                const double room = 20 * dpiX;
                if (op.justify == TabJustify::Right) left -= room;
                if (op.justify == TabJustify::Center) left -= room / 2;
                width = room;
            }
            switch (op.justify) {
            case TabJustify::Left: align |= Qt::AlignLeft; break;
            case TabJustify::Right: align |= Qt::AlignRight; break;
            case TabJustify::Center: align |= Qt::AlignHCenter; break;
            }
            // Example at 600 dpi: a 1-inch cell has 600 dots. With a 30-dot blank the room is 570,
            // so a 684-dot figure is scaled by 0.833. It is drawn right-aligned to the cell's
            // right edge and leaves a blank before it.
            if (op.width > 0 && op.justify == TabJustify::Right) {
                // A figure wider than its cell less a blank would run into
                // the figure of the cell before it: it is drawn narrower, to
                // fit, in place of the designed cell being widened.
                const double room = width - blank;
                const double needed = metrics->horizontalAdvance(text);
                // A cell narrower than one blank gives no room, so its text is drawn unscaled.
                if (needed > room && room > 0) {
                    painter.save();
                    painter.translate(left + width, 0);
                    painter.scale(room / needed, 1);
                    painter.drawText(QRectF(-needed, top, needed, height), align, text);
                    painter.restore();
                    // Leaves the operation switch so the unscaled drawText below is skipped.
                    break;
                }
            }
            painter.drawText(QRectF(left, top, width, height), align, text);
            break;
        }
        }
    }
    painter.restore();
}

QPageLayout ReportPageLayout(const PageStore& store)
{
    return QPageLayout(QPageSize(QPageSize::Letter),
                       store.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

// The copy loop is the outer one, so copies come out collated (1,2,3,1,2,3). The begun device
// already stands on a page, so newPage comes before every page but the first. Zero copies draw
// nothing.
void DrawPageStore(const PageStore& store, QPagedPaintDevice& device, QPainter& painter, int copies)
{
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const ReportPage& page : store.pages) {
            if (!first) device.newPage();
            first = false;
            DrawReportPage(painter, page, dpiX, dpiY);
        }
    }
}

// The QFile is scoped to the if, so it is closed before the writer opens the same path.
bool WritePageStorePdf(const PageStore& store, const QString& path, std::string* error)
{
    // A painter started on a file that cannot be written fails with a
    // warning of its own on standard error: the file is tried first.
    if (QFile output(path); !output.open(QIODevice::WriteOnly)) {
        if (error) *error = "Cannot write " + platform::pathFromQt(path);
        return false;
    }
    QPdfWriter writer(path);
    // 600 dots per inch means each inch position is multiplied by 600.
    writer.setResolution(600);
    writer.setPageLayout(ReportPageLayout(store));
    writer.setCreator(QStringLiteral("Zintu"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error) *error = "Cannot write " + platform::pathFromQt(path);
        return false;
    }
    DrawPageStore(store, writer, painter, 1);
    return painter.end();
}

// Sizes are truncated: at 96 dpi a portrait page is 816 x 1056. Dots per meter round to 3780, so
// point-sized fonts scale with the positions. An index outside the pages returns the blank white
// image.
QImage RenderReportPage(const PageStore& store, int pageIndex, double dpi)
{
    QImage image(static_cast<int>(store.pageWidth * dpi), static_cast<int>(store.pageHeight * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    if (pageIndex < 0 || pageIndex >= static_cast<int>(store.pages.size())) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawReportPage(painter, store.pages[static_cast<std::size_t>(pageIndex)], dpi, dpi);
    return image;
}

}  // namespace zintu::platform
