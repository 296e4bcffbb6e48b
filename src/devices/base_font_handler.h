#pragma once
#include <cstdint>
#include <string_view>

#include "platform/text/measured_width.h"

// A resolution-free measurement of one font: widths taken once at a
// character height of 600 pixels, scaled to any size and resolution.
class TRPBaseFontHandler {
public:
    // Character height at which fonts are measured.
    static constexpr int32_t MeasureHeight = kMeasureHeight;

    virtual ~TRPBaseFontHandler() = default;

    // Width in pixels of the text at the point size shown at ppi pixels
    // per inch.
    virtual int32_t ScaledWidth(std::string_view text, int32_t ppi, double size) const = 0;

protected:
    // Round(units x size x ppi / 43200), the products formed left to right
    // in extended precision: a size-point font at ppi is size x ppi / 72
    // pixels high, and the units were taken at 600 pixels. Exact for the
    // point size of a whole pixel height (see ScaleMeasuredWidth).
    static int32_t Scale(int64_t units, double size, int32_t ppi);
};
