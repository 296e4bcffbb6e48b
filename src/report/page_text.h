#pragma once
#include <compare>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/text_run_sink.h"

// A place between two characters of a page's text: before character Index
// of line Line (Index is the line's length at its end).
struct TTextPlace {
    size_t Line = 0;
    size_t Index = 0;
    friend auto operator<=>(const TTextPlace&, const TTextPlace&) = default;
};

// A box on the page, in inches from its top-left corner.
struct TInchBox {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// The text of one page as a reader sees it: lines in reading order (the
// runs of a baseline joined, gaps as spaces), each character with its box
// in inches. It finds the place nearest a point and gives the text and the
// boxes between two places.
class TPageText {
public:
    TPageText() = default;
    // The lines of these runs, measured in pixels at dpi.
    TPageText(const std::vector<TTextRunBox>& runs, double dpi);

    size_t LineCount() const { return FLines.size(); }
    const std::u16string& Line(size_t line) const { return FLines.at(line).Text; }
    bool Empty() const { return FLines.empty(); }
    // The place after the page's last character.
    TTextPlace End() const;
    // The place nearest a point of the page: on the line whose box lies
    // nearest the point's height (the nearest along of those level with
    // it), before the first character whose middle lies past the point.
    TTextPlace PlaceAt(double x, double y) const;
    // The places around the word under a point: the characters about it
    // up to blanks, so that a figure such as 1.234,56 is one word. Both
    // are the same place when the point is over a blank.
    std::pair<TTextPlace, TTextPlace> WordAt(double x, double y) const;
    // The characters between two places, in either order; lines end with
    // a newline, the last one without.
    std::u16string Text(TTextPlace from, TTextPlace to) const;
    // The boxes of the characters between two places, in either order.
    std::vector<TInchBox> Boxes(TTextPlace from, TTextPlace to) const;

private:
    struct TLine {
        std::u16string Text;
        std::vector<TInchBox> Boxes;
        TInchBox Bounds;
        double Angle = 0;
    };
    // Calls visit(line, first, end) for the characters of each line that
    // lie between the two places.
    template <class Visit> void Span(TTextPlace from, TTextPlace to, Visit visit) const;

    std::vector<TLine> FLines;
};
