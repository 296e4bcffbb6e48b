/*
 * Keeps the marks of one selected page and one page of matches, and paints them over a page's
 * picture. The setters reduce an empty mark to page 0, which Paint takes as none.
 */
#include "viewer/page_marks.h"

#include <QPainter>
#include <QPalette>
#include <utility>

namespace {

// How much of the highlight covers the page: enough to see, little
// enough to read through.
constexpr int HighlightAlpha = 110;

} // namespace

QColor TPageMarks::SelectionColor(const QPalette& palette)
{
    QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    highlight.setAlpha(HighlightAlpha);
    return highlight;
}

void TPageMarks::SetSelection(int32_t page, const QRegion& boxes)
{
    FSelectionPage = boxes.isEmpty() ? 0 : page;
    FSelection = FSelectionPage != 0 ? boxes : QRegion();
}

void TPageMarks::SetMatches(int32_t page, std::vector<QRect> others, const QRect& current)
{
    // A null current box clears the other matches too.
    FMatchPage = current.isNull() ? 0 : page;
    FOthers = FMatchPage != 0 ? std::move(others) : std::vector<QRect>();
    FCurrent = FMatchPage != 0 ? current : QRect();
}

void TPageMarks::Paint(QPainter& painter, int32_t page, QPoint origin, const QPalette& palette) const
{
    // Page 0 would otherwise equal the "none" value of both page fields.
    if (page == 0)
        return;
    if (page == FMatchPage) {
        for (const QRect& other : FOthers)
            painter.fillRect(other.translated(origin), OtherMatchColor());
        const QRect current = FCurrent.translated(origin);
        painter.fillRect(current, MatchColor());
        painter.setPen(MatchBorderColor());
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so shrinking
        // it keeps the border inside the box.
        painter.drawRect(current.adjusted(0, 0, -1, -1));
    }
    if (page == FSelectionPage) {
        painter.save();
        // Clipping to the region and filling once blends each pixel once; save and restore keep
        // the clip from later painting.
        painter.setClipRegion(FSelection.translated(origin), Qt::IntersectClip);
        painter.fillRect(FSelection.boundingRect().translated(origin), SelectionColor(palette));
        painter.restore();
    }
}
