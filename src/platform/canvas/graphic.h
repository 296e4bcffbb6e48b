#pragma once
#include "platform/base/geometry.h"

class TCanvas;
class TStream;

// A stored picture: bitmap, icon or metafile. TCanvas::Draw and
// TCanvas::StretchDraw hand the graphic the canvas and the destination
// rectangle, and the graphic draws itself.
class TGraphic {
public:
    virtual ~TGraphic() = default;

    // Size in pixels (a metafile: its frame in screen pixels).
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool Empty() const = 0;

    // Replaces the picture with the data from the stream's position to its
    // end. Raises EInvalidGraphic for data that is malformed, truncated or
    // beyond our size limits; the graphic is then left empty.
    virtual void LoadFromStream(TStream& stream) = 0;

    // Draws the picture stretched onto dest of the canvas.
    virtual void Draw(TCanvas& canvas, const TRect& dest) = 0;

    // Whether the background colour of the picture is left out when drawn.
    bool Transparent = false;
};
