/*
 * Turns canvas drawing calls into QPainter operations for a page whose pixels cannot be read back.
 * Painting happens while a TVectorCall lives: it saves the painter, sets the clip from the draw
 * state, and restores the painter when it goes out of scope. The same object turns the state's
 * brush and pen into Qt ones, with colours worked out as they would look on white paper; an empty
 * optional means that this part is not drawn. Shapes become paths or whole-pixel rectangles,
 * pictures are cropped and sometimes reduced first, and text is drawn as glyph runs in a moved and
 * rotated coordinate system.
 */
#include "platform/render/vector_sink.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/render/raster_ops.h"
#include "platform/text/realized_font.h"
#include "platform/render/sink_geometry.h"
#include "platform/render/source_rows.h"
#include "platform/base/exceptions.h"

namespace {

// Pictures above this many pixels are candidates for shrinking to the
// resolution they are drawn at.
constexpr int64_t kLargePicturePixels = int64_t(4) * 1024 * 1024;

// Takes 0xRRGGBB and forces the alpha byte to opaque: 0x0000FF becomes 0xFF0000FF, solid blue.
QColor Colour(uint32_t rgb)
{
    return QColor::fromRgb(rgb | 0xFF000000u);
}

// What a pen mode gives on white paper: the only destination a printer
// page is known to have. None when the result is the paper itself.
std::optional<uint32_t> OnPaper(TPenMode mode, uint32_t rgb)
{
    if (mode == pmNop)
        return std::nullopt;
    const uint32_t result = ApplyPenMode(mode, rgb & 0xFFFFFF, 0xFFFFFF);
    // A white result is dropped where it only means that the paper stays as it is. The three modes
    // named here are kept, because there white is a real colour that has to cover earlier drawing:
    // a white pen in pmCopy still paints white.
    if (result == 0xFFFFFF && mode != pmCopy && mode != pmWhite && mode != pmNotCopy)
        return std::nullopt;
    return 0xFF000000u | result;
}

// Hatches and patterns are scaled so that they look on paper as they do on
// a screen of 96 pixels per inch.
double PatternScaleAt(int dpi)
{
    // At 600 dpi the factor is 6.25; at 72 dpi it would be 0.75 and is held at 1, so patterns are
    // enlarged but not reduced.
    return std::max(1.0, dpi / 96.0);
}

double PatternScale(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // A painter without a device counts as 96 dpi, which gives a scale of 1.
    return PatternScaleAt(device ? device->logicalDpiX() : 96);
}

QImage HatchTile(const uint8_t* rows, uint32_t ink, std::optional<uint32_t> back)
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a row byte is the leftmost pixel, so a row of 0x80 sets only x = 0. Clear
            // bits take the back colour, or stay fully transparent when there is none.
            const bool on = (rows[y] >> (7 - x)) & 1;
            tile.setPixel(x, y, on ? (ink | 0xFF000000u) : (back ? (*back | 0xFF000000u) : 0u));
        }
    return tile;
}

// One call's painter set-up: clip, no smoothing of images, restored after.
class TVectorCall {
public:
    // Only references are kept, so both the painter and the state must outlive this object.
    // Methods that change the state therefore declare their copy before the call object.
    TVectorCall(QPainter& painter, const TDrawState& state) : FPainter(painter), FState(state)
    {
        FPainter.save();
        if (state.Clip)
            FPainter.setClipRegion(*state.Clip);
        FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        FPainter.setRenderHint(QPainter::Antialiasing, false);
    }
    // This also undoes what a method sets on the painter later in the call, such as the
    // composition mode, text clip, pen and transform, and it runs when an exception leaves the
    // method.
    ~TVectorCall() { FPainter.restore(); }
    TVectorCall(const TVectorCall&) = delete;
    TVectorCall& operator=(const TVectorCall&) = delete;

    // The brush as a Qt brush, in the pen mode (none: nothing to fill).
    std::optional<QBrush> Brush() const
    {
        const TSinkBrush& b = FState.Brush;
        const double scale = PatternScale(FPainter);
        // A pattern wins over the style and colour: it is used even when the style is bsClear, and
        // the pen mode does not touch it.
        if (b.Pattern && !b.Pattern->isNull()) {
            QBrush brush(*b.Pattern);
            brush.setTransform(QTransform::fromScale(scale, scale));
            return brush;
        }
        if (b.Style == bsClear)
            return std::nullopt;
        // The brush colour goes through the pen's mode. FillRect, FrameRect and BrushCopy avoid
        // that by passing a state copy with pmCopy.
        const auto ink = OnPaper(FState.Pen.Mode, b.Rgb);
        if (!ink)
            return std::nullopt;
        // The subtraction below relies on the hatch styles being consecutive and in the same order
        // as kHatchPatterns.
        if (b.Style >= bsHorizontal && b.Style <= bsDiagCross) {
            std::optional<uint32_t> back;
            // In opaque mode the gaps between hatch lines are filled with the background colour,
            // which is used as given, without the pen mode. In other modes whatever lies beneath
            // shows through.
            if (FState.BkMode == bkOpaque)
                back = FState.BkColor;
            QBrush brush(HatchTile(kHatchPatterns[b.Style - bsHorizontal], *ink, back));
            brush.setTransform(QTransform::fromScale(scale, scale));
            return brush;
        }
        return QBrush(Colour(*ink));
    }

    // The pen as a Qt pen (none: nothing to draw).
    std::optional<QPen> Pen() const
    {
        const TSinkPen& p = FState.Pen;
        if (p.Style == psClear)
            return std::nullopt;
        const auto ink = OnPaper(p.Mode, p.Rgb);
        if (!ink)
            return std::nullopt;
        // A width of zero or less is drawn as 1. Qt would treat a width of 0 as a cosmetic pen,
        // which ignores the transform.
        QPen pen(Colour(*ink), std::max(1, p.Width));
        if (p.Width <= 1) {
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            if (Dashed(p)) {
                QList<qreal> dashes;
                for (int v : DashPattern(p.Style))
                    dashes << v;
                // Qt measures dashes in pen widths. The width is 1 in this branch, so the values
                // are plain drawing units; pens wider than 1 get no dash pattern here.
                pen.setDashPattern(dashes);
            }
        } else {
            pen.setCapStyle(CapStyleOf(p));
            pen.setJoinStyle(JoinStyleOf(p));
            pen.setMiterLimit(kMiterLimit);
        }
        return pen;
    }

    // Fills and outlines a path in the state's brush and pen.
    void Shape(const QPainterPath& path, bool fill)
    {
        // The fill comes first so that the outline lies on top of it. Either one can be missing
        // without affecting the other.
        if (fill)
            if (auto brush = Brush())
                FPainter.fillPath(path, *brush);
        if (auto pen = Pen())
            FPainter.strokePath(path, *pen);
    }

    void FillRect(const QRect& r, const QBrush& brush)
    {
        if (!r.isEmpty())
            FPainter.fillRect(r, brush);
    }

private:
    QPainter& FPainter;
    const TDrawState& FState;
};

}  // namespace

// The painter is borrowed: it must stay alive and active for as long as the sink draws.
TVectorSink::TVectorSink(QPainter& painter) : FPainter(&painter) {}

std::optional<QRect> TVectorSink::Bounds() const
{
    const QPaintDevice* device = FPainter->device();
    if (!device)
        return std::nullopt;
    return BoundsOf(QSize(device->width(), device->height()), FPainter->transform());
}

std::optional<QSize> TVectorSink::SurfaceSize() const
{
    const QPaintDevice* device = FPainter->device();
    if (!device)
        return std::nullopt;
    return SurfaceSizeOf(QSize(device->width(), device->height()), device->logicalDpiX());
}

std::optional<QRect> TVectorSink::BoundsOf(QSize pixels, const QTransform& transform)
{
    bool invertible = false;
    const QTransform back = transform.inverted(&invertible);
    // A transform that flattens the page, such as a scale by zero, has no inverse, so the bounds
    // are unknown.
    if (!invertible)
        return std::nullopt;
    // The device rectangle is mapped back into drawing coordinates: 1000 by 800 pixels under a
    // scale of 2 give 500 by 400. Under a rotation the result is the enclosing box.
    return back.mapRect(QRect(QPoint(0, 0), pixels));
}

QSize TVectorSink::SurfaceSizeOf(QSize pixels, int dpi)
{
    const double scale = PatternScaleAt(dpi);
    // Rounded up so that a partly visible last pattern pixel counts: 4961 pixels at 600 dpi are
    // 4961 / 6.25 = 793.76, hence 794.
    return QSize(int(std::ceil(pixels.width() / scale)), int(std::ceil(pixels.height() / scale)));
}

void TVectorSink::LineTo(const TDrawState& state, TPoint from, TPoint to)
{
    const TPoint points[2] = {from, to};
    Polyline(state, points);
}

void TVectorSink::Polyline(const TDrawState& state, std::span<const TPoint> points)
{
    if (points.size() < 2)
        return;
    TVectorCall call(*FPainter, state);
    QPainterPath path;
    if (state.Pen.Width <= 1) {
        // A one-pixel line covers its start pixel and stops at the edge of
        // its end pixel.
        for (size_t i = 1; i < points.size(); ++i) {
            // Adding 0.5 moves the point from the pixel's corner to its centre, so that a line one
            // unit wide covers whole pixels.
            const QPointF a(points[i - 1].X + 0.5, points[i - 1].Y + 0.5);
            const QPointF b(points[i].X + 0.5, points[i].Y + 0.5);
            const QPointF d = b - a;
            const double length = std::hypot(d.x(), d.y());
            if (length == 0)
                continue;
            // Half a pixel against the direction of the line. From (0,0) to (10,0) the path runs
            // from (0,0.5) to (10,0.5) and covers pixels 0 to 9, leaving out the end pixel.
            const QPointF back = d / length * 0.5;
            if (i == 1)
                path.moveTo(a - back);
            path.lineTo(b - back);
        }
    } else {
        // Wide pens run from centre to centre without that shift; their caps decide how far the
        // ends reach.
        path.moveTo(points[0].X + 0.5, points[0].Y + 0.5);
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i].X + 0.5, points[i].Y + 0.5);
    }
    call.Shape(path, false);
}

void TVectorSink::Polygon(const TDrawState& state, std::span<const TPoint> points)
{
    const int32_t count = int32_t(points.size());
    PolyPolygon(state, points, std::span<const int32_t>(&count, 1));
}

void TVectorSink::PolyPolygon(const TDrawState& state, std::span<const TPoint> points,
                              std::span<const int32_t> counts)
{
    TVectorCall call(*FPainter, state);
    // Two paths are needed: the area follows pixel edges, while the outline is moved by half a
    // pixel so that the pen is centred on the pixels.
    QPainterPath area, outline;
    const Qt::FillRule rule = state.PolyFillMode == pfmWinding ? Qt::WindingFill : Qt::OddEvenFill;
    // All polygons go into one path, so the rule also works between them: with odd-even filling, a
    // ring inside another one becomes a hole.
    area.setFillRule(rule);
    size_t at = 0;
    for (int32_t n : counts) {
        if (n < 2 || size_t(n) > points.size() - at) {
            at += std::max(n, 0);
            continue;
        }
        area.moveTo(points[at].X, points[at].Y);
        outline.moveTo(points[at].X + 0.5, points[at].Y + 0.5);
        for (int32_t i = 1; i < n; ++i) {
            area.lineTo(points[at + i].X, points[at + i].Y);
            outline.lineTo(points[at + i].X + 0.5, points[at + i].Y + 0.5);
        }
        area.closeSubpath();
        outline.closeSubpath();
        at += size_t(n);
    }
    if (auto brush = call.Brush())
        FPainter->fillPath(area, *brush);
    if (auto pen = call.Pen())
        FPainter->strokePath(outline, *pen);
}

void TVectorSink::Rectangle(const TDrawState& state, const TRect& rect)
{
    const TRectangleParts parts = RectangleParts(rect, state.Pen);
    if (parts.Outer.isEmpty() && parts.Fill.isEmpty())
        return;
    TVectorCall call(*FPainter, state);
    const auto brush = call.Brush();
    // Without a pen there is no frame to leave room for, so the brush covers Fill instead of
    // Inner.
    if (parts.NoPen) {
        if (brush)
            call.FillRect(parts.Fill, *brush);
        return;
    }
    // The inside is filled before the pen is looked at, so a pen mode that leaves nothing on paper
    // still gives a filled rectangle, with the frame's area untouched.
    if (brush)
        call.FillRect(parts.Inner, *brush);
    const auto pen = call.Pen();
    if (!pen)
        return;
    if (Dashed(state.Pen)) {
        const QRect r = Normalized(rect);
        QPainterPath path;
        // The path runs through the centres of the border pixels: a rectangle from 0 to 10 gives a
        // line from 0.5 to 9.5.
        path.addRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1));
        FPainter->strokePath(path, *pen);
        return;
    }
    // A solid frame is painted as the outer rectangle minus the inner one, in whole-pixel pieces
    // that do not overlap. With an empty Inner, the pen colour covers all of Outer.
    QRegion frame(parts.Outer);
    if (!parts.Inner.isEmpty())
        frame = frame.subtracted(QRegion(parts.Inner));
    for (const QRect& r : frame)
        call.FillRect(r, pen->color());
}

void TVectorSink::RoundRect(const TDrawState& state, const TRect& rect, int32_t width,
                            int32_t height)
{
    const QRect r = Normalized(rect);
    // Below two pixels in either direction there is no room for rounded corners. Rectangle sets up
    // its own call, so this check comes before one is opened here.
    if (r.width() < 2 || r.height() < 2)
        return Rectangle(state, rect);
    TVectorCall call(*FPainter, state);
    call.Shape(RoundRectPath(r, state.Pen, width, height), true);
}

void TVectorSink::Ellipse(const TDrawState& state, const TRect& rect)
{
    const QRect r = Normalized(rect);
    if (r.isEmpty())
        return;
    TVectorCall call(*FPainter, state);
    call.Shape(EllipsePath(r, state.Pen), true);
}

void TVectorSink::Arc(const TDrawState& state, TArcKind kind, const TRect& rect, TPoint start,
                      TPoint end)
{
    const QRect r = Normalized(rect);
    if (r.isEmpty())
        return;
    TVectorCall call(*FPainter, state);
    // A plain arc is an open curve and is only stroked; the other kinds are filled as well.
    call.Shape(ArcPath(kind, r, state.Pen, start, end), kind != akArc);
}

void TVectorSink::FillRect(const TDrawState& state, const TRect& rect)
{
    TDrawState copy = state;
    copy.Pen.Mode = pmCopy;  // brush operations ignore the pen mode
    TVectorCall call(*FPainter, copy);
    if (auto brush = call.Brush())
        call.FillRect(Span(rect.Left, rect.Top, rect.Right, rect.Bottom), *brush);
}

void TVectorSink::FrameRect(const TDrawState& state, const TRect& rect)
{
    const QRect r = Span(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.isEmpty())
        return;
    TDrawState copy = state;
    copy.Pen.Mode = pmCopy;
    TVectorCall call(*FPainter, copy);
    const auto brush = call.Brush();
    if (!brush)
        return;
    // The frame is one unit thick: 10 by 5 leaves an inside of 8 by 3. At a width or height of 2
    // or less nothing would remain inside, so the whole rectangle is filled.
    QRegion frame(r);
    if (r.width() > 2 && r.height() > 2)
        frame = frame.subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
    for (const QRect& part : frame)
        call.FillRect(part, *brush);
}

void TVectorSink::DrawFocusRect(const TDrawState&, const TRect&)
{
    // An inverted frame cannot be put on paper; printers leave it out.
}

void TVectorSink::FloodFill(const TDrawState&, TPoint, uint32_t, TFillStyle)
{
    // Needs the page's pixels, which a printer page does not give back.
}

void TVectorSink::StretchDib(const TDrawState& state, const TRect& dest, const QImage& image,
                             const TRect& sourceRect, uint32_t rop)
{
    // Widened to 64 bits before subtracting, so that far-apart corners cannot overflow. The sign
    // is kept: a negative extent means that the rectangle runs backwards.
    const int64_t dw = int64_t(dest.Right) - dest.Left, dh = int64_t(dest.Bottom) - dest.Top;
    const int64_t sw = int64_t(sourceRect.Right) - sourceRect.Left,
                  sh = int64_t(sourceRect.Bottom) - sourceRect.Top;
    if (image.isNull() || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    TVectorCall call(*FPainter, state);
    const QRect target = Normalized(dest);
    // Operations that ignore the source are plain fills.
    if (!RopUsesSource(rop)) {
        // Pattern operations are drawn as a plain brush fill. An operation that uses neither
        // source nor pattern and is not one of these two constants draws nothing.
        if (rop == BLACKNESS)
            call.FillRect(target, Qt::black);
        else if (rop == WHITENESS)
            call.FillRect(target, Qt::white);
        else if (RopUsesPattern(rop))
            if (auto brush = call.Brush())
                call.FillRect(target, *brush);
        return;
    }
    // Only the part of the source inside the image is drawn, onto the
    // matching part of the destination.
    const QRect wanted = Normalized(sourceRect);
    const QRect inside = wanted.intersected(image.rect());
    if (inside.isEmpty())
        return;
    // An axis is mirrored only when exactly one of the two rectangles runs backwards: extents of
    // -100 and 50 mirror it, -100 and -50 cancel out.
    const bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
    const double fx = double(target.width()) / wanted.width();
    const double fy = double(target.height()) / wanted.height();
    // With mirroring, what is missing at the right of the source is missing at the left of the
    // destination. If 100 columns are wanted, the image has 80 and the target is 200 wide, offX is
    // 20 and fx is 2, so the part starts 40 units in and is 160 wide.
    const double offX = flipX ? wanted.right() - inside.right() : inside.left() - wanted.left();
    const double offY = flipY ? wanted.bottom() - inside.bottom() : inside.top() - wanted.top();
    const QRectF part(target.left() + offX * fx, target.top() + offY * fy, inside.width() * fx,
                      inside.height() * fy);
    // A picture far larger than the place it is drawn in goes into the
    // document at that place's resolution: nothing more can be seen, and a
    // huge picture would otherwise be copied and embedded whole.
    const QSize shown(std::max(1, int(std::ceil(part.width()))), std::max(1, int(std::ceil(part.height()))));
    // Both conditions must hold. A 4000 by 3000 picture shown at 1000 by 750 is reduced; shown at
    // 3000 by 2250 it is not, being less than twice as large.
    const bool shrink = int64_t(inside.width()) * inside.height() > kLargePicturePixels &&
                        inside.width() >= 2 * shown.width() && inside.height() >= 2 * shown.height();
    // Either way the result holds just the cropped part, apart from the caller's image, so it can
    // be mirrored and inverted below.
    QImage source = shrink ? SampledImage(image, inside, shown) : image.copy(inside);
    if (source.isNull())
        throw EOutOfPictureMemory(inside.width(), inside.height());
    if (flipX || flipY)
        source = source.mirrored(flipX, flipY);
    // The blends stand in for bitwise operations. For channels of 0 or 255 they agree with AND, OR
    // and XOR; for values in between they only come near. Operations not listed are drawn as a
    // plain copy.
    switch (rop) {
    case SRCAND: FPainter->setCompositionMode(QPainter::CompositionMode_Multiply); break;
    case SRCPAINT: FPainter->setCompositionMode(QPainter::CompositionMode_Lighten); break;
    case SRCINVERT: FPainter->setCompositionMode(QPainter::CompositionMode_Difference); break;
    case NOTSRCCOPY: source.invertPixels(); break;
    default: break;
    }
    // Scales the source to the part; smoothing is off, so pixels keep hard edges.
    FPainter->drawImage(part, source);
}

void TVectorSink::BrushCopy(const TDrawState& state, const TRect& dest, const QImage& image,
                            const TRect& sourceRect, uint32_t rgb)
{
    if (image.isNull())
        return;
    // The key colour becomes see-through and the brush shows beneath it.
    QImage keyed = ConvertedImage(image, QImage::Format_ARGB32);
    // Only the colour bits are compared, whatever a pixel's alpha. Matching pixels become 0, which
    // has zero alpha and so lets the brush through.
    const uint32_t key = rgb & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    {
        // The brush must be laid down before the picture. The block ends this call, and so
        // restores the painter, before StretchDib opens its own.
        TDrawState copy = state;
        copy.Pen.Mode = pmCopy;
        TVectorCall call(*FPainter, copy);
        if (auto brush = call.Brush())
            call.FillRect(Normalized(dest), *brush);
    }
    StretchDib(state, dest, keyed, sourceRect, SRCCOPY);
}

void TVectorSink::TextOut(const TDrawState& state, const TTextRun& run)
{
    if (!run.Font)
        return;
    TVectorCall call(*FPainter, state);
    // The rectangle is in page coordinates, so it is filled and used for clipping before the
    // painter is moved and rotated for the text.
    if (run.Rect && (run.Options & ETO_OPAQUE))
        call.FillRect(Span(run.Rect->Left, run.Rect->Top, run.Rect->Right, run.Rect->Bottom),
                      Colour(state.BkColor));
    if (run.Rect && (run.Options & ETO_CLIPPED))
        FPainter->setClipRect(
            Span(run.Rect->Left, run.Rect->Top, run.Rect->Right, run.Rect->Bottom),
            state.Clip ? Qt::IntersectClip : Qt::ReplaceClip);
    // Checked only now, so that an empty run still paints its opaque rectangle. A run of spaces
    // goes on, since it can have a background and an underline.
    if (run.Glyphs.empty() && run.Spaces == 0)
        return;
    const TRealizedFont& font = *run.Font;
    const TTextMetrics& m = font.Metrics();
    FPainter->translate(run.OriginX, run.OriginY);
    // The run's angle is counter-clockwise in radians, while Qt turns clockwise in degrees, so a
    // quarter turn of pi / 2 becomes -90.
    FPainter->rotate(-run.Angle * 180.0 / M_PI);
    if (state.BkMode == bkOpaque)
        FPainter->fillRect(QRectF(0, -m.Ascent, double(run.Width), m.Ascent + m.Descent),
                           Colour(state.BkColor));
    const double stretch = font.HorizontalScale();
    const QList<QGlyphRun> glyphs = GlyphRunsOf(run, stretch, true);
    const QColor ink = Colour(state.TextColor);
    FPainter->setPen(ink);
    // A second save keeps the stretch and slant on the glyphs alone. The underline and strikeout
    // are drawn after the restore, rotated with the run but measured by its unscaled width.
    FPainter->save();
    if (stretch != 1)
        FPainter->scale(stretch, 1);
    if (font.SyntheticItalic())
        FPainter->shear(-0.2, 0);
    for (const QGlyphRun& one : glyphs) {
        FPainter->drawGlyphRun(QPointF(0, 0), one);
        // Bold is imitated by drawing the glyphs again a little to the right: 2 units at an em of
        // 64, and 1 unit at 32 or less.
        if (font.SyntheticBold())
            FPainter->drawGlyphRun(QPointF(std::max(1.0, font.EmPixels() / 32), 0), one);
    }
    FPainter->restore();
    if (font.LogFont().Underline)
        FPainter->fillRect(QRectF(0, font.UnderlineOffset(), double(run.Width),
                                  font.UnderlineThickness()),
                           ink);
    if (font.LogFont().StrikeOut)
        FPainter->fillRect(QRectF(0, font.StrikeOutOffset(), double(run.Width),
                                  font.StrikeOutThickness()),
                           ink);
}

void TVectorSink::SetPixel(const TDrawState& state, TPoint at, uint32_t rgb)
{
    TVectorCall call(*FPainter, state);
    // Drawn as a rectangle of one unit, so the clip applies but the pen mode does not.
    call.FillRect(QRect(at.X, at.Y, 1, 1), Colour(rgb));
}

std::optional<uint32_t> TVectorSink::GetPixel(TPoint) const
{
    return std::nullopt;
}
