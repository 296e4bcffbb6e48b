#include "platform/render/raster_sink.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/raster_ops.h"
#include "platform/render/sink_geometry.h"
#include "platform/text/realized_font.h"

namespace {

// Walks a dash pattern pixel by pixel.
class TDasher {
public:
    explicit TDasher(TPenStyle style) : FPattern(DashPattern(style)) {}
    // Whether the next pixel is inked.
    bool Next()
    {
        if (FPattern.empty())
            return true;
        const bool on = (FIndex % 2) == 0;
        if (++FCount >= FPattern[FIndex]) {
            FCount = 0;
            FIndex = (FIndex + 1) % FPattern.size();
        }
        return on;
    }
    // Moves on by n pixels.
    void Skip(int64_t n)
    {
        if (FPattern.empty() || n <= 0)
            return;
        int64_t period = 0;
        for (int v : FPattern)
            period += v;
        for (n %= period; n > 0; --n)
            Next();
    }

private:
    std::vector<int> FPattern;
    size_t FIndex = 0;
    int FCount = 0;
};

}  // namespace

namespace {

// Everything below works on the image through this helper, which knows the
// visible area and applies paints with raster operations.
class TRasterSinkWork {
public:
    TRasterSinkWork(QImage& image, const TDrawState& state, bool mono)
        : FImage(image), FState(state), FMono(mono)
    {
        FVisible = QRegion(image.rect());
        if (state.Clip)
            FVisible = FVisible.intersected(*state.Clip);
    }
    ~TRasterSinkWork() { Reduce(); }
    TRasterSinkWork(const TRasterSinkWork&) = delete;
    TRasterSinkWork& operator=(const TRasterSinkWork&) = delete;

    const QRegion& Visible() const { return FVisible; }
    bool Nothing() const { return FImage.isNull() || FVisible.isEmpty(); }

    uint32_t* Pixel(int x, int y) { return reinterpret_cast<uint32_t*>(FImage.scanLine(y)) + x; }

    void Touch(const QRect& r) { FDirty |= r; }

    // Paints every visible pixel of a region with a paint and a pen mode.
    void PaintRegion(const QRegion& region, const TPaint& paint, TPenMode mode)
    {
        const QRegion area = region.intersected(FVisible);
        for (const QRect& r : area)
            PaintRect(r, paint, mode);
    }

    // Paints pixels of a rectangle that is inside the visible area.
    void PaintRect(const QRect& r, const TPaint& paint, TPenMode mode)
    {
        if (r.isEmpty() || mode == pmNop)
            return;
        Touch(r);
        if (paint.Kind == TPaint::Solid && mode == pmCopy) {
            const uint32_t c = paint.Color | 0xFF000000u;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(Pixel(r.left(), y), r.width(), c);
            return;
        }
        if (paint.Kind == TPaint::Solid) {
            SolidRect(r, paint.Color & 0xFFFFFF, mode);
            return;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* p = Pixel(r.left(), y);
            for (int x = r.left(); x <= r.right(); ++x, ++p)
                if (auto c = paint.At(x, y))
                    *p = 0xFF000000u | ApplyPenMode(mode, *c & 0xFFFFFF, *p & 0xFFFFFF);
        }
    }

    // A solid colour in any mode, with the mode chosen once per rectangle.
    void SolidRect(const QRect& r, uint32_t c, TPenMode mode)
    {
        auto run = [&](auto op) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                uint32_t* p = Pixel(r.left(), y);
                for (int i = 0; i < r.width(); ++i)
                    p[i] = 0xFF000000u | (op(p[i]) & 0xFFFFFF);
            }
        };
        switch (mode) {
        case pmXor: run([c](uint32_t d) { return c ^ d; }); break;
        case pmNotXor: run([c](uint32_t d) { return ~(c ^ d); }); break;
        case pmNot: run([](uint32_t d) { return ~d; }); break;
        case pmMask: run([c](uint32_t d) { return c & d; }); break;
        case pmMerge: run([c](uint32_t d) { return c | d; }); break;
        default: {
            const TPenMode m = mode;
            run([c, m](uint32_t d) { return ApplyPenMode(m, c, d & 0xFFFFFF); });
            break;
        }
        }
    }

    // One pixel, if visible.
    void PaintPixel(int x, int y, const TPaint& paint, TPenMode mode)
    {
        if (x < 0 || y < 0 || x >= FImage.width() || y >= FImage.height())
            return;
        if (FState.Clip && !FVisible.contains(QPoint(x, y)))
            return;
        if (auto c = paint.At(x, y)) {
            uint32_t* p = Pixel(x, y);
            *p = 0xFF000000u | ApplyPenMode(mode, *c & 0xFFFFFF, *p & 0xFFFFFF);
            Touch(QRect(x, y, 1, 1));
        }
    }

    // An aliased coverage mask of a path over its bounds (within the
    // visible area): filled, or stroked with a pen.
    struct TMask {
        QImage Image;  // Format_Alpha8, 255 = covered
        QPoint Origin;
        bool Covers(int x, int y) const
        {
            const int mx = x - Origin.x(), my = y - Origin.y();
            return mx >= 0 && my >= 0 && mx < Image.width() && my < Image.height() &&
                   Image.constScanLine(my)[mx] != 0;
        }
    };

    TMask MakeMask(const QPainterPath& path, const QPen* pen)
    {
        TMask mask;
        QRectF bounds = path.controlPointRect();
        // A miter may reach kMiterLimit half widths past its corner.
        const double reach =
            pen ? pen->widthF() * (pen->joinStyle() == Qt::MiterJoin ? kMiterLimit : 1) : 0;
        const double grow = reach + 2;
        bounds.adjust(-grow, -grow, grow, grow);
        // Cut to the visible box while still in floating point, so far-off
        // shapes never reach an integer conversion.
        bounds = bounds.intersected(QRectF(FVisible.boundingRect()));
        if (!(bounds.width() > 0 && bounds.height() > 0))
            return mask;
        const QRect box = bounds.toAlignedRect().intersected(FVisible.boundingRect());
        if (box.isEmpty())
            return mask;
        mask.Origin = box.topLeft();
        mask.Image = QImage(box.size(), QImage::Format_Alpha8);
        mask.Image.fill(0);
        QPainter painter(&mask.Image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRegion(FVisible.translated(-box.topLeft()));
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

    // Paints the pixels covered by mask and not by except.
    void PaintMask(const TMask& mask, const TPaint& paint, TPenMode mode, const TMask* except)
    {
        if (mask.Image.isNull() || mode == pmNop)
            return;
        Touch(QRect(mask.Origin, mask.Image.size()));
        for (int my = 0; my < mask.Image.height(); ++my) {
            const uchar* m = mask.Image.constScanLine(my);
            const int y = mask.Origin.y() + my;
            for (int mx = 0; mx < mask.Image.width(); ++mx) {
                if (!m[mx])
                    continue;
                const int x = mask.Origin.x() + mx;
                if (except && except->Covers(x, y))
                    continue;
                if (auto c = paint.At(x, y)) {
                    uint32_t* p = Pixel(x, y);
                    *p = 0xFF000000u | ApplyPenMode(mode, *c & 0xFFFFFF, *p & 0xFFFFFF);
                }
            }
        }
    }

    // One-pixel line from a to b without b, continuing a dash pattern;
    // gaps take the background colour when the mode is opaque. Pixel i of
    // the line is found in closed form, so only the visible stretch of a
    // long line is walked.
    void ThinLine(TPoint a, TPoint b, TDasher& dasher)
    {
        const TPaint ink = SolidPaint(FState.Pen.Rgb);
        const TPaint gap = SolidPaint(FState.BkColor);
        const bool paintGaps = FState.BkMode == bkOpaque;
        const int64_t dx = std::abs(int64_t(b.X) - a.X), dy = std::abs(int64_t(b.Y) - a.Y);
        const int64_t sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
        const int64_t steps = std::max(dx, dy);
        if (steps == 0)
            return;
        const bool xMajor = dx >= dy;
        const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
        auto at = [&](int64_t i) {
            const int64_t m = int64_t((__int128(i) * minor + major / 2) / major);
            return xMajor ? QPoint(int(a.X + sx * i), int(a.Y + sy * m))
                          : QPoint(int(a.X + sx * m), int(a.Y + sy * i));
        };
        const QRect box = FVisible.boundingRect();
        // Steps whose major coordinate lies within the box.
        const int64_t m0 = xMajor ? a.X : a.Y, ms = xMajor ? sx : sy;
        const int64_t lo = xMajor ? box.left() : box.top();
        const int64_t hi = xMajor ? box.right() : box.bottom();
        int64_t first = ms > 0 ? lo - m0 : m0 - hi, last = ms > 0 ? hi - m0 : m0 - lo;
        first = std::max<int64_t>(first, 0);
        last = std::min<int64_t>(last, steps - 1);
        // Narrow further by the minor coordinate, which moves monotonically.
        const int64_t n0 = xMajor ? a.Y : a.X, ns = xMajor ? sy : sx;
        const int64_t nlo = xMajor ? box.top() : box.left();
        const int64_t nhi = xMajor ? box.bottom() : box.right();
        auto minorAt = [&](int64_t i) {
            return n0 + ns * int64_t((__int128(i) * minor + major / 2) / major);
        };
        auto before = [&](int64_t i) { return ns > 0 ? minorAt(i) < nlo : minorAt(i) > nhi; };
        auto after = [&](int64_t i) { return ns > 0 ? minorAt(i) > nhi : minorAt(i) < nlo; };
        if (first <= last) {
            int64_t l = first, h = last + 1;  // first index not before the box
            while (l < h) {
                const int64_t mid = l + (h - l) / 2;
                before(mid) ? l = mid + 1 : h = mid;
            }
            first = l;
            l = first, h = last + 1;  // first index after the box
            while (l < h) {
                const int64_t mid = l + (h - l) / 2;
                after(mid) ? h = mid : l = mid + 1;
            }
            last = l - 1;
        }
        if (first > last) {
            dasher.Skip(steps);
            return;
        }
        dasher.Skip(first);
        for (int64_t i = first; i <= last; ++i) {
            const QPoint p = at(i);
            if (dasher.Next())
                PaintPixel(p.x(), p.y(), ink, FState.Pen.Mode);
            else if (paintGaps)
                PaintPixel(p.x(), p.y(), gap, FState.Pen.Mode);
        }
        dasher.Skip(steps - 1 - last);
    }

    // The outline of a path in the state's pen: one pixel wide (styled),
    // or a wide solid stroke with the pen's end caps and joins.
    QPen StrokePen() const
    {
        const TSinkPen& p = FState.Pen;
        if (p.Width <= 1) {
            QPen pen(QColor::fromRgb(0, 0, 0), 0);
            pen.setCosmetic(true);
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

    // Fills a closed path with the brush and outlines it with the pen, each
    // pixel touched once.
    void FillAndStroke(const QPainterPath& path, bool fill, bool stroke)
    {
        TMask outline, gaps;
        const bool hasPen = stroke && FState.Pen.Style != psClear;
        if (hasPen) {
            QPen pen = StrokePen();
            outline = MakeMask(path, &pen);
            if (Dashed(FState.Pen) && FState.BkMode == bkOpaque) {
                pen.setStyle(Qt::SolidLine);
                gaps = MakeMask(path, &pen);
            }
        }
        if (fill) {
            if (auto paint = BrushPaint(FState)) {
                const TMask area = MakeMask(path, nullptr);
                const TMask* except = hasPen ? (gaps.Image.isNull() ? &outline : &gaps) : nullptr;
                PaintMask(area, *paint, FState.Pen.Mode, except);
            }
        }
        if (hasPen) {
            if (!gaps.Image.isNull())
                PaintMask(gaps, SolidPaint(FState.BkColor), FState.Pen.Mode, &outline);
            PaintMask(outline, SolidPaint(FState.Pen.Rgb), FState.Pen.Mode, nullptr);
        }
    }

private:
    // A monochrome surface keeps only black and white.
    void Reduce()
    {
        if (!FMono || FDirty.isEmpty())
            return;
        const QRect r = FDirty.intersected(FImage.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* p = Pixel(r.left(), y);
            for (int x = 0; x < r.width(); ++x, ++p)
                *p = qGray(*p) < 128 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }

    QImage& FImage;
    const TDrawState& FState;
    bool FMono;
    QRegion FVisible;
    QRect FDirty;
};

}  // namespace

TRasterSink::TRasterSink(QImage& image) : FImage(&image)
{
    if (!image.isNull() && image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
}

void TRasterSink::LineTo(const TDrawState& state, TPoint from, TPoint to)
{
    if (state.Pen.Style == psClear || state.Pen.Mode == pmNop)
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    if (state.Pen.Width <= 1) {
        TDasher dasher(state.Pen.Style);
        work.ThinLine(from, to, dasher);
        return;
    }
    QPainterPath path(QPointF(from.X + 0.5, from.Y + 0.5));
    path.lineTo(to.X + 0.5, to.Y + 0.5);
    work.FillAndStroke(path, false, true);
}

void TRasterSink::Polyline(const TDrawState& state, std::span<const TPoint> points)
{
    if (points.size() < 2 || state.Pen.Style == psClear || state.Pen.Mode == pmNop)
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    if (state.Pen.Width <= 1) {
        TDasher dasher(state.Pen.Style);
        for (size_t i = 1; i < points.size(); ++i)
            work.ThinLine(points[i - 1], points[i], dasher);
        return;
    }
    QPainterPath path(QPointF(points[0].X + 0.5, points[0].Y + 0.5));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].X + 0.5, points[i].Y + 0.5);
    work.FillAndStroke(path, false, true);
}

void TRasterSink::Polygon(const TDrawState& state, std::span<const TPoint> points)
{
    const int32_t count = int32_t(points.size());
    PolyPolygon(state, points, std::span<const int32_t>(&count, 1));
}

void TRasterSink::PolyPolygon(const TDrawState& state, std::span<const TPoint> points,
                              std::span<const int32_t> counts)
{
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    QPainterPath area;
    area.setFillRule(state.PolyFillMode == pfmWinding ? Qt::WindingFill : Qt::OddEvenFill);
    size_t at = 0;
    for (int32_t n : counts) {
        if (n < 2 || size_t(n) > points.size() - at) {
            at += std::max(n, 0);
            continue;
        }
        area.moveTo(points[at].X, points[at].Y);
        for (int32_t i = 1; i < n; ++i)
            area.lineTo(points[at + i].X, points[at + i].Y);
        area.closeSubpath();
        at += size_t(n);
    }
    if (area.isEmpty())
        return;
    // The outline runs through the vertex pixels, the fill inside it.
    const bool thin = state.Pen.Width <= 1 && state.Pen.Style != psClear;
    if (!thin) {
        QPainterPath centred = area.translated(0.5, 0.5);
        work.FillAndStroke(state.Pen.Style == psClear ? area : centred, true, true);
        return;
    }
    if (auto paint = BrushPaint(state)) {
        TRasterSinkWork::TMask fill = work.MakeMask(area, nullptr);
        work.PaintMask(fill, *paint, state.Pen.Mode, nullptr);
    }
    TDasher dasher(state.Pen.Style);
    at = 0;
    for (int32_t n : counts) {
        if (n < 2 || size_t(n) > points.size() - at) {
            at += std::max(n, 0);
            continue;
        }
        for (int32_t i = 0; i < n; ++i)
            work.ThinLine(points[at + i], points[at + (i + 1) % n], dasher);
        at += size_t(n);
    }
}

void TRasterSink::Rectangle(const TDrawState& state, const TRect& rect)
{
    const TRectangleParts parts = RectangleParts(rect, state.Pen);
    if (parts.Outer.isEmpty() && parts.Fill.isEmpty())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const auto brush = BrushPaint(state);
    const TSinkPen& pen = state.Pen;
    if (parts.NoPen) {
        if (brush)
            work.PaintRegion(QRegion(parts.Fill), *brush, pen.Mode);
        return;
    }
    QRegion frame(parts.Outer);
    if (!parts.Inner.isEmpty())
        frame = frame.subtracted(QRegion(parts.Inner));
    if (brush && !parts.Inner.isEmpty())
        work.PaintRegion(QRegion(parts.Inner), *brush, pen.Mode);
    const QRect r = Normalized(rect);
    if (Dashed(pen) && r.width() > 1 && r.height() > 1) {
        TDasher dasher(pen.Style);
        const int32_t l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
        const TPoint c[4] = {{l, t}, {rr, t}, {rr, b}, {l, b}};
        for (int i = 0; i < 4; ++i)
            work.ThinLine(c[i], c[(i + 1) % 4], dasher);
        return;
    }
    work.PaintRegion(frame, SolidPaint(pen.Rgb), pen.Mode);
}

void TRasterSink::RoundRect(const TDrawState& state, const TRect& rect, int32_t width,
                            int32_t height)
{
    const QRect r = Normalized(rect);
    if (r.width() < 2 || r.height() < 2)
        return Rectangle(state, rect);
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const QPainterPath path = RoundRectPath(r, state.Pen, width, height);
    work.FillAndStroke(path, true, true);
}

void TRasterSink::Ellipse(const TDrawState& state, const TRect& rect)
{
    const QRect r = Normalized(rect);
    if (r.isEmpty())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const QPainterPath path = EllipsePath(r, state.Pen);
    work.FillAndStroke(path, true, true);
}

void TRasterSink::Arc(const TDrawState& state, TArcKind kind, const TRect& rect, TPoint start,
                      TPoint end)
{
    const QRect r = Normalized(rect);
    if (r.isEmpty())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const QPainterPath path = ArcPath(kind, r, state.Pen, start, end);
    work.FillAndStroke(path, kind != akArc, true);
}

void TRasterSink::FillRect(const TDrawState& state, const TRect& rect)
{
    const QRect r = Span(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.isEmpty())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (auto paint = BrushPaint(state))
        work.PaintRegion(QRegion(r), *paint, pmCopy);
}

void TRasterSink::FrameRect(const TDrawState& state, const TRect& rect)
{
    const QRect r = Span(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.isEmpty())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    auto paint = BrushPaint(state);
    if (!paint)
        return;
    QRegion frame(r);
    if (r.width() > 2 && r.height() > 2)
        frame = frame.subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
    work.PaintRegion(frame, *paint, pmCopy);
}

void TRasterSink::DrawFocusRect(const TDrawState& state, const TRect& rect)
{
    const QRect r = Span(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.isEmpty())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    const TPaint invert = SolidPaint(0xFFFFFF);
    // Every other pixel along the edge, inverted.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            work.PaintPixel(x, y, invert, pmXor);
    };
    const QRect box = work.Visible().boundingRect().adjusted(-1, -1, 1, 1).intersected(
        r.adjusted(0, 0, 0, 0));
    if (box.isEmpty())
        return;
    for (int x = box.left(); x <= box.right(); ++x) {
        if (r.top() >= box.top())
            dot(x, r.top());
        if (r.bottom() != r.top() && r.bottom() <= box.bottom())
            dot(x, r.bottom());
    }
    for (int y = std::max(box.top(), r.top() + 1); y <= std::min(box.bottom(), r.bottom() - 1);
         ++y) {
        if (r.left() >= box.left())
            dot(r.left(), y);
        if (r.right() != r.left() && r.right() <= box.right())
            dot(r.right(), y);
    }
}

void TRasterSink::FloodFill(const TDrawState& state, TPoint at, uint32_t rgb, TFillStyle style)
{
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing() || !work.Visible().contains(QPoint(at.X, at.Y)))
        return;
    auto paint = BrushPaint(state);
    if (!paint)
        return;
    const QRect box = work.Visible().boundingRect();
    const uint32_t key = rgb & 0xFFFFFF;
    auto inside = [&](int x, int y) {
        const bool same = (*work.Pixel(x, y) & 0xFFFFFF) == key;
        return style == fsSurface ? same : !same;
    };
    if (!inside(at.X, at.Y))
        return;
    // Scan-line fill into a mask first, so the paint never feeds back into
    // the test of what is inside.
    const int w = box.width(), h = box.height();
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    auto mark = [&](int x, int y) -> uint8_t& {
        return seen[size_t(y - box.top()) * size_t(w) + size_t(x - box.left())];
    };
    const bool clipped = state.Clip != nullptr;
    auto fillable = [&](int x, int y) {
        return x >= box.left() && x <= box.right() && y >= box.top() && y <= box.bottom() &&
               !mark(x, y) && (!clipped || work.Visible().contains(QPoint(x, y))) &&
               inside(x, y);
    };
    std::vector<QPoint> stack{QPoint(at.X, at.Y)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!fillable(p.x(), p.y()))
            continue;
        int l = p.x(), r = p.x();
        while (fillable(l - 1, p.y()))
            --l;
        while (fillable(r + 1, p.y()))
            ++r;
        for (int x = l; x <= r; ++x)
            mark(x, p.y()) = 1;
        for (int dy : {-1, 1}) {
            const int y = p.y() + dy;
            if (y < box.top() || y > box.bottom())
                continue;
            bool run = false;
            for (int x = l; x <= r; ++x) {
                const bool f = fillable(x, y);
                if (f && !run)
                    stack.push_back(QPoint(x, y));
                run = f;
            }
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (seen[size_t(y) * size_t(w) + size_t(x)])
                work.PaintPixel(box.left() + x, box.top() + y, *paint, pmCopy);
}

namespace {

// Maps destination pixels to source pixels (nearest sample), with either
// rectangle mirrored when given right-to-left or bottom-to-top.
struct TStretch {
    QRect Dest;  // normalised
    double X0, Y0, Sx, Sy;
    bool Valid = false;

    TStretch(const TRect& dest, const TRect& source)
    {
        const int64_t dw = int64_t(dest.Right) - dest.Left, dh = int64_t(dest.Bottom) - dest.Top;
        const int64_t sw = int64_t(source.Right) - source.Left,
                      sh = int64_t(source.Bottom) - source.Top;
        if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
            return;
        Dest = Normalized(dest);
        // A destination given right-to-left (or bottom-to-top) mirrors.
        Sx = double(sw) / double(std::abs(dw));
        Sy = double(sh) / double(std::abs(dh));
        X0 = source.Left;
        Y0 = source.Top;
        if (dw < 0)
            X0 = double(source.Left) + double(sw), Sx = -Sx;
        if (dh < 0)
            Y0 = double(source.Top) + double(sh), Sy = -Sy;
        Valid = true;
    }
    int SourceX(int x) const { return int(std::floor(X0 + (x - Dest.left() + 0.5) * Sx)); }
    int SourceY(int y) const { return int(std::floor(Y0 + (y - Dest.top() + 0.5) * Sy)); }
};

QImage Readable(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return image.convertToFormat(QImage::Format_ARGB32);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

uint32_t Blend(uint32_t s, uint32_t d)
{
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    auto mix = [&](int shift) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        return ((sc * a + dc * (255 - a) + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// Calls put(pixel, x, y, sourcePixel) for every visible destination pixel
// of a stretch, with the source pixel it maps from.
template <class Put>
void ForEachStretched(TRasterSinkWork& work, const TStretch& map, const QImage& source, Put put)
{
    const QRegion area = work.Visible().intersected(map.Dest);
    for (const QRect& r : area) {
        work.Touch(r);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = map.SourceY(y);
            if (sy < 0 || sy >= source.height())
                continue;
            const auto* line = reinterpret_cast<const uint32_t*>(source.constScanLine(sy));
            uint32_t* p = work.Pixel(r.left(), y);
            for (int x = r.left(); x <= r.right(); ++x, ++p) {
                const int sx = map.SourceX(x);
                if (sx >= 0 && sx < source.width())
                    put(p, x, y, line[sx]);
            }
        }
    }
}

}  // namespace

void TRasterSink::StretchDib(const TDrawState& state, const TRect& dest, const QImage& image,
                             const TRect& sourceRect, uint32_t rop)
{
    TStretch map(dest, sourceRect);
    if (!map.Valid || image.isNull())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const QImage source = Readable(image);
    const bool alpha = source.format() == QImage::Format_ARGB32 && (rop == SRCCOPY);
    const auto brush = BrushPaint(state);
    const bool usesPattern = RopUsesPattern(rop);
    ForEachStretched(work, map, source, [&](uint32_t* p, int x, int y, uint32_t s) {
        if (alpha) {
            *p = Blend(s, *p | 0xFF000000u);
            return;
        }
        uint32_t pat = 0;
        if (usesPattern && brush)
            pat = brush->At(x, y).value_or(state.BkColor);
        *p = 0xFF000000u | ApplyRop3(rop, pat & 0xFFFFFF, s & 0xFFFFFF, *p & 0xFFFFFF);
    });
}

void TRasterSink::BrushCopy(const TDrawState& state, const TRect& dest, const QImage& image,
                            const TRect& sourceRect, uint32_t rgb)
{
    TStretch map(dest, sourceRect);
    if (!map.Valid || image.isNull())
        return;
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const QImage source = Readable(image);
    const auto brush = BrushPaint(state);
    const uint32_t key = rgb & 0xFFFFFF;
    ForEachStretched(work, map, source, [&](uint32_t* p, int x, int y, uint32_t pixel) {
        const uint32_t s = pixel & 0xFFFFFF;
        if (s != key) {
            *p = 0xFF000000u | s;
        } else if (brush) {
            if (auto c = brush->At(x, y))
                *p = 0xFF000000u | *c;
        }
    });
}

void TRasterSink::TextOut(const TDrawState& state, const TTextRun& run)
{
    TRasterSinkWork work(*FImage, state, Monochrome);
    if (work.Nothing() || !run.Font)
        return;
    QRegion visible = work.Visible();
    if (run.Rect && (run.Options & ETO_OPAQUE))
        work.PaintRegion(QRegion(Span(run.Rect->Left, run.Rect->Top, run.Rect->Right,
                                      run.Rect->Bottom)),
                         SolidPaint(state.BkColor), pmCopy);
    if (run.Rect && (run.Options & ETO_CLIPPED))
        visible = visible.intersected(
            Span(run.Rect->Left, run.Rect->Top, run.Rect->Right, run.Rect->Bottom));
    if (visible.isEmpty() || run.Glyphs.empty())
        return;

    const TRealizedFont& font = *run.Font;
    const TTextMetrics& m = font.Metrics();
    const double degrees = run.Angle * 180.0 / M_PI;
    const bool straight = run.Angle == 0;
    QPainter painter(FImage);
    painter.setClipRegion(visible);
    painter.translate(run.OriginX, run.OriginY);
    if (!straight)
        painter.rotate(-degrees);
    painter.setRenderHint(QPainter::Antialiasing, !straight);
    const QColor background = QColor::fromRgb(state.BkColor);
    const QColor ink = QColor::fromRgb(state.TextColor);
    if (state.BkMode == bkOpaque)
        painter.fillRect(QRectF(0, -m.Ascent, double(run.Width), m.Ascent + m.Descent),
                         background);

    // Glyphs of a stretched font are drawn in a scaled system, where the
    // advances shrink by the same factor.
    const double stretch = font.HorizontalScale();
    const QList<QGlyphRun> glyphs = GlyphRunsOf(run, stretch);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(ink);
    painter.save();
    if (stretch != 1)
        painter.scale(stretch, 1);
    if (font.SyntheticItalic())
        painter.shear(-0.2, 0);
    for (const QGlyphRun& one : glyphs) {
        painter.drawGlyphRun(QPointF(0, 0), one);
        if (font.SyntheticBold())
            painter.drawGlyphRun(QPointF(std::max(1.0, font.EmPixels() / 32), 0), one);
    }
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing, !straight);
    if (font.LogFont().Underline)
        painter.fillRect(QRectF(0, font.UnderlineOffset(), double(run.Width),
                                font.UnderlineThickness()),
                         ink);
    if (font.LogFont().StrikeOut)
        painter.fillRect(QRectF(0, font.StrikeOutOffset(), double(run.Width),
                                font.StrikeOutThickness()),
                         ink);
    painter.end();
    const QRectF cell(0, -m.Ascent - 2, double(run.Width) + m.MaxCharWidth + 2,
                      m.Ascent + m.Descent + 4);
    QTransform t;
    t.translate(run.OriginX, run.OriginY);
    t.rotate(-degrees);
    const QRectF touched = t.mapRect(cell).intersected(QRectF(FImage->rect()));
    if (touched.width() > 0 && touched.height() > 0)
        work.Touch(touched.toAlignedRect());
}

void TRasterSink::SetPixel(const TDrawState& state, TPoint at, uint32_t rgb)
{
    TRasterSinkWork work(*FImage, state, Monochrome);
    work.PaintPixel(at.X, at.Y, SolidPaint(rgb), pmCopy);
}

std::optional<uint32_t> TRasterSink::GetPixel(TPoint at) const
{
    if (FImage->isNull() || at.X < 0 || at.Y < 0 || at.X >= FImage->width() ||
        at.Y >= FImage->height())
        return std::nullopt;
    return reinterpret_cast<const uint32_t*>(FImage->constScanLine(at.Y))[at.X] | 0xFF000000u;
}

QImage TRasterSink::ReadPixels(const TRect& rect) const
{
    const QRect r = Normalized(rect);
    if (FImage->isNull() || r.isEmpty() || int64_t(r.width()) * r.height() > (int64_t(1) << 28))
        return QImage();
    return FImage->copy(r).convertToFormat(QImage::Format_RGB32);
}
