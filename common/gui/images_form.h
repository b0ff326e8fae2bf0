#pragma once
// The image holder: the 19 by 19 pictures that grids draw in their cells
// (a check mark, an on and an off mark), and where in a cell they go.
#include <QImage>
#include <QRect>
#include <QString>

namespace zintu::common {

class TImagesForm {
public:
    TImagesForm();

    static constexpr int kGlyphSize = 19;
    const QString caption = "Images Unit";
    QImage CHECKImage;
    QImage ONImage;
    QImage OFFImage;
};

// The one holder of the program, made on first use; programs call it at
// start so the pictures are ready before the first grid paints.
TImagesForm& ImagesForm();

// Codes of the pictures, as grids pass them to AssignGlyph.
inline constexpr int kCheckGlyph = 227;
inline constexpr int kOnGlyph = 87;
inline constexpr int kOffGlyph = 52;

// Copies the picture that the code names into image; any other code leaves
// image as it was.
void AssignGlyph(int code, QImage& image);

// Where a glyph is drawn (stretched) in a cell: in each direction in which
// the cell spans at least 20 pixels, the 19 pixels from its centre - 10 on,
// the centre being half the sum of the outer edges (left + width), rounded
// towards zero; a narrower direction keeps the cell's own extent.
void CenterGlyphRect(const QRect& cell, QRect& result);

}  // namespace zintu::common
