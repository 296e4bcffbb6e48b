#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text/realized_font.h"

class TFont;

// The platform font primitives the font metric model needs. Each realises
// a copy of the font at a character height of 600 pixels.

// Advance width in pixels of each byte value, through the font's charset.
std::array<int32_t, 256> MeasureByteAdvances(const TFont& font);
// Which byte values make a text's width more than the sum of its bytes'
// advances (shaped letters, glyphs from fallback faces).
std::array<bool, 256> MeasureUnicodeBytes(const TFont& font);
// Width in pixels at the 600-pixel height of a text as it is laid out.
int64_t MeasureLaidOutWidth(const TLogFont& font, std::string_view text);
// The logical font that measuring realises.
TLogFont MeasuringLogFont(const TFont& font);
// Advance width in pixels of one byte value.
int32_t MeasureByteAdvance(const TFont& font, uint8_t byte);
// Whether the font as realised has variable pitch.
bool IsVariablePitch(const TFont& font);
