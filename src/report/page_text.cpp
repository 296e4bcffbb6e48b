/*
 * Turns the text runs of a page into lines of characters with boxes in inches, then answers
 * questions about points and ranges on them. The constructor fills FLines once and the other
 * methods only read it. WordAt starts from PlaceAt, while Text and Boxes share Span, which orders
 * and clamps the two places. A line's Text and Boxes are indexed alike, and the lookups depend on
 * that.
 */
#include "report/page_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "report/text_lines.h"

namespace {

// How far a point lies from a box across and along, zero inside it.
double Across(const TInchBox& box, double y)
{
    // At most one of the differences is positive: for a box from 2 to 3, y = 1.5 gives 0.5 and y =
    // 2.4 gives 0.
    return std::max({box.Top - y, 0.0, y - box.Bottom});
}

double Along(const TInchBox& box, double x)
{
    return std::max({box.Left - x, 0.0, x - box.Right});
}

} // namespace

TPageText::TPageText(const std::vector<TTextRunBox>& runs, double dpi)
{
    const TTextLines lines(runs);
    for (size_t n = 0; n < lines.Lines().size(); ++n) {
        TLine line;
        line.Text = lines.Lines()[n];
        line.Angle = lines.Angle(n);
        bool first = true;
        for (const TRect& box : lines.CharBoxes(n)) {
            // Pixel 144 at 96 dpi becomes 1.5 inches; dpi must not be zero.
            const TInchBox inches{box.Left / dpi, box.Top / dpi, box.Right / dpi, box.Bottom / dpi};
            line.Boxes.push_back(inches);
            // The first box sets the bounds; growing them from the default zeros would stretch
            // every line to the page's top-left corner.
            if (first) {
                line.Bounds = inches;
                first = false;
            } else {
                line.Bounds.Left = std::min(line.Bounds.Left, inches.Left);
                line.Bounds.Top = std::min(line.Bounds.Top, inches.Top);
                line.Bounds.Right = std::max(line.Bounds.Right, inches.Right);
                line.Bounds.Bottom = std::max(line.Bounds.Bottom, inches.Bottom);
            }
        }
        FLines.push_back(std::move(line));
    }
}

TTextPlace TPageText::End() const
{
    // The place {0, 0} is safe to pass on, since Span stops at the number of lines.
    if (FLines.empty())
        return {};
    return {FLines.size() - 1, FLines.back().Text.size()};
}

TTextPlace TPageText::PlaceAt(double x, double y) const
{
    if (FLines.empty())
        return {};
    // The line at the point's height, as a reader's eye goes along a row;
    // of lines at the same height, the one nearest along it.
    size_t nearest = 0;
    for (size_t n = 1; n < FLines.size(); ++n) {
        const double across = Across(FLines[n].Bounds, y), best = Across(FLines[nearest].Bounds, y);
        // Lines whose height covers the point all have distance 0, so the exact comparison holds
        // for them and Along decides. On a full tie the earlier line stays.
        if (across < best || (across == best && Along(FLines[n].Bounds, x) < Along(FLines[nearest].Bounds, x)))
            nearest = n;
    }
    // Along the baseline: (cos, -sin) with y growing downwards.
    const TLine& line = FLines[nearest];
    const double c = std::cos(line.Angle), s = std::sin(line.Angle);
    // At angle 0 this is px; at a quarter turn it is -py, so text running up the page is ordered
    // from the bottom.
    const auto along = [&](double px, double py) { return px * c - py * s; };
    const double at = along(x, y);
    size_t index = 0;
    for (const TInchBox& box : line.Boxes) {
        // Counting the middles before the point gives the index: with middles at 1.0, 1.1 and 1.2,
        // a point at 1.15 gives 2.
        if (along((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2) < at)
            ++index;
    }
    return {nearest, index};
}

std::pair<TTextPlace, TTextPlace> TPageText::WordAt(double x, double y) const
{
    const TTextPlace place = PlaceAt(x, y);
    // Without a character there is no box to measure, and size() - 1 below would wrap around.
    if (FLines.empty() || FLines[place.Line].Text.empty())
        return {place, place};
    const TLine& line = FLines[place.Line];
    // The character under the point: the one before the place or the one
    // after it, whichever middle lies nearer.
    const auto middle = [&](size_t i) {
        const TInchBox& box = line.Boxes[i];
        return std::hypot((box.Left + box.Right) / 2 - x, (box.Top + box.Bottom) / 2 - y);
    };
    size_t at = std::min(place.Index, line.Text.size() - 1);
    // The end of the line is tested first, because middle(place.Index) would read past the boxes
    // there.
    if (place.Index > 0 && (place.Index == line.Text.size() || middle(place.Index - 1) < middle(place.Index)))
        at = place.Index - 1;
    const auto blank = [&](size_t i) { return TTextLines::IsSpace(line.Text[i]); };
    if (blank(at))
        return {TTextPlace{place.Line, at}, TTextPlace{place.Line, at}};
    // Grows a half-open range both ways: in "a 1.2 b", starting at 3, it ends as 2 to 5.
    size_t first = at, end = at + 1;
    while (first > 0 && !blank(first - 1))
        --first;
    while (end < line.Text.size() && !blank(end))
        ++end;
    return {TTextPlace{place.Line, first}, TTextPlace{place.Line, end}};
}

template <class Visit> void TPageText::Span(TTextPlace from, TTextPlace to, Visit visit) const
{
    if (to < from)
        std::swap(from, to);
    for (size_t n = from.Line; n <= to.Line && n < FLines.size(); ++n) {
        const size_t size = FLines[n].Text.size();
        const size_t first = n == from.Line ? std::min(from.Index, size) : 0;
        const size_t end = n == to.Line ? std::min(to.Index, size) : size;
        visit(n, first, std::max(first, end));
    }
}

std::u16string TPageText::Text(TTextPlace from, TTextPlace to) const
{
    std::u16string text;
    bool first = true;
    Span(from, to, [&](size_t n, size_t begin, size_t end) {
        // A flag rather than a test for empty text, since the first line may add no characters and
        // still needs its newline.
        if (!first)
            text += u'\n';
        first = false;
        text += FLines[n].Text.substr(begin, end - begin);
    });
    return text;
}

std::vector<TInchBox> TPageText::Boxes(TTextPlace from, TTextPlace to) const
{
    std::vector<TInchBox> boxes;
    Span(from, to, [&](size_t n, size_t begin, size_t end) {
        // Line breaks add no box, so there are fewer boxes than characters in Text when the range
        // spans lines.
        boxes.insert(boxes.end(), FLines[n].Boxes.begin() + begin, FLines[n].Boxes.begin() + end);
    });
    return boxes;
}
