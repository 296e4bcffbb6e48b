/*
 * Draws requested page pictures on worker threads and caches them. Want replaces the wanted set
 * and the queue and wakes the workers; each worker loops in Run, taking a request, painting it and
 * storing the result before it posts the ready event. A request thus moves from FQueue through
 * FDrawing to FCache. FLock guards these containers, the wanted set, the clock and the byte count.
 */
#include "preview/page_picture_pool.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <system_error>

#include "engine/date_time_format.h"
#include "platform/text/font_thread_scope.h"
#include "preview/background_ui.h"
#include "preview/page_painter.h"

namespace {

TPagePoolSettings Checked(TPagePoolSettings settings)
{
    settings.Threads = std::clamp(settings.Threads, 1, 8);
    // The negated test also replaces a NaN ratio by 1.
    if (!(settings.DevicePixelRatio > 0))
        settings.DevicePixelRatio = 1;
    settings.PixelsPerInch = std::max(1, settings.PixelsPerInch);
    if (settings.StartDateTime == 0)
        settings.StartDateTime = DateTimeNow();
    return settings;
}

std::size_t Bytes(const TPagePicture& picture)
{
    // A failed picture has a null image and counts as 0 bytes.
    return static_cast<std::size_t>(picture.Image.sizeInBytes());
}

} // namespace

TPagePicturePool::TPagePicturePool(TPagePoolSettings settings, TReadyEvent onReady)
    : FSettings(Checked(std::move(settings))), FOnReady(std::move(onReady)), FReceiver(std::make_unique<QObject>())
{
    FThreads.reserve(size_t(FSettings.Threads));
    // Fewer threads than asked for when the system gives no more (no
    // memory for a stack, a process limit); none at all is an error.
    for (int32_t k = 0; k < FSettings.Threads; ++k) {
        try {
            FThreads.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            // Rethrowing is possible only while no thread runs: destroying a joinable std::thread
            // would terminate the program.
            if (FThreads.empty())
                throw;
            break;
        }
    }
}

TPagePicturePool::~TPagePicturePool()
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        // Set under the lock, so a worker about to sleep in NextRequest cannot miss the wake-up.
        // The joins wait until the lock is released, because a worker needs it in Store to finish.
        FStopping = true;
        FQueue.clear();
    }
    FWake.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
    // Ready events still queued go with their receiver.
    FReceiver.reset();
}

void TPagePicturePool::Want(const std::vector<TPagePictureRequest>& requests)
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        ++FClock;
        FWanted.clear();
        FQueue.clear();
        for (const TPagePictureRequest& request : requests) {
            // Of duplicate requests the first one counts, with its priority.
            if (!FWanted.insert(request).second)
                continue;
            const auto cached = FCache.find(request);
            if (cached != FCache.end())
                cached->second.Used = FClock;
            else if (!FDrawing.contains(request))
                FQueue.push_back(request);
        }
        // The sort must be stable to keep the caller's order among equals: pages 1, 2, 3 with
        // priorities 0, 5, 0 are drawn as 2, 1, 3.
        std::stable_sort(FQueue.begin(), FQueue.end(),
                         [](const TPagePictureRequest& a, const TPagePictureRequest& b) {
                             return a.Priority > b.Priority;
                         });
        DropSpare();
    }
    FWake.notify_all();
}

// A failed picture is returned too. The shared pointer keeps the picture alive for the caller even
// after the cache drops it.
std::shared_ptr<const TPagePicture> TPagePicturePool::Picture(const TPagePictureRequest& request) const
{
    const std::lock_guard<std::mutex> lock(FLock);
    const auto cached = FCache.find(request);
    return cached != FCache.end() ? cached->second.Picture : nullptr;
}

std::size_t TPagePicturePool::Pending() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FQueue.size();
}

bool TPagePicturePool::Idle() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    // Requests change containers under one lock, so none is missed between queue and drawing. The
    // ready event of the last picture may still be undelivered.
    return FQueue.empty() && FDrawing.empty();
}

std::size_t TPagePicturePool::CachedBytes() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FCachedBytes;
}

bool TPagePicturePool::NextRequest(TPagePictureRequest& request)
{
    std::unique_lock<std::mutex> lock(FLock);
    // The condition is tested again after each wake-up, since another worker may have taken the
    // request.
    FWake.wait(lock, [this] { return FStopping || !FQueue.empty(); });
    if (FStopping)
        return false;
    request = FQueue.front();
    FQueue.erase(FQueue.begin());
    // Noted under the same lock as the removal, so that Want does not queue a picture that is
    // already being drawn.
    FDrawing.insert(request);
    return true;
}

void TPagePicturePool::Run()
{
    // Fonts and faces realised here go with the thread's scope, and the
    // painter's report session ends on this thread before it does. The
    // window's services belong to the GUI thread.
    TBackgroundUI background(FSettings.PixelsPerInch);
    const TThreadUIScope ui(background);
    const TFontThreadScope fonts;
    TPagePainter painter(FSettings);
    TPagePictureRequest request;
    while (NextRequest(request)) {
        // Painted without the lock, so Want and Picture need not wait for a page to be drawn.
        std::shared_ptr<const TPagePicture> picture = painter.Paint(request);
        Store(request, std::move(picture));
        // Posted after Store, so the handler can fetch the picture unless it was dropped as spare
        // meanwhile. The request is captured by value because the loop overwrites the local one.
        QMetaObject::invokeMethod(
            FReceiver.get(),
            [this, request] {
                if (FOnReady)
                    FOnReady(request);
            },
            Qt::QueuedConnection);
    }
}

void TPagePicturePool::Store(const TPagePictureRequest& request, std::shared_ptr<const TPagePicture> picture)
{
    const std::lock_guard<std::mutex> lock(FLock);
    FDrawing.erase(request);
    ++FPagesDrawn;
    FCachedBytes += Bytes(*picture);
    TEntry& entry = FCache[request];
    if (entry.Picture != nullptr)
        FCachedBytes -= Bytes(*entry.Picture);
    entry = TEntry{std::move(picture), FClock};
    DropSpare();
}

// Keeps every wanted picture and the most recently wanted others up to
// the spare bytes.
void TPagePicturePool::DropSpare()
{
    std::vector<std::pair<uint64_t, TPagePictureRequest>> spare;
    std::size_t spareBytes = 0;
    for (const auto& [request, entry] : FCache)
        if (!FWanted.contains(request)) {
            spare.emplace_back(entry.Used, request);
            spareBytes += Bytes(*entry.Picture);
        }
    if (spareBytes <= FSettings.SpareBytes)
        return;
    std::sort(spare.begin(), spare.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The list holds copies of the requests, so erasing from FCache does not disturb this loop.
    for (const auto& [used, request] : spare) {
        if (spareBytes <= FSettings.SpareBytes)
            break;
        const auto found = FCache.find(request);
        const std::size_t bytes = Bytes(*found->second.Picture);
        spareBytes -= bytes;
        FCachedBytes -= bytes;
        FCache.erase(found);
    }
}
