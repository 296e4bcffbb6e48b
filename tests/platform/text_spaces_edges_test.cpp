// Text that costs no more than it shows: runs of spaces painted without
// glyphs, and runs at or beyond the edge of the surface or the clip placed
// only as far as they can reach it. Both must leave exactly the pixels of
// drawing everything glyph by glyph.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/render/discard_sink.h"
#include "platform/render/raster_sink.h"
#include "platform/text/code_page.h"
#include "platform/text/realized_font.h"

namespace {

// A background with a different colour at every pixel, so that a
// transparent run that painted anything would show.
QImage Backdrop(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
    return image;
}

struct TStyle {
    const char* Face = "Arial";
    int32_t Height = -20;
    int32_t Escapement = 0;
    bool Underline = false;
    bool StrikeOut = false;
    bool Bold = false;
    bool Italic = false;
    int32_t Width = 0;
    uint8_t Charset = DEFAULT_CHARSET;
};

std::shared_ptr<const TRealizedFont> FontOf(const TStyle& style)
{
    TLogFont f;
    f.FaceName = style.Face;
    f.Height = style.Height;
    f.Escapement = style.Escapement;
    f.Underline = style.Underline;
    f.StrikeOut = style.StrikeOut;
    f.Weight = style.Bold ? 700 : 400;
    f.Italic = style.Italic;
    f.Width = style.Width;
    f.Charset = style.Charset;
    return TRealizedFont::Create(f);
}

// One text output onto a fresh backdrop; draw gets the prepared canvas.
template <typename Draw>
QImage Drawn(const TStyle& style, TBkMode mode, uint32_t align, bool mono, int width, int height,
             Draw draw, TPoint* penAfter = nullptr, bool placeAll = false)
{
    QImage image = Backdrop(width, height);
    auto canvas = std::make_unique<TCanvas>(std::make_unique<TRasterSink>(
        image, placeAll ? TGlyphPlacement::All : TGlyphPlacement::Reachable));
    static_cast<TRasterSink*>(canvas->Sink())->Monochrome = mono;
    canvas->SelectFont(FontOf(style));
    canvas->SetTextColor(static_cast<TColor>(0x602010));
    canvas->SetBkColor(static_cast<TColor>(0x3399CC));
    canvas->SetBkMode(mode);
    canvas->SetTextAlign(align);
    canvas->SetPenPos(TPoint{5, 7});
    draw(*canvas);
    if (penAfter)
        *penAfter = canvas->PenPos();
    return image;
}

TEST(TextSpaces, PaintExactlyThePixelsOfTheirGlyphs)
{
    const TStyle styles[] = {
        {"Arial", -9},
        {"Arial", -20, 0, true},
        {"Times New Roman", -37, 0, false, true},
        {"Courier New", -13, 0, true, true},
        {"Arial", -20, 900, true, true},
        {"Times New Roman", -26, 300, true},
        {"Arial", -16, 1800, false, true},
        {"Arial", -20, 0, true, false, true, true, 30},
        // Shift-JIS: a double-byte code page takes its space from the face.
        {"Droid Sans Fallback", -22, 0, true, false, false, false, 0, 128},
    };
    const uint32_t aligns[] = {TA_LEFT | TA_BASELINE, TA_RIGHT | TA_TOP, TA_CENTER | TA_BOTTOM,
                               TA_LEFT | TA_BASELINE | TA_UPDATECP};
    const int32_t counts[] = {1, 3, 17};
    int painted = 0;
    for (const TStyle& style : styles)
        for (TBkMode mode : {bkOpaque, bkTransparent})
            for (uint32_t align : aligns)
                for (int32_t count : counts)
                    for (bool mono : {false, true}) {
                        const std::string what = std::string(style.Face) + " " +
                                                 std::to_string(style.Height) + " esc " +
                                                 std::to_string(style.Escapement) + " mode " +
                                                 std::to_string(mode) + " align " +
                                                 std::to_string(align) + " x" +
                                                 std::to_string(count) + (mono ? " mono" : "");
                        ASSERT_TRUE(FontOf(style)->InklessSpace()) << what;
                        if (style.Charset == 128)
                            ASSERT_TRUE(FontOf(style)->CodePage().DoubleByte()) << what;
                        TPoint glyphPen, spacesPen;
                        const QImage glyphs = Drawn(
                            style, mode, align, mono, 420, 220,
                            [&](TCanvas& c) { c.TextOut(200, 110, std::string(size_t(count), ' ')); },
                            &glyphPen);
                        const QImage spaces = Drawn(
                            style, mode, align, mono, 420, 220,
                            [&](TCanvas& c) { c.SpacesOut(200, 110, count); }, &spacesPen);
                        EXPECT_EQ(glyphs, spaces) << what;
                        EXPECT_EQ(glyphPen, spacesPen) << what;
                        if (!mono && glyphs != Backdrop(420, 220))
                            ++painted;
                    }
    // The opaque runs and the lines did show.
    EXPECT_GE(painted, 9 * 4 * 3 + 7 * 4 * 3);
}

// The vector sink paints the same rectangles for spaces as for their
// glyphs; drawn through a painter on an image, the two come out the same.
TEST(TextSpaces, PaintTheSameOnTheVectorSink)
{
    const TStyle styles[] = {{"Arial", -20, 0, true, true}, {"Times New Roman", -26, 300, true},
                             {"Arial", -9}};
    for (const TStyle& style : styles)
        for (TBkMode mode : {bkOpaque, bkTransparent}) {
            auto drawn = [&](bool spaces) {
                QImage image = Backdrop(300, 160);
                {
                    QPainter painter(&image);
                    std::unique_ptr<TCanvas> canvas = MakeVectorCanvas(painter);
                    canvas->SelectFont(FontOf(style));
                    canvas->SetTextColor(static_cast<TColor>(0x602010));
                    canvas->SetBkColor(static_cast<TColor>(0x3399CC));
                    canvas->SetBkMode(mode);
                    canvas->SetTextAlign(TA_LEFT | TA_BASELINE);
                    if (spaces)
                        canvas->SpacesOut(40, 100, 12);
                    else
                        canvas->TextOut(40, 100, std::string(12, ' '));
                }
                return image;
            };
            const QImage glyphs = drawn(false);
            EXPECT_EQ(drawn(true), glyphs)
                << style.Face << " esc " << style.Escapement << " mode " << mode;
            if (mode == bkOpaque)
                EXPECT_NE(glyphs, Backdrop(300, 160)) << "the opaque run shows";
        }
}

// A text placed by its left baseline point at (x, y) on a surface of the
// given size, against the same text placed glyph by glyph. Returns the
// number of pixels the text changed.
int ExpectSameAsPlacedWhole(const TStyle& style, TBkMode mode, const std::string& text, int x,
                            int y, int width, int height, const std::optional<TRect>& clip,
                            const std::string& what)
{
    auto draw = [&](TCanvas& c) {
        if (clip)
            c.SetClipRect(*clip);
        c.TextOut(x, y, text);
    };
    const QImage cut = Drawn(style, mode, TA_LEFT | TA_BASELINE, false, width, height, draw);
    const QImage whole =
        Drawn(style, mode, TA_LEFT | TA_BASELINE, false, width, height, draw, nullptr, true);
    EXPECT_EQ(cut, whole) << what;
    const QImage back = Backdrop(width, height);
    int changed = 0;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            changed += cut.pixel(px, py) != back.pixel(px, py);
    return changed;
}

TEST(TextAtTheEdge, DrawsWhatTheWholeRunWouldDrawThere)
{
    const TStyle styles[] = {
        {"Arial", -20},
        {"Times New Roman", -31, 0, true, true},
        {"Z003", -40},
        {"Z003", -28, 0, false, false, true},
        {"Droid Sans Fallback", -24, 0, false, false, false, true},
        {"Arial", -22, 0, false, false, false, false, 40},
        {"Arial", -20, 900},
        {"Times New Roman", -24, 300, true},
        {"Z003", -30, 1800},
        {"Arial", -20, 2700, false, true},
        {"Arial", -18, -450},
    };
    const std::string text = "Wfjy gQ\xC0\xE7 ffl Tj";
    struct TPlace {
        const char* What;
        int X, Y;
    };
    // On a 200 x 100 surface: across each edge, just outside and far
    // outside each side, and well inside.
    const TPlace places[] = {
        {"inside", 20, 60},      {"across left", -60, 60},   {"across right", 150, 60},
        {"across top", 20, 8},   {"across bottom", 20, 108}, {"left of it", -400, 60},
        {"right of it", 205, 60}, {"above it", 20, -30},     {"below it", 20, 140},
        {"far away", -100000, 50000},
    };
    for (const TStyle& style : styles)
        for (TBkMode mode : {bkTransparent, bkOpaque})
            for (const TPlace& place : places) {
                const std::string what = std::string(style.Face) + " esc " +
                                         std::to_string(style.Escapement) + " mode " +
                                         std::to_string(mode) + " " + place.What;
                const int changed = ExpectSameAsPlacedWhole(style, mode, text, place.X, place.Y,
                                                            200, 100, std::nullopt, what);
                if (place.What == std::string("inside"))
                    EXPECT_GT(changed, 0) << what;
            }
    // A clip inside the surface cuts the same way.
    const TRect clip{60, 30, 140, 70};
    for (const TStyle& style : styles)
        for (const TPlace& place : places)
            ExpectSameAsPlacedWhole(style, bkOpaque, text, place.X, place.Y, 200, 100, clip,
                              std::string(style.Face) + " esc " +
                                  std::to_string(style.Escapement) + " clipped " + place.What);
}

TEST(TextAtTheEdge, ARunOutOfSightIsMeasuredNotDrawn)
{
    // Far beyond the surface the run still moves the current position by
    // its width, and leaves every pixel as it was.
    TPoint pen;
    const std::string text = "far beyond the right edge";
    const QImage image = Drawn(TStyle{}, bkOpaque, TA_LEFT | TA_TOP | TA_UPDATECP, false, 100, 50,
                               [&](TCanvas& c) {
                                   c.SetPenPos(TPoint{5000, 10});
                                   c.TextOut(0, 0, text);
                               },
                               &pen);
    EXPECT_EQ(image, Backdrop(100, 50));
    QImage probe(1, 1, QImage::Format_RGB32);
    std::unique_ptr<TCanvas> measuring = MakeRasterCanvas(probe);
    measuring->SelectFont(FontOf(TStyle{}));
    const int32_t width = measuring->TextWidth(text);
    EXPECT_EQ(pen.X, 5000 + width);
    EXPECT_EQ(pen.Y, 10);
}

TEST(TextOnNothing, LeavesThePenWhereDrawingLeavesIt)
{
    // A sink that draws nothing gets no glyphs laid out; text that moves
    // the current position must still move it exactly as drawing does.
    const std::pair<const char*, void (*)(TCanvas&)> outputs[] = {
        {"bytes", [](TCanvas& c) { c.TextOut(3, 4, std::string("Pen moves")); }},
        {"wide", [](TCanvas& c) { c.TextOut(3, 4, std::u16string(u"wide \u00e9")); }},
        {"spaces", [](TCanvas& c) { c.SpacesOut(3, 4, 6); }},
        {"given advances",
         [](TCanvas& c) {
             static const int32_t given[] = {9, 3, 14, 0, 7};
             c.ExtTextOut(3, 4, 0, nullptr, std::string("abcde"), given);
         }},
    };
    const uint32_t aligns[] = {TA_LEFT | TA_TOP, TA_LEFT | TA_BASELINE | TA_UPDATECP,
                               TA_RIGHT | TA_BOTTOM | TA_UPDATECP, TA_CENTER | TA_UPDATECP};
    const TStyle styles[] = {{"Arial", -20}, {"Times New Roman", -26, 300}};
    for (const TStyle& style : styles)
        for (uint32_t align : aligns)
            for (const auto& [what, output] : outputs) {
                TPoint drawn;
                Drawn(style, bkOpaque, align, false, 120, 60, output, &drawn);
                TDiscardSink nothing;
                TCanvas canvas(nothing);
                canvas.SelectFont(FontOf(style));
                canvas.SetTextAlign(align);
                canvas.SetPenPos(TPoint{5, 7});
                output(canvas);
                EXPECT_EQ(canvas.PenPos().X, drawn.X) << what << " align " << align;
                EXPECT_EQ(canvas.PenPos().Y, drawn.Y) << what << " align " << align;
                if ((align & TA_UPDATECP) == 0)
                    EXPECT_EQ(canvas.PenPos().X, 5) << what;
            }
}

}  // namespace
