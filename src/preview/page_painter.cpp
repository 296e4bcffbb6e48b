/*
 * Turns picture requests into images through one report session, opened at the first request and
 * reused. Paint is the way in: it calls Draw, which gets the session, sets the scale and renders
 * the page framed or bare, and it turns what Draw throws into the picture's error text.
 */
#include "preview/page_painter.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/base/rounding.h"
#include "platform/canvas/bitmap.h"
#include "preview/framed_page.h"
#include "report/page_session.h"

TPagePainter::TPagePainter(const TPagePoolSettings& settings) : FSettings(settings) {}

// Defined here, where TPageSession is a complete type, because the unique_ptr member needs that to
// delete it.
TPagePainter::~TPagePainter() = default;

TPageSession& TPagePainter::Session()
{
    if (FSession == nullptr) {
        // Adding 0.5 before the cast rounds to the nearest whole number: 96 at a ratio of 1.25
        // gives 120.
        const int32_t dpi = std::max(1, static_cast<int32_t>(FSettings.PixelsPerInch * FSettings.DevicePixelRatio + 0.5));
        // FSession stays null when the constructor throws, and Paint relies on that to recognise a
        // failed opening.
        FSession = std::make_unique<TPageSession>(
            FSettings.FileName, TRenderRequest{.PixelsPerInchX = dpi, .PixelsPerInchY = dpi},
            FSettings.DecodeImage, TPageCarry::Fresh);
        FSession->SetStartDateTime(FSettings.StartDateTime);
    }
    return *FSession;
}

QImage TPagePainter::Draw(const TPagePictureRequest& request)
{
    TPageSession& session = Session();
    if (request.Page < 1 || request.Page > session.PageCount())
        throw std::out_of_range("the report has no page " + std::to_string(request.Page));
    session.Locate(request.Page);
    TRenderRequest scale = session.Request();
    scale.Page = static_cast<uint16_t>(request.Page);
    scale.ZoomPercent = request.ZoomPercent;
    if (request.FitSide > 0) {
        const double inches = std::max(session.PageWidth(), session.PageHeight());
        // Written as a negation so that NaN is refused along with zero; the division below needs a
        // positive size.
        if (!(inches > 0))
            throw std::runtime_error("the page has no size");
        // The ratio is also in the resolution, so it cancels out: a FitSide of 264 for an 11 inch
        // side gives 25 % both at 96 per inch with ratio 1 and at 192 with ratio 2.
        scale.ZoomPercent = 100.0 * request.FitSide * FSettings.DevicePixelRatio / (inches * scale.PixelsPerInchX);
    }
    if (FSettings.Frame) {
        // The content starts past the rulers, counted in device pixels.
        scale.DeviceOffsetX = Round(FSettings.Frame->RulerWidth() * FSettings.DevicePixelRatio);
        scale.DeviceOffsetY = Round(FSettings.Frame->RulerHeight() * FSettings.DevicePixelRatio);
        // Must precede Render, which takes its geometry from the session's request.
        session.SetRequest(scale);
        return TFramedPage::Render(session, *FSettings.Frame, request.Page, FSettings.DevicePixelRatio,
                                   FSettings.Monochrome);
    }
    session.SetRequest(scale);
    const TPagePixels pixels = session.PagePixels();
    TBitmap page;
    page.SetMonochrome(FSettings.Monochrome);
    page.SetSize(pixels.Width, pixels.Height);
    session.Draw(request.Page, page.Canvas());
    QImage image = page.Image();
    image.setDevicePixelRatio(FSettings.DevicePixelRatio);
    return image;
}

std::shared_ptr<const TPagePicture> TPagePainter::Paint(const TPagePictureRequest& request)
{
    auto picture = std::make_shared<TPagePicture>();
    if (!FOpenError.empty()) {
        picture->Error = FOpenError;
        return picture;
    }
    const bool opening = FSession == nullptr;
    try {
        // std::bad_alloc derives from std::exception, so its handler has to stay ahead of the
        // general one.
        picture->Image = Draw(request);
    } catch (const std::bad_alloc&) {
        picture->Error = "not enough memory to draw the page";
    } catch (const std::exception& e) {
        picture->Error = e.what();
    } catch (...) {
        picture->Error = "the page could not be drawn";
    }
    // A file that cannot be opened will not open for the next page either.
    if (opening && FSession == nullptr)
        FOpenError = picture->Error;
    if (picture->Failed())
        picture->Image = QImage();
    return picture;
}
