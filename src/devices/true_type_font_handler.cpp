/*
 * Measures a byte string in one font by adding up advances taken once at construction; text
 * holding a byte flagged as laid out is measured as a whole instead, because its width is not the
 * sum of its parts.
 */
#include "devices/true_type_font_handler.h"

#include <algorithm>

#include "devices/font_measurement.h"

TRPTrueTypeFontHandler::TRPTrueTypeFontHandler(const TFont& font)
    : FCharWidths(MeasureByteAdvances(font)), FLaidOut(MeasureUnicodeBytes(font)),
      FMeasuring(MeasuringLogFont(font))
{
    // Spares ScaledWidth the scan of each text when no byte is flagged.
    FAnyLaidOut = std::find(FLaidOut.begin(), FLaidOut.end(), true) != FLaidOut.end();
}

int32_t TRPTrueTypeFontHandler::ScaledWidth(std::string_view text, int32_t ppi, double size) const
{
    // A 64-bit sum: a long text must not wrap around.
    if (FAnyLaidOut && std::any_of(text.begin(), text.end(), [this](char c) {
            return FLaidOut[static_cast<uint8_t>(c)];
        }))
        return Scale(MeasureLaidOutWidth(FMeasuring, text), size, ppi);
    int64_t sum = 0;
    for (const char c : text)
        sum += FCharWidths[static_cast<uint8_t>(c)];
    return Scale(sum, size, ppi);
}
