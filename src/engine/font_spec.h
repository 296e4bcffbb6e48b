#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine_types.h"
#include "platform/base/geometry.h"

class TRealizedFont;

// A font realised for one description at one pixel size. The font cache
// owns these; a description holds a shared reference to the one chosen.
using TFontHandle = std::shared_ptr<const TRealizedFont>;

// Longest face name a description keeps.
constexpr std::size_t MaxFontNameLength = 60;

// The engine's description of a font. Sizes and metrics are report inches
// (scale and zoom divided out).
struct TFontSpec {
    std::string Name;
    TColor Color = 0;
    uint8_t Pitch = 0; // 0 default, 1 variable, 2 fixed
    double SizePoints = 0;
    double HeightInches = 0; // SizePoints / 72
    double CharWidth = 0;    // 0 = the face's own average width
    double Ascent = 0;
    double Descent = 0;
    double InternalLeading = 0;
    uint8_t Bold = 0;
    uint8_t Underline = 0;
    uint8_t Italic = 0;
    uint8_t StrikeOut = 0;
    uint8_t Subscript = 0;
    uint8_t Superscript = 0;
    int16_t Rotation = 0; // degrees, counter-clockwise, -359..359
    TVerticalAnchor VerticalAnchor = vaBaseline;
    TFontHandle Handle;
    uint8_t Charset = 1; // 1 = default character set
};
