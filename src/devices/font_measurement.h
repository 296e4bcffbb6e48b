#pragma once
#include <array>
#include <cstdint>

class TFont;

// The platform font primitives the font metric model needs. Each realises
// a copy of the font at a character height of 600 pixels.

// Advance width in pixels of each byte value, through the font's charset.
std::array<int32_t, 256> MeasureByteAdvances(const TFont& font);
// Advance width in pixels of one byte value.
int32_t MeasureByteAdvance(const TFont& font, uint8_t byte);
// Whether the font as realised has variable pitch.
bool IsVariablePitch(const TFont& font);
