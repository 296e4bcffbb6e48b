#pragma once
#include <QImage>
#include <cstdint>

#include "preview/preview_image.h"

// An image control without a screen: it keeps its bounds and a copy of
// the picture it was given, for the command-line tool and tests.
class THeadlessImage : public TPreviewImage {
public:
    // pixelsPerInch 0 or less: the screen's, from the UI services.
    explicit THeadlessImage(int32_t pixelsPerInch = 0, double devicePixelRatio = 1)
        : FPixelsPerInch(pixelsPerInch), FDevicePixelRatio(devicePixelRatio)
    {
    }

    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void SetPicture(const TBitmap& bitmap) override;
    int32_t PixelsPerInchX() const override;
    int32_t PixelsPerInchY() const override;
    double DevicePixelRatio() const override { return FDevicePixelRatio; }

    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 100;
    int32_t Height = 100;
    QImage Picture;
    // How many pictures were handed over.
    int32_t PictureCount = 0;

private:
    int32_t FPixelsPerInch;
    double FDevicePixelRatio;
};
