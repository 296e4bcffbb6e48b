#pragma once
#include "devices/base_font_handler.h"

class TFont;

// Measurement of a fixed-pitch font: one advance, that of "A".
class TRPNonProportionalFontHandler : public TRPBaseFontHandler {
public:
    explicit TRPNonProportionalFontHandler(const TFont& font);
    // A handler over an advance already measured at the 600-pixel height.
    explicit TRPNonProportionalFontHandler(int32_t charWidth) : FCharWidth(charWidth) {}

    int32_t ScaledWidth(std::string_view text, int32_t ppi, double size) const override;

    int32_t CharWidth() const { return FCharWidth; }

private:
    int32_t FCharWidth = 0;
};
