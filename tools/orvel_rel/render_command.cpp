// orvel-rel render FILE --page N [--dpi D] [--zoom Z] -o OUT: replays one
// page onto a white page bitmap of the page record's size, at D pixels per
// inch and zoom Z, and writes it in the format OUT's extension names: PNG,
// PPM or JPEG. With --frame, --ruler, --grid or --shadow the page is drawn
// as the preview shows it instead (preview_render.cpp).
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render_request.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/page_failures.h"
#include "orvel_rel/picture_file.h"
#include "orvel_rel/preview_render.h"
#include "orvel_rel/render_range.h"
#include "platform/canvas/bitmap.h"
#include "report/page_session.h"

namespace {

struct TRenderOptions {
    std::string File;
    std::string Out;
    const char* Format = nullptr; // Qt's name of the format OUT's extension names
    int32_t Page = 0;
    int32_t Dpi = 96;
    int32_t Zoom = 100;
};

int32_t ParseNumber(const std::string& flag, const std::string& text, int32_t lo, int32_t hi)
{
    int32_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || value < lo || value > hi)
        throw std::runtime_error(flag + " needs a whole number from " + std::to_string(lo) +
                                 " to " + std::to_string(hi) + ", not \"" + text + "\"");
    return value;
}

bool ParseOptions(const std::vector<std::string>& args, TRenderOptions& options)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((a == "--page" || a == "--dpi" || a == "--zoom" || a == "-o") && !hasValue)
            return false;
        if (a == "--page")
            options.Page = ParseNumber(a, args[++i], 1, 65535);
        else if (a == "--dpi")
            options.Dpi = ParseNumber(a, args[++i], 1, 2400);
        else if (a == "--zoom")
            options.Zoom = ParseNumber(a, args[++i], 1, 1000);
        else if (a == "-o")
            options.Out = args[++i];
        else if (options.File.empty() && !a.empty() && a[0] != '-')
            options.File = a;
        else
            return false;
    }
    return !options.File.empty() && !options.Out.empty() && options.Page > 0;
}

// What the options ask of the report: page, resolution and zoom.
TRenderRequest RequestOf(const TRenderOptions& o)
{
    return {static_cast<uint16_t>(o.Page), o.Dpi, o.Dpi, static_cast<double>(o.Zoom)};
}

// The page as a preview job draws it: render device, screen-like
// resolution and zoom, a fresh white bitmap.
QImage RenderPage(const TRenderOptions& o, std::ostream& err)
{
    TBitmap page;
    TPageSession session = OpenSession(o.File, RequestOf(o), TPageCarry::Carried);
    if (o.Page > session.PageCount())
        err << "orvel-rel render: page " << o.Page << " is beyond the last page; rendering page "
            << session.PageCount() << "\n";
    session.Locate(o.Page);
    const TPagePixels size = session.PagePixels();
    page.SetSize(size.Width, size.Height);
    session.Draw(o.Page, page.Canvas());
    return page.Image().convertToFormat(QImage::Format_RGB32);
}

constexpr const char* RenderUsage =
    "render FILE --page N [--dpi D] [--zoom Z] [--frame] [--ruler none|cm|in|both-cm|both-in] "
    "[--grid] [--shadow N] -o OUT\n"
    "  orvel-rel render FILE --pages A-B [--jobs N] [--keep-going] [--dpi D] [--zoom Z] -o PATTERN|-";

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    (void)out;
    TRenderOptions options;
    TPreviewRenderOptions frame;
    TRenderRange range;
    const std::vector<std::string> rest = TakeRangeOptions(TakePreviewOptions(args, frame), range);
    if (range.Given)
        options.Page = range.First;
    if (!ParseOptions(rest, options) || (range.Given && options.Page != range.First)) {
        err << "usage: orvel-rel " << RenderUsage << "\n";
        return 1;
    }
    if (range.Given) {
        if (frame.Any())
            throw std::runtime_error("--pages draws pages without the preview's frame");
        // Failed pages have no picture; they are named at the end.
        return ReportPageFailures("render",
                                  RenderRange(options.File, options.Out, options.Dpi, options.Zoom, range, err),
                                  err);
    }
    options.Format = OutputFormat(options.Out);
    if (!QImageWriter::supportedImageFormats().contains(options.Format))
        throw std::runtime_error(std::string("this system's Qt cannot write ") + options.Format);
    const QImage image =
        frame.Any() ? RenderPreviewPage(options.File, RequestOf(options), frame, err)
                    : RenderPage(options, err);
    WritePicture(image, options.Out, options.Format);
    return 0;
}

const TCliRegistration reg(
    {"render", RenderUsage,
     "  FILE        the report file\n"
     "  --page N    the page to draw (beyond the last: the last page)\n"
     "  --dpi D     pixels per inch, 1 to 2400 (default 96)\n"
     "  --zoom Z    percent, 1 to 1000 (default 100; 10 to 200 through the preview)\n"
     "  --frame     draw through the preview: the page outline, as the window shows it\n"
     "  --ruler R   through the preview, rulers: none, cm, in (top), both-cm, both-in\n"
     "  --grid      through the preview, the one-centimetre grid\n"
     "  --shadow N  through the preview, an N-pixel shadow right and below\n"
     "  -o OUT      the picture to write: PNG, PPM or JPEG, as its name ends\n"
     "              (.png, .ppm, .jpg, .jpeg)\n"
     "  --pages A-B pages A to B in one run, each from the state the page before it\n"
     "              left, as in printing; -o names each picture with %d for the page\n"
     "              number, or is - for none (timing)\n"
     "  --jobs N    draw the range on N threads; the pictures do not depend on N\n"
     "  --keep-going  with --pages, go on past a page that cannot be drawn: it gets\n"
     "              no picture, and every such page is named at the end (exit 2)\n",
     RunRender, /*UsesPrinters=*/false, /*UsesFonts=*/true});

} // namespace
