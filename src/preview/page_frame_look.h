#pragma once
#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/render/pen.h"
#include "preview/preview_frame.h"
#include "preview/ruler_type.h"

// How a preview page is framed: its shadow, its rulers, its grid and the
// colour around it. One value, handed to every view that draws pages, so
// that the single page and the pages of a continuous view look alike.
struct TPageFrameLook {
    int32_t Shadow = 0;
    TRulerType Ruler = rtNone;
    double GridHoriz = 0; // inches between horizontal grid lines; 0 or less: none
    double GridVert = 0;
    TPen GridPen;
    TColor Background = clWhite;

    int32_t RulerWidth() const { return HasVerticalRuler(Ruler) ? TPreviewFrame::RulerBand : 0; }
    int32_t RulerHeight() const { return HasHorizontalRuler(Ruler) ? TPreviewFrame::RulerBand : 0; }
    friend bool operator==(const TPageFrameLook&, const TPageFrameLook&) = default;
};
