#pragma once
#include <QImage>

#include "platform/canvas/graphic.h"

// A graphic held as pixels. This is what a canvas reads from a pattern
// brush or a brush copy's source, so the canvas needs no knowledge of the
// bitmap (which itself draws through a canvas).
class TPixelGraphic : public TGraphic {
public:
    // The pixels as they are (for transfers and pattern brushes).
    const QImage& Image() const { return FImage; }
    bool Monochrome() const { return FMonochrome; }

protected:
    QImage FImage;
    bool FMonochrome = false;
};
