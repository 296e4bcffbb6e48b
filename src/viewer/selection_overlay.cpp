#include "viewer/selection_overlay.h"

#include <QPainter>
#include <QPalette>

namespace {

// How much of the highlight covers the page: enough to see, little
// enough to read through.
constexpr int HighlightAlpha = 110;

} // namespace

TSelectionOverlay::TSelectionOverlay(QWidget* picture) : QWidget(picture)
{
    setObjectName(QStringLiteral("SelectionMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TSelectionOverlay::SetBoxes(const QRegion& boxes)
{
    FBoxes = boxes;
    update();
}

void TSelectionOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    highlight.setAlpha(HighlightAlpha);
    painter.setClipRegion(FBoxes);
    painter.fillRect(rect(), highlight);
}
