/*
 * Turns the corners, pens and points of drawing calls into Qt rectangles, paths and glyph runs.
 * Normalized and Span pass coordinates through Clamp, which leaves later int arithmetic room.
 * RectangleParts works in whole pixels and builds its areas with Span, while ellipses, rounded
 * rectangles and arcs start from CentreBox, which puts the outline on pixel centres. No state is
 * kept between calls.
 */
#include "platform/render/sink_geometry.h"

#include "platform/text/realized_font.h"

#include <algorithm>
#include <cmath>

namespace {

int Clamp(int64_t v)
{
    return int(std::clamp<int64_t>(v, -(int64_t(1) << 29), int64_t(1) << 29));
}

// Counter-clockwise parametric angle (degrees) of the point where the ray
// from the centre through p meets the ellipse of rect.
double ArcAngle(const QRectF& rect, TPoint p)
{
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    const double dx = p.X - rect.center().x(), dy = rect.center().y() - p.Y;
    // An ellipse without extent, or a point exactly on the centre, has no direction; angle 0 also
    // avoids dividing by a zero radius.
    if (rx <= 0 || ry <= 0 || (dx == 0 && dy == 0))
        return 0;
    return std::atan2(dy / ry, dx / rx) * 180.0 / M_PI;
}

}  // namespace

QRect Normalized(const TRect& r)
{
    // Corners are kept within +-2^29 so that Qt's inclusive right and
    // bottom edges (x + width - 1) cannot overflow; no surface is that big.
    const int64_t l = Clamp(std::min(r.Left, r.Right)), rr = Clamp(std::max(r.Left, r.Right));
    const int64_t t = Clamp(std::min(r.Top, r.Bottom)), b = Clamp(std::max(r.Top, r.Bottom));
    return QRect(int(l), int(t), int(rr - l), int(b - t));
}

QRect Span(int64_t l, int64_t t, int64_t r, int64_t b)
{
    // Tested before clamping, so an inverted span gives a null rectangle rather than one with a
    // negative size.
    if (r <= l || b <= t)
        return QRect();
    const int cl = Clamp(l), ct = Clamp(t), cr = Clamp(r), cb = Clamp(b);
    return QRect(cl, ct, cr - cl, cb - ct);
}

std::vector<int> DashPattern(TPenStyle style)
{
    // Lengths alternate on and off, so each list needs an even count; dash-dot repeats after 9 + 6
    // + 3 + 6 = 24 pixels.
    switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

bool Dashed(const TSinkPen& pen)
{
    // The range test relies on the dash styles having consecutive values from psDash to
    // psDashDotDot.
    return pen.Width <= 1 && pen.Style >= psDash && pen.Style <= psDashDotDot;
}

Qt::PenCapStyle CapStyleOf(const TSinkPen& pen)
{
    switch (pen.EndCap) {
    case pecSquare: return Qt::SquareCap;
    case pecFlat: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinStyleOf(const TSinkPen& pen)
{
    switch (pen.Join) {
    case pjBevel: return Qt::BevelJoin;
    case pjMiter: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

TRectangleParts RectangleParts(const TRect& rect, const TSinkPen& pen)
{
    TRectangleParts parts;
    const QRect r = Normalized(rect);
    if (r.isEmpty())
        return parts;
    const int64_t l = r.left(), t = r.top(), rr = l + r.width(), b = t + r.height();
    if (pen.Style == psClear) {
        // Without a pen the fill ends one pixel before the right and bottom.
        parts.NoPen = true;
        parts.Fill = Span(l, t, rr - 1, b - 1);
        return parts;
    }
    // Centred on the outline through the edge pixels (the odd pixel of an
    // even width goes outwards at the left and top), or inside the
    // rectangle for inside-frame pens.
    const int64_t w = pen.Width;
    // For columns 10 to 19 (l = 10, rr = 20), width 3 gives Outer 9 to 20 and Inner 12 to 17;
    // width 2 gives Outer 9 to 19 and Inner 11 to 17.
    int64_t outL = l - w / 2, outT = t - w / 2;
    int64_t outR = rr - 1 + (w - 1) / 2 + 1, outB = b - 1 + (w - 1) / 2 + 1;
    if (pen.Style == psInsideFrame) {
        outL = l;
        outT = t;
        outR = rr;
        outB = b;
    }
    parts.Outer = Span(outL, outT, outR, outB);
    // When the frame is thicker than half the rectangle the edges cross and Span makes Inner
    // empty, so the frame covers all of Outer.
    parts.Inner = Span(outL + w, outT + w, outR - w, outB - w);
    return parts;
}

QRectF CentreBox(const QRect& rect, const TSinkPen& pen)
{
    // Ten pixels from 0 give a box from 0.5 to 9.5, the centres of the first and last pixel.
    QRectF box(rect.left() + 0.5, rect.top() + 0.5, std::max(rect.width() - 1, 0),
               std::max(rect.height() - 1, 0));
    // A pen of width 5 moves the path in by 2, so its stroke starts at the rectangle's edge. The
    // cap at half the shorter side lets a small box shrink to a line or point but not turn inside
    // out.
    if (pen.Style == psInsideFrame && pen.Width > 1) {
        const double inset =
            std::min((pen.Width - 1) / 2.0, std::min(box.width(), box.height()) / 2);
        box.adjust(inset, inset, -inset, -inset);
    }
    return box;
}

QPainterPath EllipsePath(const QRect& rect, const TSinkPen& pen)
{
    QPainterPath path;
    path.addEllipse(CentreBox(rect, pen));
    return path;
}

QPainterPath RoundRectPath(const QRect& rect, const TSinkPen& pen, int32_t width,
                           int32_t height)
{
    const QRectF box = CentreBox(rect, pen);
    // Width and height are full corner diameters, so they are halved, their sign is dropped and
    // the radius stops at half the box: width 20 in a box 9 wide gives 4.5, not 10.
    const double rx = std::min(std::abs(double(width)) / 2, box.width() / 2);
    const double ry = std::min(std::abs(double(height)) / 2, box.height() / 2);
    QPainterPath path;
    path.addRoundedRect(box, rx, ry, Qt::AbsoluteSize);
    return path;
}

QPainterPath ArcPath(TArcKind kind, const QRect& rect, const TSinkPen& pen, TPoint start,
                     TPoint end)
{
    const QRectF box = CentreBox(rect, pen);
    const double a0 = ArcAngle(box, start);
    double sweep = ArcAngle(box, end) - a0;
    // Brings the sweep into (0, 360], as arcTo runs counter-clockwise for positive angles. From 90
    // to 0 degrees is -90, which becomes 270; equal angles give the full ellipse.
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    // arcTo draws a line from the current point to the start of the arc. A pie wants that line as
    // its first radius; the other kinds move to the start first, so that it has no length.
    if (kind == akPie)
        path.moveTo(box.center());
    else
        path.arcMoveTo(box, a0);
    path.arcTo(box, a0, sweep);
    if (kind != akArc)
        path.closeSubpath();
    return path;
}

QList<QGlyphRun> GlyphRunsOf(const TTextRun& run, double stretch, bool embeddable)
{
    // Slot 0 is the run's own font and slot n is Faces[n - 1]; a number beyond the list falls back
    // to slot 0.
    const size_t faces = run.GlyphFaces.empty() ? 1 : run.Faces.size() + 1;
    std::vector<QList<quint32>> glyphs(faces);
    std::vector<QList<QPointF>> positions(faces);
    double x = 0;
    for (size_t i = 0; i < run.Glyphs.size(); ++i) {
        size_t face = i < run.GlyphFaces.size() ? run.GlyphFaces[i] : 0;
        if (face >= faces)
            face = 0;
        glyphs[face].append(run.Glyphs[i]);
        positions[face].append(QPointF(x / stretch, 0));
        // The pen position runs on across all faces, so glyphs of different faces keep their
        // places in the line. It is summed unscaled and divided only when stored: with stretch 2,
        // a glyph after an advance of 10 sits at 5.
        x += i < run.Advances.size() ? run.Advances[i] : 0;
    }
    QList<QGlyphRun> runs;
    for (size_t face = 0; face < faces; ++face) {
        if (glyphs[face].isEmpty())
            continue;
        QGlyphRun one;
        if (face > 0)
            one.setRawFont(run.Faces[face - 1]);
        else
            one.setRawFont(embeddable ? run.Font->EmbeddableRawFont() : run.Font->RawFont());
        one.setGlyphIndexes(glyphs[face]);
        one.setPositions(positions[face]);
        runs.append(one);
    }
    return runs;
}
