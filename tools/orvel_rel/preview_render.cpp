/*
 * Turns the preview options of the command line into settings and draws one page with them through
 * a TFilePreview on a headless scroll box. The options are read first, and a bad value ends there
 * as a usage error. Drawing then sets up the preview, starts it, checks the page number against
 * the page count it found, and takes the picture from the box.
 */
#include "orvel_rel/preview_render.h"

#include <ostream>
#include <stdexcept>

#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "platform/base/exceptions.h"
#include "preview/file_preview.h"
#include "preview/grid_look.h"
#include "preview/headless_scroll_box.h"
#include "report/file_printer_decode_image.h"

namespace {

TRulerType ParseRuler(const std::string& text)
{
    const struct { const char* name; TRulerType type; } names[] = {
        {"none", rtNone}, {"cm", rtHorizCm}, {"in", rtHorizIn},
        {"both-cm", rtBothCm}, {"both-in", rtBothIn},
    };
    for (const auto& n : names)
        if (text == n.name)
            return n.type;
    throw EUsageError("--ruler needs none, cm, in, both-cm or both-in, not \"" + text + "\"");
}

} // namespace

std::vector<TOptionSpec> PreviewRenderOptions()
{
    return {
    {"frame", 0, "", "draw through the preview: the page outline, as the window shows it"},
    {"ruler", 0, "R", "through the preview, rulers: none, cm, in (top), both-cm, both-in"},
    {"grid", 0, "", "through the preview, the one-centimetre grid"},
    {"shadow", 0, "N", "through the preview, an N-pixel shadow right and below"},
    };
}

TPreviewRenderOptions PreviewOptionsOf(const TCliArgs& args)
{
    TPreviewRenderOptions options;
    options.Frame = args.Has("frame");
    options.Grid = args.Has("grid");
    if (const std::optional<std::string> ruler = args.Value("ruler")) {
        options.Ruler = ParseRuler(*ruler);
        // Kept apart from the value so that "--ruler none" still counts in Any().
        options.RulerGiven = true;
    }
    // Likewise "--shadow 0" counts as given, though its depth equals the default.
    options.ShadowGiven = args.Has("shadow");
    options.Shadow = args.Number("shadow", 0, 1000, 0);
    return options;
}

QImage RenderPreviewPage(const std::string& file, const TRenderRequest& request,
                         const TPreviewRenderOptions& options, std::ostream& err)
{
    const int32_t page = request.Page;
    THeadlessScrollBoxSettings settings;
    settings.PixelsPerInch = request.PixelsPerInchX;
    // Declared before the preview, which is given its address, so that the box is destroyed after
    // it.
    THeadlessScrollBox box(settings);
    TFilePreview preview;
    preview.OnDecodeImage = FilePrinterDecodeImage;
    preview.SetStreamMode(smFile);
    preview.FileName = file;
    preview.SetScrollBox(&box);
    preview.RulerType = options.Ruler;
    preview.SetShadowDepth(options.Shadow);
    if (options.Grid)
        ShowGrid(preview, true);
    preview.SetZoomFactor(request.ZoomPercent);

    {
        TCliUI::TOpening opening(CliUI());
        try {
            // The settings above must be in place by now: page 1 is not printed again below.
            preview.Start();
        } catch (const EReportError&) {
            // The reader's own message says more than the preview's.
            if (preview.Started() || !preview.OpenFailure())
                throw;
            // ECliReported makes RunCommand exit with kExitFileError without writing a second
            // message.
            opening.Explain(*preview.OpenFailure());
            throw ECliReported();
        }
    }
    if (preview.PageCount <= 0)
        throw std::runtime_error("the file has no pages");
    (void)err;
    if (page > preview.PageCount)
        throw std::runtime_error(PageBeyondLast(page, preview.PageCount));
    // Start has already left page 1 in the box, so only another page needs drawing.
    if (page != 1)
        preview.PrintPage(static_cast<uint16_t>(page));
    // RGB32 has no alpha channel, so WritePicture can use its fast encoder when this picture goes
    // out as PNG.
    return box.Image()->Picture.convertToFormat(QImage::Format_RGB32);
}
