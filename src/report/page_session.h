#pragma once
#include <cstdint>
#include <string>

#include "devices/render_device.h"
#include "engine/decode_image_event.h"
#include "engine/render_request.h"
#include "platform/canvas/canvas.h"
#include "platform/render/discard_sink.h"
#include "report/file_printer.h"

class TStream;

// A page bitmap's size in pixels.
struct TPagePixels {
    int32_t Width = 0;
    int32_t Height = 0;
};

// What a page leaves behind for the page after it.
enum class TPageCarry {
    // Nothing: fonts, line lists and the brush pattern go after each page,
    // so that any page can be drawn in any order (export, search, preview).
    Fresh,
    // Everything: each page starts from the state the page before it left,
    // as in a print job (a range of pages, a picture of every page). The
    // canvases drawn on must then outlive the session, which takes its
    // brush pattern back from the last one at the end.
    Carried,
};

// One job of drawing a report's pages away from the window, as the preview
// reads them: drawings meant for the printer only are left out, those for
// the preview are drawn, and the device-name macros name the preview. The
// session opens the report, starts the job at the request's resolution and
// zoom, replays the pages it is asked for onto the canvas or device given,
// and ends the job when it goes, also after an error.
class TPageSession {
public:
    // Reads the report file; raises EReportOpenError (with its cause) when
    // it cannot be read, EReportError when it holds no pages.
    TPageSession(const std::string& fileName, const TRenderRequest& request,
                 TDecodeImageEvent decodeImage = {}, TPageCarry carry = TPageCarry::Fresh);
    // Reads the report from stream, which outlives the session.
    TPageSession(TStream& stream, const TRenderRequest& request, TDecodeImageEvent decodeImage = {},
                 TPageCarry carry = TPageCarry::Fresh);
    ~TPageSession();
    TPageSession(const TPageSession&) = delete;
    TPageSession& operator=(const TPageSession&) = delete;

    const TRenderRequest& Request() const { return FRequest; }
    // The resolution and zoom of the pages drawn from now on (between
    // pages; the page number of the request is not used).
    void SetRequest(const TRenderRequest& request);
    int32_t PageCount() const { return FReport.PageCount; }
    // The header's title and the current page record's fields.
    const TFilePrinter& Report() const { return FReport; }
    // The moment the date and time macros print (by default, when the
    // session started).
    void SetStartDateTime(double dateTime) { FReport.StartDateTime = dateTime; }

    // Moves to page n (reading its record, so PageWidth and PageHeight are
    // its size) and answers the page number reached; beyond the last page
    // it is the last.
    int32_t Locate(int32_t n);
    double PageWidth() const { return FReport.PageWidth; }
    double PageHeight() const { return FReport.PageHeight; }
    // The pixel size of the located page at the request's resolution and
    // zoom; raises EReportError when a side is empty or beyond the image
    // limits.
    TPagePixels PagePixels() const;

    // A page that cannot be drawn raises EPageError, with the error it met
    // nested inside; the next page can be drawn again.
    // Replays page n onto the canvas, through a render device.
    void Draw(int32_t n, TCanvas& canvas);
    // Replays page n onto a device that draws on its own canvas.
    void Draw(int32_t n, TRPBaseDevice& device);
    // Replays page n onto the canvas, drawing nothing: only for the state
    // the page leaves in the report and in the canvas.
    void Skip(int32_t n, TCanvas& canvas);
    // The same on a device's own canvas, through the device.
    void Skip(int32_t n, TRPBaseDevice& device);
    // Replays page n onto nothing: it fails where drawing it would fail.
    void Skip(int32_t n);

private:
    // The reader as the preview reads: render output on the session's device.
    class TSessionReport : public TFilePrinter {
    public:
        using TFilePrinter::TFilePrinter;
        TOutputKind OutputKind() const override { return okPreview; }
    };

    void Begin(TDecodeImageEvent decodeImage);
    void Replay(int32_t n, TRPBaseDevice& device, TCanvas& canvas);

    TRenderRequest FRequest;
    TPageCarry FCarry;
    TDiscardSink FNothing;
    TCanvas FQuietCanvas{FNothing};
    TRPRenderDevice FDevice;
    TRPBaseDevice FIdleDevice;
    TSessionReport FReport{&FIdleDevice};
    TCanvas* FLastCanvas = nullptr; // the canvas the brush pattern may still be in
};
