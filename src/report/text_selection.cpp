/*
 * Holds a selection as two places in one shared page text, which does the work of finding places,
 * words and boxes. Begin, SelectWord and SelectAll replace the whole state, while ExtendTo moves
 * just the end. A null text gives an empty selection.
 */
#include "report/text_selection.h"

#include <tuple>
#include <utility>

void TTextSelection::Begin(int32_t page, std::shared_ptr<const TPageText> text, double x, double y)
{
    FPage = page;
    FText = std::move(text);
    // Both ends start equal, which Empty() reads as nothing selected.
    FAnchor = FEnd = FText ? FText->PlaceAt(x, y) : TTextPlace{};
}

void TTextSelection::ExtendTo(double x, double y)
{
    if (FText)
        FEnd = FText->PlaceAt(x, y);
}

void TTextSelection::SelectWord(int32_t page, std::shared_ptr<const TPageText> text, double x, double y)
{
    FPage = page;
    FText = std::move(text);
    std::tie(FAnchor, FEnd) = FText ? FText->WordAt(x, y) : std::pair<TTextPlace, TTextPlace>{};
}

void TTextSelection::SelectAll(int32_t page, std::shared_ptr<const TPageText> text)
{
    FPage = page;
    FText = std::move(text);
    FAnchor = {};
    FEnd = FText ? FText->End() : TTextPlace{};
}

void TTextSelection::Clear()
{
    FPage = 0;
    FText.reset();
    FAnchor = FEnd = {};
}

bool TTextSelection::Empty() const
{
    // Text() and Boxes() ask this first, so they reach FText only when it is set.
    return !FText || FText->Empty() || FAnchor == FEnd;
}

std::u16string TTextSelection::Text() const
{
    return Empty() ? std::u16string() : FText->Text(FAnchor, FEnd);
}

std::vector<TInchBox> TTextSelection::Boxes() const
{
    return Empty() ? std::vector<TInchBox>() : FText->Boxes(FAnchor, FEnd);
}
