#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/page_text.h"

// Text selected on one page: the page, the text it holds, and the place
// where the selection started (its anchor) and where it now ends. It knows
// no widget: a view turns its pointer into page inches and shows Boxes().
class TTextSelection {
public:
    // Starts a selection on a page at the place nearest the point, in
    // inches; nothing is selected until it is extended.
    void Begin(int32_t page, std::shared_ptr<const TPageText> text, double x, double y);
    // Moves the selection's free end to the place nearest the point.
    void ExtendTo(double x, double y);
    // Selects the word under the point.
    void SelectWord(int32_t page, std::shared_ptr<const TPageText> text, double x, double y);
    // Selects every character of the page.
    void SelectAll(int32_t page, std::shared_ptr<const TPageText> text);
    void Clear();

    // No character is selected.
    bool Empty() const;
    // The page selected on; 0 when none is.
    int32_t Page() const { return FPage; }
    // The selected characters in reading order, lines joined by newlines.
    std::u16string Text() const;
    // The selected characters' boxes, in inches.
    std::vector<TInchBox> Boxes() const;

private:
    int32_t FPage = 0;
    std::shared_ptr<const TPageText> FText;
    TTextPlace FAnchor;
    TTextPlace FEnd;
};
