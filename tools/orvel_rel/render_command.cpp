// orvel-rel render FILE --page N [--dpi D] [--zoom Z] -o OUT: replays one
// page onto a white page bitmap of the page record's size, at D pixels per
// inch and zoom Z, and writes it in the format OUT's extension names: PNG,
// PPM or JPEG. With --frame, --ruler, --grid or --shadow the page is drawn
// as the preview shows it instead (preview_render.cpp).
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <charconv>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render_request.h"
#include "orvel_rel/batch.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "orvel_rel/page_failures.h"
#include "orvel_rel/picture_file.h"
#include "orvel_rel/preview_render.h"
#include "orvel_rel/render_range.h"
#include "platform/canvas/bitmap.h"
#include "platform/base/exceptions.h"
#include "report/page_error.h"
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
    (void)err;
    if (o.Page > session.PageCount())
        throw std::runtime_error(PageBeyondLast(o.Page, session.PageCount()));
    session.Locate(o.Page);
    const TPagePixels size = session.PagePixels();
    page.SetSize(size.Width, size.Height);
    try {
        session.Draw(o.Page, page.Canvas());
    } catch (const EPageError& e) {
        // A damaged or cut file is named with the page it breaks in.
        throw EReportError("page " + std::to_string(e.Page()) + ": " + e.what());
    }
    return page.Image().convertToFormat(QImage::Format_RGB32);
}

constexpr const char* RenderUsage =
    "FILE --page N [--dpi D] [--zoom Z] [--frame] [--ruler R] [--grid] [--shadow N] -o OUT|-\n"
    "  orvel-rel render FILE --pages A-B [--jobs N] [--keep-going] [--dpi D] [--zoom Z] -o PATTERN|-\n"
    "  orvel-rel render FILE... --output-dir DIR --page N|--pages A-B [--jobs N] [--skip-existing]";

// Draws the page or the range that the options ask for.
int RenderOne(TRenderOptions& options, const TPreviewRenderOptions& frame, const TRenderRange& range,
              std::ostream& err)
{
    if (range.Given) {
        // Failed pages have no picture; they are named at the end.
        return ReportPageFailures(RenderRange(options.File, options.Out, options.Dpi, options.Zoom, range, err));
    }
    // Standard output gets a PNG.
    options.Format = options.Out == "-" ? "png" : OutputFormat(options.Out);
    if (!QImageWriter::supportedImageFormats().contains(options.Format))
        throw std::runtime_error(std::string("this system's Qt cannot write ") + options.Format);
    const QImage image =
        frame.Any() ? RenderPreviewPage(options.File, RequestOf(options), frame, err)
                    : RenderPage(options, err);
    WritePicture(image, options.Out, options.Format);
    return kExitOk;
}

int RunRender(const TCliArgs& args, std::ostream& out, std::ostream& err)
{
    (void)out;
    const TPreviewRenderOptions frame = PreviewOptionsOf(args);
    const TRenderRange range = RangeOf(args);
    TRenderOptions options;
    const std::optional<std::string> folder = args.Value("output-dir");
    std::vector<std::string> inputs = BatchInputs(args, args.Operands());
    if (!folder && (inputs.size() != 1 || args.Has("files-from")))
        throw EUsageError("render needs one report file, or --output-dir DIR for several");
    if (inputs.empty())
        throw EUsageError("render needs a report file");
    options.Out = args.Value("output").value_or("");
    if (options.Out.empty() == !folder)
        throw EUsageError("render needs either -o OUT or --output-dir DIR");
    options.Dpi = args.Number("dpi", 1, 2400, 96);
    options.Zoom = args.Number("zoom", 1, 1000, 100);
    if (range.Given && args.Has("page"))
        throw EUsageError("--page and --pages do not go together");
    options.Page = range.Given ? range.First : args.Number("page", 1, 65535, 0);
    if (options.Page == 0)
        throw EUsageError("render needs --page N or --pages A-B");
    if (range.Given && frame.Any())
        throw EUsageError("--pages draws pages without the preview's frame");
    if (!folder)
        return RunBatch(inputs, 1, [&](const std::string& input) {
            options.File = ReportInput(input);
            return RenderOne(options, frame, range, err);
        });
    // Each input's pictures in the folder: NAME.png, or NAME-N.png for a range.
    const auto output = [&](const std::string& input) {
        return BatchOutput(*folder, input, range.Given ? "-%d.png" : ".png");
    };
    RefuseSharedOutputs(inputs, output);
    if (args.Has("skip-existing"))
        std::erase_if(inputs, [&](const std::string& input) {
            return std::filesystem::exists(range.Given ? PictureName(output(input), range.First) : output(input));
        });
    TRenderRange each = range;
    each.Jobs = 1; // the threads go to the files
    return RunBatch(inputs, range.Jobs, [&](const std::string& input) {
        TRenderOptions one = options;
        one.File = ReportInput(input);
        one.Out = output(input);
        return RenderOne(one, frame, each, err);
    });
}

std::vector<TOptionSpec> RenderOptions()
{
    std::vector<TOptionSpec> options = {
        {"page", 0, "N", "the page to draw"},
        {"dpi", 0, "D", "pixels per inch, 1 to 2400 (default 96)"},
        {"zoom", 0, "Z", "percent, 1 to 1000 (default 100; 10 to 200 through the preview)"},
        {"output", 'o', "OUT", "the picture to write: PNG, PPM or JPEG, as its name ends\n"
                               "(.png, .ppm, .jpg, .jpeg); - writes a PNG to standard output"},
        {"pages", 0, "A-B", "pages A to B in one run, each from the state the page before it\n"
                            "left, as in printing; -o names each picture with %d for the page\n"
                            "number, or is - for none (timing)"},
        {"jobs", 'j', "N", "draw the range on N threads (with --output-dir: N files at once);\n"
                           "the pictures do not depend on N"},
        kOutputDirOption, kFilesFromOption, kSkipExistingOption,
        {"keep-going", 0, "", "with --pages, go on past a page that cannot be drawn: it gets\n"
                              "no picture, and every such page is named at the end (exit 2)"},
    };
    const std::vector<TOptionSpec> preview = PreviewRenderOptions();
    options.insert(options.end(), preview.begin(), preview.end());
    return options;
}

const TCliRegistration reg({"render", RenderUsage, "  FILE      the report file (- for standard input)\n",
                            RenderOptions(), RunRender, /*UsesPrinters=*/false, /*UsesFonts=*/true});

} // namespace
