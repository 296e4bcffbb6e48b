/*
 * Sizes the bitmap for a page with its shadow and ruler bands, and paints the frame and the page
 * into it. The constructor settles the size, Draw passes the same figures on to TPreviewFrame, and
 * Render combines both with a session's page. Render reads the resolution and zoom from the
 * session's request, so the caller sets that request first.
 */
#include "preview/framed_page.h"

#include <QImage>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/base/rounding.h"
#include "platform/canvas/bitmap.h"
#include "platform/image/image_limits.h"
#include "report/page_session.h"

TFramedPage::TFramedPage(const TPageFrameLook& look, double pageWidth, double pageHeight,
                         const TReportGeometry& geometry)
    : FLook(look), FPageWidth(pageWidth), FPageHeight(pageHeight), FGeometry(geometry)
{
    // A page 8.5 inches wide at 96 pixels per inch and 100 % gives 816, and with a shadow of 4 and
    // no ruler 820.
    FWidth = int64_t{Round(geometry.ZoomedPixelsX(pageWidth))} + look.Shadow + look.RulerWidth();
    FHeight = int64_t{Round(geometry.ZoomedPixelsY(pageHeight))} + look.Shadow + look.RulerHeight();
}

void TFramedPage::Draw(TCanvas& canvas) const
{
    TPreviewFrameLayout layout;
    // The casts rely on a size that fits 32 bits; Render refuses sizes beyond the image limits
    // before it calls Draw.
    layout.Width = static_cast<int32_t>(FWidth);
    layout.Height = static_cast<int32_t>(FHeight);
    layout.Shadow = FLook.Shadow;
    layout.RulerWidth = FLook.RulerWidth();
    layout.RulerHeight = FLook.RulerHeight();
    layout.Ruler = FLook.Ruler;
    layout.PageWidth = FPageWidth;
    layout.PageHeight = FPageHeight;
    layout.PixelsPerInchX = FGeometry.PixelsPerInchX;
    layout.PixelsPerInchY = FGeometry.PixelsPerInchY;
    layout.Zoom = FGeometry.ZoomPercent;
    layout.GridHoriz = FLook.GridHoriz;
    layout.GridVert = FLook.GridVert;
    layout.GridPen = FLook.GridPen;
    layout.Background = FLook.Background;
    TPreviewFrame(layout).Draw(canvas);
}

QImage TFramedPage::Render(TPageSession& session, const TPageFrameLook& look, int32_t n, double ratio,
                          bool monochrome)
{
    session.Locate(n);
    TReportGeometry logical = session.Request().Geometry();
    // The request counts device pixels: 192 per inch at a ratio of 2 is 96 logical pixels per
    // inch.
    logical.PixelsPerInchX /= ratio;
    logical.PixelsPerInchY /= ratio;
    const TFramedPage framed(look, session.PageWidth(), session.PageHeight(), logical);
    // Derived from the rounded logical size, not from the page again, so the enlarged frame fills
    // the bitmap: 820 at a ratio of 1.5 gives 1230.
    const int64_t width = Round(framed.Width() * ratio), height = Round(framed.Height() * ratio);
    if (!ImageSizeAllowed(framed.Width(), framed.Height()) || !ImageSizeAllowed(width, height))
        throw EReportError("page " + std::to_string(n) + " needs a bitmap of " + std::to_string(width) + " by " +
                           std::to_string(height) + " pixels, beyond the image limits");
    TBitmap frame;
    frame.SetMonochrome(monochrome);
    frame.SetSize(static_cast<int32_t>(framed.Width()), static_cast<int32_t>(framed.Height()));
    framed.Draw(frame.Canvas());
    if (ratio == 1) {
        session.Draw(n, frame.Canvas());
        return frame.Image().copy();
    }
    TBitmap pixels;
    pixels.SetMonochrome(monochrome);
    pixels.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    const QImage& small = frame.Image();
    // Only the frame is stretched; the page is drawn afterwards, directly at device pixels, so its
    // content is not enlarged from a smaller picture.
    pixels.Canvas().StretchDib(TRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)}, small,
                               TRect{0, 0, small.width(), small.height()}, SRCCOPY);
    session.Draw(n, pixels.Canvas());
    QImage image = pixels.Image().copy();
    image.setDevicePixelRatio(ratio);
    return image;
}
