#include "devices/font_measurement.h"

#include "devices/base_font_handler.h"
#include "platform/text/realized_font.h"
#include "platform/text/text_metrics.h"

namespace {

// A copy of the font at a character height of 600 pixels, upright and at
// the face's natural width, so that neither rotation nor condensing of the
// font being measured enters its widths.
std::shared_ptr<const TRealizedFont> RealizeForMeasuring(const TFont& font)
{
    return TRealizedFont::Create(MeasuringLogFont(font));
}

} // namespace

TLogFont MeasuringLogFont(const TFont& font)
{
    TLogFont logFont = LogFontOf(font);
    logFont.Height = -TRPBaseFontHandler::MeasureHeight;
    logFont.Width = 0;
    logFont.Escapement = 0;
    logFont.Orientation = 0;
    return logFont;
}

std::array<bool, 256> MeasureUnicodeBytes(const TFont& font)
{
    const auto realized = RealizeForMeasuring(font);
    std::array<bool, 256> bytes{};
    for (int b = 0; b < 256; ++b)
        bytes[b] = realized->LaidOutThroughUnicode(static_cast<uint8_t>(b));
    return bytes;
}

int64_t MeasureLaidOutWidth(const TLogFont& font, std::string_view text)
{
    // Realised on the calling thread: realised fonts are the thread's own.
    return TRealizedFont::Create(font)->TextWidth(text);
}

std::array<int32_t, 256> MeasureByteAdvances(const TFont& font)
{
    const auto realized = RealizeForMeasuring(font);
    std::array<int32_t, 256> widths{};
    for (int b = 0; b < 256; ++b)
        widths[b] = realized->MeasuredAdvanceOf(static_cast<uint8_t>(b));
    return widths;
}

int32_t MeasureByteAdvance(const TFont& font, uint8_t byte)
{
    return RealizeForMeasuring(font)->MeasuredAdvanceOf(byte);
}

bool IsVariablePitch(const TFont& font)
{
    // The pitch bit is named "fixed" but set for variable-pitch faces.
    return (RealizeForMeasuring(font)->Metrics().PitchAndFamily & TMPF_FIXED_PITCH) != 0;
}
