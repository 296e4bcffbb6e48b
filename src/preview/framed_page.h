#pragma once
#include <cstdint>

#include "engine/report_geometry.h"
#include "preview/page_frame_look.h"

class QImage;
class TCanvas;
class TPageSession;

// One page framed at a resolution and zoom: the size of its bitmap (the
// page, its rulers and its shadow) and the frame drawn on that bitmap
// before the page's content is replayed over it from (RulerWidth,
// RulerHeight).
class TFramedPage {
public:
    // page: the page's size in inches; geometry: resolution and zoom.
    TFramedPage(const TPageFrameLook& look, double pageWidth, double pageHeight, const TReportGeometry& geometry);

    // The bitmap's size; wider types, as a zoomed page may be beyond any
    // bitmap and the caller refuses it.
    int64_t Width() const { return FWidth; }
    int64_t Height() const { return FHeight; }
    // Draws the frame on a canvas of Width by Height pixels.
    void Draw(TCanvas& canvas) const;

    // Page n of the session framed: the frame, then the page's content
    // replayed over it. The session draws at ratio device pixels per
    // logical pixel, and its request places the page past the rulers (its
    // device offsets are the look's ruler bands in device pixels). The
    // frame is drawn at logical pixels and enlarged, as the single page
    // does, so that both look alike; the picture carries the ratio. Raises
    // EReportError for a page beyond the image limits, and what drawing
    // the page raises.
    static QImage Render(TPageSession& session, const TPageFrameLook& look, int32_t n, double ratio = 1,
                         bool monochrome = false);

private:
    TPageFrameLook FLook;
    double FPageWidth, FPageHeight;
    TReportGeometry FGeometry;
    int64_t FWidth = 0, FHeight = 0;
};
