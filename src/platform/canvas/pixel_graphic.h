#pragma once
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/base/geometry.h"
#include "platform/canvas/graphic.h"

class TPackedDib;

// A graphic held as pixels. This is what a canvas reads from a pattern
// brush or a brush copy's source, so the canvas needs no knowledge of the
// bitmap (which itself draws through a canvas).
//
// A large run-length picture may be held packed instead: then only the
// pixels a drawing shows are decoded (Shown, VisiblePart), and Image
// decodes every pixel on first use.
class TPixelGraphic : public TGraphic {
public:
    TPixelGraphic();
    ~TPixelGraphic() override;

    // The pixels as they are (for transfers and pattern brushes).
    const QImage& Image() const;
    bool Monochrome() const { return FMonochrome; }
    // The packed picture, if the pixels are held packed.
    const TPackedDib* Packed() const { return FPacked.get(); }
    // The memory the picture holds.
    int64_t HeldBytes() const;
    // Stands for the picture's present pixels (a packed picture's too).
    int64_t PictureKey() const;

    // What to hand a stretch of the whole picture onto dest (in device
    // pixels, of which those in visible can show): the image, its source
    // rectangle and the destination. A packed picture gives, along an axis
    // where the visible part of dest is smaller than the picture, only the
    // pixels the stretch samples for that part, so that it costs the
    // destination's pixels rather than its own; the stretch of that image
    // onto its destination shows the same pixels.
    struct TShown {
        QImage Image;
        TRect Source;
        TRect Dest;
    };
    TShown Shown(const TRect& dest, const std::optional<QRect>& visible) const;
    // The top-left part of at most size pixels (an invalid size: all).
    QImage VisiblePart(const QSize& size) const;

protected:
    // Decodes a packed picture into FImage.
    void Unpack() const;

    mutable QImage FImage;
    mutable std::shared_ptr<const TPackedDib> FPacked;
    bool FMonochrome = false;
};
