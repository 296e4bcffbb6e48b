#pragma once
#include <cstdint>

#include "platform/base/geometry.h"

// System colours: the high bit set, the index in the low byte.
constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor clScrollBar = TColor(0x80000000u);
constexpr TColor clBackground = TColor(0x80000001u);
constexpr TColor clWindow = TColor(0x80000005u);
constexpr TColor clWindowText = TColor(0x80000008u);
constexpr TColor clBtnFace = TColor(0x8000000Fu);
constexpr TColor clBtnShadow = TColor(0x80000010u);
constexpr TColor clHighlight = TColor(0x8000000Du);
constexpr TColor clHighlightText = TColor(0x8000000Eu);
constexpr TColor clInfoBk = TColor(0x80000018u);
constexpr TColor clNone = TColor(0x1FFFFFFF);
constexpr TColor clDefault = TColor(0x20000000);

// The RGB value (0x00BBGGRR) of a colour: system colours through a fixed
// table of the standard system colours (unknown indexes give black); for
// other values the low 24 bits.
uint32_t ColorToRGB(TColor color);

// The same as a Qt colour value (0xFFRRGGBB).
uint32_t ColorToQRgb(TColor color);

// A Qt colour value back into a platform colour (alpha dropped).
TColor QRgbToColor(uint32_t rgb);
