#pragma once
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/geometry.h"

// The logical drawing objects a metafile creates, as its records describe
// them (sizes in logical units). The player resolves them to device pixels
// when it draws.

// Pen styles (low bits of the style word).
constexpr int kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4,
              kPsNull = 5, kPsInsideFrame = 6, kPsUserStyle = 7, kPsAlternate = 8;
constexpr uint32_t kPsStyleMask = 0x0F, kPsEndCapMask = 0xF00, kPsJoinMask = 0xF000,
                   kPsGeometric = 0x10000;

struct TMfLogPen {
    uint32_t Style = kPsSolid;
    double Width = 0;  // 0: one device pixel
    TColor Color = clBlack;
    bool Geometric = false;
};

// Brush styles.
constexpr int kBsSolid = 0, kBsNull = 1, kBsHatched = 2, kBsPattern = 3, kBsDibPattern = 5,
              kBsDibPatternPt = 6;

struct TMfLogBrush {
    int Style = kBsSolid;
    TColor Color = clWhite;
    int Hatch = 0;        // HS_HORIZONTAL .. HS_DIAGCROSS (0..5)
    QImage Pattern;       // pattern brushes
    bool Monochrome = false;  // a 1-bit pattern takes text and background colours
};

struct TMfLogFont {
    double Height = 0;  // negative: em height; positive: cell height
    double Width = 0;
    int Escapement = 0;  // tenths of a degree, anticlockwise
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = 1;  // DEFAULT_CHARSET
    std::string FaceName;  // UTF-8
};

// One slot of a metafile's object table.
struct TMfObject {
    enum class TKind { None, Pen, Brush, Font, Region, Other } Kind = TKind::None;
    TMfLogPen Pen;
    TMfLogBrush Brush;
    TMfLogFont Font;
    std::vector<TRect> Region;  // a region's rectangles, logical units
};
