#pragma once
#include <QImage>

#include "platform/canvas/graphic.h"

// An icon: the one picture of an icon file that is shown (see
// ReadIcoImage), kept with its transparency as 32-bit ARGB pixels.
class TIcon : public TGraphic {
public:
    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    bool Empty() const override { return FImage.isNull(); }

    // Reads an icon file image; on failure the icon is left empty and
    // EInvalidGraphic passes on.
    void LoadFromStream(TStream& stream) override;
    // Stretches the picture onto dest, blending it by its alpha, so that
    // the pixels its mask leaves out keep what is below.
    void Draw(TCanvas& canvas, const TRect& dest) override;

    const QImage& Image() const { return FImage; }

private:
    QImage FImage;
};
