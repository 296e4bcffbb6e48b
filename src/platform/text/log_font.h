#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text/font.h"

// What a font is created from: the fields of a logical font.
struct TLogFont {
    int32_t Height = 0;  // negative: em height, positive: cell height, 0: default (-16)
    int32_t Width = 0;   // average width; 0 = the face's own
    int32_t Escapement = 0;   // tenths of a degree, counter-clockwise
    int32_t Orientation = 0;  // tenths of a degree (not used for drawing)
    int32_t Weight = 400;     // 0 = 400
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
    std::string FaceName = "Arial";

    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

// The logical font that a canvas font describes.
TLogFont LogFontOf(const TFont& font);

// Two logical fonts realise the same font when all their fields are equal,
// the face name compared without regard to (ASCII) case, as face names are
// looked up. The hash agrees with both this and ==.
struct TLogFontSameFont {
    bool operator()(const TLogFont& a, const TLogFont& b) const;
};
struct TLogFontHash {
    std::size_t operator()(const TLogFont& font) const;
};
