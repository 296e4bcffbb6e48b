/*
 * Builds icons by painting each glyph anew at several pixmap sizes, so that its lines are drawn
 * for that size and not stretched from one bitmap. ToolbarGlyph and ApplicationIcon hand small
 * paint functions to Draw, mostly by way of Icon, and these combine shared shapes such as
 * Triangle, Magnifier and Page. Coordinates, pen widths and font sizes are all in units of the
 * design grid, with y growing downwards.
 */
#include "viewer/toolbar_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

// The colours are fixed; the glyphs do not follow the palette.
const QColor Ink(40, 40, 40);
const QColor Accent(30, 90, 170);

// Draws on a 16 by 16 design grid, scaled to the pixmap's size.
QPixmap Draw(int size, const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined until filled, and whatever the glyph leaves unpainted
    // must be see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 24 the factor is 1.5, so a pen of width 1 comes out 1.5 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    return pixmap;
}

QIcon Icon(const std::function<void(QPainter&)>& paint)
{
    QIcon icon;
    // QIcon shrinks a pixmap when needed but does not enlarge one, so 32 is the largest these
    // glyphs get.
    for (int size : {16, 24, 32})
        icon.addPixmap(Draw(size, paint));
    return icon;
}

// x is the left edge whichever way the triangle points; it is 6 wide and its tip lies at half
// height.
void Triangle(QPainter& p, bool right, double x)
{
    QPainterPath path;
    if (right) {
        path.moveTo(x, 3);
        path.lineTo(x + 6, 8);
        path.lineTo(x, 13);
    } else {
        path.moveTo(x + 6, 3);
        path.lineTo(x, 8);
        path.lineTo(x + 6, 13);
    }
    path.closeSubpath();
    p.fillPath(path, Accent);
}

// Runs from 3 to 13 like Triangle, so that the two line up side by side.
void Bar(QPainter& p, double x)
{
    p.fillRect(QRectF(x, 3, 2, 10), Accent);
}

// A positive sign draws a plus, a negative one a minus, and 0 leaves the lens empty.
void Magnifier(QPainter& p, int sign)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The lens has its centre at 6 and a radius of 4.5, so its rim crosses the diagonal near 9.2;
    // the handle starts just beyond, and its round cap closes the gap.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    if (sign == 0)
        return;
    p.setPen(QPen(Accent, 1.5));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (sign > 0)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

void Page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    // A page from 0.5 to 15.5 gets six lines, at 3, 5, 7, 9, 11 and 13; stopping short of the
    // bottom keeps them off the border.
    for (double y = r.top() + 2.5; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Grid(QPainter& p, const QColor& lines)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    // At size 16 a pen of width 1 centred on a half coordinate covers whole pixels, so the border
    // stays sharp.
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(lines, 1));
    for (double v : {5.5, 9.5}) {
        p.drawLine(QPointF(v, 2), QPointF(v, 14));
        p.drawLine(QPointF(2, v), QPointF(14, v));
    }
}

// A double arrow across the glyph, horizontal or vertical.
void Span(QPainter& p, bool horizontal)
{
    p.setPen(QPen(Accent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One set of points serves both directions: at(5, 6) is the point (5, 6) when horizontal and
    // (6, 5) when vertical.
    const auto at = [horizontal](double along, double across) {
        return horizontal ? QPointF(along, across) : QPointF(across, along);
    };
    p.drawLine(at(3, 8), at(13, 8));
    p.drawPolyline(QPolygonF{at(5, 6), at(3, 8), at(5, 10)});
    p.drawPolyline(QPolygonF{at(11, 6), at(13, 8), at(11, 10)});
}

} // namespace

QIcon ToolbarGlyph(TToolbarGlyph glyph)
{
    switch (glyph) {
    case tgOpen:
        return Icon([](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(QColor(230, 190, 90));
            p.drawRect(QRectF(1.5, 4.5, 12, 9));
            p.setBrush(QColor(245, 215, 120));
            // The front is painted last, its slanted sides covering the lower part of the back,
            // which makes the folder look open.
            QPainterPath lid;
            lid.moveTo(3.5, 7.5);
            lid.lineTo(15, 7.5);
            lid.lineTo(13.5, 13.5);
            lid.lineTo(1.5, 13.5);
            lid.closeSubpath();
            p.drawPath(lid);
        });
    case tgPrint:
        return Icon([](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(190, 190, 190));
            p.drawRect(QRectF(1.5, 6.5, 13, 6));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 10.5, 7, 4));
            p.fillRect(QRectF(12, 8, 1.5, 1.5), Accent);
        });
    case tgFirstPage:
        // The bar takes 3 to 5 and the triangle 6 to 12. The last-page glyph mirrors this about 8,
        // with the triangle at 4 to 10 and the bar at 11 to 13.
        return Icon([](QPainter& p) { Bar(p, 3); Triangle(p, false, 6); });
    case tgPrevPage:
        return Icon([](QPainter& p) { Triangle(p, false, 5); });
    case tgNextPage:
        return Icon([](QPainter& p) { Triangle(p, true, 5); });
    case tgLastPage:
        return Icon([](QPainter& p) { Triangle(p, true, 4); Bar(p, 11); });
    case tgZoomOut:
        return Icon([](QPainter& p) { Magnifier(p, -1); });
    case tgZoomIn:
        return Icon([](QPainter& p) { Magnifier(p, 1); });
    case tgRuler:
        return Icon([](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(QColor(240, 220, 150));
            p.drawRect(QRectF(0.5, 5.5, 15, 6));
            // Marks at 4, 8 and 12 are 4 long; those at 2, 6, 10 and 14 are 2 long.
            for (int x = 2; x < 15; x += 2)
                p.drawLine(QPointF(x + 0.5, 5.5), QPointF(x + 0.5, x % 4 == 0 ? 9.5 : 7.5));
        });
    case tgGrid: {
        QIcon icon;
        // Icon adds pixmaps for one state only, so this glyph is built here: a checkable button
        // shows the On pixmaps while it is checked.
        for (int size : {16, 24, 32}) {
            icon.addPixmap(Draw(size, [](QPainter& p) { Grid(p, QColor(160, 160, 160)); }),
                           QIcon::Normal, QIcon::Off);
            icon.addPixmap(Draw(size, [](QPainter& p) { Grid(p, Accent); }), QIcon::Normal,
                           QIcon::On);
        }
        return icon;
    }
    case tgHelp:
        return Icon([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(Qt::white);
            QFont font = p.font();
            font.setBold(true);
            // The painter scales the text as well, so 11 becomes 22 pixels at size 32.
            font.setPixelSize(11);
            p.setFont(font);
            p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        });
    case tgExportPdf:
        return Icon([](QPainter& p) {
            Page(p, QRectF(2.5, 0.5, 11, 15));
            // The band is wider than the page, 1 to 15 against 2.5 to 13.5, and has to come after
            // it to cover its lines.
            p.fillRect(QRectF(1, 8, 14, 6), QColor(190, 30, 30));
            p.setPen(Qt::white);
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(5);
            p.setFont(font);
            p.drawText(QRectF(1, 8, 14, 6), Qt::AlignCenter, QStringLiteral("PDF"));
        });
    case tgPageWidth:
        return Icon([](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(0.5, 2.5, 15, 11));
            Span(p, true);
        });
    case tgWholePage:
        return Icon([](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 0.5, 9, 15));
            Span(p, false);
        });
    }
    // Reached only by a value that no case handles; the icon is then null.
    return {};
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(Draw(size, [](QPainter& p) {
            Page(p, QRectF(1.5, 0.5, 10, 13));
            // A magnifier coordinate v lands at 5 + 0.65 v, so the handle's end goes from 14 to
            // 14.1 and stays on the grid. With the two calls swapped, the shift would shrink to
            // 3.25.
            p.translate(5, 5);
            p.scale(0.65, 0.65);
            Magnifier(p, 0);
        }));
    }
    return icon;
}
