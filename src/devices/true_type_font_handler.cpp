#include "devices/true_type_font_handler.h"

#include "devices/font_measurement.h"

TRPTrueTypeFontHandler::TRPTrueTypeFontHandler(const TFont& font) : FCharWidths(MeasureByteAdvances(font))
{
}

int32_t TRPTrueTypeFontHandler::ScaledWidth(std::string_view text, int32_t ppi, double size) const
{
    // A 64-bit sum: a long text must not wrap around.
    int64_t sum = 0;
    for (const char c : text)
        sum += FCharWidths[static_cast<uint8_t>(c)];
    return Scale(sum, size, ppi);
}
