/*
 * Turns each drawing call into one line of text at the end of Calls and draws nothing. The methods
 * format their arguments with the helpers below and pass the line to Add, along with whether the
 * call uses the pen and the brush; with LogState set, Add appends those settings. TextOut writes
 * its own line, because it logs text settings instead. Text joins the lines in call order.
 */
#include "platform/render/recording_sink.h"

#include <cstdio>

namespace {

std::string Hex(uint32_t rgb)
{
    char buffer[16];
    // Only the colour bits are written, so 0xFF0000FF and 0x000000FF both give #0000ff.
    std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xFFFFFF);
    return buffer;
}

// Taking int64_t lets coordinates, sizes and flags of different widths share one list without
// loss.
std::string Ints(std::initializer_list<int64_t> values)
{
    std::string s;
    for (int64_t v : values) {
        if (!s.empty())
            s += ", ";
        s += std::to_string(v);
    }
    return s;
}

std::string RectArgs(const TRect& r)
{
    return Ints({r.Left, r.Top, r.Right, r.Bottom});
}

// Two points come out as (1, 2), (3, 4), and an empty span as an empty string.
std::string PointList(std::span<const TPoint> points)
{
    std::string s;
    for (const TPoint& p : points) {
        if (!s.empty())
            s += ", ";
        s += "(" + Ints({p.X, p.Y}) + ")";
    }
    return s;
}

std::string Quoted(std::string_view text)
{
    std::string s = "\"";
    for (char c : text) {
        // Where char is signed, byte 0xE9 would be negative and print as ffffffe9, too long for
        // the buffer; unsigned it gives \xe9.
        const auto u = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped, so the end of the text and the escapes below stay
        // unmistakable.
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (u < 32 || u > 126) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            s += buffer;
        } else {
            s += c;
        }
    }
    return s + "\"";
}

// UTF-16 text as u"...", with \uXXXX for code units outside printable ASCII.
std::string QuotedWide(std::u16string_view text)
{
    std::string s = "u\"";
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            s += '\\';
            s += char(c);
        } else if (c < 32 || c > 126) {
            // A character beyond 16 bits arrives as two surrogates and so gives two escapes.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
            s += buffer;
        } else {
            s += char(c);
        }
    }
    return s + "\"";
}

std::string RopName(uint32_t rop)
{
    switch (rop) {
    case SRCCOPY: return "SRCCOPY";
    case SRCAND: return "SRCAND";
    case SRCPAINT: return "SRCPAINT";
    case SRCINVERT: return "SRCINVERT";
    // Other operations keep their full code in eight digits, so different ones stay
    // distinguishable.
    default: {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%08x", rop);
        return buffer;
    }
    }
}

}  // namespace

// The last line ends in a line break too; with no calls the result is empty.
std::string TRecordingSink::Text() const
{
    std::string s;
    for (const std::string& line : Calls) {
        s += line;
        s += '\n';
    }
    return s;
}

void TRecordingSink::Add(const TDrawState& state, std::string line, bool pen, bool brush)
{
    if (LogState) {
        // Written as colour/style/mode/width with the enums as numbers. Caps and joins are named
        // only for the values tested here; any other adds nothing.
        if (pen)
            line += " pen=" + Hex(state.Pen.Rgb) + "/" + std::to_string(int(state.Pen.Style)) +
                    "/" + std::to_string(int(state.Pen.Mode)) + "/" +
                    std::to_string(state.Pen.Width) +
                    (state.Pen.EndCap == pecSquare ? "/square" : "") +
                    (state.Pen.EndCap == pecFlat ? "/flat" : "") +
                    (state.Pen.Join == pjBevel ? "/bevel" : "") +
                    (state.Pen.Join == pjMiter ? "/miter" : "");
        if (brush)
            line += " brush=" + Hex(state.Brush.Rgb) + "/" +
                    std::to_string(int(state.Brush.Style)) +
                    (state.Brush.Pattern ? "/pattern" : "");
    }
    Calls.push_back(std::move(line));
}

void TRecordingSink::MoveTo(const TDrawState& state, TPoint to)
{
    Add(state, "MoveTo(" + Ints({to.X, to.Y}) + ")", false, false);
}

// The start point is not logged; only MoveTo and the earlier calls tell where the line begins.
void TRecordingSink::LineTo(const TDrawState& state, TPoint, TPoint to)
{
    Add(state, "LineTo(" + Ints({to.X, to.Y}) + ")", true, false);
}

void TRecordingSink::Polyline(const TDrawState& state, std::span<const TPoint> points)
{
    Add(state, "Polyline(" + PointList(points) + ")", true, false);
}

void TRecordingSink::Polygon(const TDrawState& state, std::span<const TPoint> points)
{
    Add(state, "Polygon(" + PointList(points) + ")", true, true);
}

void TRecordingSink::PolyPolygon(const TDrawState& state, std::span<const TPoint> points,
                                 std::span<const int32_t> counts)
{
    // The counts come first in brackets, as in [3, 4], and the points follow in one list that is
    // not split by figure.
    std::string c;
    for (int32_t n : counts)
        c += (c.empty() ? "" : ", ") + std::to_string(n);
    Add(state, "PolyPolygon([" + c + "], " + PointList(points) + ")", true, true);
}

void TRecordingSink::Rectangle(const TDrawState& state, const TRect& rect)
{
    Add(state, "Rectangle(" + RectArgs(rect) + ")", true, true);
}

void TRecordingSink::RoundRect(const TDrawState& state, const TRect& rect, int32_t width,
                               int32_t height)
{
    Add(state, "RoundRect(" + RectArgs(rect) + ", " + Ints({width, height}) + ")", true, true);
}

void TRecordingSink::Ellipse(const TDrawState& state, const TRect& rect)
{
    Add(state, "Ellipse(" + RectArgs(rect) + ")", true, true);
}

void TRecordingSink::Arc(const TDrawState& state, TArcKind kind, const TRect& rect,
                         TPoint start, TPoint end)
{
    // Any kind other than akArc and akChord is logged as Pie. The brush is reported only for the
    // closed kinds, since an open arc has no area to fill.
    const char* name = kind == akArc ? "Arc(" : kind == akChord ? "Chord(" : "Pie(";
    Add(state, name + RectArgs(rect) + ", " + Ints({start.X, start.Y, end.X, end.Y}) + ")",
        true, kind != akArc);
}

void TRecordingSink::FillRect(const TDrawState& state, const TRect& rect)
{
    Add(state, "FillRect(" + RectArgs(rect) + ")", false, true);
}

void TRecordingSink::FrameRect(const TDrawState& state, const TRect& rect)
{
    Add(state, "FrameRect(" + RectArgs(rect) + ")", false, true);
}

void TRecordingSink::DrawFocusRect(const TDrawState& state, const TRect& rect)
{
    Add(state, "DrawFocusRect(" + RectArgs(rect) + ")", false, false);
}

void TRecordingSink::FloodFill(const TDrawState& state, TPoint at, uint32_t rgb,
                               TFillStyle style)
{
    Add(state, "FloodFill(" + Ints({at.X, at.Y}) + ", " + Hex(rgb) + ", " +
                   std::to_string(int(style)) + ")",
        false, true);
}

void TRecordingSink::StretchDib(const TDrawState& state, const TRect& dest, const QImage& image,
                                const TRect& sourceRect, uint32_t rop)
{
    // The image is represented by its width and height alone, so two images of equal size with
    // different pixels give the same line.
    Add(state, "StretchDib(" + RectArgs(dest) + ", " + Ints({image.width(), image.height()}) +
                   ", " + RectArgs(sourceRect) + ", " + RopName(rop) + ")",
        false, false);
}

void TRecordingSink::BrushCopy(const TDrawState& state, const TRect& dest, const QImage& image,
                               const TRect& sourceRect, uint32_t rgb)
{
    Add(state, "BrushCopy(" + RectArgs(dest) + ", " + Ints({image.width(), image.height()}) +
                   ", " + RectArgs(sourceRect) + ", " + Hex(rgb) + ")",
        false, true);
}

void TRecordingSink::TextOut(const TDrawState& state, const TTextRun& run)
{
    // The u prefix of the wide form shows in the log which of the two texts the run carried.
    const std::string text = run.Wide ? QuotedWide(run.WideText) : Quoted(run.Bytes);
    std::string line;
    // Spaces are tested first, so such a run is logged as SpacesOut even if it has options or a
    // rectangle, and neither appears in the line.
    if (run.Spaces > 0) {
        line = "SpacesOut(" + Ints({run.Reference.X, run.Reference.Y, run.Align, run.Spaces}) + ")";
    } else if (run.Options != 0 || run.Rect) {
        // Options without a rectangle still use the long form, with a default TRect in its place.
        const TRect r = run.Rect.value_or(TRect{});
        line = "ExtTextOut(" + Ints({run.Reference.X, run.Reference.Y, run.Align, run.Options}) +
               ", " + RectArgs(r) + ", " + text + ")";
    } else {
        line = "TextOut(" + Ints({run.Reference.X, run.Reference.Y, run.Align}) + ", " + text +
               ")";
    }
    // The width is logged with the colours, as it is part of the run and not of the state.
    if (LogState)
        line += " text=" + Hex(state.TextColor) + " bk=" + std::to_string(int(state.BkMode)) +
                "/" + Hex(state.BkColor) + " width=" + std::to_string(run.Width);
    Calls.push_back(std::move(line));
}

void TRecordingSink::SetPixel(const TDrawState& state, TPoint at, uint32_t rgb)
{
    Add(state, "SetPixel(" + Ints({at.X, at.Y}) + ", " + Hex(rgb) + ")", false, false);
}

std::optional<uint32_t> TRecordingSink::GetPixel(TPoint) const
{
    // No pixels are kept here, so there is no colour to report for any point.
    return std::nullopt;
}
