#pragma once
#include <cstdint>

// Pitch-and-family bits of TTextMetrics::PitchAndFamily. Note the historic
// naming: the "fixed pitch" bit is set for variable-pitch faces.
constexpr uint8_t TMPF_FIXED_PITCH = 0x01;
constexpr uint8_t TMPF_VECTOR = 0x02;
constexpr uint8_t TMPF_TRUETYPE = 0x04;

// Text metrics of a realised font, in device pixels.
struct TTextMetrics {
    int32_t Height = 0;  // Ascent + Descent
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;  // Ascent + Descent - em height
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t Weight = 400;
    int32_t Overhang = 0;
    int32_t DigitizedAspectX = 96;
    int32_t DigitizedAspectY = 96;
    uint8_t FirstChar = 32;
    uint8_t LastChar = 255;
    uint8_t DefaultChar = 31;
    uint8_t BreakChar = 32;
    uint8_t Italic = 0;
    uint8_t Underlined = 0;
    uint8_t StruckOut = 0;
    uint8_t PitchAndFamily = 0;
    uint8_t CharSet = 0;
};

// Width and height of a text in device pixels.
struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};
