/*
 * Measures fixed-pitch text by its byte count times one advance, taken once when the handler is
 * made.
 */
#include "devices/non_proportional_font_handler.h"

#include "devices/font_measurement.h"

namespace {
constexpr uint8_t ReferenceChar = 'A';
}

TRPNonProportionalFontHandler::TRPNonProportionalFontHandler(const TFont& font)
    : FCharWidth(MeasureByteAdvance(font, ReferenceChar))
{
}

int32_t TRPNonProportionalFontHandler::ScaledWidth(std::string_view text, int32_t ppi, double size) const
{
    // The product is 64-bit, so long texts do not overflow before scaling.
    return Scale(static_cast<int64_t>(text.size()) * FCharWidth, size, ppi);
}
