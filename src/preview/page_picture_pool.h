#pragma once
#include <QImage>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/decode_image_event.h"
#include "preview/page_frame_look.h"
#include "preview/page_picture_request.h"

class QObject;

// How a pool draws: the report file, the screen it draws for, and how
// much it may keep of pages that are no longer wanted.
struct TPagePoolSettings {
    std::string FileName{};
    // Logical pixels per inch of the screen at a zoom of 100 %.
    int32_t PixelsPerInch = 96;
    // Device pixels per logical pixel: pictures are drawn at device pixels
    // and carry this ratio, so that they paint at their logical size.
    double DevicePixelRatio = 1;
    bool Monochrome = false;
    // Drawing threads, 1 to 8.
    int32_t Threads = 2;
    // Bytes of pictures kept of pages no longer wanted, dropped oldest
    // first beyond this; wanted pictures are always kept.
    std::size_t SpareBytes = std::size_t(32) << 20;
    TDecodeImageEvent DecodeImage{};
    // The moment the date and time macros print, the same on every thread;
    // 0: when the pool was made.
    double StartDateTime = 0;
    // Pages framed as the preview frames its page (rulers, shadow, grid),
    // for views that show pages at reading size; none: the bare page.
    std::optional<TPageFrameLook> Frame{};
};

// A drawn page: its picture, or why it could not be drawn.
struct TPagePicture {
    // The page's content on white (in its frame, when the pool frames
    // pages), at device pixels, with the pool's
    // device-pixel ratio set; null when the page failed.
    QImage Image;
    // The error met (a page beyond the report's end, a damaged page, a
    // file that cannot be read); empty when the page was drawn.
    std::string Error;
    bool Failed() const { return !Error.empty(); }
};

// Draws pictures of a report's pages lazily on worker threads, for views
// that show many pages at once (thumbnails, pages one under another).
//
// A view tells the pool which pictures it wants now (Want), typically the
// pages in sight first and a few ahead and behind at a lower priority; the
// pool draws those it has not drawn, highest priority first, and forgets
// requests that are no longer wanted before they are drawn. Each thread
// opens the file for itself (on its first request, so making a pool costs
// nothing) and draws any page in any order: nothing a page leaves behind
// reaches the next one. Each thread holds its own font scope, and user
// interface services of its own that show and ask nothing (an error comes
// back with its picture).
//
// Every method is called on the thread that made the pool (the GUI
// thread); the ready event is delivered there too, through that thread's
// Qt event loop, once per picture drawn or failed. The ready event must
// not destroy the pool (post that instead). Pictures stay in the pool
// while wanted, and up to SpareBytes of others; memory is bounded by what
// the view wants, that is by what is near the screen. A new zoom is only
// new requests: the pictures at the old one become spare.
//
// Destroying the pool forgets every request, waits for the pages being
// drawn (at most one per thread) and ends the threads with their report
// sessions; no ready event arrives afterwards. Destroy it when the report
// closes or is reloaded, and make a new one for the new file, resolution
// or device-pixel ratio.
class TPagePicturePool {
public:
    using TReadyEvent = std::function<void(const TPagePictureRequest& request)>;

    TPagePicturePool(TPagePoolSettings settings, TReadyEvent onReady);
    ~TPagePicturePool();
    TPagePicturePool(const TPagePicturePool&) = delete;
    TPagePicturePool& operator=(const TPagePicturePool&) = delete;

    // The pictures wanted now, in the order to draw them within a priority;
    // replaces what was wanted before.
    void Want(const std::vector<TPagePictureRequest>& requests);
    // The picture of a request once drawn (or failed); null before.
    std::shared_ptr<const TPagePicture> Picture(const TPagePictureRequest& request) const;

    const TPagePoolSettings& Settings() const { return FSettings; }
    // Pages drawn (or failed) since the pool was made.
    int64_t PagesDrawn() const { return FPagesDrawn.load(); }
    // Requests waiting to be drawn, and whether nothing waits nor is drawn.
    std::size_t Pending() const;
    bool Idle() const;
    // Bytes of the pictures held now.
    std::size_t CachedBytes() const;

private:
    struct TEntry {
        std::shared_ptr<const TPagePicture> Picture;
        uint64_t Used = 0; // when last wanted, for dropping the oldest spare
    };
    using TRequestSet = std::unordered_set<TPagePictureRequest, TPagePictureHash, TPagePictureSame>;

    void Run();
    bool NextRequest(TPagePictureRequest& request);
    void Store(const TPagePictureRequest& request, std::shared_ptr<const TPagePicture> picture);
    void DropSpare();

    const TPagePoolSettings FSettings;
    const TReadyEvent FOnReady;
    // Lives on the pool's thread: ready events are queued to it, and
    // those still queued go with it.
    std::unique_ptr<QObject> FReceiver;

    mutable std::mutex FLock;
    std::condition_variable FWake;
    bool FStopping = false;
    std::vector<TPagePictureRequest> FQueue; // next first
    TRequestSet FWanted;
    TRequestSet FDrawing;
    std::unordered_map<TPagePictureRequest, TEntry, TPagePictureHash, TPagePictureSame> FCache;
    std::size_t FCachedBytes = 0;
    uint64_t FClock = 0;
    std::atomic<int64_t> FPagesDrawn{0};
    std::vector<std::thread> FThreads;
};
