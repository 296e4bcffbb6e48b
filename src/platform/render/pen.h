#pragma once
#include <cstdint>

#include "platform/base/geometry.h"

// Line styles; the numbers are those stored in report files.
enum TPenStyle : uint8_t {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6,
};

// How the pen colour P combines with the pixel D already there; the numbers
// are those stored in report files.
enum TPenMode : uint8_t {
    pmBlack = 0,        // 0
    pmWhite = 1,        // 1
    pmNop = 2,          // D
    pmNot = 3,          // ~D
    pmCopy = 4,         // P
    pmNotCopy = 5,      // ~P
    pmMergePenNot = 6,  // P | ~D
    pmMaskPenNot = 7,   // P & ~D
    pmMergeNotPen = 8,  // ~P | D
    pmMaskNotPen = 9,   // ~P & D
    pmMerge = 10,       // P | D
    pmNotMerge = 11,    // ~(P | D)
    pmMask = 12,        // P & D
    pmNotMask = 13,     // ~(P & D)
    pmXor = 14,         // P ^ D
    pmNotXor = 15,      // ~(P ^ D)
};

// How the open ends of a wide line are drawn; the numbers are those of the
// end-cap bits of an extended pen style shifted down by 8.
enum TPenEndCap : uint8_t {
    pecRound = 0,
    pecSquare = 1,  // squared off half the width beyond the end point
    pecFlat = 2,    // squared off at the end point
};

// How the segments of a wide line meet; the numbers are those of the join
// bits of an extended pen style shifted down by 12.
enum TPenJoin : uint8_t {
    pjRound = 0,
    pjBevel = 1,
    pjMiter = 2,
};

// The canvas pen. Members are set directly; the canvas reads them at every
// drawing call. Width is in whole device pixels; 0 draws like 1. End cap
// and join matter only for pens wider than one pixel; ordinary wide pens
// are round at both, as on a display.
class TPen {
public:
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    int32_t Width = 1;
    TPenEndCap EndCap = pecRound;
    TPenJoin Join = pjRound;

    void Assign(const TPen& other) { *this = other; }
    friend bool operator==(const TPen&, const TPen&) = default;
};

// Applies a pen mode to one 24-bit RGB value pair (pen, destination).
uint32_t ApplyPenMode(TPenMode mode, uint32_t pen, uint32_t dest);
