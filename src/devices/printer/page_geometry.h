#pragma once
#include <cstdint>
#include <string>

#include "platform/base/geometry.h"

class TPrinterCapabilities;
struct TDevMode;

// The sheet a settings record asks for on a printer, at its resolution:
// what a printer context reports (physical size, printable area) and what
// a page of the document is made with.
struct TPageGeometry {
    // Resolution of a printer that names none.
    static constexpr int32_t FallbackDpi = 100;

    static TPageGeometry For(const TPrinterCapabilities& caps, const TDevMode* settings);

    int32_t Dpi = FallbackDpi;
    bool Landscape = false;
    // The portrait sheet, and the CUPS media that gives it.
    double WidthMm = 0;
    double LengthMm = 0;
    std::string MediaKeyword;
    bool CustomSize = false;
    uint16_t SourceCode = 0;
    bool HasSource = false;
    // As the page lies (landscape: width and height swapped), in pixels.
    int32_t PhysicalWidthPx = 0;
    int32_t PhysicalHeightPx = 0;
    TRect MarginsPx; // unprintable strips: left, top, right, bottom

    int32_t PrintableWidthPx() const { return PhysicalWidthPx - MarginsPx.Left - MarginsPx.Right; }
    int32_t PrintableHeightPx() const { return PhysicalHeightPx - MarginsPx.Top - MarginsPx.Bottom; }
};
