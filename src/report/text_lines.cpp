/*
 * Turns a page's runs into text lines and keeps beside each line the pieces that tell which run
 * its characters came from. The constructor does the grouping: it sets turned runs aside, gathers
 * level ones by baseline, orders each group by x and joins the texts. BoundsOf, CharBoxes and
 * Angle then go from a line back through its pieces to the runs. FLines and FPieces grow together,
 * so one line index serves both.
 */
#include "report/text_lines.h"

#include <algorithm>
#include <cmath>

namespace {

// A gap wider than this share of the text's height reads as a space.
constexpr double SpaceShare = 0.15;

double Height(const TTextRunBox& run)
{
    // The floor of one pixel keeps the tolerances taken from it above zero for a run without
    // height.
    return std::max(run.Ascent + run.Descent, 1.0);
}

} // namespace

TTextLines::TTextLines(const std::vector<TTextRunBox>& runs)
{
    std::vector<const TTextRunBox*> level, turned;
    for (const TTextRunBox& run : runs) {
        if (run.Text.empty())
            continue;
        (run.Angle == 0 ? level : turned).push_back(&run);
    }
    std::stable_sort(level.begin(), level.end(), [](const TTextRunBox* a, const TTextRunBox* b) {
        return a->OriginY < b->OriginY;
    });
    // Runs whose baselines lie within a third of the first one's height
    // share its line.
    for (size_t i = 0; i < level.size();) {
        size_t end = i + 1;
        // Measured from the line's first run, not the previous one, so small steps cannot add up:
        // at height 12, baselines 100, 103 and 104 join and 105 starts a new line.
        while (end < level.size() && level[end]->OriginY - level[i]->OriginY <= Height(*level[i]) / 3)
            ++end;
        std::vector<const TTextRunBox*> line(level.begin() + i, level.begin() + end);
        std::stable_sort(line.begin(), line.end(), [](const TTextRunBox* a, const TTextRunBox* b) {
            return a->OriginX < b->OriginX;
        });
        std::u16string text;
        std::vector<TPiece> pieces;
        const TTextRunBox* previous = nullptr;
        for (const TTextRunBox* run : line) {
            if (previous != nullptr) {
                const double gap = run->OriginX - (previous->OriginX + previous->Width);
                // At height 20 a gap over 3 pixels counts; overlapping runs give a negative gap
                // and no space. back() and front() need text, which holds because empty runs were
                // dropped above.
                if (gap > SpaceShare * Height(*run) && !IsSpace(text.back()) && !IsSpace(run->Text.front()))
                    text += u' ';
            }
            // Start is taken after the space, which thus belongs to no piece: "ab" and "cd" become
            // "ab cd" with starts 0 and 3.
            pieces.push_back({run, text.size()});
            text += run->Text;
            previous = run;
        }
        FLines.push_back(std::move(text));
        FPieces.push_back(std::move(pieces));
        i = end;
    }
    for (const TTextRunBox* run : turned) {
        FLines.push_back(run->Text);
        FPieces.push_back({{run, 0}});
    }
}

bool TTextLines::IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

TRect TTextLines::BoundsOf(size_t line, size_t first, size_t count) const
{
    TRect bounds;
    bool any = false;
    const size_t last = first + count;
    for (const TPiece& piece : FPieces.at(line)) {
        const size_t from = std::max(first, piece.Start);
        const size_t to = std::min(last, piece.Start + piece.Run->Text.size());
        // A put-in space lies in no piece and adds nothing, so a range of just that space returns
        // the default rectangle.
        if (from >= to)
            continue;
        const TRect box = piece.Run->BoundsOf(from - piece.Start, to - from);
        if (!any) {
            bounds = box;
            any = true;
        } else {
            bounds.Left = std::min(bounds.Left, box.Left);
            bounds.Top = std::min(bounds.Top, box.Top);
            bounds.Right = std::max(bounds.Right, box.Right);
            bounds.Bottom = std::max(bounds.Bottom, box.Bottom);
        }
    }
    return bounds;
}

std::vector<TRect> TTextLines::CharBoxes(size_t line) const
{
    std::vector<TRect> boxes(FLines.at(line).size());
    std::vector<bool> known(boxes.size(), false);
    for (const TPiece& piece : FPieces[line]) {
        for (size_t i = 0; i < piece.Run->Text.size(); ++i) {
            boxes[piece.Start + i] = piece.Run->BoundsOf(i, 1);
            known[piece.Start + i] = true;
        }
    }
    // A space put in between two runs sits between their boxes.
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (known[i] || i == 0 || i + 1 >= boxes.size())
            continue;
        const TRect& before = boxes[i - 1];
        const TRect& after = boxes[i + 1];
        // Taking the larger x keeps the box from turning inside out where the neighbours' boxes
        // overlap.
        boxes[i] = TRect{before.Right, std::min(before.Top, after.Top), std::max(before.Right, after.Left),
                         std::max(before.Bottom, after.Bottom)};
    }
    return boxes;
}

double TTextLines::Angle(size_t line) const
{
    // The first piece speaks for the line: level runs all have angle 0, and a turned run is alone
    // on its line.
    const std::vector<TPiece>& pieces = FPieces.at(line);
    return pieces.empty() ? 0.0 : pieces.front().Run->Angle;
}
