/*
 * Checks two glyph helpers. CenterGlyphRect narrows each cell side that is at least 20 pixels to a
 * 19-pixel span around the cell's centre, and leaves shorter sides as they are. AssignGlyph copies
 * one of the form's three 19 by 19 pictures into an image, chosen by a numeric code.
 */
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "common/gui/images_form.h"

namespace zintu::common {
namespace {

TEST(CenterGlyphRect, CentresIn19PixelsWhereTheCellSpansAtLeast20)
{
    struct Case {
        const char* name;
        QRect cell;
        QRect glyph;
    };
    // Each expected rect starts 10 before the midpoint of left and left plus width: for a left of
    // 100 and width 41, (100 + 141) / 2 = 120, so 110.
    const Case cases[] = {
        // 30 wide: centre (0 + 30) / 2 = 15, from 5 to 24; 18 high keeps its own.
        {"wide and low", QRect(0, 0, 30, 18), QRect(5, 0, 19, 18)},
        {"grid cell", QRect(100, 40, 41, 20), QRect(110, 40, 19, 19)},
        {"exactly 20", QRect(10, 10, 20, 20), QRect(10, 10, 19, 19)},
        {"19 wide", QRect(7, 3, 19, 19), QRect(7, 3, 19, 19)},
        {"tall", QRect(0, 0, 12, 60), QRect(0, 20, 12, 19)},
        // (-30 + -9) / 2 rounds towards zero: -19, so from -29.
        {"negative", QRect(-30, 0, 21, 5), QRect(-29, 0, 19, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRect result;
        CenterGlyphRect(c.cell, result);
        EXPECT_EQ(c.glyph, result);
    }
}

TEST(AssignGlyph, CopiesThePictureTheCodeNames)
{
    const TImagesForm& holder = ImagesForm();
    for (const QImage* picture : {&holder.CHECKImage, &holder.ONImage, &holder.OFFImage}) {
        EXPECT_EQ(QSize(19, 19), picture->size());
        // OR-ing two sample pixels fails only if both are fully zero, so a blank picture is
        // caught.
        EXPECT_NE(picture->pixel(9, 9) | picture->pixel(4, 10), 0u) << "something is drawn";
    }
    EXPECT_NE(holder.CHECKImage, holder.ONImage);
    EXPECT_NE(holder.ONImage, holder.OFFImage);

    struct Case {
        int code;
        const QImage* expected;
    };
    // The blue 5 by 5 image is both the starting image and what a code that names no picture must
    // leave behind.
    QImage untouched(5, 5, QImage::Format_RGB32);
    untouched.fill(Qt::blue);
    const Case cases[] = {{227, &holder.CHECKImage}, {87, &holder.ONImage}, {52, &holder.OFFImage}, {1, &untouched}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QImage image = untouched;
        AssignGlyph(c.code, image);
        EXPECT_EQ(*c.expected, image);
    }
}

}  // namespace
}  // namespace zintu::common
