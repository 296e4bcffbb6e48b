/*
 * Works out the sheet for a page in three steps: choose the size and its margins, choose the paper
 * source, then convert to pixels and turn the result for landscape. Sizes stay portrait in
 * millimetres; only the pixel fields follow the orientation. Null settings give the printer's
 * default sheet in portrait, without a source.
 */
#include "devices/printer/page_geometry.h"

#include <algorithm>
#include <cstdio>

#include "devices/dev_mode.h"
#include "devices/printer/printer_capabilities.h"
#include "platform/base/rounding.h"

namespace {

constexpr double MmPerInch = 25.4;
constexpr double LetterWidthMm = 215.9;
constexpr double LetterLengthMm = 279.4;

int32_t MmToPx(double mm, int32_t dpi)
{
    // 210 mm at 600 dpi is 210 / 25.4 * 600 = 4960.6, so 4961 pixels.
    return Round(mm / MmPerInch * dpi);
}

} // namespace

TPageGeometry TPageGeometry::For(const TPrinterCapabilities& caps, const TDevMode* settings)
{
    TPageGeometry g;
    g.Dpi = caps.Dpi > 0 ? caps.Dpi : FallbackDpi;
    double left = 0, top = 0, right = 0, bottom = 0;
    const TPrinterMedia* media = nullptr;
    if (settings && settings->dmPaperSize == DMPAPER_USER && settings->dmPaperWidth > 0 &&
        settings->dmPaperLength > 0 && caps.CustomSizes) {
        g.CustomSize = true;
        // The record counts in tenths of a millimetre: 2100 by 2970 becomes 210 by 297 and the
        // keyword Custom.210x297mm.
        g.WidthMm = settings->dmPaperWidth / 10.0;
        g.LengthMm = settings->dmPaperLength / 10.0;
        char name[64];
        std::snprintf(name, sizeof name, "Custom.%gx%gmm", g.WidthMm, g.LengthMm);
        g.MediaKeyword = name;
        left = caps.CustomLeftMm, top = caps.CustomTopMm, right = caps.CustomRightMm, bottom = caps.CustomBottomMm;
    } else {
        if (settings && settings->dmPaperSize > 0)
            media = caps.MediaForCode(static_cast<uint16_t>(settings->dmPaperSize));
        // An unknown code, or a custom size the printer does not take, ends up at the default
        // media; with no default, it is Letter with no margins and an empty keyword.
        if (!media && caps.DefaultMedia >= 0)
            media = &caps.Media[static_cast<size_t>(caps.DefaultMedia)];
        if (media) {
            g.WidthMm = media->WidthMm, g.LengthMm = media->LengthMm, g.MediaKeyword = media->Keyword;
            left = media->LeftMm, top = media->TopMm, right = media->RightMm, bottom = media->BottomMm;
        } else {
            g.WidthMm = LetterWidthMm, g.LengthMm = LetterLengthMm;
        }
    }
    if (settings) {
        if (const TPrinterSource* source = caps.SourceForCode(static_cast<uint16_t>(settings->dmDefaultSource))) {
            g.SourceCode = source->Code;
            g.HasSource = true;
        } else if (caps.DefaultSource >= 0) {
            g.SourceCode = caps.Sources[static_cast<size_t>(caps.DefaultSource)].Code;
            g.HasSource = true;
        }
    }
    g.Landscape = settings && settings->dmOrientation == 2;
    TRect margins{MmToPx(left, g.Dpi), MmToPx(top, g.Dpi), MmToPx(right, g.Dpi), MmToPx(bottom, g.Dpi)};
    int32_t width = MmToPx(g.WidthMm, g.Dpi), height = MmToPx(g.LengthMm, g.Dpi);
    if (g.Landscape) {
        // The portrait sheet turned a quarter to the left: its top edge
        // becomes the left one.
        std::swap(width, height);
        // Margins of 1, 2, 3, 4 (left, top, right, bottom) become 2, 3, 4, 1.
        margins = TRect{margins.Top, margins.Right, margins.Bottom, margins.Left};
    }
    g.PhysicalWidthPx = width;
    g.PhysicalHeightPx = height;
    g.MarginsPx = margins;
    return g;
}
