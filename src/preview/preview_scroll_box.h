#pragma once
#include <cstdint>

#include "engine/rp_component.h"
#include "platform/base/geometry.h"

class TPreviewImage;

// The scroll box in which the preview shows its page. Ranges are the
// extent of the scrolled content; a bar shows when its range exceeds the
// client size, and a position lies between 0 and range minus client size.
// Widths and heights are in pixels. The box notifies its watchers
// (FreeNotification) when it is destroyed.
class TPreviewScrollBox : public TRPComponent {
public:
    // Outer size, border and bars included.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The visible part of the content, without border and shown bars.
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;

    virtual int32_t HorzRange() const = 0;
    virtual void SetHorzRange(int32_t range) = 0;
    virtual int32_t VertRange() const = 0;
    virtual void SetVertRange(int32_t range) = 0;
    virtual int32_t HorzPosition() const = 0;
    virtual void SetHorzPosition(int32_t position) = 0;
    virtual int32_t VertPosition() const = 0;
    virtual void SetVertPosition(int32_t position) = 0;

    // The box's background colour.
    virtual TColor Color() const = 0;

    // A new image control inside the box, at (0, 0), 100 by 100 pixels.
    // The box owns it until DestroyImage or its own end.
    virtual TPreviewImage* CreateImage() = 0;
    virtual void DestroyImage(TPreviewImage* image) = 0;
};
