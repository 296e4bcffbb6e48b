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

#include "devices/render_device.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/io/memory_stream.h"
#include "fuzz_gui.h"
#include "report/file_printer.h"
#include "viewer/file_printer_decode_image.h"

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
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    MakeFuzzGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    // Declared in this order so that each outlives what refers to it.
    TBitmap page;
    TRPRenderDevice device;
    TFilePrinter report;
    report.RenderDevice = &device;
    report.SetStreamMode(smUser);
    report.Stream = &stream;
    report.OnDecodeImage = FilePrinterDecodeImage;
    try {
        report.StartNavigation();
        if (report.HeaderLoaded) {
            report.PixelsPerInchX = kPixelsPerInch;
            report.PixelsPerInchY = kPixelsPerInch;
            report.Printing = 1;
            const int pages = std::clamp(report.GetPageCount(), 0, kMaxPages);
            for (int n = 1; n <= pages; ++n) {
                report.GotoPage(static_cast<uint16_t>(n));
                page.SetSize(PageSide(report.PageWidth), PageSide(report.PageHeight));
                page.Canvas().Font.SetPixelsPerInch(kPixelsPerInch);
                device.SetTargetCanvas(&page.Canvas());
                report.PrintPage(static_cast<uint16_t>(n));
            }
        }
    } catch (const std::exception&) {
        // Damaged input ends with an exception; that is the expected outcome.
    }
    // As the render command does it: the page's brush may point at the
    // report's pattern bitmap, and realised fonts go before the canvas.
    report.Printing = 0;
    report.ClearFontCache();
    page.Canvas().Brush.Bitmap = nullptr;
    report.Stream = nullptr;
    return 0;
}
