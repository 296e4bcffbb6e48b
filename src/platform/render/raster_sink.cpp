/*
 * Draws shapes, images and text into the 32-bit pixels of one QImage. A shape call turns away
 * input that would draw nothing, builds a TRasterCompositor over the image for that call alone,
 * turns its geometry into a path, a region or a walk over pixels, and hands this over with a paint
 * and a pen mode. Image transfers share one coordinate mapping and one pixel loop, which takes the
 * operation as a callable. Text goes another way: a QPainter kept between runs draws it, and the
 * area it may have changed is then passed to the compositor's Touch.
 */
#include "platform/render/raster_sink.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/dasher.h"
#include "platform/render/raster_compositor.h"
#include "platform/render/raster_ops.h"
#include "platform/render/sink_geometry.h"
#include "platform/render/source_rows.h"
#include "platform/text/realized_font.h"

TRasterSink::TRasterSink(QImage& image, TGlyphPlacement placement)
    : FPlacement(placement), FImage(&image)
{
    // The conversion changes the caller's own image, since the sink keeps only a pointer to it. It
    // has to happen before any drawing: GetPixel and FloodFill read the pixels as uint32_t, which
    // holds only for formats of four bytes a pixel. A null image is left as it is.
    if (!image.isNull() && image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
}

// Defined here because the header only declares QPainter, and deleting it through the unique_ptr
// needs the complete type. The painter is declared after FTextImage, so it is destroyed first,
// while the image it paints on still exists.
TRasterSink::~TRasterSink() = default;

// Opening a painter for every text run costs about as much as drawing a
// short run, and every opening copies Qt's shared default font and brush,
// whose reference counts threads drawing at once contend for; so one
// painter is kept from run to run. It paints on an image of its own laid
// over the sink image's pixels, never on the sink image itself: whatever
// replaces or shares those pixels between runs cannot take the painter's
// engine with it. Each run asks the image for its pixels (which parts
// them from any copy, as painting on the image would) and opens a new
// painter when they are not where the painter draws.
QPainter& TRasterSink::TextPainter()
{
    uchar* bits = FImage->bits();
    // The address alone does not settle it: the same memory may have come back with another size,
    // stride or format.
    if (!FTextPainter || bits != FTextImage.constBits() || FImage->size() != FTextImage.size() ||
        FImage->bytesPerLine() != FTextImage.bytesPerLine() ||
        FImage->format() != FTextImage.format()) {
        // The old painter must end before FTextImage is assigned, because a QPainter may not
        // outlive the device it paints on.
        FTextPainter.reset();
        FTextImage = QImage(bits, FImage->width(), FImage->height(), FImage->bytesPerLine(),
                            FImage->format());
        // The constructor that wraps foreign pixels knows only size, stride and format. Resolution
        // and pixel ratio are copied before the painter opens, since it takes its coordinate
        // system from its device.
        FTextImage.setDotsPerMeterX(FImage->dotsPerMeterX());
        FTextImage.setDotsPerMeterY(FImage->dotsPerMeterY());
        FTextImage.setDevicePixelRatio(FImage->devicePixelRatio());
        FTextPainter = std::make_unique<QPainter>(&FTextImage);
    }
    QPainter& painter = *FTextPainter;
    // As a newly opened painter: the run sets clip, hints and pen itself.
    painter.resetTransform();
    return painter;
}

// A pen up to one pixel wide is walked pixel by pixel, a wider one is stroked as a path. The
// dasher is new for each call, so a dash pattern starts afresh at every from point.
void TRasterSink::LineTo(const TDrawState& state, TPoint from, TPoint to)
{
    if (state.Pen.Style == psClear || state.Pen.Mode == pmNop)
        return;
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    if (state.Pen.Width <= 1) {
        TDasher dasher(state.Pen.Style);
        work.ThinLine(from, to, dasher);
        return;
    }
    // Whole coordinates name pixels while path coordinates name the lines between them, so half a
    // pixel moves the path to the pixel centres: pixel 3 covers 3 to 4 and has its centre at 3.5.
    QPainterPath path(QPointF(from.X + 0.5, from.Y + 0.5));
    path.lineTo(to.X + 0.5, to.Y + 0.5);
    work.FillAndStroke(path, false, true);
}

void TRasterSink::Polyline(const TDrawState& state, std::span<const TPoint> points)
{
    if (points.size() < 2 || state.Pen.Style == psClear || state.Pen.Mode == pmNop)
        return;
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    if (state.Pen.Width <= 1) {
        // One dasher serves all segments, so the dashes run on round the corners. ThinLine leaves
        // out the end point of each segment and the next one paints it, so a joint is painted
        // once; with pmXor a second time would undo the first.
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

// A polygon is a PolyPolygon with a single figure. The span points at the local count, which lives
// until the call returns.
void TRasterSink::Polygon(const TDrawState& state, std::span<const TPoint> points)
{
    const int32_t count = int32_t(points.size());
    PolyPolygon(state, points, std::span<const int32_t>(&count, 1));
}

void TRasterSink::PolyPolygon(const TDrawState& state, std::span<const TPoint> points,
                              std::span<const int32_t> counts)
{
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    QPainterPath area;
    area.setFillRule(state.PolyFillMode == pfmWinding ? Qt::WindingFill : Qt::OddEvenFill);
    // The figures lie one after another in points, and at is the index where the current one
    // begins: with counts 3 and 4 the second starts at index 3.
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
    // A wide pen or none takes a single pass. Only the stroked outline needs the shift to pixel
    // centres; without a pen the area stays on the pixel edges, so that the fill covers the same
    // pixels as under a thin pen.
    if (!thin) {
        QPainterPath centred = area.translated(0.5, 0.5);
        work.FillAndStroke(state.Pen.Style == psClear ? area : centred, true, true);
        return;
    }
    // The fill comes before the outline, so that in pmCopy the outline stays whole where the two
    // meet. Without a brush paint only the outline is drawn.
    if (auto paint = BrushPaint(state)) {
        TRasterMask fill = work.MakeMask(area, nullptr);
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
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const auto brush = BrushPaint(state);
    const TSinkPen& pen = state.Pen;
    if (parts.NoPen) {
        if (brush)
            work.PaintRegion(QRegion(parts.Fill), *brush, pen.Mode);
        return;
    }
    // The frame is what remains of the outer rectangle without the inner one. With no interior
    // left the frame is the whole outer rectangle. Frame and interior never overlap, so no pixel
    // goes through the pen mode twice.
    QRegion frame(parts.Outer);
    if (!parts.Inner.isEmpty())
        frame = frame.subtracted(QRegion(parts.Inner));
    if (brush && !parts.Inner.isEmpty())
        work.PaintRegion(QRegion(parts.Inner), *brush, pen.Mode);
    const QRect r = Normalized(rect);
    // A dashed frame is walked clockwise from the top left corner with one dasher. For columns 0
    // to 4 and rows 0 to 3 the sides take 4, 3, 4 and 3 pixels, together the 14 of the border,
    // each once. A rectangle one pixel wide or high has no such round and gets the solid frame
    // below.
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
    // Below two pixels there is no room for corners. Rectangle gets the rectangle as it was given,
    // since it normalises it itself.
    if (r.width() < 2 || r.height() < 2)
        return Rectangle(state, rect);
    TRasterCompositor work(*FImage, state, Monochrome);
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
    TRasterCompositor work(*FImage, state, Monochrome);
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
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    const QPainterPath path = ArcPath(kind, r, state.Pen, start, end);
    // An open arc encloses nothing and is only stroked; the other kinds are closed and filled with
    // the brush as well.
    work.FillAndStroke(path, kind != akArc, true);
}

void TRasterSink::FillRect(const TDrawState& state, const TRect& rect)
{
    const QRect r = Span(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.isEmpty())
        return;
    TRasterCompositor work(*FImage, state, Monochrome);
    // The brush is put down with pmCopy, whatever mode the pen is set to. Without a brush paint
    // the call does nothing.
    if (auto paint = BrushPaint(state))
        work.PaintRegion(QRegion(r), *paint, pmCopy);
}

void TRasterSink::FrameRect(const TDrawState& state, const TRect& rect)
{
    const QRect r = Span(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.isEmpty())
        return;
    TRasterCompositor work(*FImage, state, Monochrome);
    auto paint = BrushPaint(state);
    if (!paint)
        return;
    QRegion frame(r);
    // The border is one pixel wide whatever the pen width. A 3 by 3 rectangle loses its middle
    // pixel and keeps 8; one of two pixels or fewer in either direction has no interior and is
    // painted whole.
    if (r.width() > 2 && r.height() > 2)
        frame = frame.subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
    work.PaintRegion(frame, *paint, pmCopy);
}

void TRasterSink::DrawFocusRect(const TDrawState& state, const TRect& rect)
{
    const QRect r = Span(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.isEmpty())
        return;
    TRasterCompositor work(*FImage, state, Monochrome);
    // Exclusive or with white flips every colour bit, so on a colour image drawing the same
    // rectangle again brings back the old colours. This needs each pixel to be flipped no more
    // than once in a call.
    const TPaint invert = SolidPaint(0xFFFFFF);
    // Every other pixel along the edge, inverted.
    auto dot = [&](int x, int y) {
        // The pattern hangs on image coordinates, not on the corner of the rectangle: (2, 3) is
        // left out and (3, 3) is flipped wherever the rectangle starts. Rectangles sharing an edge
        // therefore agree on its dots.
        if (((x + y) & 1) == 0)
            work.PaintPixel(x, y, invert, pmXor);
    };
    // Limiting the walk to the surroundings of the visible area keeps a huge rectangle from
    // costing a step for every pixel of its edge.
    const QRect box = work.Visible().boundingRect().adjusted(-1, -1, 1, 1).intersected(
        r.adjusted(0, 0, 0, 0));
    if (box.isEmpty())
        return;
    // The top and bottom edges include the corners. In a rectangle one row high both are the same
    // row, and a second dot would cancel the first.
    for (int x = box.left(); x <= box.right(); ++x) {
        if (r.top() >= box.top())
            dot(x, r.top());
        if (r.bottom() != r.top() && r.bottom() <= box.bottom())
            dot(x, r.bottom());
    }
    // The sides leave out the first and last row, whose corners are already flipped.
    for (int y = std::max(box.top(), r.top() + 1); y <= std::min(box.bottom(), r.bottom() - 1);
         ++y) {
        if (r.left() >= box.left())
            dot(r.left(), y);
        if (r.right() != r.left() && r.right() <= box.right())
            dot(r.right(), y);
    }
}

// Spreads from the start pixel to neighbours left, right, above and below, never diagonally. The
// area is collected completely before painting; a start that is not visible, or is itself not
// inside, fills nothing.
void TRasterSink::FloodFill(const TDrawState& state, TPoint at, uint32_t rgb, TFillStyle style)
{
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing() || !work.Visible().contains(QPoint(at.X, at.Y)))
        return;
    auto paint = BrushPaint(state);
    if (!paint)
        return;
    const QRect box = work.Visible().boundingRect();
    // The top byte is left out of the comparison on both sides, so alpha does not make equal
    // colours differ.
    const uint32_t key = rgb & 0xFFFFFF;
    // Pixels are read through one pointer, not a scan-line call each.
    const QImage& image = *FImage;
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    auto inside = [&](int x, int y) {
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(bits + y * stride)[x];
        const bool same = (pixel & 0xFFFFFF) == key;
        // With fsSurface the fill covers pixels of the given colour; otherwise that colour is the
        // border and the fill covers everything up to it.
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
        // The order of the tests matters: mark and inside index memory without checks of their
        // own, so the bounds must be settled first. The region lookup is made only under a clip.
        return x >= box.left() && x <= box.right() && y >= box.top() && y <= box.bottom() &&
               !mark(x, y) && (!clipped || work.Visible().contains(QPoint(x, y))) &&
               inside(x, y);
    };
    std::vector<QPoint> stack{QPoint(at.X, at.Y)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // A start may have been filled by another run since it was pushed, so it is tested again
        // when taken off the stack.
        if (!fillable(p.x(), p.y()))
            continue;
        int l = p.x(), r = p.x();
        while (fillable(l - 1, p.y()))
            --l;
        while (fillable(r + 1, p.y()))
            ++r;
        // The run is marked before its neighbours are looked at, which keeps the rows from sending
        // the fill back and forth without end.
        for (int x = l; x <= r; ++x)
            mark(x, p.y()) = 1;
        for (int dy : {-1, 1}) {
            const int y = p.y() + dy;
            if (y < box.top() || y > box.bottom())
                continue;
            // Each unbroken stretch of the neighbouring row needs one start, since the run grown
            // from it finds the rest. If columns 2, 3 and 5 can be filled, 2 and 5 are pushed.
            bool run = false;
            for (int x = l; x <= r; ++x) {
                const bool f = fillable(x, y);
                if (f && !run)
                    stack.push_back(QPoint(x, y));
                run = f;
            }
        }
    }
    // Every marked pixel is visible; each row's runs are painted at once.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &seen[size_t(y) * size_t(w)];
        // A row marked 0 1 1 0 1 gives two rectangles, one at 1 with width 2 and one at 4 with
        // width 1.
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && row[end])
                ++end;
            work.PaintRect(QRect(box.left() + x, box.top() + y, end - x, 1), *paint, pmCopy);
            x = end;
        }
    }
}

namespace {

// Maps destination pixels to source pixels (nearest sample), with either
// rectangle mirrored when given right-to-left or bottom-to-top.
struct TStretch {
    QRect Dest;  // normalised
    // X0 and Y0 are the source coordinates at the left and top edge of Dest, Sx and Sy the source
    // pixels for each destination pixel, negative when mirrored. They are set only when Valid is
    // true.
    double X0, Y0, Sx, Sy;
    bool Valid = false;

    TStretch(const TRect& dest, const TRect& source)
    {
        // Taken in 64 bits, because the difference of two 32-bit coordinates can overflow.
        const int64_t dw = int64_t(dest.Right) - dest.Left, dh = int64_t(dest.Bottom) - dest.Top;
        const int64_t sw = int64_t(source.Right) - source.Left,
                      sh = int64_t(source.Bottom) - source.Top;
        // An empty side leaves nothing to map and would make the scale a division by zero; Valid
        // stays false and the callers stop there.
        if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
            return;
        Dest = Normalized(dest);
        // A destination given right-to-left (or bottom-to-top) mirrors.
        Sx = double(sw) / double(std::abs(dw));
        Sy = double(sh) / double(std::abs(dh));
        X0 = source.Left;
        Y0 = source.Top;
        // The walk starts at the far end of the source and goes backwards. With a destination from
        // 4 to 0 and a source from 0 to 8, X0 is 8 and Sx is -2, so column 0 reads 7 and column 3
        // reads 1. If the source is reversed too, the two cancel out.
        if (dw < 0)
            X0 = double(source.Left) + double(sw), Sx = -Sx;
        if (dh < 0)
            Y0 = double(source.Top) + double(sh), Sy = -Sy;
        Valid = true;
    }
    // Samples at the centre of the destination pixel: at double size columns 0, 1 and 2 fall on
    // 0.25, 0.75 and 1.25 and read 0, 0 and 1. A plain cast would turn -0.5 into 0, where floor
    // gives -1, which is outside.
    int SourceX(int x) const { return int(std::floor(X0 + (x - Dest.left() + 0.5) * Sx)); }
    int SourceY(int y) const { return int(std::floor(Y0 + (y - Dest.top() + 0.5) * Sy)); }
};

uint32_t Blend(uint32_t s, uint32_t d)
{
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    auto mix = [&](int shift) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // Adding 127 rounds the division to the nearest value. Source 200 over 100 with alpha 128
        // gives (25600 + 12700 + 127) / 255, which is 150. The source colour is not premultiplied,
        // so it is weighted here.
        return ((sc * a + dc * (255 - a) + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// Calls put(pixel, x, y, sourcePixel) for every visible destination pixel
// of a stretch, with the source pixel it maps from.
template <class Put>
void ForEachStretched(TRasterCompositor& work, const TStretch& map, TSourceRows& source, Put put)
{
    const QRegion area = work.Visible().intersected(map.Dest);
    const int width = source.Width(), height = source.Height();
    // The source column of each destination column is the same on every
    // row: worked out once per rectangle, not once per pixel (-1: outside).
    std::vector<int> columns;
    for (const QRect& r : area) {
        work.Touch(r);
        columns.resize(size_t(r.width()));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int sx = map.SourceX(x);
            columns[size_t(x - r.left())] = sx >= 0 && sx < width ? sx : -1;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = map.SourceY(y);
            // Where the sample falls outside the source the destination keeps its pixels, while
            // the rest of the stretch is still drawn.
            if (sy < 0 || sy >= height)
                continue;
            const uint32_t* line = source.Row(sy);
            uint32_t* p = work.Pixel(r.left(), y);
            const int* sx = columns.data();
            for (int x = r.left(); x <= r.right(); ++x, ++p, ++sx) {
                if (*sx >= 0)
                    put(p, x, y, line[*sx]);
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
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    TSourceRows source(image);
    // Alpha counts only for a plain copy of an ARGB32 image; the other operations work on the
    // colour bits alone.
    const bool alpha = source.Format() == QImage::Format_ARGB32 && (rop == SRCCOPY);
    const auto brush = BrushPaint(state);
    const bool usesPattern = RopUsesPattern(rop);
    // One loop per kind of operation, so that no pixel asks which it is.
    if (alpha) {
        // The destination is made opaque first, because Blend hands it back unchanged for a fully
        // transparent source pixel.
        ForEachStretched(work, map, source, [&](uint32_t* p, int, int, uint32_t s) {
            *p = Blend(s, *p | 0xFF000000u);
        });
    } else if (rop == SRCCOPY) {
        ForEachStretched(work, map, source, [&](uint32_t* p, int, int, uint32_t s) {
            *p = 0xFF000000u | s;
        });
    } else if (usesPattern && brush) {
        ForEachStretched(work, map, source, [&](uint32_t* p, int x, int y, uint32_t s) {
            // Where the brush has no colour of its own the background colour stands in, as the
            // operation needs a pattern value for every pixel.
            const uint32_t pat = brush->At(x, y).value_or(state.BkColor);
            *p = 0xFF000000u | ApplyRop3(rop, pat & 0xFFFFFF, s & 0xFFFFFF, *p & 0xFFFFFF);
        });
    } else {
        // Without a brush, or when the operation ignores the pattern, zero is passed for it.
        ForEachStretched(work, map, source, [&](uint32_t* p, int, int, uint32_t s) {
            *p = 0xFF000000u | ApplyRop3(rop, 0, s & 0xFFFFFF, *p & 0xFFFFFF);
        });
    }
}

void TRasterSink::BrushCopy(const TDrawState& state, const TRect& dest, const QImage& image,
                            const TRect& sourceRect, uint32_t rgb)
{
    TStretch map(dest, sourceRect);
    if (!map.Valid || image.isNull())
        return;
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing())
        return;
    TSourceRows source(image);
    const auto brush = BrushPaint(state);
    const uint32_t key = rgb & 0xFFFFFF;
    // Pixels of the key colour show the brush, all others are copied. Sampling takes whole source
    // pixels and mixes none, so the comparison with the key stays exact at any scale. Without a
    // brush, or where it has no colour, the destination is kept.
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
    TRasterCompositor work(*FImage, state, Monochrome);
    if (work.Nothing() || !run.Font)
        return;
    QRegion visible = work.Visible();
    // The opaque rectangle goes down before the text and is not narrowed by ETO_CLIPPED, which
    // limits only what PaintText draws.
    if (run.Rect && (run.Options & ETO_OPAQUE))
        work.PaintRegion(QRegion(Span(run.Rect->Left, run.Rect->Top, run.Rect->Right,
                                      run.Rect->Bottom)),
                         SolidPaint(state.BkColor), pmCopy);
    if (run.Rect && (run.Options & ETO_CLIPPED))
        visible = visible.intersected(
            Span(run.Rect->Left, run.Rect->Top, run.Rect->Right, run.Rect->Bottom));
    // A run of spaces has no glyphs but goes on, since it can still have a background, an
    // underline or a strikeout.
    if (visible.isEmpty() || (run.Glyphs.empty() && run.Spaces == 0))
        return;

    // A run out of sight is not drawn, and of a run across the edge only
    // the glyphs that can reach the visible area are placed.
    const TRunReach reach = FPlacement == TGlyphPlacement::All ? TRunReach{}
                                           : RunReach(run, visible.boundingRect(),
                                                      state.BkMode == bkOpaque);
    if (reach.Any)
        PaintText(state, run, visible, reach);

    const TTextMetrics& m = run.Font->Metrics();
    // The painter bypasses the compositor, so the area it may have changed is worked out here,
    // with room for overhang. The baseline is at y = 0: ascent 10, descent 3, width 50 and widest
    // character 12 give a cell from -12, 17 high and 64 wide.
    const QRectF cell(0, -m.Ascent - 2, double(run.Width) + m.MaxCharWidth + 2,
                      m.Ascent + m.Descent + 4);
    QTransform t;
    t.translate(run.OriginX, run.OriginY);
    // Must match the system PaintText sets up. The angle is in radians and Qt turns clockwise for
    // positive degrees, hence the sign.
    t.rotate(-run.Angle * 180.0 / M_PI);
    const QRectF touched = t.mapRect(cell).intersected(QRectF(FImage->rect()));
    if (touched.width() > 0 && touched.height() > 0)
        work.Touch(touched.toAlignedRect());
}

void TRasterSink::PaintText(const TDrawState& state, const TTextRun& run,
                            const QRegion& visible, const TRunReach& reach)
{
    const TRealizedFont& font = *run.Font;
    const TTextMetrics& m = font.Metrics();
    const double degrees = run.Angle * 180.0 / M_PI;
    const bool straight = run.Angle == 0;
    QPainter& painter = TextPainter();
    // The clip is in image pixels and has to be set before the painter is moved and turned, as Qt
    // reads it in the system current at the time.
    painter.setClipRegion(visible);
    painter.translate(run.OriginX, run.OriginY);
    if (!straight)
        painter.rotate(-degrees);
    // Level fills keep hard edges; those of a turned run are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, !straight);
    const QColor background = QColor::fromRgb(state.BkColor);
    const QColor ink = QColor::fromRgb(state.TextColor);
    if (state.BkMode == bkOpaque)
        painter.fillRect(QRectF(0, -m.Ascent, double(run.Width), m.Ascent + m.Descent),
                         background);

    // Glyphs of a stretched font are drawn in a scaled system, where the
    // advances shrink by the same factor.
    const double stretch = font.HorizontalScale();
    const QList<QGlyphRun> glyphs = GlyphRunsOf(run, stretch, false, reach.From, reach.To);
    if (!glyphs.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(ink);
        // The run's own system is put back by hand rather than by saving
        // the painter: a saved state copies Qt's shared font and brush,
        // whose reference counts every drawing thread would contend for.
        const QTransform runSystem = painter.transform();
        if (stretch != 1)
            painter.scale(stretch, 1);
        // The baseline stays in place and what lies above leans right: a point 10 above it moves
        // by 2.
        if (font.SyntheticItalic())
            painter.shear(-0.2, 0);
        for (const QGlyphRun& one : glyphs) {
            painter.drawGlyphRun(QPointF(0, 0), one);
            // Bold is made by drawing the glyphs again a little to the right: by 2 for an em of 64
            // pixels, and by 1 for any em up to 32.
            if (font.SyntheticBold())
                painter.drawGlyphRun(QPointF(std::max(1.0, font.EmPixels() / 32), 0), one);
        }
        // The lines below are measured in the run's own system and would otherwise be stretched
        // and slanted with the glyphs.
        painter.setTransform(runSystem);
        painter.setRenderHint(QPainter::Antialiasing, !straight);
    }

    if (font.LogFont().Underline)
        painter.fillRect(QRectF(0, font.UnderlineOffset(), double(run.Width),
                                font.UnderlineThickness()),
                         ink);
    if (font.LogFont().StrikeOut)
        painter.fillRect(QRectF(0, font.StrikeOutOffset(), double(run.Width),
                                font.StrikeOutThickness()),
                         ink);
}

void TRasterSink::SetPixel(const TDrawState& state, TPoint at, uint32_t rgb)
{
    TRasterCompositor work(*FImage, state, Monochrome);
    work.PaintPixel(at.X, at.Y, SolidPaint(rgb), pmCopy);
}

std::optional<uint32_t> TRasterSink::GetPixel(TPoint at) const
{
    if (FImage->isNull() || at.X < 0 || at.Y < 0 || at.X >= FImage->width() ||
        at.Y >= FImage->height())
        return std::nullopt;
    // The top byte of an RGB32 pixel carries no meaning, so it is set to give an opaque colour in
    // either format. Reading through constScanLine does not part the image from its copies.
    return reinterpret_cast<const uint32_t*>(FImage->constScanLine(at.Y))[at.X] | 0xFF000000u;
}

QImage TRasterSink::ReadPixels(const TRect& rect) const
{
    const QRect r = Normalized(rect);
    // The limit is 2^28 pixels, 1 GiB at four bytes each, and the product is taken in 64 bits so
    // that it cannot overflow before the comparison.
    if (FImage->isNull() || r.isEmpty() || int64_t(r.width()) * r.height() > (int64_t(1) << 28))
        return QImage();
    // The result has the size asked for even where the rectangle reaches beyond the image;
    // QImage::copy sets those pixels to 0.
    return FImage->copy(r).convertToFormat(QImage::Format_RGB32);
}
