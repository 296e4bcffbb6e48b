/*
 * Turns drawing calls in logical units into fully resolved calls in device pixels on a
 * TMetafileOutput. FState holds the transform, pen, brush, font, clip and current position; shapes
 * are mapped through it as doubles and rounded to integers last. While FInPath is set, lines,
 * curves and closed shapes are collected in FPath instead of being drawn, and pixels, text, images
 * and direct fills are dropped. FillPath and SelectClipPath then use up the path that BeginPath
 * started. Objects are stored in numbered slots first and take effect when SelectSlot copies them
 * into FState.
 */
#include "platform/metafile/metafile_player.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/rounding.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Points one Bézier record may flatten into.
constexpr size_t kMaxCurvePoints = size_t(1) << 20;

double Clamp(double v, double limit)
{
    // std::clamp would hand a NaN straight back, and turning that into an integer later is
    // undefined, so it becomes 0; infinities end at the limit.
    if (std::isnan(v))
        return 0;
    return std::clamp(v, -limit, limit);
}

TRect Normalized(TPoint a, TPoint b)
{
    // Takes two opposite corners in either order, because a mapping that flips an axis swaps left
    // with right or top with bottom.
    return TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Segments for a whole turn of an ellipse whose larger device radius is r.
int SegmentsPerTurn(double r)
{
    if (!std::isfinite(r))
        return 360;
    // One segment per device pixel of radius within bounds: a radius of 5 gives 16 segments, 100
    // gives 100 and 1000 gives 360.
    return static_cast<int>(std::clamp(r, 16.0, 360.0));
}

}  // namespace

// The output is used by reference, so it must outlive the player.
TMetafilePlayer::TMetafilePlayer(TMetafileOutput& output) : FOutput(output) {}

TMfTransform TMetafilePlayer::DeviceTransform() const
{
    // The order matters: the world transform works on logical coordinates and the page transform
    // maps its result to the device.
    return FState.World.Then(PageTransform());
}

TMfPoint TMetafilePlayer::ToDeviceD(double x, double y) const
{
    double ox, oy;
    DeviceTransform().Apply(x, y, ox, oy);
    return TMfPoint{Clamp(ox, kCoordLimit), Clamp(oy, kCoordLimit)};
}

TPoint TMetafilePlayer::RoundPoint(const TMfPoint& p)
{
    return TPoint{Round(p.X), Round(p.Y)};
}

TPoint TMetafilePlayer::ToDevice(double x, double y) const
{
    return RoundPoint(ToDeviceD(x, y));
}

TRect TMetafilePlayer::DeviceBox(double l, double t, double r, double b) const
{
    // All four corners are needed once the transform turns: at 45 degrees two opposite corners of
    // a square can land on one vertical line, which alone would give a box of no width.
    TMfPoint c[4] = {ToDeviceD(l, t), ToDeviceD(r, t), ToDeviceD(r, b), ToDeviceD(l, b)};
    double minX = c[0].X, maxX = c[0].X, minY = c[0].Y, maxY = c[0].Y;
    for (const TMfPoint& p : c) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    return TRect{Round(minX), Round(minY), Round(maxX), Round(maxY)};
}

// ---- objects ----

int TMetafilePlayer::FreeSlot()
{
    // Freed slots are reused before new ones are opened. The slot is taken here, before
    // StoreObject fills it, so two calls in a row give different slots; -1 means the table is
    // full.
    if (!FFreed.empty()) {
        int slot = *FFreed.begin();
        FFreed.erase(FFreed.begin());
        return slot;
    }
    if (static_cast<size_t>(FNeverUsed) >= kMaxObjects)
        return -1;
    return FNeverUsed++;
}

const TMfObject* TMetafilePlayer::Object(int index) const
{
    auto it = FObjects.find(index);
    return it != FObjects.end() ? &it->second : nullptr;
}

// Puts an object at a given index, replacing what was there; an index outside the table is
// ignored. The slot leaves FFreed and FNeverUsed is kept above it, so FreeSlot can't hand out an
// occupied slot.
void TMetafilePlayer::StoreObject(int index, TMfObject object)
{
    if (index < 0 || static_cast<size_t>(index) >= kMaxObjects)
        return;
    FObjects[index] = std::move(object);
    FFreed.erase(index);
    FNeverUsed = std::max(FNeverUsed, index + 1);
}

// Frees a slot for FreeSlot. An index that holds no object changes nothing, so a repeated delete
// is harmless.
void TMetafilePlayer::DeleteObject(int index)
{
    // The selected copy stays in use, as a device context keeps drawing
    // with an object until another is selected.
    if (FObjects.erase(index) > 0)
        FFreed.insert(index);
}

// Copies the slot's object into FState, which is why SaveDC and RestoreDC cover the selection too.
// An empty slot, a region or an object of another kind leaves the selection alone.
void TMetafilePlayer::SelectSlot(int index)
{
    const TMfObject* o = Object(index);
    if (!o)
        return;
    switch (o->Kind) {
    case TMfObject::TKind::Pen: FState.Pen = o->Pen; break;
    case TMfObject::TKind::Brush: FState.Brush = o->Brush; break;
    case TMfObject::TKind::Font: FState.Font = o->Font; break;
    default: break;
    }
}

// ---- state ----

void TMetafilePlayer::SaveDC()
{
    // The whole state is copied, but FPath and FInPath lie outside it, so saving and restoring
    // don't touch a path being defined. Beyond the depth limit the save is ignored.
    if (FSaved.size() < kMaxSaveDepth)
        FSaved.push_back(FState);
}

// A negative number counts back from the latest save, a positive one names a save from the bottom,
// starting at 1. With three saves, -1 gives keep = 2 and restores the third, while 1 gives keep =
// 0 and restores the first. Zero or a number out of range does nothing.
void TMetafilePlayer::RestoreDC(int relative)
{
    size_t depth = FSaved.size();
    size_t keep;
    if (relative < 0) {
        // Widening before the negation matters for the lowest int, whose positive counterpart
        // doesn't fit in an int.
        uint64_t back = static_cast<uint64_t>(-static_cast<int64_t>(relative));
        if (back > depth)
            return;
        keep = depth - static_cast<size_t>(back);
    } else if (relative > 0 && static_cast<size_t>(relative) <= depth) {
        keep = static_cast<size_t>(relative) - 1;
    } else {
        return;
    }
    FState = FSaved[keep];
    // The restored save goes as well as those above it, so it can't be restored twice.
    FSaved.resize(keep);
    // The output keeps the clip and raster operation between calls, so both are sent again; pens,
    // brushes and fonts go along with the drawing calls that use them.
    FOutput.SetClip(FState.Clip);
    FOutput.SetRop2(FState.Rop2);
}

void TMetafilePlayer::SetMapMode(int mode)
{
    if (mode < kMmText || mode > kMmAnisotropic)
        return;
    FState.MapMode = mode;
    ApplyMapModeExtents();
}

QRegion TMetafilePlayer::RegionOf(const TRect& r)
{
    // An empty or inverted rectangle gives an empty region. As a clip that hides everything,
    // unlike an absent clip, which hides nothing.
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return QRegion();
    return QRegion(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TMetafilePlayer::SetClip(const std::optional<QRegion>& clip)
{
    FState.Clip = clip;
    // A region of too many rectangles is replaced by its bounding box, which bounds the cost of
    // later combinations but may let more be drawn than the exact region would.
    if (FState.Clip && FState.Clip->rectCount() > kMaxClipRects)
        FState.Clip = QRegion(FState.Clip->boundingRect());
    FOutput.SetClip(FState.Clip);
}

void TMetafilePlayer::IntersectClip(const TRect& r)
{
    CombineClip(RegionOf(r), 1);
}

void TMetafilePlayer::ExcludeClip(const TRect& r)
{
    CombineClip(RegionOf(r), 4);
}

void TMetafilePlayer::CombineClip(const QRegion& region, uint32_t mode)
{
    // No clip stands for the whole (bounded) device surface.
    const int32_t limit = static_cast<int32_t>(kCoordLimit);
    // Modes 1 to 5 are intersect, unite, exclusive-or, subtract and replace. The bounded surface
    // gives the operations something to work on: subtracting a rectangle without a clip leaves the
    // surface with a hole in it.
    QRegion current = FState.Clip ? *FState.Clip : QRegion(QRect(-limit, -limit, 2 * limit, 2 * limit));
    switch (mode) {
    case 1: SetClip(current.intersected(region)); break;
    // Uniting with no clip would still be the whole surface, so the clip stays absent.
    case 2: if (FState.Clip) SetClip(current.united(region)); break;
    case 3: SetClip(current.xored(region)); break;
    case 4: SetClip(current.subtracted(region)); break;
    case 5: SetClip(region); break;
    default: break;
    }
}

void TMetafilePlayer::OffsetClip(int32_t dx, int32_t dy)
{
    // Without a clip the whole destination is drawable, and moving that changes nothing.
    if (!FState.Clip)
        return;
    const int32_t limit = static_cast<int32_t>(kCoordLimit);
    QRegion moved = FState.Clip->translated(std::clamp(dx, -limit, limit), std::clamp(dy, -limit, limit));
    SetClip(moved);
}

void TMetafilePlayer::SetRop2(int rop2)
{
    if (rop2 < 1 || rop2 > 16)
        return;
    FState.Rop2 = rop2;
    FOutput.SetRop2(rop2);
}

// ---- resolved objects ----

TMfDevicePen TMetafilePlayer::DevicePen() const
{
    TMfDevicePen pen;
    pen.Style = FState.Pen.Style;
    pen.Color = FState.Pen.Color;
    double w = FState.Pen.Width;
    // A plain pen of width 1 or less keeps the default of one device pixel at any scale; a
    // geometric pen scales below 1 as well, so width 0.5 at scale 4 gives 2 pixels.
    if (w > 1 || (FState.Pen.Geometric && w > 0)) {
        // The root of the area scale gives one width for both directions: factors of 2 across and
        // 8 down have determinant 16, hence a scale of 4.
        double scale = std::sqrt(std::fabs(DeviceTransform().Determinant()));
        pen.Width = std::max(1, Round(std::min(w * scale, 1e6)));
    }
    return pen;
}

TMfDeviceBrush TMetafilePlayer::DeviceBrush() const
{
    TMfDeviceBrush brush;
    brush.Style = FState.Brush.Style;
    brush.Color = FState.Brush.Color;
    brush.Hatch = FState.Brush.Hatch;
    brush.Pattern = FState.Brush.Pattern;
    brush.BkOpaque = FState.BkOpaque;
    brush.BkColor = FState.BkColor;
    if (FState.Brush.Monochrome && !brush.Pattern.isNull()) {
        // A monochrome pattern draws its set bits in the text colour and
        // the others in the background colour.
        QImage img = brush.Pattern.convertToFormat(QImage::Format_RGB32);
        // TColor has red in its lowest byte and QRgb has blue there, so the bytes must be
        // reordered: 0x0000FF comes out as pure red.
        auto rgb = [](TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
        // Both colours are read when the brush is resolved, so a change of text or background
        // colour after selecting the brush still shows. Pixels with a grey value below 128 take
        // the text colour.
        QRgb fg = rgb(FState.TextColor), bg = rgb(FState.BkColor);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qGray(line[x]) < 128 ? fg : bg;
        }
        brush.Pattern = img;
    }
    return brush;
}

TMfDeviceFont TMetafilePlayer::DeviceFont() const
{
    const TMfLogFont& f = FState.Font;
    TMfTransform t = DeviceTransform();
    TMfDeviceFont font;
    // Glyphs are drawn at most kMaxFontPixels high: a lying height must not
    // make the text renderer build giant glyphs.
    font.Height = Round(std::clamp(f.Height * t.ScaleY(), -kMaxFontPixels, kMaxFontPixels));
    // The sign of a height tells em from cell height and so survives the clamp above, whereas a
    // width is taken as its absolute value.
    font.Width = Round(std::clamp(std::fabs(f.Width) * t.ScaleX(), 0.0, kMaxFontPixels));
    // The angle of the mapped x axis in tenths of a degree, negated because device y grows
    // downwards. An unmirrored quarter turn with M11 = 0 and M12 = 1 gives -900, which becomes an
    // escapement of 2700 for unrotated text.
    double rotation = std::atan2(-t.M12, t.M11) * 1800 / kPi;
    if (t.Determinant() < 0)
        rotation = -rotation;
    // fmod keeps the sign of its first operand, so negative angles need a whole turn added on the
    // next line.
    double esc = std::fmod(f.Escapement + (std::isfinite(rotation) ? rotation : 0), 3600);
    font.Escapement = Round(esc < 0 ? esc + 3600 : esc);
    font.Weight = f.Weight;
    font.Italic = f.Italic;
    font.Underline = f.Underline;
    font.StrikeOut = f.StrikeOut;
    font.CharSet = f.CharSet;
    font.FaceName = f.FaceName;
    return font;
}

// ---- drawing in device space ----

void TMetafilePlayer::DrawPolygonsDevice(const std::vector<std::vector<TMfPoint>>& polygons,
                                         bool fill, bool stroke)
{
    std::vector<std::vector<TPoint>> polys;
    polys.reserve(polygons.size());
    for (const auto& poly : polygons) {
        // A single point has neither outline nor area; when no polygon is left, the output isn't
        // called.
        if (poly.size() < 2)
            continue;
        std::vector<TPoint> pts;
        pts.reserve(poly.size());
        for (const TMfPoint& p : poly)
            pts.push_back(RoundPoint(p));
        polys.push_back(std::move(pts));
    }
    if (polys.empty())
        return;
    // Leaving out the outline or the inside needs an explicit null pen or brush, since the default
    // ones are solid and would draw.
    TMfDevicePen pen = stroke ? DevicePen() : TMfDevicePen{kPsNull, 0, clBlack};
    TMfDeviceBrush brush;
    if (fill)
        brush = DeviceBrush();
    else
        brush.Style = kBsNull;
    FOutput.Polygons(polys, FState.Winding, pen, brush);
}

void TMetafilePlayer::DrawPolylineDevice(const std::vector<TMfPoint>& points)
{
    if (points.size() < 2)
        return;
    std::vector<TPoint> pts;
    pts.reserve(points.size());
    for (const TMfPoint& p : points)
        pts.push_back(RoundPoint(p));
    FOutput.Polyline(pts, DevicePen());
}

// ---- shapes ----

void TMetafilePlayer::MoveTo(double x, double y)
{
    // The position is kept in logical units, so a transform changed before the next line applies
    // to its starting point as well.
    FState.CurX = x;
    FState.CurY = y;
    if (FInPath)
        FPath.EndFigure();
}

void TMetafilePlayer::LineTo(double x, double y)
{
    PolylineTo({TMfPoint{x, y}});
}

void TMetafilePlayer::Polyline(const std::vector<TMfPoint>& points)
{
    std::vector<TMfPoint> dev;
    dev.reserve(points.size());
    for (const TMfPoint& p : points)
        dev.push_back(ToDeviceD(p.X, p.Y));
    if (FInPath)
        FPath.Add(dev, false, false);
    else
        DrawPolylineDevice(dev);
}

void TMetafilePlayer::PolylineTo(const std::vector<TMfPoint>& points)
{
    if (points.empty())
        return;
    std::vector<TMfPoint> dev;
    dev.reserve(points.size() + 1);
    // An open figure in the path already supplies the starting point. Otherwise the current
    // position has to lead the points, or the first line would be missing.
    bool startFigure = !(FInPath && FPath.FigureOpen());
    if (startFigure)
        dev.push_back(ToDeviceD(FState.CurX, FState.CurY));
    for (const TMfPoint& p : points)
        dev.push_back(ToDeviceD(p.X, p.Y));
    // Set after the starting point has been taken above, as the old position would be lost
    // otherwise.
    FState.CurX = points.back().X;
    FState.CurY = points.back().Y;
    if (FInPath)
        FPath.Add(dev, false, true);
    else
        DrawPolylineDevice(dev);
}

namespace {

// Flattens one cubic Bézier segment (device units) onto out.
void FlattenBezier(const TMfPoint& p0, const TMfPoint& p1, const TMfPoint& p2, const TMfPoint& p3,
                   int maxSteps, std::vector<TMfPoint>& out)
{
    double len = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                 std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    double most = std::max(1, maxSteps);
    // About one step for 4 pixels of control polygon: a length of 100 gives 25 steps, and 1000
    // with maxSteps 64 gives 64. The lower bound drops to 1 when maxSteps is 1, because std::clamp
    // needs its bounds in order.
    int n = std::isfinite(len) ? static_cast<int>(std::clamp(len / 4, std::min(2.0, most), most)) : int(most);
    // Starts at 1 because p0 is already in out as the end of the previous segment; the last step
    // has t = 1 and lands on p3.
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(TMfPoint{a * p0.X + b * p1.X + c * p2.X + d * p3.X,
                               a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
    }
}

}  // namespace

void TMetafilePlayer::PolyBezier(const std::vector<TMfPoint>& points, bool fromCurrent)
{
    std::vector<TMfPoint> dev;
    dev.reserve(points.size() + 1);
    if (fromCurrent)
        dev.push_back(ToDeviceD(FState.CurX, FState.CurY));
    for (const TMfPoint& p : points)
        dev.push_back(ToDeviceD(p.X, p.Y));
    if (dev.empty())
        return;
    // Many curves in one record share a fixed budget of points.
    size_t curves = (dev.size() - 1) / 3;
    // Up to 16384 curves may take the full 64 steps each; 20000 curves get 52. One step is the
    // least, which draws a curve as a straight line.
    int maxSteps = static_cast<int>(std::clamp<size_t>(kMaxCurvePoints / std::max<size_t>(curves, 1), 1, 64));
    std::vector<TMfPoint> flat{dev.front()};
    flat.reserve(1 + curves * static_cast<size_t>(maxSteps));
    // Neighbouring curves share an end point, so the index moves by 3; leftover points that don't
    // make up a whole curve are ignored.
    for (size_t i = 0; i + 3 < dev.size(); i += 3)
        FlattenBezier(dev[i], dev[i + 1], dev[i + 2], dev[i + 3], maxSteps, flat);
    if (fromCurrent) {
        // The position moves to the end of the last complete curve: of 7 points 6 are used, and
        // points[5] becomes current.
        size_t used = (points.size() / 3) * 3;
        if (used > 0) {
            FState.CurX = points[used - 1].X;
            FState.CurY = points[used - 1].Y;
        }
    }
    if (FInPath)
        FPath.Add(flat, false, fromCurrent);
    else
        DrawPolylineDevice(flat);
}

void TMetafilePlayer::PolyDraw(const std::vector<TMfPoint>& points, std::span<const uint8_t> types)
{
    constexpr uint8_t kCloseFigure = 1, kLineTo = 2, kBezierTo = 4, kMoveTo = 6;
    size_t n = std::min(points.size(), types.size());
    for (size_t i = 0; i < n; ++i) {
        // The close flag is combined with the point's kind, so it is masked off before comparing.
        uint8_t type = types[i] & ~kCloseFigure;
        if (type == kMoveTo) {
            MoveTo(points[i].X, points[i].Y);
        } else if (type == kLineTo) {
            LineTo(points[i].X, points[i].Y);
        } else if (type == kBezierTo && i + 2 < n) {
            PolyBezier({points[i], points[i + 1], points[i + 2]}, true);
            // Moves on to the third point of the curve, so the close flag tested below is the one
            // on its end point.
            i += 2;
        } else {
            continue;
        }
        if ((types[i] & kCloseFigure) && FInPath)
            CloseFigure();
    }
}

void TMetafilePlayer::Polygons(const std::vector<std::vector<TMfPoint>>& polygons)
{
    std::vector<std::vector<TMfPoint>> dev;
    dev.reserve(polygons.size());
    for (const auto& poly : polygons) {
        std::vector<TMfPoint> d;
        d.reserve(poly.size());
        for (const TMfPoint& p : poly)
            d.push_back(ToDeviceD(p.X, p.Y));
        dev.push_back(std::move(d));
    }
    // In a path the polygons become separate closed figures; outside one they go out in a single
    // call, so that the fill mode decides about overlaps and holes.
    if (FInPath) {
        for (const auto& d : dev)
            FPath.Add(d, true, false);
        return;
    }
    DrawPolygonsDevice(dev, true, true);
}

void TMetafilePlayer::Rectangle(double l, double t, double r, double b)
{
    // The output takes upright rectangles, so a turned or sheared one goes on as a four-cornered
    // polygon, and so does one that belongs to a path.
    if (!FInPath && DeviceTransform().AxisAligned()) {
        FOutput.Rectangle(Normalized(ToDevice(l, t), ToDevice(r, b)), DevicePen(), DeviceBrush());
        return;
    }
    Polygons({{TMfPoint{l, t}, TMfPoint{r, t}, TMfPoint{r, b}, TMfPoint{l, b}}});
}

std::vector<TMfPoint> TMetafilePlayer::EllipsePoints(double l, double t, double r, double b) const
{
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    TMfTransform m = DeviceTransform();
    int n = SegmentsPerTurn(std::max(rx * m.ScaleX(), ry * m.ScaleY()));
    std::vector<TMfPoint> pts;
    pts.reserve(static_cast<size_t>(n));
    // Stops short of the full turn, as the figure is closed by its users and a repeated first
    // point would add an empty edge.
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        pts.push_back(ToDeviceD(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
    return pts;
}

void TMetafilePlayer::Ellipse(double l, double t, double r, double b)
{
    if (!FInPath && DeviceTransform().AxisAligned()) {
        FOutput.Ellipse(Normalized(ToDevice(l, t), ToDevice(r, b)), DevicePen(), DeviceBrush());
        return;
    }
    std::vector<TMfPoint> pts = EllipsePoints(l, t, r, b);
    if (FInPath)
        FPath.Add(pts, true, false);
    else
        DrawPolygonsDevice({pts}, true, true);
}

void TMetafilePlayer::RoundRect(double l, double t, double r, double b, double w, double h)
{
    // The sides must be in order before the radii are worked out, or a flipped rectangle would get
    // negative radii and lose its round corners.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    // w and h are the full axes of the corner ellipse, so the radii are half of them, at most half
    // a side: a width of 100 with w = 300 gives rx = 50.
    double rx = std::min(std::fabs(w) / 2, (r - l) / 2), ry = std::min(std::fabs(h) / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
        Rectangle(l, t, r, b);
        return;
    }
    TMfTransform m = DeviceTransform();
    int quarter = std::max(2, SegmentsPerTurn(std::max(rx * m.ScaleX(), ry * m.ScaleY())) / 4);
    struct Corner { double cx, cy, a0; };
    // The corners run anticlockwise from the top right, each starting at the angle where the
    // previous one ended. Both ends of a corner are included, so joining them to the next corner
    // makes the straight sides.
    const Corner corners[4] = {{r - rx, t + ry, 0}, {l + rx, t + ry, kPi / 2},
                               {l + rx, b - ry, kPi}, {r - rx, b - ry, 3 * kPi / 2}};
    std::vector<TMfPoint> pts;
    for (const Corner& c : corners)
        for (int i = 0; i <= quarter; ++i) {
            double a = c.a0 + kPi / 2 * i / quarter;
            pts.push_back(ToDeviceD(c.cx + rx * std::cos(a), c.cy - ry * std::sin(a)));
        }
    if (FInPath)
        FPath.Add(pts, true, false);
    else
        DrawPolygonsDevice({pts}, true, true);
}

std::vector<TMfPoint> TMetafilePlayer::ArcPoints(double l, double t, double r, double b, double xs,
                                                 double ys, double xe, double ye) const
{
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    // The radii divide the ray offsets below, and a flat box has no arc.
    if (rx <= 0 || ry <= 0)
        return {};
    // Parameters of the rays through the start and end points, increasing
    // anticlockwise as seen with y growing downwards.
    double a0 = std::atan2(-(ys - cy) / ry, (xs - cx) / rx);
    double a1 = std::atan2(-(ye - cy) / ry, (xe - cx) / rx);
    TMfTransform m = DeviceTransform();
    bool anticlockwise = !FState.Clockwise;
    // The direction is meant as seen on the device, and a mirroring transform reverses it, so the
    // logical direction is swapped to make up for that.
    if (m.Determinant() < 0)
        anticlockwise = !anticlockwise;
    double sweep = anticlockwise ? a1 - a0 : a0 - a1;
    if (!std::isfinite(sweep))
        return {};
    // Brings the sweep into one positive turn. From 0 to a quarter turn is pi/2 anticlockwise;
    // clockwise it is -pi/2, which becomes 3pi/2 and is negated below. Equal rays give a whole
    // ellipse.
    sweep = std::fmod(sweep, 2 * kPi);
    if (sweep <= 1e-12)
        sweep += 2 * kPi;
    if (!anticlockwise)
        sweep = -sweep;
    int turn = SegmentsPerTurn(std::max(rx * m.ScaleX(), ry * m.ScaleY()));
    // The arc gets its share of a whole turn's segments, rounded up: half of a 90-segment turn
    // takes 45. Two is the least, so a tiny arc still has a middle point.
    int n = std::max(2, static_cast<int>(std::ceil(turn * std::fabs(sweep) / (2 * kPi))));
    std::vector<TMfPoint> pts;
    pts.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        double a = a0 + sweep * i / n;
        pts.push_back(ToDeviceD(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
    return pts;
}

void TMetafilePlayer::ArcShape(TArcKind kind, double l, double t, double r, double b, double xs,
                               double ys, double xe, double ye)
{
    std::vector<TMfPoint> pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
    if (pts.empty())
        return;
    switch (kind) {
    case akArc:
        if (FInPath)
            FPath.Add(pts, false, false);
        else
            DrawPolylineDevice(pts);
        break;
    case akArcTo: {
        // Joins the current position to the start of the arc with a straight line.
        pts.insert(pts.begin(), ToDeviceD(FState.CurX, FState.CurY));
        // The current position moves to the arc's end point.
        double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
        // Worked out again in logical units because pts holds device points. The position is the
        // end on the ellipse, not the ray point passed in; the radii aren't zero here, as pts
        // would be empty.
        double a1 = std::atan2(-(ye - cy) / ry, (xe - cx) / rx);
        FState.CurX = cx + rx * std::cos(a1);
        FState.CurY = cy - ry * std::sin(a1);
        if (FInPath)
            FPath.Add(pts, false, true);
        else
            DrawPolylineDevice(pts);
        break;
    }
    case akChord:
    case akPie:
        // Closing the figure gives a chord its straight edge; with the centre added, the same
        // closing gives a pie its two radii.
        if (kind == akPie)
            pts.push_back(ToDeviceD((l + r) / 2, (t + b) / 2));
        if (FInPath)
            FPath.Add(pts, true, false);
        else
            DrawPolygonsDevice({pts}, true, true);
        break;
    }
}

void TMetafilePlayer::AngleArc(double x, double y, double radius, double start, double sweep)
{
    if (!std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(sweep))
        return;
    // Ten turns either way are the limit, which bounds the number of points.
    sweep = std::clamp(sweep, -3600.0, 3600.0);
    double rad = std::fabs(radius);
    double a0 = start * kPi / 180, sw = sweep * kPi / 180;
    TMfTransform m = DeviceTransform();
    int turn = SegmentsPerTurn(rad * std::max(m.ScaleX(), m.ScaleY()));
    int n = std::max(2, std::min(7200, static_cast<int>(std::ceil(turn * std::fabs(sw) / (2 * kPi)))));
    std::vector<TMfPoint> pts;
    for (int i = 0; i <= n; ++i) {
        double a = a0 + sw * i / n;
        pts.push_back(TMfPoint{x + rad * std::cos(a), y - rad * std::sin(a)});
    }
    // The points are still logical here: PolylineTo maps them, draws the line from the current
    // position to the start of the arc and moves the position to its end.
    PolylineTo(pts);
}

void TMetafilePlayer::SetPixel(double x, double y, TColor color)
{
    if (!FInPath)
        FOutput.Pixel(ToDevice(x, y), color);
}

void TMetafilePlayer::FloodFill(double x, double y, TColor color, bool surface)
{
    if (!FInPath)
        FOutput.FloodFill(ToDevice(x, y), color, surface, DeviceBrush());
}

void TMetafilePlayer::FillLogicalRect(double l, double t, double r, double b)
{
    if (FInPath)
        return;
    if (DeviceTransform().AxisAligned()) {
        FOutput.FillRect(Normalized(ToDevice(l, t), ToDevice(r, b)), DeviceBrush());
        return;
    }
    // The corners go round in order, so a turned rectangle stays a simple four-sided polygon; it
    // is filled without an outline.
    std::vector<TMfPoint> pts{ToDeviceD(l, t), ToDeviceD(r, t), ToDeviceD(r, b), ToDeviceD(l, b)};
    DrawPolygonsDevice({pts}, true, false);
}

// ---- text ----

void TMetafilePlayer::TextOut(double x, double y, const std::u16string& text,
                              const std::vector<double>& dx, uint32_t options,
                              const std::optional<TMfPoint>& rectTopLeft,
                              const std::optional<TMfPoint>& rectBottomRight, bool wide)
{
    if (FInPath)
        return;  // glyph outlines in paths are not kept
    // With TA_UPDATECP the text starts at the current position and the x and y passed in are
    // ignored.
    bool useCp = (FState.TextAlign & TA_UPDATECP) != 0;
    double ox = useCp ? FState.CurX : x, oy = useCp ? FState.CurY : y;
    TMfDeviceText t;
    t.Origin = ToDevice(ox, oy);
    t.Text = text;
    t.Wide = wide;
    TMfTransform m = DeviceTransform();
    double sx = m.ScaleX();
    if (!dx.empty()) {
        // Running totals are rounded rather than single advances, so errors don't add up: three
        // advances of 10 at scale 0.33 end at 3, 7 and 10, giving 3, 4 and 3 instead of 3, 3 and
        // 3.
        double cum = 0;
        int prev = 0;
        t.Dx.reserve(dx.size());
        for (double d : dx) {
            cum += d;
            int pos = Round(std::clamp(cum * sx, -kCoordLimit, kCoordLimit));
            t.Dx.push_back(pos - prev);
            prev = pos;
        }
    }
    t.Font = DeviceFont();
    // The flag is removed because the origin is already resolved and the player moves the position
    // itself.
    t.Align = FState.TextAlign & ~TA_UPDATECP;
    t.Color = FState.TextColor;
    t.Opaque = FState.BkOpaque;
    t.BkColor = FState.BkColor;
    if (rectTopLeft && rectBottomRight) {
        TRect box = DeviceBox(rectTopLeft->X, rectTopLeft->Y, rectBottomRight->X, rectBottomRight->Y);
        if (options & ETO_OPAQUE)
            t.OpaqueRect = box;
        if (options & ETO_CLIPPED)
            t.ClipRect = box;
    }
    // Empty text still goes out when it has an opaque rectangle to fill.
    if (text.empty() && !t.OpaqueRect)
        return;
    int advance = FOutput.Text(t);
    if (useCp && sx > 0) {
        // Right-aligned text moves the position left, centred text leaves it. The device advance
        // is turned back into logical units: 50 pixels at scale 2 move it by 25.
        int sign = (FState.TextAlign & TA_HORZMASK) == TA_RIGHT ? -1 : 1;
        if ((FState.TextAlign & TA_HORZMASK) != TA_CENTER)
            FState.CurX += sign * advance / sx;
    }
}

// ---- pictures ----

void TMetafilePlayer::DrawImage(double x, double y, double w, double h, const QImage& image,
                                const TRect& src, uint32_t rop)
{
    if (image.isNull() || FInPath)
        return;
    TMfTransform m = DeviceTransform();
    if (m.AxisAligned()) {
        // The corners are deliberately left unordered, as a negative width or height tells the
        // output to mirror the image.
        TPoint a = ToDevice(x, y), b = ToDevice(x + w, y + h);
        FOutput.Image(TRect{a.X, a.Y, b.X, b.Y}, image, src, rop);
        return;
    }
    TRect box = DeviceBox(x, y, x + w, y + h);
    QImage turned = TurnedImage(image, src, x, y, w, h, box);
    // The turned picture is transparent around its content, which is meant for a plain copy; other
    // operations, or a failed turn, use the original image.
    if (rop == SRCCOPY && !turned.isNull())
        FOutput.Image(box, turned, TRect{0, 0, box.Width(), box.Height()}, rop);
    else
        FOutput.Image(box, image, src, rop);  // upright in the bounding box
}

QImage TMetafilePlayer::TurnedImage(const QImage& image, const TRect& src, double x, double y,
                                    double w, double h, const TRect& box) const
{
    // A turned or sheared picture is drawn as a picture of its device
    // bounding box, transparent around the turned source, while that
    // picture stays small.
    constexpr int64_t kMaxTurnedPixels = int64_t(1) << 24;
    int64_t area = int64_t(box.Width()) * box.Height();
    // The source may be given mirrored, so its sides are put in order; a QRect made of two points
    // includes the second, hence the -1. The part outside the image is cut off.
    QRect part = QRect(QPoint(std::min(src.Left, src.Right), std::min(src.Top, src.Bottom)),
                       QPoint(std::max(src.Left, src.Right) - 1, std::max(src.Top, src.Bottom) - 1))
                     .intersected(image.rect());
    // An empty or oversized result gives a null image, which makes DrawImage fall back to the
    // upright picture; a box of 4096 by 4096 is just within the limit.
    if (area <= 0 || area > kMaxTurnedPixels || part.isEmpty() || w == 0 || h == 0)
        return QImage();
    QImage piece = image.copy(part).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TMfTransform m = DeviceTransform();
    double sx = w / piece.width(), sy = h / piece.height();
    // Goes from a pixel of the piece to logical units by sx and sy, then to the device, and last
    // subtracts the box's corner, since the new image starts at 0, 0.
    QTransform t(sx * m.M11, sx * m.M12, sy * m.M21, sy * m.M22,
                 x * m.M11 + y * m.M21 + m.Dx - box.Left, x * m.M12 + y * m.M22 + m.Dy - box.Top);
    QImage turned(box.Width(), box.Height(), QImage::Format_ARGB32_Premultiplied);
    if (turned.isNull())
        return QImage();
    // A new QImage has undefined pixels, and those the piece doesn't cover must be transparent.
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setTransform(t);
    painter.drawImage(0, 0, piece);
    painter.end();
    return turned;
}

void TMetafilePlayer::PatBlt(double x, double y, double w, double h, uint32_t rop)
{
    // Three operations are handled: one uses the selected brush, the other two a solid black or
    // white one. Any other operation draws nothing.
    constexpr uint32_t kPatCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;
    TMfDeviceBrush brush;
    if (rop == kPatCopy)
        brush = DeviceBrush();
    else if (rop == kBlackness)
        brush.Color = clBlack;
    else if (rop == kWhiteness)
        brush.Color = clWhite;
    else
        return;
    if (brush.Null() || FInPath)
        return;
    TRect r = DeviceTransform().AxisAligned() ? Normalized(ToDevice(x, y), ToDevice(x + w, y + h))
                                              : DeviceBox(x, y, x + w, y + h);
    FOutput.FillRect(r, brush);
}

// ---- paths ----

void TMetafilePlayer::BeginPath()
{
    // Drops what an earlier path left behind; from here on shapes go to FPath until the path is
    // used or aborted.
    FPath.Clear();
    FInPath = true;
}

void TMetafilePlayer::AbortPath()
{
    FPath.Clear();
    FInPath = false;
}

void TMetafilePlayer::CloseFigure()
{
    FPath.CloseFigure();
}

void TMetafilePlayer::FillPath(bool fill, bool stroke)
{
    // A path still being defined is closed by its use.
    FInPath = false;
    if (fill) {
        // The figures are filled in one call so that inner ones can cut holes under the fill mode;
        // open figures are filled as if closed.
        std::vector<std::vector<TMfPoint>> polys;
        for (const TMfPath::TFigure& f : FPath.Figures())
            polys.push_back(f.Points);
        DrawPolygonsDevice(polys, true, false);
    }
    // The outline comes after the fill so that it stays on top. Figures are stroked one by one
    // because open ones must not get a closing edge.
    if (stroke) {
        for (const TMfPath::TFigure& f : FPath.Figures()) {
            if (f.Closed && f.Points.size() > 2)
                DrawPolygonsDevice({f.Points}, false, true);
            else
                DrawPolylineDevice(f.Points);
        }
    }
    FPath.Clear();
}

void TMetafilePlayer::SelectClipPath()
{
    // The clip becomes the path's bounding box.
    double l, t, r, b;
    // Taken before the path is cleared; the four values are set only when there is a point.
    bool any = FPath.Bounds(l, t, r, b);
    FInPath = false;
    FPath.Clear();
    // Narrows the clip already in force instead of replacing it; an empty path leaves it
    // unchanged.
    if (any)
        IntersectClip(TRect{Round(l), Round(t), Round(r), Round(b)});
}
