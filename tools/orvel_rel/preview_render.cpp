#include "orvel_rel/preview_render.h"

#include <charconv>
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
    throw std::runtime_error("--ruler needs none, cm, in, both-cm or both-in, not \"" + text + "\"");
}

int32_t ParseShadow(const std::string& text)
{
    int32_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || value < 0 || value > 1000)
        throw std::runtime_error("--shadow needs a whole number from 0 to 1000, not \"" + text + "\"");
    return value;
}

} // namespace

std::vector<std::string> TakePreviewOptions(const std::vector<std::string>& args,
                                            TPreviewRenderOptions& options)
{
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool withValue = a == "--ruler" || a == "--shadow";
        if (withValue && i + 1 >= args.size())
            throw std::runtime_error(a + " needs a value");
        if (a == "--frame") {
            options.Frame = true;
        } else if (a == "--grid") {
            options.Grid = true;
        } else if (a == "--ruler") {
            options.Ruler = ParseRuler(args[++i]);
            options.RulerGiven = true;
        } else if (a == "--shadow") {
            options.Shadow = ParseShadow(args[++i]);
            options.ShadowGiven = true;
        } else {
            rest.push_back(a);
        }
    }
    return rest;
}

QImage RenderPreviewPage(const std::string& file, const TRenderRequest& request,
                         const TPreviewRenderOptions& options, std::ostream& err)
{
    const int32_t page = request.Page;
    THeadlessScrollBoxSettings settings;
    settings.PixelsPerInch = request.PixelsPerInchX;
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
            preview.Start();
        } catch (const EReportError&) {
            // The reader's own message says more than the preview's.
            if (preview.Started() || !preview.OpenFailure())
                throw;
            opening.Explain(*preview.OpenFailure());
            throw ECliReported();
        }
    }
    if (preview.PageCount <= 0)
        throw std::runtime_error("the file has no pages");
    if (page > preview.PageCount)
        err << "orvel-rel render: page " << page << " is beyond the last page; rendering page "
            << preview.PageCount << "\n";
    if (page != 1)
        preview.PrintPage(static_cast<uint16_t>(page));
    return box.Image()->Picture.convertToFormat(QImage::Format_RGB32);
}
