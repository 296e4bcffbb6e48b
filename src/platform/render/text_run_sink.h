#pragma once
#include <string>
#include <vector>

#include "platform/render/discard_sink.h"

// One text output as a reader of the page sees it: its characters and
// where they lie, in device pixels.
struct TTextRunBox {
    std::u16string Text;
    double OriginX = 0; // start of the baseline
    double OriginY = 0;
    double Angle = 0;   // radians, counter-clockwise
    double Ascent = 0;
    double Descent = 0;
    // Distance along the baseline from the origin to the start of each
    // character, and the run's width at the end (Text.size() + 1 entries);
    // empty when characters and glyph positions do not match one to one.
    std::vector<int64_t> Offsets;
    int64_t Width = 0;

    // Bounds of characters [first, first + count) (of the whole run when
    // their positions are not known), rotated with the run.
    TRect BoundsOf(size_t first, size_t count) const;
};

// A surface that draws nothing and keeps the texts drawn on it, in order:
// what a search over the pages reads.
class TTextRunSink : public TDiscardSink {
public:
    std::vector<TTextRunBox> Runs;

    // It needs the texts laid out, though it paints nothing.
    bool DrawsNothing() const override { return false; }
    void TextOut(const TDrawState& state, const TTextRun& run) override;
};
