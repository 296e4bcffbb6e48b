#pragma once
#include <cstdint>

#include "platform/base/geometry.h"

class TPixelGraphic;

// Fill styles; the numbers are those stored in report files.
enum TBrushStyle : uint8_t {
    bsSolid = 0,
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4,
    bsBDiagonal = 5,
    bsCross = 6,
    bsDiagCross = 7,
};

// The canvas brush. A pattern bitmap, when set and not empty, takes the
// place of the style: the bitmap is tiled from the device origin (a
// monochrome pattern paints its black pixels in the text colour and its
// white ones in the background colour). The brush does not own the bitmap;
// whoever sets it keeps it alive while the brush uses it and clears it
// before freeing it.
class TBrush {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    TPixelGraphic* Bitmap = nullptr;

    void Assign(const TBrush& other) { *this = other; }
    friend bool operator==(const TBrush&, const TBrush&) = default;
};
