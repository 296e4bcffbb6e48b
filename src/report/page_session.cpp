/*
 * Opens a report from a file or a stream, starts a job on it and replays single pages onto a
 * canvas or device. Both constructors go through Begin, and each Draw and Skip ends in Replay,
 * which sets the device, restarts and prints the page, and cleans up after it. Skipping is the
 * same replay with a sink that draws nothing. FLastCanvas ties Replay to the destructor: it names
 * the canvas that may still hold the report's brush pattern.
 */
#include "report/page_session.h"

#include <exception>
#include <new>

#include "engine/date_time_format.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/rounding.h"
#include "platform/image/image_limits.h"
#include "platform/io/stream.h"
#include "report/page_error.h"
#include "report/report_open_error.h"

TPageSession::TPageSession(const std::string& fileName, const TRenderRequest& request,
                           TDecodeImageEvent decodeImage, TPageCarry carry)
    : FRequest(request), FCarry(carry)
{
    FReport.SetStreamMode(smFile);
    FReport.FileName = fileName;
    Begin(std::move(decodeImage));
}

TPageSession::TPageSession(TStream& stream, const TRenderRequest& request, TDecodeImageEvent decodeImage,
                           TPageCarry carry)
    : FRequest(request), FCarry(carry)
{
    FReport.SetStreamMode(smUser);
    FReport.Stream = &stream;
    // A constructor that throws gets no destructor call, so the caller's stream is taken out of
    // the report here, before FReport itself is destroyed.
    try {
        Begin(std::move(decodeImage));
    } catch (...) {
        FReport.FreeStream();
        throw;
    }
}

void TPageSession::Begin(TDecodeImageEvent decodeImage)
{
    FReport.OnDecodeImage = std::move(decodeImage);
    FReport.StartNavigation();
    // Both checks come before BeginJob: an error raised here skips the destructor, and with it
    // EndJob.
    if (!FReport.HeaderLoaded)
        throw EReportOpenError(FReport.FileName, FReport.OpenFailure());
    if (FReport.GetPageCount() <= 0)
        throw EReportError(TransText("The report file \"" + FReport.FileName + "\" has no pages."));
    FQuietCanvas.Font.SetPixelsPerInch(FRequest.PixelsPerInchY);
    FReport.StartDateTime = DateTimeNow();
    FReport.ApplyRenderRequest(FRequest);
    FReport.BeginJob();
}

TPageSession::~TPageSession()
{
    FReport.EndJob();
    // Null after each page of a Fresh session, so this is for Carried ones, where the last canvas
    // must still exist.
    if (FLastCanvas != nullptr)
        FReport.DetachBrushPattern(*FLastCanvas);
    // A stream the caller placed is only forgotten.
    if (FReport.StreamMode == smUser)
        FReport.FreeStream();
}

void TPageSession::SetRequest(const TRenderRequest& request)
{
    FRequest = request;
    FQuietCanvas.Font.SetPixelsPerInch(FRequest.PixelsPerInchY);
    FReport.ApplyRenderRequest(FRequest);
}

int32_t TPageSession::Locate(int32_t n)
{
    FReport.GotoPage(static_cast<uint16_t>(n));
    return FReport.CurrentPage;
}

TPagePixels TPageSession::PagePixels() const
{
    const TReportGeometry geometry = FRequest.Geometry();
    const auto side = [](double inches, double pixels, const char* what) {
        // Checked as 64 bits before it is narrowed: 816.4 pixels give 816, while 0.4 rounds to 0
        // and raises.
        const int64_t rounded = Round(pixels);
        if (rounded <= 0 || rounded > kMaxImageSide)
            throw EReportError(std::string("the page ") + what + " of " + std::to_string(inches) +
                               " inches gives a bitmap side of " + std::to_string(rounded) +
                               " pixels, outside 1 to " + std::to_string(kMaxImageSide));
        return static_cast<int32_t>(rounded);
    };
    const TPagePixels size{side(PageWidth(), geometry.ZoomedPixelsX(PageWidth()), "width"),
                           side(PageHeight(), geometry.ZoomedPixelsY(PageHeight()), "height")};
    // Two sides that each pass on their own can still be refused together.
    if (!ImageSizeAllowed(size.Width, size.Height))
        throw EReportError("a page bitmap of " + std::to_string(size.Width) + " x " +
                           std::to_string(size.Height) + " pixels is beyond the image limits");
    return size;
}

void TPageSession::Draw(int32_t n, TCanvas& canvas)
{
    // Set at each draw, because the canvas is the caller's and may come with another resolution.
    canvas.Font.SetPixelsPerInch(FRequest.PixelsPerInchY);
    FDevice.SetTargetCanvas(&canvas);
    Replay(n, FDevice, canvas);
}

void TPageSession::Draw(int32_t n, TRPBaseDevice& device)
{
    // The device must have a canvas here; Replay needs it to take the brush pattern back.
    Replay(n, device, *device.GetDrawCanvas());
}

namespace {

// Points a canvas at a sink that draws nothing for as long as it lives.
class TDrawingNothing {
public:
    // FSink takes the old sink in the initializer list, before the body replaces it.
    TDrawingNothing(TCanvas& canvas, CanvasSink& nothing) : FCanvas(canvas), FSink(canvas.Sink())
    {
        canvas.SetSink(&nothing);
    }
    ~TDrawingNothing() { FCanvas.SetSink(FSink); }
    TDrawingNothing(const TDrawingNothing&) = delete;
    TDrawingNothing& operator=(const TDrawingNothing&) = delete;

private:
    TCanvas& FCanvas;
    CanvasSink* FSink;
};

} // namespace

void TPageSession::Skip(int32_t n, TCanvas& canvas)
{
    const TDrawingNothing quiet(canvas, FNothing);
    Draw(n, canvas);
}

void TPageSession::Skip(int32_t n, TRPBaseDevice& device)
{
    TCanvas& canvas = *device.GetDrawCanvas();
    // Lives until Replay has returned, so the clean-up at the page's end is silenced too, and the
    // old sink comes back even after an error.
    const TDrawingNothing quiet(canvas, FNothing);
    Replay(n, device, canvas);
}

void TPageSession::Skip(int32_t n)
{
    // This canvas is built on FNothing, so no sink has to be swapped.
    Draw(n, FQuietCanvas);
}

void TPageSession::Replay(int32_t n, TRPBaseDevice& device, TCanvas& canvas)
{
    FReport.RenderDevice = &device;
    FLastCanvas = &canvas;
    // What a fresh page must not inherit goes after it, also after an
    // error; the report stands on its idle device between pages.
    struct TPageEnd {
        TPageSession& S;
        TCanvas& C;
        ~TPageEnd()
        {
            if (S.FCarry == TPageCarry::Fresh) {
                S.FReport.ClearFontCache();
                S.FReport.FreeLineLists();
                S.FReport.DetachBrushPattern(C);
                S.FLastCanvas = nullptr;
            }
            // Done in both modes: the caller's device may be gone once Replay returns, and the
            // report must not go on pointing to it.
            S.FReport.RenderDevice = &S.FIdleDevice;
        }
    } end{*this, canvas};
    // A page that met a damaged command aborted the job it was drawn in;
    // every page starts with the job running again.
    FReport.RestartPage();
    // The order of the handlers matters: a cancelled page and a lack of memory must pass
    // unchanged, and the general handler would turn bad_alloc into a page error.
    try {
        FReport.PrintPage(static_cast<uint16_t>(n));
    } catch (const EAbort&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // Where the reader stood when the page failed, or -1 without a stream.
        const int64_t position = FReport.Stream != nullptr ? FReport.Stream->Position() : -1;
        std::throw_with_nested(EPageError(e.what(), n, position));
    }
}
