// A whole report file, read and replayed as the preview does it: the header,
// then every page (at most kMaxPages) drawn onto a small page bitmap through
// the render device. The resolution is low and the page bitmap is capped at
// kMaxSide pixels a side, so a page of any size costs little; the drawing
// itself still reaches every canvas operation, clipped to the bitmap.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/io/memory_stream.h"
#include "fuzz_gui.h"
#include "report/page_session.h"
#include "report/file_printer_decode_image.h"

namespace {

constexpr int kPixelsPerInch = 24;
constexpr int kMaxSide = 256;
constexpr int kMaxPages = 16;

int PageSide(double inches)
{
    double px = inches * kPixelsPerInch;
    if (!std::isfinite(px))
        return 1;
    return std::clamp(static_cast<int>(std::clamp(px, 1.0, double(kMaxSide))), 1, kMaxSide);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    MakeFuzzGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    // Declared in this order so that the page outlives the session.
    TBitmap page;
    try {
        TPageSession session(stream, TRenderRequest{.PixelsPerInchX = kPixelsPerInch, .PixelsPerInchY = kPixelsPerInch},
                             FilePrinterDecodeImage, TPageCarry::Carried);
        const int pages = std::clamp(session.PageCount(), 0, kMaxPages);
        for (int n = 1; n <= pages; ++n) {
            session.Locate(n);
            page.SetSize(PageSide(session.PageWidth()), PageSide(session.PageHeight()));
            session.Draw(n, page.Canvas());
        }
    } catch (const std::exception&) {
        // Damaged input ends with an exception; that is the expected outcome.
    }
    return 0;
}
