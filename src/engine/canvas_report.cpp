/*
 * Turns the report's drawing calls into calls on the canvas of the current device, converting user
 * units or inches to pixels and saturating sums at the int32 limits. Shapes and bitmaps pass the
 * BeginOutput check, have their coordinates converted and go straight to the canvas. Line text
 * funnels into DrawTextAt, which brackets each run with BeginRun and EndRun and leaves CursorX at
 * the run's right end, where the next gap or word starts. DrawTextAt, DrawSpacesAt and
 * PrintWordAfterGap make no output check themselves, so they rely on their callers for it. Raw
 * data skips the canvas and goes to the device in order.
 */
#include "engine/canvas_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "devices/base_device.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/base/rounding.h"
#include "platform/io/stream.h"

namespace {

// Pixel arithmetic on converted coordinates, which may already be
// saturated: compute wide and clamp back into int32.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The sum is formed in 64 bits, so a coordinate already at the int32 maximum plus 1 stays at the
// maximum instead of wrapping to a negative one.
int32_t AddPx(int32_t a, int64_t b) { return Clamp32(static_cast<int64_t>(a) + b); }

constexpr char FormatBlockStart = 1;

bool IsFormatted(const std::string& text)
{
    return text.find(FormatBlockStart) != std::string::npos;
}

// The spaces painted into one gap of justified text. 1,024 spaces of a
// 6-point face span more than 24 inches, wider than any page; the bound
// keeps a damaged width from asking for millions of them per word.
constexpr double MaxGapSpaces = 1024;

// Counts the spaces between the first and the last non-space character.
int32_t InteriorSpaces(const std::string& text)
{
    // Leading and trailing spaces do not count: in "  a b c " the first and last non-space
    // characters are a and c, which gives 2. Empty or all-space text gives 0.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    const auto last = text.find_last_not_of(' ');
    return static_cast<int32_t>(std::count(text.begin() + first, text.begin() + last, ' '));
}

// Letter-spaces a text without interior spaces: a space between every two
// neighbouring non-space characters. Returns the number inserted.
int32_t LetterSpace(std::string& text)
{
    // "abc" becomes "a b c" and returns 2. The result never exceeds twice the input length, so the
    // reservation is enough.
    std::string spaced;
    spaced.reserve(text.size() * 2);
    int32_t inserted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        spaced += text[i];
        if (i + 1 < text.size() && text[i] != ' ' && text[i + 1] != ' ') {
            spaced += ' ';
            ++inserted;
        }
    }
    text = std::move(spaced);
    return inserted;
}

// Splits off leading spaces (returning their count) from rest.
int32_t TakeSpaces(std::string_view& rest)
{
    // The search yields npos when only spaces are left; min turns that into the full length, so
    // everything is consumed and counted.
    const auto n = std::min(rest.find_first_not_of(' '), rest.size());
    rest.remove_prefix(n);
    return static_cast<int32_t>(n);
}

// Splits off everything up to the first space that follows a non-space
// character; leading spaces stay with the word.
std::string TakeWord(std::string_view& rest)
{
    // From "  ab cd" this takes "  ab" and leaves " cd". What remains is therefore either empty or
    // starts with a space, which the loop in DrawTextJustified depends on. All-space input is
    // taken whole.
    const auto start = std::min(rest.find_first_not_of(' '), rest.size());
    const auto end = std::min(rest.find(' ', start), rest.size());
    std::string word(rest.substr(0, end));
    rest.remove_prefix(end);
    return word;
}

} // namespace

TCanvasReport::TCanvasReport() = default;
TCanvasReport::TCanvasReport(TRPBaseDevice* renderDevice) : TBaseReport(renderDevice) {}
TCanvasReport::~TCanvasReport() = default;

void TCanvasReport::DetachBrushPattern(TCanvas& canvas) const
{
    // Only the pointer in the brush is cleared; BrushPattern stays with the report. This has to
    // happen before the report goes away if the canvas is used after it.
    canvas.Brush.Bitmap = nullptr;
}

bool TCanvasReport::BeginOutput()
{
    // The job check comes before the suppression test, so calling without a running job is caught
    // even while output is switched off.
    CheckPrinting();
    return !OutputSuppressed();
}

// ---------------------------------------------------------------- shapes

void TCanvasReport::ShadeRect(double x1, double y1, double x2, double y2)
{
    if (!BeginOutput())
        return;
    // The extra pixel is for a right and bottom edge that the canvas treats as exclusive: a right
    // side at pixel 200 is passed as 201. Pen width and FrameMode play no part here, unlike in
    // FramedBox.
    GetCanvas().Rectangle(UnitToPixelX(x1), UnitToPixelY(y1), AddPx(UnitToPixelX(x2), 1),
                          AddPx(UnitToPixelY(y2), 1));
}

void TCanvasReport::Arc(double x1, double y1, double x2, double y2, double x3, double y3,
                        double x4, double y4)
{
    if (!BeginOutput())
        return;
    GetCanvas().Arc(UnitToPixelX(x1), UnitToPixelY(y1), UnitToPixelX(x2), UnitToPixelY(y2),
                    UnitToPixelX(x3), UnitToPixelY(y3), UnitToPixelX(x4), UnitToPixelY(y4));
}

void TCanvasReport::BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& source,
                              TColor color)
{
    if (!BeginOutput())
        return;
    // Both rectangles go through unconverted, so the caller must supply pixels.
    GetCanvas().BrushCopy(dest, bitmap, source, color);
}

void TCanvasReport::Chord(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4)
{
    if (!BeginOutput())
        return;
    GetCanvas().Chord(UnitToPixelX(x1), UnitToPixelY(y1), UnitToPixelX(x2), UnitToPixelY(y2),
                      UnitToPixelX(x3), UnitToPixelY(y3), UnitToPixelX(x4), UnitToPixelY(y4));
}

void TCanvasReport::CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source)
{
    if (!BeginOutput())
        return;
    // The copy happens inside the given canvas, not onto the report's.
    canvas.CopyRect(dest, canvas, source);
}

void TCanvasReport::Draw(double x, double y, TGraphic& graphic)
{
    if (!BeginOutput())
        return;
    GetCanvas().Draw(UnitToPixelX(x), UnitToPixelY(y), graphic);
}

void TCanvasReport::DrawFocusRect(const TRect& rect)
{
    if (!BeginOutput())
        return;
    GetCanvas().DrawFocusRect(rect);
}

TRect TCanvasReport::FramedBox(double x1, double y1, double x2, double y2)
{
    // The corners are sorted first because the offsets below are directional: a moves the left and
    // top sides, 2 - b the right and bottom ones.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const TPen& pen = GetCanvas().Pen;
    const int64_t p = pen.Width;
    int64_t a = 0;
    int64_t b = 0;
    // A clear pen paints no outline, so the far sides move out by 2 pixels instead of the 1 used
    // for an inside frame, making up for the missing stroke.
    if (pen.Style == psClear) {
        a = 0;
        b = 0;
    } else if (pen.Style == psInsideFrame || FrameMode == fmInside) {
        a = 0;
        b = 1;
    } else if (FrameMode == fmCentered) {
        // The box shrinks by half the pen on each side. With a pen of 5, a is 2 and b is 3, so
        // sides at 100 and 200 become 102 and 199; with an exclusive far edge the stroke then
        // covers 100 to 200. Taking b as p - a keeps this right for odd widths.
        a = p / 2;
        b = p - a;
    } else {
        a = -(p / 2);
        b = a - p;
    }
    return TRect{AddPx(UnitToPixelX(x1), a), AddPx(UnitToPixelY(y1), a),
                 AddPx(UnitToPixelX(x2), 2 - b), AddPx(UnitToPixelY(y2), 2 - b)};
}

void TCanvasReport::Ellipse(double x1, double y1, double x2, double y2)
{
    if (!BeginOutput())
        return;
    GetCanvas().Ellipse(FramedBox(x1, y1, x2, y2));
}

void TCanvasReport::FillRect(const TRect& rect)
{
    if (!BeginOutput())
        return;
    GetCanvas().FillRect(rect);
}

void TCanvasReport::FloodFill(double x, double y, TColor color, int32_t fillStyle)
{
    if (!BeginOutput())
        return;
    // Style 0 fills the connected area that has the given color; any other value fills outwards
    // until that color is met.
    GetCanvas().FloodFill(UnitToPixelX(x), UnitToPixelY(y), color,
                          fillStyle == 0 ? fsSurface : fsBorder);
}

void TCanvasReport::FrameRect(const TRect& rect)
{
    if (!BeginOutput())
        return;
    GetCanvas().FrameRect(rect);
}

void TCanvasReport::LineTo(double x, double y)
{
    if (!BeginOutput())
        return;
    // The line starts at the position the canvas holds. A suppressed MoveTo or LineTo returns
    // earlier and leaves that position unchanged.
    GetCanvas().LineTo(UnitToPixelX(x), UnitToPixelY(y));
}

void TCanvasReport::MoveTo(double x, double y)
{
    if (!BeginOutput())
        return;
    GetCanvas().MoveTo(UnitToPixelX(x), UnitToPixelY(y));
}

void TCanvasReport::Pie(double x1, double y1, double x2, double y2, double x3, double y3,
                        double x4, double y4)
{
    if (!BeginOutput())
        return;
    GetCanvas().Pie(UnitToPixelX(x1), UnitToPixelY(y1), UnitToPixelX(x2), UnitToPixelY(y2),
                    UnitToPixelX(x3), UnitToPixelY(y3), UnitToPixelX(x4), UnitToPixelY(y4));
}

namespace {

// Points[0..lastIndex], never more than the buffer holds.
std::span<const TPoint> PointRange(const std::vector<TPoint>& points, int32_t lastIndex)
{
    // lastIndex is inclusive: 2 selects three points, -1 none, and 9 on a vector of five selects
    // all five. Widening before adding 1 keeps the largest int32 from overflowing. The span only
    // views the caller's vector, which must outlive it.
    const int64_t count = std::clamp<int64_t>(static_cast<int64_t>(lastIndex) + 1, 0,
                                              static_cast<int64_t>(points.size()));
    return std::span<const TPoint>(points.data(), static_cast<std::size_t>(count));
}

} // namespace

void TCanvasReport::Polygon(const std::vector<TPoint>& points, int32_t lastIndex)
{
    if (!BeginOutput())
        return;
    GetCanvas().Polygon(PointRange(points, lastIndex));
}

void TCanvasReport::Polyline(const std::vector<TPoint>& points, int32_t lastIndex)
{
    if (!BeginOutput())
        return;
    GetCanvas().Polyline(PointRange(points, lastIndex));
}

void TCanvasReport::Rectangle(double x1, double y1, double x2, double y2)
{
    if (!BeginOutput())
        return;
    GetCanvas().Rectangle(FramedBox(x1, y1, x2, y2));
}

void TCanvasReport::RoundRect(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!BeginOutput())
        return;
    // The corner ellipse is a size: no origin, strip or device offset.
    const TReportGeometry g = Geometry();
    // Each axis uses its own resolution, since the two may differ. A scaled width of 0.1 inch at
    // 300 pixels per inch gives 30.
    const int32_t w = Round(g.ScaledX(UnitToInchX(x3)) * g.PixelsPerInchX);
    const int32_t h = Round(g.ScaledY(UnitToInchY(y3)) * g.PixelsPerInchY);
    GetCanvas().RoundRect(UnitToPixelX(x1), UnitToPixelY(y1), UnitToPixelX(x2), UnitToPixelY(y2),
                          w, h);
}

// ---------------------------------------------------------------- images

void TCanvasReport::StretchBitmap(TBitmap& bitmap, int32_t x, int32_t y, int32_t width,
                                  int32_t height)
{
    // This also covers a decoder that returned without filling the bitmap DrawImageRect gave it.
    if (bitmap.Empty())
        return;
    const TRect dest{x, y, AddPx(x, width), AddPx(y, height)};
    TCanvas& canvas = GetCanvas();
    const TPixelGraphic::TShown shown = bitmap.Shown(dest, canvas.Bounds());
    // SRCAND combines source and destination bits, so white bitmap pixels leave the page as it was
    // and black ones turn it black. SRCCOPY overwrites the page. The destination, image and source
    // rectangle belong together and must come from the same Shown result.
    canvas.StretchDib(shown.Dest, shown.Image, shown.Source,
                      TransparentImages != 0 ? SRCAND : SRCCOPY);
}

void TCanvasReport::DrawBitmapScaled(double x, double y, double factorX, double factorY,
                                     TBitmap& bitmap)
{
    if (!BeginOutput())
        return;
    // The factors are device pixels per bitmap pixel, whatever the zoom.
    StretchBitmap(bitmap, UnitToPixelX(x), UnitToPixelY(y), Round(bitmap.Width() * factorX),
                  Round(bitmap.Height() * factorY));
}

void TCanvasReport::DrawBitmapRect(double x1, double y1, double x2, double y2, TBitmap& bitmap)
{
    if (!BeginOutput())
        return;
    // The size is the difference of two converted edges, not a converted length, so bitmaps that
    // share an edge in user units also share it in pixels, whatever the rounding. The subtraction
    // is done in 64 bits because two saturated edges can lie further apart than int32 reaches.
    const int32_t left = UnitToPixelX(x1);
    const int32_t top = UnitToPixelY(y1);
    StretchBitmap(bitmap, left, top,
                  Clamp32(static_cast<int64_t>(UnitToPixelX(x2)) - left),
                  Clamp32(static_cast<int64_t>(UnitToPixelY(y2)) - top));
}

void TCanvasReport::DrawImageRect(double x1, double y1, double x2, double y2,
                                  TStream& imageStream, const std::string& imageType)
{
    // Without a decoder the data is simply not drawn; the job is not even
    // checked, because nothing is output.
    if (!OnDecodeImage)
        return;
    TBitmap bitmap;
    // The decoder runs before the output check, which DrawBitmapRect makes, so it is called even
    // while output is suppressed.
    OnDecodeImage(this, imageStream, imageType, bitmap);
    DrawBitmapRect(x1, y1, x2, y2, bitmap);
}

void TCanvasReport::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    if (!BeginOutput())
        return;
    GetCanvas().StretchDraw(rect, graphic);
}

// ---------------------------------------------------------------- raw data

void TCanvasReport::SendDeviceText(const std::string& text)
{
    if (!BeginOutput())
        return;
    if (text.empty())
        return;
    CurrentDevice().SendRaw(reinterpret_cast<const uint8_t*>(text.data()),
                            static_cast<int32_t>(text.size()));
}

void TCanvasReport::SendDeviceData(TStream& stream, int64_t size)
{
    if (!BeginOutput())
        return;
    // Zero means the rest of the stream. A negative size never enters the loop and sends nothing.
    if (size == 0)
        size = stream.Remaining();
    // One buffer serves every piece; a short stream raises the read error.
    std::array<uint8_t, RawPieceSize> buffer;
    while (size > 0) {
        // 10,000 bytes go out as 4096, 4096 and 1808. Pieces already handed over are not taken
        // back if a later read fails.
        const int64_t piece = std::min(size, RawPieceSize);
        stream.ReadBuffer(buffer.data(), static_cast<std::size_t>(piece));
        CurrentDevice().SendRaw(buffer.data(), static_cast<int32_t>(piece));
        size -= piece;
    }
}

// ---------------------------------------------------------------- text

int32_t TCanvasReport::BeginRun(uint32_t align, TBkMode& previousMode)
{
    TCanvas& canvas = GetCanvas();
    // The mode is saved before it is changed so that EndRun can restore it. TextBackMode values
    // other than 0 and 1 keep the mode the canvas already has.
    previousMode = canvas.BkMode();
    if (TextBackMode == 0)
        canvas.SetBkMode(bkTransparent);
    else if (TextBackMode == 1)
        canvas.SetBkMode(bkOpaque);
    SelectFont();

    int32_t y = 0;
    uint32_t vertical = TA_BASELINE;
    // Row and vertical alignment are chosen as a pair, since the alignment decides which part of
    // the text lands on y; changing one alone shifts the text. Superscript wins over subscript,
    // and both override VerticalAnchor.
    if (CurrentFont.Superscript != 0) {
        // The top of a superscript goes halfway between the text top and the line top: with those
        // at 2.0 and 1.8 it starts at 1.9.
        y = InchToPixelY(UnitToInchY((TextTopY() + LineTopY()) / 2));
        vertical = TA_TOP;
    } else if (CurrentFont.Subscript != 0) {
        y = AddPx(UnitToPixelY(TextBottomY()), 1);
        vertical = TA_BOTTOM;
    } else if (CurrentFont.VerticalAnchor == vaBaseline) {
        y = AddPx(UnitToPixelY(BaselineY()), 1);
        vertical = TA_BASELINE;
    } else if (CurrentFont.VerticalAnchor == vaTop) {
        // Internal leading is the space inside the character cell above the letters. Raising the
        // cell by it puts the letters, not that space, at the text top.
        y = InchToPixelY(UnitToInchY(TextTopY()) - CurrentFont.InternalLeading);
        vertical = TA_TOP;
    } else {
        y = AddPx(UnitToPixelY(TextBottomY()), 1);
        vertical = TA_BOTTOM;
    }
    // EndRun does not restore the alignment, so each user of the canvas text calls has to set its
    // own.
    canvas.SetTextAlign(align | vertical);
    return y;
}

void TCanvasReport::EndRun(TBkMode previousMode)
{
    DeselectFont();
    GetCanvas().SetBkMode(previousMode);
}

void TCanvasReport::DrawTextAt(const std::string& text, uint32_t align, double x)
{
    TBkMode previousMode = bkOpaque;
    const int32_t y = BeginRun(align, previousMode);
    // Empty text paints nothing but still sets the cursor below.
    if (!text.empty())
        GetCanvas().TextOut(InchToPixelX(x), y, text);
    EndRun(previousMode);

    // The cursor ends at the right end of the run. For a run 2 wide placed at 5, with inches as
    // units and no zoom, that is 7 for TA_LEFT, 6 for TA_CENTER and 5 for TA_RIGHT, which needs no
    // advance.
    CursorX = x;
    if (align == TA_LEFT)
        AdvanceCursorX(TextWidth(text));
    else if (align == TA_CENTER)
        AdvanceCursorX(TextWidth(text) / 2);
}

void TCanvasReport::DrawSpacesAt(int32_t count, uint32_t align, double x)
{
    TBkMode previousMode = bkOpaque;
    const int32_t y = BeginRun(align, previousMode);
    GetCanvas().SpacesOut(InchToPixelX(x), y, count);
    EndRun(previousMode);
}

void TCanvasReport::DrawTextLeft(const std::string& text, double x)
{
    if (!BeginOutput())
        return;
    if (!IsFormatted(text)) {
        DrawTextAt(text, TA_LEFT, x);
        return;
    }
    // Run after run, each in the font its formatting block leaves.
    std::size_t pos = 1;
    std::string run;
    // Positions count from 1, so pos equal to the length still addresses the last character.
    // NextFormattedRun moves pos on, which is what ends the loop.
    while (pos <= text.size()) {
        NextFormattedRun(text, pos, run);
        DrawTextAt(run, TA_LEFT, x);
        // The width has to be measured now, while the font of this run is still current; the next
        // block may change it. It is taken back to unzoomed inches, the scale of x.
        x += Geometry().Unzoomed(UnitToInchX(TextWidth(run)));
    }
}

void TCanvasReport::DrawTextCentered(const std::string& text, double x)
{
    if (!BeginOutput())
        return;
    if (!IsFormatted(text)) {
        DrawTextAt(text, TA_CENTER, x);
        return;
    }
    // The whole text is measured across its font changes first, and the runs are then drawn from
    // the left, starting half that width before x.
    const double width = FormattedTextWidth(text);
    DrawTextLeft(text, x - Geometry().HalfZoomedInchesX(width));
}

void TCanvasReport::DrawTextRight(const std::string& text, double x)
{
    if (!BeginOutput())
        return;
    if (!IsFormatted(text)) {
        DrawTextAt(text, TA_RIGHT, x);
        return;
    }
    const double width = FormattedTextWidth(text);
    // The measured width is in pixels: 600 at 300 pixels per inch is 2 inches, so without zoom a
    // text ending at 7 starts at 5.
    DrawTextLeft(text, x - Geometry().Unzoomed(width / PixelsPerInchX));
}

void TCanvasReport::DrawTextJustified(const std::string& text, double x, double width)
{
    if (!BeginOutput())
        return;
    std::string spread = text;
    // "a b c" has two gaps to stretch. "abc" has none, so it is letter-spaced into the same form
    // and also gets two.
    int32_t gaps = InteriorSpaces(spread);
    if (gaps == 0)
        gaps = LetterSpace(spread);
    // Empty text or a single character still has no gap; 1 keeps the division below defined.
    if (gaps == 0)
        gaps = 1;
    // The room left over is shared equally among the gaps. With 100 units to fill, a text of 80
    // and 4 gaps, each gets 5; a space of 3 then advances 8. Text wider than the target makes this
    // negative and narrows the gaps.
    const double extra =
        (Geometry().ScaledX(InchToUnitX(width)) - TextWidth(spread)) / gaps;
    // The font stays the same over the whole text: the space and each word
    // are measured once.
    const double space = TextWidth(" ");
    const double spaceStep = extra + space;

    // The view points into spread, which must not change until the loop is done.
    std::string_view rest = spread;
    // The first word keeps its leading spaces at their natural width and leaves the cursor where
    // the first gap begins.
    DrawTextAt(TakeWord(rest), TA_LEFT, x);
    // Whatever remains starts with a space, so each pass consumes at least one character and the
    // loop ends. Trailing spaces finish with an empty word.
    while (!rest.empty()) {
        const int32_t spaces = TakeSpaces(rest);
        const std::string word = TakeWord(rest);
        const double wordWidth = TextWidth(word);
        PlaceWordAfterGap(word, wordWidth + spaces * spaceStep, wordWidth, space);
    }
}

void TCanvasReport::PrintWordAfterGap(const std::string& word, double advance)
{
    PlaceWordAfterGap(word, advance, TextWidth(word), TextWidth(" "));
}

void TCanvasReport::PlaceWordAfterGap(const std::string& word, double advance, double wordWidth,
                                      double space)
{
    // With the cursor at 10, an advance of 30, a word of 20 and a space of 3, the gap is 10: three
    // spaces cover 10 to 19, one more ends at 20, and the word ends at 40. The saved position lets
    // the word be placed from the start of the gap.
    PushPosition();
    const double gap = advance - wordWidth;
    double count = space > 0 ? std::trunc(gap / space) : 0;
    // The negated test also turns NaN into 0, besides negative gaps. Together with the upper bound
    // this keeps the later conversion to int32 in range.
    if (!(count > 0))
        count = 0;
    count = std::min(count, MaxGapSpaces);
    // Whole spaces from the start of the gap and one ending at its end, so
    // that underline, strike-out and an opaque background run through it.
    if (count > 0)
        DrawSpacesAt(static_cast<int32_t>(count), TA_LEFT, CursorX);
    AdvanceCursorX(gap);
    DrawSpacesAt(1, TA_RIGHT, CursorX);
    // Going back and adding the full advance fixes the word's end independently of how the gap was
    // filled. Drawn right-aligned, the word leaves the cursor at that end for the next gap.
    PopPosition();
    AdvanceCursorX(advance);
    DrawTextAt(word, TA_RIGHT, CursorX);
}

void TCanvasReport::TextRect(const TRect& rect, double x, double y, const std::string& text)
{
    if (!BeginOutput())
        return;
    // Empty text returns before the canvas is touched, so the rectangle's background is not filled
    // either.
    if (text.empty())
        return;
    TCanvas& canvas = GetCanvas();
    SelectFont();
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    // The text is clipped to the rectangle in any case; the rectangle is filled with the
    // background color only when the brush is not clear. The point x, y is the left end of the
    // baseline, and CursorX is left alone.
    const uint32_t options = ETO_CLIPPED | (canvas.Brush.Style != bsClear ? ETO_OPAQUE : 0);
    canvas.ExtTextOut(UnitToPixelX(x), UnitToPixelY(y), options, &rect, text);
    DeselectFont();
}
