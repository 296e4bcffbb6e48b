/*
 * Turns GDI-like drawing calls into sink calls. A drawing call first gets its sink from
 * RequireSink, which gives CreateHandle one chance to bind it; Resolve then gathers pen, brush,
 * colours and clip into a TDrawState. That state points into the canvas (clip region, pattern
 * cache), so it serves for the call at hand and must not be kept. Text takes a longer path:
 * OutputText lays it out in the current font, PlaceText spreads the advances over the glyphs, and
 * PlaceRun aligns, rotates, draws and moves the pen position. Fonts and patterns are cached and
 * rebuilt when a version or key differs.
 */
#include "platform/canvas/canvas.h"

#include <QRect>
#include <algorithm>
#include <cmath>

#include "platform/canvas/graphic.h"
#include "platform/canvas/pixel_graphic.h"
#include "platform/base/exceptions.h"
#include "platform/base/invalid_operation.h"
#include "platform/render/raster_sink.h"
#include "platform/text/realized_font.h"
#include "platform/base/rounding.h"
#include "platform/render/sink_geometry.h"
#include "platform/canvas/system_colors.h"
#include "platform/render/vector_sink.h"
#include "platform/render/source_rows.h"

namespace {

QRect ToQRect(const TRect& r)
{
    return Normalized(r);
}

// Stands for "everything" when a clip has to be cut from the whole surface.
const QRegion& Everything()
{
    // Covers -268435456 to 268435455 both ways: finite, so that a rectangle can be cut out of it,
    // and well inside the range of int.
    static const QRegion all(QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29));
    return all;
}

// A monochrome pattern paints black in the text colour, white in the
// background colour; a colour pattern is used as it is.
QImage ColourPattern(const QImage& source, bool monochrome, uint32_t text, uint32_t back)
{
    QImage image = ConvertedImage(source, QImage::Format_RGB32);
    if (!monochrome)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? text : back;
    }
    return image;
}

}  // namespace

TCanvas::TCanvas() = default;

TCanvas::TCanvas(CanvasSink& sink) : FSink(&sink) {}

TCanvas::TCanvas(std::unique_ptr<CanvasSink> sink)
{
    SetSink(std::move(sink));
}

TCanvas::~TCanvas() = default;

void TCanvas::SetSink(CanvasSink* sink)
{
    // An owned sink is destroyed here, so the new one must not be that same object.
    FOwnedSink.reset();
    FSink = sink;
}

void TCanvas::SetSink(std::unique_ptr<CanvasSink> sink)
{
    FOwnedSink = std::move(sink);
    FSink = FOwnedSink.get();
}

void TCanvas::Refresh()
{
    FSelectedFont.reset();
}

void TCanvas::CreateHandle()
{
    throw EInvalidOperation("Canvas does not allow drawing");
}

CanvasSink& TCanvas::RequireSink()
{
    if (!FSink)
        CreateHandle();
    // CreateHandle may return without having bound a sink, so the pointer is tested a second time
    // before it is dereferenced.
    if (!FSink)
        throw EInvalidOperation("Canvas does not allow drawing");
    return *FSink;
}

std::optional<QRect> TCanvas::Bounds() const
{
    return FSink ? FSink->Bounds() : std::nullopt;
}

TSinkBrush TCanvas::ResolveBrush()
{
    TSinkBrush brush;
    brush.Rgb = ColorToQRgb(Brush.Color);
    brush.Style = Brush.Style;
    const TPixelGraphic* bitmap = Brush.Bitmap;
    // A surface that draws nothing needs no pattern pixels.
    if (bitmap && !bitmap->Empty() && !(FSink && FSink->DrawsNothing())) {
        const uint32_t text = ColorToQRgb(TextColor()), back = BkRgb();
        const QSize surface = FSink ? FSink->SurfaceSize().value_or(QSize()) : QSize();
        const int64_t key = bitmap->PictureKey();
        // The bitmap's address alone is not enough, as its pixels can change in place. Both
        // colours belong to the key because a monochrome pattern has them painted into the cached
        // pixels, and the surface size because it decides how much of the picture is converted.
        if (FPatternSource != bitmap || FPatternKey != key || FPatternText != text ||
            FPatternBack != back || FPatternSurface != surface) {
            // A huge pattern is not converted whole: no more of it than
            // the surface can show.
            const QImage visible = bitmap->VisiblePart(surface);
            const bool mono = bitmap->Monochrome() || visible.depth() == 1;
            FPatternCache = ColourPattern(visible, mono, text, back);
            FPatternSource = bitmap;
            FPatternKey = key;
            FPatternText = text;
            FPatternBack = back;
            FPatternSurface = surface;
        }
        // Points at the canvas's own cache, which the next pattern change overwrites.
        brush.Pattern = &FPatternCache;
    }
    return brush;
}

uint32_t TCanvas::BkRgb() const
{
    if (!FBkColorUnmapped)
        return ColorToQRgb(FBkColor);
    // Swaps the red and blue bytes after dropping the top one: 0x80FF8000 loses its high bit,
    // leaving blue FF, green 80 and red 00, and comes out as 0xFF0080FF.
    const uint32_t bgr = uint32_t(FBkColor) & 0xFFFFFF;
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

TColor TCanvas::TextColor()
{
    // Font is a public member that can change without the canvas being told, so a change is
    // noticed here, by its version, when the colour is next read.
    if (FTextColorFontVersion != Font.Version()) {
        FTextColor = Font.Color();
        FTextColorFontVersion = Font.Version();
    }
    return FTextColor;
}

TDrawState TCanvas::Resolve()
{
    TDrawState state;
    state.Pen.Rgb = ColorToQRgb(Pen.Color);
    // Pen's fields are set directly by callers, so values past the last enumerator fall back to a
    // plain default here, and a width of 0 becomes 1. The canvas's own Pen keeps what the caller
    // wrote; only the copy for the sink is corrected.
    state.Pen.Style = Pen.Style <= psInsideFrame ? Pen.Style : psSolid;
    state.Pen.Mode = Pen.Mode <= pmNotXor ? Pen.Mode : pmCopy;
    state.Pen.Width = std::clamp(Pen.Width, 1, kMaxPenWidth);
    state.Pen.EndCap = Pen.EndCap <= pecFlat ? Pen.EndCap : pecRound;
    state.Pen.Join = Pen.Join <= pjMiter ? Pen.Join : pjRound;
    state.Brush = ResolveBrush();
    state.BkMode = FBkMode;
    state.BkColor = BkRgb();
    state.TextColor = ColorToQRgb(TextColor());
    state.PolyFillMode = PolyFillMode;
    // A null clip means no clipping, which differs from a region that is present but empty and
    // lets nothing through.
    state.Clip = FClip ? &*FClip : nullptr;
    return state;
}

void TCanvas::MoveTo(int32_t x, int32_t y)
{
    CanvasSink& sink = RequireSink();
    // Set after RequireSink, so a canvas that refuses drawing keeps its old position.
    FPenPos = TPoint{x, y};
    sink.MoveTo(Resolve(), FPenPos);
}

void TCanvas::LineTo(int32_t x, int32_t y)
{
    CanvasSink& sink = RequireSink();
    const TPoint to{x, y};
    sink.LineTo(Resolve(), FPenPos, to);
    // The sink needs the old position as the line's start, so the move comes last.
    FPenPos = to;
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    RequireSink().Polyline(Resolve(), points);
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    RequireSink().Polygon(Resolve(), points);
}

void TCanvas::PolyPolygon(std::span<const TPoint> points, std::span<const int32_t> counts)
{
    // Counts that ask for more points than there are, or negative ones, are
    // cut to what the point list holds.
    std::vector<int32_t> checked;
    size_t used = 0;
    for (int32_t n : counts) {
        // used never exceeds the number of points, so the subtraction cannot wrap. The first bad
        // count ends the list, even if later ones would fit: with 8 points and counts 3, 4, 5 the
        // first two are kept, 5 exceeds the 1 point left, and 7 points are passed on.
        if (n < 0 || size_t(n) > points.size() - used)
            break;
        checked.push_back(n);
        used += size_t(n);
    }
    RequireSink().PolyPolygon(Resolve(), points.first(used), checked);
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    RequireSink().Rectangle(Resolve(), Rect(x1, y1, x2, y2));
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    RequireSink().RoundRect(Resolve(), Rect(x1, y1, x2, y2), x3, y3);
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    RequireSink().Ellipse(Resolve(), Rect(x1, y1, x2, y2));
}

void TCanvas::ArcCall(TArcKind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    RequireSink().Arc(Resolve(), kind, Rect(x1, y1, x2, y2), TPoint{x3, y3}, TPoint{x4, y4});
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4)
{
    ArcCall(akArc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                    int32_t x4, int32_t y4)
{
    ArcCall(akChord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4)
{
    ArcCall(akPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::FillRect(const TRect& rect)
{
    RequireSink().FillRect(Resolve(), rect);
}

void TCanvas::FrameRect(const TRect& rect)
{
    RequireSink().FrameRect(Resolve(), rect);
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    RequireSink().DrawFocusRect(Resolve(), rect);
}

void TCanvas::FloodFill(int32_t x, int32_t y, TColor color, TFillStyle style)
{
    RequireSink().FloodFill(Resolve(), TPoint{x, y}, ColorToQRgb(color), style);
}

void TCanvas::BrushCopy(const TRect& dest, const TPixelGraphic& bitmap, const TRect& source,
                        TColor color)
{
    // Asked for before the empty test, so a canvas that does not allow drawing raises even when
    // there is nothing to copy.
    CanvasSink& sink = RequireSink();
    if (bitmap.Empty())
        return;
    sink.BrushCopy(Resolve(), dest, bitmap.Image(), source, ColorToQRgb(color));
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source)
{
    CanvasSink& sink = RequireSink();
    // The source canvas is const and is not asked to create a handle; without a sink it has no
    // pixels to read.
    if (!canvas.Sink())
        return;
    const QRect area = ToQRect(source);
    if (area.isEmpty())
        return;
    // QRect's right() is the last column inside, one less than the exclusive edge a TRect holds,
    // so the edges are computed from width and height.
    const QImage pixels = canvas.Sink()->ReadPixels(
        Rect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height()));
    if (pixels.isNull())
        return;
    // A mirrored source rectangle mirrors the copy.
    TRect from = Rect(0, 0, pixels.width(), pixels.height());
    // For a source running from 10 to 4, six columns are read in normal order and the rectangle
    // given to the sink runs from 6 to 0.
    if (source.Left > source.Right)
        std::swap(from.Left, from.Right);
    if (source.Top > source.Bottom)
        std::swap(from.Top, from.Bottom);
    sink.StretchDib(Resolve(), dest, pixels, from, CopyMode);
}

void TCanvas::Draw(int32_t x, int32_t y, TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    // Summed in 64 bits, because x = 2147483000 with a width of 1000 would overflow; the edge is
    // then held at 2147483647.
    const int64_t right = int64_t(x) + graphic.Width();
    const int64_t bottom = int64_t(y) + graphic.Height();
    graphic.Draw(*this, Rect(x, y, int32_t(std::min<int64_t>(right, INT32_MAX)),
                             int32_t(std::min<int64_t>(bottom, INT32_MAX))));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    graphic.Draw(*this, rect);
}

int32_t TCanvas::StretchDib(const TRect& dest, const QImage& image, const TRect& source,
                            uint32_t rop)
{
    CanvasSink& sink = RequireSink();
    if (image.isNull())
        return 0;
    sink.StretchDib(Resolve(), dest, image, source, rop);
    // The count is the height of dest, whichever way up it is and however much of it the clip
    // hides. The difference is taken in 64 bits because two extreme coordinates can lie further
    // apart than int32_t holds.
    return int32_t(std::min<int64_t>(std::abs(int64_t(dest.Bottom) - dest.Top), INT32_MAX));
}

std::shared_ptr<const TRealizedFont> TCanvas::SelectFont(
    std::shared_ptr<const TRealizedFont> font)
{
    // After the swap the parameter holds the former font, which keeps it alive for the caller.
    // Passing null returns text output to the canvas font.
    std::swap(font, FSelectedFont);
    return font;
}

const TRealizedFont& TCanvas::CurrentFont()
{
    // A selected font wins without regard to Font's version, so changes to Font do not show until
    // Refresh or a null selection. The returned reference is good until the selection changes or
    // the cache is rebuilt.
    if (FSelectedFont)
        return *FSelectedFont;
    if (!FFontCache || FFontCacheVersion != Font.Version()) {
        FFontCache = TRealizedFont::Create(Font);
        FFontCacheVersion = Font.Version();
    }
    return *FFontCache;
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text)
{
    OutputText(x, y, 0, nullptr, text, {});
}

void TCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                         std::string_view text, std::span<const int32_t> dx)
{
    OutputText(x, y, options, rect, text, dx);
}

void TCanvas::TextOut(int32_t x, int32_t y, std::u16string_view text)
{
    OutputText(x, y, 0, nullptr, text, {});
}

void TCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                         std::u16string_view text, std::span<const int32_t> dx)
{
    OutputText(x, y, options, rect, text, dx);
}

void TCanvas::TextRect(const TRect& rect, int32_t x, int32_t y, std::string_view text)
{
    const uint32_t options = ETO_CLIPPED | (Brush.Style != bsClear ? ETO_OPAQUE : 0);
    OutputText(x, y, options, &rect, text, {});
}

void TCanvas::OutputText(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                         std::string_view text, std::span<const int32_t> dx)
{
    CanvasSink& sink = RequireSink();
    const TRealizedFont& font = CurrentFont();
    if (PlacesNothing(sink))
        return;
    TTextRun run;
    run.Bytes = text;
    TRealizedFont::TLayout layout;
    font.Layout(text, layout);
    PlaceText(sink, font, x, y, options, rect, layout, dx, run);
}

void TCanvas::OutputText(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                         std::u16string_view text, std::span<const int32_t> dx)
{
    CanvasSink& sink = RequireSink();
    const TRealizedFont& font = CurrentFont();
    if (PlacesNothing(sink))
        return;
    TTextRun run;
    run.WideText = text;
    run.Wide = true;
    TRealizedFont::TLayout layout;
    font.Layout(text, layout);
    PlaceText(sink, font, x, y, options, rect, layout, dx, run);
}

void TCanvas::SpacesOut(int32_t x, int32_t y, int32_t count)
{
    // Tested before RequireSink, so a count of zero or less does nothing even on a canvas without
    // a sink.
    if (count <= 0)
        return;
    CanvasSink& sink = RequireSink();
    const TRealizedFont& font = CurrentFont();
    if (PlacesNothing(sink))
        return;
    if (!font.InklessSpace()) {
        TextOut(x, y, std::string(size_t(count), ' '));
        return;
    }
    TTextRun run;
    run.Spaces = count;
    run.Font = &font;
    // The width comes straight from the font, so the run skips PlaceText and carries a count in
    // place of glyphs.
    run.Width = font.SpacesWidth(count);
    PlaceRun(sink, font, x, y, run);
}

bool TCanvas::PlacesNothing(const CanvasSink& sink) const
{
    // Text changes no state of the canvas but the pen position, and that
    // only when the text moves it.
    return sink.DrawsNothing() && (FTextAlign & TA_UPDATECP) == 0;
}

void TCanvas::PlaceText(CanvasSink& sink, const TRealizedFont& font, int32_t x, int32_t y,
                        uint32_t options, const TRect* rect, TRealizedFont::TLayout& layout,
                        std::span<const int32_t> dx, TTextRun& run)
{
    // Option bits other than these two are dropped, and rect is used only when one of them is set.
    run.Options = options & (ETO_OPAQUE | ETO_CLIPPED);
    if (rect && run.Options)
        run.Rect = *rect;
    run.Font = &font;

    // These moves empty parts of layout; GlyphByte and ByteAdvances stay behind because the loop
    // below still reads them.
    run.Glyphs = std::move(layout.Glyphs);
    run.GlyphFaces = std::move(layout.GlyphFace);
    run.Faces = std::move(layout.Faces);
    run.Advances.assign(run.Glyphs.size(), 0);
    // A glyph advances by the sum of its units' advances (given or
    // measured); a unit is a byte, or a UTF-16 code unit of wide text.
    const size_t units = layout.ByteAdvances.size();
    // A dx shorter than the text is ignored as a whole, and the measured advances are used rather
    // than a mixture of both.
    const bool given = !dx.empty() && dx.size() >= units;
    // Right-to-left text has its glyphs in visual order: a unit's advance
    // goes to the first glyph of its cluster all the same.
    std::span<const int32_t> firstUnits = layout.GlyphByte;
    std::vector<int32_t> sortedUnits;
    std::vector<size_t> glyphOf;
    // The searches below need ascending units, so the units are sorted and glyphOf maps a sorted
    // place back to its glyph: units 2, 1, 0 become 0, 1, 2 with glyphOf 2, 1, 0. The sort is
    // stable so that glyphs of one cluster keep their order and its first glyph stays first.
    if (!std::is_sorted(firstUnits.begin(), firstUnits.end())) {
        glyphOf.resize(firstUnits.size());
        for (size_t g = 0; g < glyphOf.size(); ++g)
            glyphOf[g] = g;
        std::stable_sort(glyphOf.begin(), glyphOf.end(),
                         [&](size_t a, size_t b) { return firstUnits[a] < firstUnits[b]; });
        sortedUnits.assign(firstUnits.begin(), firstUnits.end());
        std::sort(sortedUnits.begin(), sortedUnits.end());
        firstUnits = sortedUnits;
    }
    for (size_t i = 0; i < units; ++i) {
        const int64_t a = given ? dx[i] : layout.ByteAdvances[i];
        // Finds the first glyph that starts after unit i; the one before it belongs to the cluster
        // holding i. With glyphs starting at units 0, 0, 2 and unit advances 5, 6, 7, units 0 and
        // 1 both go to the first glyph, giving 11, 0, 7. A unit ahead of the first cluster has no
        // glyph and is skipped.
        auto g = std::upper_bound(firstUnits.begin(), firstUnits.end(), int32_t(i));
        if (g == firstUnits.begin())
            continue;
        // The first glyph of the cluster holding unit i.
        g = std::lower_bound(firstUnits.begin(), g, *(g - 1));
        size_t index = size_t(g - firstUnits.begin());
        if (!glyphOf.empty())
            index = glyphOf[index];
        // a is 64-bit, so the sum cannot overflow before it is held within 16777216 either way.
        run.Advances[index] = int32_t(std::clamp<int64_t>(run.Advances[index] + a, -(1 << 24),
                                                           1 << 24));
    }
    run.Width = 0;
    for (int32_t a : run.Advances)
        run.Width += a;
    PlaceRun(sink, font, x, y, run);
}

void TCanvas::PlaceRun(CanvasSink& sink, const TRealizedFont& font, int32_t x, int32_t y,
                       TTextRun& run)
{
    const bool updateCp = FTextAlign & TA_UPDATECP;
    // With TA_UPDATECP the caller's x and y are ignored and the run starts from the pen position.
    run.Reference = updateCp ? FPenPos : TPoint{x, y};
    run.Align = FTextAlign;
    const TTextMetrics& m = font.Metrics();
    double h = 0;
    switch (FTextAlign & TA_HORZMASK) {
    case TA_RIGHT: h = -double(run.Width); break;
    case TA_CENTER: h = -double(run.Width / 2); break;
    default: break;
    }
    // v is the distance from the reference point down to the baseline: the ascent when the point
    // marks the top, minus the descent when it marks the bottom.
    double v = 0;
    switch (FTextAlign & TA_VERTMASK) {
    case TA_BASELINE: v = 0; break;
    case TA_BOTTOM: v = -m.Descent; break;
    default: v = m.Ascent; break;
    }
    // Escapement is in tenths of a degree, counter-clockwise, while y grows downwards, hence the
    // signs below. At 900, left and top aligned with an ascent of 12, reference (100, 100) gives
    // origin (112, 100); unrotated it gives (100, 112).
    run.Angle = font.LogFont().Escapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(run.Angle), s = std::sin(run.Angle);
    run.OriginX = run.Reference.X + h * c + v * s;
    run.OriginY = run.Reference.Y - h * s + v * c;

    sink.TextOut(Resolve(), run);

    if (updateCp) {
        // The position moves along the baseline's direction: left-aligned text 30 wide at 90
        // degrees takes (100, 100) to (100, 70). Right-aligned text moves it back by its width, so
        // the next such run ends where this one begins; centred text leaves it in place.
        double move = 0;
        switch (FTextAlign & TA_HORZMASK) {
        case TA_RIGHT: move = -double(run.Width); break;
        case TA_CENTER: move = 0; break;
        default: move = double(run.Width); break;
        }
        FPenPos = TPoint{Round(run.Reference.X + move * c), Round(run.Reference.Y - move * s)};
    }
}

TSize TCanvas::TextExtent(std::string_view text)
{
    // Measuring needs a font but no sink, so it works before a handle exists.
    return CurrentFont().TextExtent(text);
}

TSize TCanvas::TextExtent(std::u16string_view text)
{
    return CurrentFont().TextExtent(text);
}

TTextMetrics TCanvas::GetTextMetrics()
{
    return CurrentFont().Metrics();
}

void TCanvas::SetClipRect(const TRect& rect)
{
    FClip = QRegion(ToQRect(rect));
}

void TCanvas::IntersectClipRect(const TRect& rect)
{
    // Having no clip counts as the whole surface here. Afterwards FClip holds a region even if
    // nothing is left of it, so an empty intersection hides all drawing instead of lifting the
    // clip.
    FClip = (FClip ? *FClip : Everything()).intersected(ToQRect(rect));
}

void TCanvas::ExcludeClipRect(const TRect& rect)
{
    FClip = (FClip ? *FClip : Everything()).subtracted(ToQRect(rect));
}

TRect TCanvas::ClipRect() const
{
    // No clip and a clip with nothing left both give an empty rectangle; ClipRegion() tells them
    // apart.
    if (!FClip)
        return TRect{};
    const QRect b = FClip->boundingRect();
    return Rect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
}

TColor TCanvas::Pixel(int32_t x, int32_t y)
{
    const auto rgb = RequireSink().GetPixel(TPoint{x, y});
    return rgb ? QRgbToColor(*rgb) : TColor(-1);
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color)
{
    RequireSink().SetPixel(Resolve(), TPoint{x, y}, ColorToQRgb(color));
}

TCanvas::TState TCanvas::SaveState() const
{
    // A font change may not have reached FTextColor yet, and this const method cannot update it,
    // so the colour TextColor() would give is worked out here.
    const TColor text = FTextColorFontVersion != Font.Version() ? Font.Color() : FTextColor;
    // The values follow the order of TState's fields, so a field added there needs its value at
    // the same place here.
    TState s{Pen, Brush, Font, FPenPos, FTextAlign, FBkMode, FBkColor, text,
             PolyFillMode, CopyMode, FClip, FSelectedFont, FBkColorUnmapped};
    return s;
}

void TCanvas::RestoreState(const TState& s)
{
    Pen = s.Pen;
    Brush = s.Brush;
    Font.Assign(s.Font);
    FPenPos = s.PenPos;
    FTextAlign = s.TextAlign;
    FBkMode = s.BkMode;
    FBkColor = s.BkColor;
    FBkColorUnmapped = s.BkColorUnmapped;
    FTextColor = s.TextColor;
    // Must follow Font.Assign: the version recorded is that of the restored font, otherwise the
    // next TextColor() could take the font's colour over the saved one.
    FTextColorFontVersion = Font.Version();
    PolyFillMode = s.PolyFillMode;
    CopyMode = s.CopyMode;
    FClip = s.Clip;
    FSelectedFont = s.SelectedFont;
}

std::unique_ptr<TCanvas> MakeRasterCanvas(QImage& image)
{
    // The canvas owns the sink but not the image, which the caller must keep alive as long as the
    // canvas.
    return std::make_unique<TCanvas>(std::make_unique<TRasterSink>(image));
}

std::unique_ptr<TCanvas> MakeVectorCanvas(QPainter& painter)
{
    return std::make_unique<TCanvas>(std::make_unique<TVectorSink>(painter));
}
