#pragma once
#include <QColor>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

class QPainter;
class QPalette;

// The highlights laid over page pictures: the selected characters of one
// page, and the find's matches of one page with the current match
// distinct. Boxes are in the pixels of their page's picture, so that they
// move with the page when it is scrolled or laid out anew. The colours are
// the ones the single page's marks are drawn in.
class TPageMarks {
public:
    // The paler mark of a page's other matches, and the current match's
    // fill and border.
    static QColor OtherMatchColor() { return QColor(255, 230, 0, 60); }
    static QColor MatchColor() { return QColor(255, 200, 0, 90); }
    static QColor MatchBorderColor() { return QColor(230, 120, 0); }
    // The selection's highlight: the palette's, see-through.
    static QColor SelectionColor(const QPalette& palette);

    void SetSelection(int32_t page, const QRegion& boxes);
    void ClearSelection() { SetSelection(0, {}); }
    void SetMatches(int32_t page, std::vector<QRect> others, const QRect& current);
    void ClearMatches() { SetMatches(0, {}, {}); }

    // The page selected on, 0 when none; the selected boxes.
    int32_t SelectionPage() const { return FSelectionPage; }
    const QRegion& Selection() const { return FSelection; }
    // The page of the matches marked, 0 when none; the current one's box
    // and the others'.
    int32_t MatchPage() const { return FMatchPage; }
    const QRect& CurrentMatch() const { return FCurrent; }
    const std::vector<QRect>& OtherMatches() const { return FOthers; }

    // Paints the marks of a page whose picture's top-left corner is at
    // origin: the other matches, the current one, then the selection.
    void Paint(QPainter& painter, int32_t page, QPoint origin, const QPalette& palette) const;

private:
    int32_t FSelectionPage = 0;
    QRegion FSelection;
    int32_t FMatchPage = 0;
    std::vector<QRect> FOthers;
    QRect FCurrent;
};
