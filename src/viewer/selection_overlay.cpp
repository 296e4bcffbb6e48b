/*
 * Tints the stored region in a single fill clipped to it: SetBoxes replaces the region and
 * schedules the repaint, and paintEvent takes the colour from the palette each time.
 */
#include "viewer/selection_overlay.h"

#include <QPainter>
#include <QPalette>

#include "viewer/page_marks.h"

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
    painter.setClipRegion(FBoxes);
    painter.fillRect(rect(), TPageMarks::SelectionColor(palette()));
}
