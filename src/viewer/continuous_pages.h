#pragma once
#include <cstdint>
#include <memory>
#include <string>

class TContinuousView;
class TFilePreview;
class TPagePicturePool;

// The continuous view's pages drawn by a page picture pool: the view says
// which pages it wants, the pool draws them framed as the preview frames
// its page, and each picture goes to the view as it is ready. A new pool
// is made for each file, zoom and frame; the old one goes first, with its
// threads.
class TContinuousPages {
public:
    explicit TContinuousPages(TContinuousView& view);
    ~TContinuousPages();
    TContinuousPages(const TContinuousPages&) = delete;
    TContinuousPages& operator=(const TContinuousPages&) = delete;

    // Shows the report the preview has open, at its zoom, resolution and
    // frame, with keepPage where it was at the top of the view.
    void Show(const TFilePreview& preview, int32_t keepPage);
    // No pool and no pages.
    void Stop();
    bool Shown() const { return FPool != nullptr; }
    // The zoom that fits the width or the whole of the preview's current
    // page into the view; NaN when none fits.
    double FitZoom(const TFilePreview& preview, bool wholePage) const;

    TContinuousView& View() const { return FView; }
    // The pool now; none while stopped.
    const TPagePicturePool* Pool() const { return FPool.get(); }

private:
    void Want();

    TContinuousView& FView;
    std::unique_ptr<TPagePicturePool> FPool;
    double FZoom = 100;
};
