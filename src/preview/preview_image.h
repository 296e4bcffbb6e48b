#pragma once
#include <cstdint>

class TBitmap;

// The control that shows the preview's page picture inside its scroll box.
// Positions are in the scroll box's content coordinates.
class TPreviewImage {
public:
    virtual ~TPreviewImage() = default;

    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    // Shows a copy of the bitmap; later drawing on the bitmap does not
    // reach the picture.
    virtual void SetPicture(const TBitmap& bitmap) = 0;
    // Logical pixels per inch of the control's canvas (the screen's).
    virtual int32_t PixelsPerInchX() const;
    virtual int32_t PixelsPerInchY() const;
    // Device pixels per logical pixel of the screen the control is on; a
    // picture wider than the control's bounds by this factor is shown at
    // its full resolution in those bounds.
    virtual double DevicePixelRatio() const { return 1; }
};
