/*
 * Feeds the continuous view with page pictures drawn by a pool. Show builds a pool for one file,
 * zoom and frame, then resets the view to placeholder sizes; from then on the view's OnWant leads
 * to Want, which passes the wanted pages to the pool, and the pool's callback hands finished
 * pictures back to the view. FPool being null means nothing is shown, and both Want and the
 * callback check for it.
 */
#include "viewer/continuous_pages.h"

#include <QColor>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "preview/file_preview.h"
#include "preview/framed_page.h"
#include "preview/page_picture_pool.h"
#include "report/file_printer_decode_image.h"
#include "viewer/continuous_view.h"

TContinuousPages::TContinuousPages(TContinuousView& view) : FView(view)
{
    // The list passed in is ignored, because Want reads the view's current one itself.
    FView.OnWant = [this](const std::vector<int32_t>&) { Want(); };
}

TContinuousPages::~TContinuousPages()
{
    // The hook goes first, as it captures this object; the pool follows while FZoom, which its
    // callback reads, still exists.
    FView.OnWant = nullptr;
    FPool.reset();
}

void TContinuousPages::Show(const TFilePreview& preview, int32_t keepPage)
{
    // The old pool's pictures are of another file, zoom or frame: it goes,
    // with its threads, before the view asks the new one.
    FPool.reset();
    TPagePoolSettings settings;
    settings.FileName = preview.FileName;
    settings.PixelsPerInch = preview.PixelsPerInchX;
    settings.DevicePixelRatio = std::clamp(FView.devicePixelRatioF(), 1.0, 4.0);
    settings.Monochrome = preview.GetMonochrome();
    // Half the threads, within 1 to 4: an ideal count of 8 gives 4, and a count of 1 gives 0,
    // raised to 1.
    settings.Threads = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    settings.DecodeImage = FilePrinterDecodeImage;
    settings.StartDateTime = preview.StartDateTime;
    // The shadow is settled before the look is used, since the pool's frame and the placeholder
    // size below must agree.
    TPageFrameLook look = preview.FrameLook();
    if (preview.GetMonochrome())
        look.Shadow = 0;
    settings.Frame = look;
    // Around the pages, the colour the frame's corners are drawn in.
    FView.SetBackground(QColor(int(look.Background & 0xFF), int(look.Background >> 8 & 0xFF),
                               int(look.Background >> 16 & 0xFF)));
    // Set before the pool is made, because its callback drops pictures whose zoom differs from
    // this.
    FZoom = preview.GetZoomFactor();
    TContinuousView* view = &FView;
    FPool = std::make_unique<TPagePicturePool>(std::move(settings), [this, view](const TPagePictureRequest& request) {
        if (FPool == nullptr || request.ZoomPercent != FZoom)
            return;
        const std::shared_ptr<const TPagePicture> picture = FPool->Picture(request);
        if (picture == nullptr)
            return;
        if (picture->Failed())
            view->SetFailed(request.Page);
        else
            view->SetPicture(request.Page, picture->Image);
    });
    // Every page the size of the current one until drawn.
    const TFramedPage framed(look, preview.PageWidth, preview.PageHeight,
                             {double(preview.PixelsPerInchX), double(preview.PixelsPerInchY), 100, 100, FZoom});
    FView.Reset(preview.PageCount, {int32_t(framed.Width()), int32_t(framed.Height())}, keepPage);
    Want();
}

void TContinuousPages::Stop()
{
    // With the pool gone first, a want raised while the view clears finds no pool and does
    // nothing.
    FPool.reset();
    FView.Clear();
}

// The pages in sight first, then those ahead and behind, in the view's
// order; a page no longer wanted is not drawn.
void TContinuousPages::Want()
{
    if (FPool == nullptr)
        return;
    const std::vector<int32_t>& pages = FView.Wanted();
    std::vector<TPagePictureRequest> requests;
    requests.reserve(pages.size());
    const int32_t count = static_cast<int32_t>(pages.size());
    // Earlier pages get higher priorities: three wanted pages get 3, 2 and 1.
    for (int32_t k = 0; k < count; ++k)
        requests.push_back({.Page = pages[size_t(k)], .ZoomPercent = FZoom, .Priority = count - k});
    FPool->Want(requests);
}

double TContinuousPages::FitZoom(const TFilePreview& preview, bool wholePage) const
{
    const TPageFrameLook look = preview.FrameLook();
    const double width = preview.PixelsPerInchX * preview.PageWidth;
    const double height = preview.PixelsPerInchY * preview.PageHeight;
    // Written as negated tests so that a NaN size is caught too; the NaN returned tells the caller
    // that no zoom fits.
    if (!(width > 0) || !(height > 0))
        return std::numeric_limits<double>::quiet_NaN();
    // The gaps on both sides, the shadow and the ruler are taken off as fixed pixels, and only the
    // rest is shared out to the page.
    const double across = FView.viewport()->width() - 2 * TContinuousLayout::Gap - look.Shadow - look.RulerWidth();
    const double down = FView.viewport()->height() - 2 * TContinuousLayout::Gap - look.Shadow - look.RulerHeight();
    // The result is a percentage: a page 816 pixels wide at 100% with 1020 pixels free gives 125.
    // For the whole page the tighter direction decides.
    const double fit = 100 * across / width;
    return wholePage ? std::min(fit, 100 * down / height) : fit;
}
