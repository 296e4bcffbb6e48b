#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/render/text_run_sink.h"

// The texts of a page as lines read left to right, top to bottom: runs that
// share a baseline are joined in the order of their places, with a space
// where a gap lies between two runs (justified text is drawn word by word).
// Rotated runs stay lines of their own.
class TTextLines {
public:
    // The runs must outlive the lines, which point into them.
    explicit TTextLines(const std::vector<TTextRunBox>& runs);

    // A blank between words: a space, a tab or a no-break space.
    static bool IsSpace(char16_t c);

    // The lines, in reading order.
    const std::vector<std::u16string>& Lines() const { return FLines; }
    // Bounds, in device pixels, of characters [first, first + count) of a
    // line: the union of the boxes of the runs they come from.
    TRect BoundsOf(size_t line, size_t first, size_t count) const;
    // The box of each character of a line, in device pixels; a space put
    // in for a gap between runs spans that gap.
    std::vector<TRect> CharBoxes(size_t line) const;
    // The angle of a line's baseline, in radians counter-clockwise.
    double Angle(size_t line) const;

private:
    // A run's characters within its line.
    struct TPiece {
        const TTextRunBox* Run;
        size_t Start;
    };
    std::vector<std::u16string> FLines;
    std::vector<std::vector<TPiece>> FPieces;
};
