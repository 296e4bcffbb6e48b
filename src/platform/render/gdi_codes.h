#pragma once
#include <cstdint>

// The drawing codes of the system's graphics interface, as drawing calls
// take them and as metafiles store them: text alignment, text-out options,
// raster operations and arc kinds.

// Text alignment flags (combinable: one horizontal, one vertical).
constexpr uint32_t TA_NOUPDATECP = 0;
constexpr uint32_t TA_UPDATECP = 1;
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;
constexpr uint32_t TA_HORZMASK = 6;
constexpr uint32_t TA_VERTMASK = 24;

// Extended text-out options.
constexpr uint32_t ETO_OPAQUE = 2;
constexpr uint32_t ETO_CLIPPED = 4;
constexpr uint32_t ETO_GLYPH_INDEX = 0x10;
constexpr uint32_t ETO_NO_RECT = 0x100;
constexpr uint32_t ETO_SMALL_CHARS = 0x200;
constexpr uint32_t ETO_PDY = 0x2000;

// Raster operations of image transfers (source S, pattern/brush P,
// destination D), with their standard codes; any ternary code works.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Arc, chord (closed by the chord line) or pie (closed through the
// centre). An arc-to starts at the current position and moves it to the
// arc's end; only the metafile players draw it, the sinks never see it.
enum TArcKind : uint8_t { akArc, akChord, akPie, akArcTo };
