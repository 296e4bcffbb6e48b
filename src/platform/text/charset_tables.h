#pragma once
#include <cstdint>

#include "platform/text/face_prototype.h"

class TCodePage;

// The glyphs of the 256 bytes in a code page, made on first use (hold
// p.Lock). A symbol face keeps its glyphs at U+F000 + b, a text
// face at b; a Unicode-mapped stand-in for the symbol face may hold them at
// their real code points. Missing characters try the other places in turn.
const TFacePrototype::TTable& GlyphTableOf(TFacePrototype& p, const TCodePage& codePage,
                                           bool symbolFace);
