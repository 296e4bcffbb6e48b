/*
 * Draws paths by turning them into coverage masks and then combining a paint with the image under
 * each mask. FillAndStroke builds the outline masks first, so that the fill can leave their pixels
 * out, and paints the outline last. Painting also widens the dirty rectangle, which Reduce uses at
 * destruction to bring a monochrome surface down to black and white.
 */
#include "platform/render/raster_compositor.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>

#include "platform/render/sink_geometry.h"

// Nothing is clipped here: set mask pixels must already lie inside the image, which is why
// MakeMask passes on the visible region. Both masks carry their own origin in image coordinates
// and may differ in size.
void TRasterCompositor::PaintMask(const TRasterMask& mask, const TPaint& paint, TPenMode mode,
                                  const TRasterMask* except)
{
    if (mask.Image.isNull() || mode == pmNop)
        return;
    Touch(QRect(mask.Origin, mask.Image.size()));
    // A solid paint is the same colour everywhere: no lookup per pixel.
    const bool solid = paint.Kind == TPaint::Solid;
    const uint32_t colour = paint.Color & 0xFFFFFF;
    // The common case, a solid colour put in place, needs no pen mode.
    const bool copy = solid && mode == pmCopy;
    const uint32_t copied = 0xFF000000u | colour;
    // Sizes and rows are read once per row, not per pixel: a page-wide
    // mask has millions of pixels.
    const int width = mask.Image.width(), height = mask.Image.height();
    const bool hasExcept = except && !except->Image.isNull();
    for (int my = 0; my < height; ++my) {
        const uchar* m = mask.Image.constScanLine(my);
        const int y = mask.Origin.y() + my;
        uint32_t* line = Pixel(0, y);
        // The row of the pixels left out, where this row crosses it.
        const uchar* left = nullptr;
        int leftX = 0, leftWidth = 0;
        if (hasExcept) {
            // Image row to row of the other mask: y 13 with an origin of 12 is its row 1.
            const int ey = y - except->Origin.y();
            if (ey >= 0 && ey < except->Image.height()) {
                left = except->Image.constScanLine(ey);
                leftX = except->Origin.x();
                leftWidth = except->Image.width();
            }
        }
        for (int mx = 0; mx < width; ++mx) {
            if (!m[mx])
                continue;
            const int x = mask.Origin.x() + mx;
            if (left) {
                const int ex = x - leftX;
                if (ex >= 0 && ex < leftWidth && left[ex])
                    continue;
            }
            uint32_t* p = line + x;
            if (copy) {
                *p = copied;
            } else if (solid) {
                *p = 0xFF000000u | ApplyPenMode(mode, colour, *p & 0xFFFFFF);
            } else if (auto c = paint.At(x, y)) {
                *p = 0xFF000000u | ApplyPenMode(mode, *c & 0xFFFFFF, *p & 0xFFFFFF);
            }
        }
    }
}

QPen TRasterCompositor::StrokePen() const
{
    const TSinkPen& p = FState.Pen;
    if (p.Width <= 1) {
        QPen pen(QColor::fromRgb(0, 0, 0), 0);
        pen.setCosmetic(true);
        // Qt's default square cap would lengthen each dash into the gap after it.
        pen.setCapStyle(Qt::FlatCap);
        if (Dashed(p)) {
            QList<qreal> dashes;
            for (int v : DashPattern(p.Style))
                dashes << v;
            pen.setDashPattern(dashes);
        }
        return pen;
    }
    QPen pen(QColor::fromRgb(0, 0, 0), p.Width);
    pen.setCapStyle(CapStyleOf(p));
    pen.setJoinStyle(JoinStyleOf(p));
    pen.setMiterLimit(kMiterLimit);
    return pen;
}

void TRasterCompositor::FillAndStroke(const QPainterPath& path, bool fill, bool stroke)
{
    TRasterMask outline, gaps;
    const bool hasPen = stroke && FState.Pen.Style != psClear;
    if (hasPen) {
        QPen pen = StrokePen();
        outline = MakeMask(path, &pen);
        // With an opaque background the undashed outline is needed too: it covers dashes and gaps
        // together.
        if (Dashed(FState.Pen) && FState.BkMode == bkOpaque) {
            pen.setStyle(Qt::SolidLine);
            gaps = MakeMask(path, &pen);
        }
    }
    if (fill) {
        if (auto paint = BrushPaint(FState)) {
            const TRasterMask area = MakeMask(path, nullptr);
            // Leaving out the whole outline keeps modes that read the destination right: under
            // pmXor, a fill and a pen of equal colour would otherwise cancel out. With a
            // transparent background only the dashes are left out, so the fill shows in the gaps.
            const TRasterMask* except = hasPen ? (gaps.Image.isNull() ? &outline : &gaps) : nullptr;
            PaintMask(area, *paint, FState.Pen.Mode, except);
        }
    }
    if (hasPen) {
        // Excluding the dashes leaves just the gaps for the background colour.
        if (!gaps.Image.isNull())
            PaintMask(gaps, SolidPaint(FState.BkColor), FState.Pen.Mode, &outline);
        PaintMask(outline, SolidPaint(FState.Pen.Rgb), FState.Pen.Mode, nullptr);
    }
}

void TRasterCompositor::Reduce()
{
    if (!FMono || FDirty.isEmpty())
        return;
    // The dirty area is one bounding rectangle, so untouched pixels between two painted spots are
    // reduced as well.
    const QRect r = FDirty.intersected(FImage.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint32_t* p = Pixel(r.left(), y);
        for (int x = 0; x < r.width(); ++x, ++p)
            *p = qGray(*p) < 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
}
