#pragma once
#include <array>

#include "devices/base_font_handler.h"
#include "platform/text/realized_font.h"

class TFont;

// Measurement of a proportional font: the advance of every byte value.
class TRPTrueTypeFontHandler : public TRPBaseFontHandler {
public:
    using TWidths = std::array<int32_t, 256>;

    // Measures the font's 256 advances at the 600-pixel height.
    explicit TRPTrueTypeFontHandler(const TFont& font);
    // A handler over widths already measured at the 600-pixel height.
    explicit TRPTrueTypeFontHandler(const TWidths& widths) : FCharWidths(widths) {}

    int32_t ScaledWidth(std::string_view text, int32_t ppi, double size) const override;

    const TWidths& CharWidths() const { return FCharWidths; }

private:
    TWidths FCharWidths{};
    // Text with any of these bytes is measured as laid out (shaped, or
    // with fallback glyphs) in the font measured.
    std::array<bool, 256> FLaidOut{};
    bool FAnyLaidOut = false;
    TLogFont FMeasuring;
};
