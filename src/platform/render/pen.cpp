/*
 * Combines one pen colour with one destination colour bit by bit, using the logic operation that
 * the pen mode selects.
 */
#include "platform/render/pen.h"

uint32_t ApplyPenMode(TPenMode mode, uint32_t p, uint32_t d)
{
    uint32_t r = 0;
    switch (mode) {
    case pmBlack: r = 0; break;
    case pmWhite: r = 0xFFFFFF; break;
    case pmNop: r = d; break;
    case pmNot: r = ~d; break;
    case pmCopy: r = p; break;
    case pmNotCopy: r = ~p; break;
    case pmMergePenNot: r = p | ~d; break;
    case pmMaskPenNot: r = p & ~d; break;
    case pmMergeNotPen: r = ~p | d; break;
    case pmMaskNotPen: r = ~p & d; break;
    case pmMerge: r = p | d; break;
    case pmNotMerge: r = ~(p | d); break;
    case pmMask: r = p & d; break;
    case pmNotMask: r = ~(p & d); break;
    case pmXor: r = p ^ d; break;
    case pmNotXor: r = ~(p ^ d); break;
    default: r = p; break;  // unknown stored values draw as copy
    }
    // Complements also set the top eight bits: pmNot on 0xFF0000 yields 0xFF00FFFF, cut here to
    // 0x00FFFF.
    return r & 0xFFFFFF;
}
