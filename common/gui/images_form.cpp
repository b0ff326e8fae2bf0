/*
 * Draws three small glyphs, a tick and two lamps, once in a holder made on first use, and hands
 * out copies by code. CenterGlyphRect fits a glyph rectangle inside a cell.
 */
#include "common/gui/images_form.h"

#include <QPainter>
#include <QPainterPath>

namespace zintu::common {

namespace {

QImage blankGlyph()
{
    // A transparent, premultiplied-alpha image, so antialiased edges blend with whatever is under
    // it.
    QImage image(TImagesForm::kGlyphSize, TImagesForm::kGlyphSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawCheck()
{
    QImage image = blankGlyph();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(3.5, 10.0);
    tick.lineTo(7.5, 14.5);
    tick.lineTo(15.5, 4.0);
    painter.setPen(QPen(QColor(0, 128, 0), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return image;
}

QImage drawLamp(const QColor& fill)
{
    QImage image = blankGlyph();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(3.5, 3.5, 12.0, 12.0));
    return image;
}

}  // namespace

TImagesForm::TImagesForm()
    : CHECKImage(drawCheck()), ONImage(drawLamp(QColor(0, 200, 0))), OFFImage(drawLamp(QColor(192, 192, 192)))
{
}

TImagesForm& ImagesForm()
{
    // A function-local static, made on the first call, so the glyphs are drawn only when one is
    // first needed.
    static TImagesForm holder;
    return holder;
}

void AssignGlyph(int code, QImage& image)
{
    switch (code) {
    case kCheckGlyph: image = ImagesForm().CHECKImage; break;
    case kOnGlyph: image = ImagesForm().ONImage; break;
    case kOffGlyph: image = ImagesForm().OFFImage; break;
    // An unknown code leaves the image as it was.
    default: break;
    }
}

void CenterGlyphRect(const QRect& cell, QRect& result)
{
    int left = cell.left();
    int width = cell.width();
    int top = cell.top();
    int height = cell.height();
    // Integer division truncates towards zero, as the rule asks.
    if (width >= 20) {
        left = (cell.left() + cell.left() + cell.width()) / 2 - 10;
        width = TImagesForm::kGlyphSize;
    }
    // The same rule applies vertically; a side under 20 keeps the cell's own position and size.
    if (height >= 20) {
        top = (cell.top() + cell.top() + cell.height()) / 2 - 10;
        height = TImagesForm::kGlyphSize;
    }
    result = QRect(left, top, width, height);
}

}  // namespace zintu::common
