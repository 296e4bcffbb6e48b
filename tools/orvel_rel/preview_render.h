#pragma once
#include <QImage>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/render_request.h"
#include "orvel_rel/cli_options.h"
#include "preview/ruler_type.h"

// The frame options of orvel-rel render. With any of them the page is
// drawn through the preview as the window shows it: outline, rulers,
// grid and shadow around the page, at the preview's zoom limits.
struct TPreviewRenderOptions {
    bool Frame = false;
    bool Grid = false;
    bool RulerGiven = false;
    TRulerType Ruler = rtNone;
    int32_t Shadow = 0;
    bool ShadowGiven = false;

    bool Any() const { return Frame || Grid || RulerGiven || ShadowGiven; }
};

// --frame, --ruler R, --grid and --shadow N, for the render command's table.
std::vector<TOptionSpec> PreviewRenderOptions();
// Raises EUsageError on a bad value.
TPreviewRenderOptions PreviewOptionsOf(const TCliArgs& args);

// The requested page of `file` as the preview shows it at the request's
// horizontal resolution and zoom (held to 10..200).
QImage RenderPreviewPage(const std::string& file, const TRenderRequest& request,
                         const TPreviewRenderOptions& options, std::ostream& err);
