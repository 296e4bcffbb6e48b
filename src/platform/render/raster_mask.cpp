#include "platform/render/raster_mask.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>

#include "platform/render/sink_geometry.h"

TRasterMask MakeRasterMask(const QPainterPath& path, const QPen* pen, const QRegion& visible)
{
    TRasterMask mask;
    QRectF bounds = path.controlPointRect();
    // A miter may reach kMiterLimit half widths past its corner.
    const double reach =
        pen ? pen->widthF() * (pen->joinStyle() == Qt::MiterJoin ? kMiterLimit : 1) : 0;
    const double grow = reach + 2;
    bounds.adjust(-grow, -grow, grow, grow);
    // Cut to the visible box while still in floating point, so far-off
    // shapes never reach an integer conversion.
    bounds = bounds.intersected(QRectF(visible.boundingRect()));
    if (!(bounds.width() > 0 && bounds.height() > 0))
        return mask;
    const QRect box = bounds.toAlignedRect().intersected(visible.boundingRect());
    if (box.isEmpty())
        return mask;
    mask.Origin = box.topLeft();
    mask.Image = QImage(box.size(), QImage::Format_Alpha8);
    mask.Image.fill(0);
    QPainter painter(&mask.Image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRegion(visible.translated(-box.topLeft()));
    painter.translate(-box.topLeft());
    if (pen) {
        painter.setPen(*pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPath(path);
    }
    return mask;
}
