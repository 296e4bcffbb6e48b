#pragma once
#include <QImage>
#include <QPoint>

class QPainterPath;
class QPen;
class QRegion;

// An aliased coverage mask of a path over its bounds (within the
// visible area): filled, or stroked with a pen.
struct TRasterMask {
    QImage Image;  // Format_Alpha8, 255 = covered
    QPoint Origin;
    bool Covers(int x, int y) const
    {
        const int mx = x - Origin.x(), my = y - Origin.y();
        return mx >= 0 && my >= 0 && mx < Image.width() && my < Image.height() &&
               Image.constScanLine(my)[mx] != 0;
    }
};

// The mask of a path cut to the visible area: filled (no pen) or stroked
// with the pen. Empty when nothing of it is visible.
TRasterMask MakeRasterMask(const QPainterPath& path, const QPen* pen, const QRegion& visible);
