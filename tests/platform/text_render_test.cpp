/*
 * Draws short texts into an in-memory bitmap and checks the pixels, so that measuring, alignment,
 * charsets and decorations are judged by what lands on the surface. Each case sets up a small
 * canvas with a known font, draws, and reduces the image to the bounds of its ink or compares it
 * whole with a second image that should come out the same. Where a colour fills the text cell, the
 * text takes that colour too, so the bounds are those of the cell and not of the glyphs. Some
 * cases also ask the realized font directly for characters, glyphs and advances.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/text/code_page.h"
#include "platform/text/font_thread_scope.h"
#include "platform/text/realized_font.h"
#include "support/scoped_system_ansi.h"

namespace {

// Rows and columns that hold anything but white.
struct TInk {
    // All four edges are inclusive, and -1 stands for no ink found; a width is therefore Right -
    // Left + 1.
    int Top = -1, Bottom = -1, Left = -1, Right = -1;
    bool Any() const { return Top >= 0; }
};

// The scan runs from the top row down, so Top is set once and Bottom simply takes the latest inked
// row. The default background is opaque white, alpha included.
TInk InkOf(const QImage& image, uint32_t background = 0xFFFFFFFF)
{
    TInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                if (ink.Top < 0)
                    ink.Top = y;
                ink.Bottom = y;
                // Left needs the test for -1, because a plain minimum would keep -1 for good;
                // Right can start from -1 since a maximum leaves it at once.
                ink.Left = ink.Left < 0 ? x : std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

// Bitmap must stay declared before Canvas, which is a reference taken from it during member
// initialisation. The background mode starts transparent, so a test that wants the cell filled has
// to ask for it.
struct TTextSurface {
    TBitmap Bitmap{640, 120};
    TCanvas& Canvas = Bitmap.Canvas();
    explicit TTextSurface(int32_t height = -20, uint8_t charset = DEFAULT_CHARSET)
    {
        Canvas.Font.SetName("Arial");
        Canvas.Font.SetHeight(height);
        Canvas.Font.SetCharset(charset);
        Canvas.SetBkMode(bkTransparent);
    }
};

struct TAlignCase {
    const char* Name;
    uint32_t Align;
};

class TextVerticalAlignment : public ::testing::TestWithParam<TAlignCase> {};

// The opaque text cell spans ascent + descent rows; where it starts says
// where the alignment put the text, and "H" sits on the baseline.
TEST_P(TextVerticalAlignment, LandsOnTheGivenRow)
{
    // Half-way down the 120-row bitmap, which leaves room for the cell both above and below the
    // reference row.
    constexpr int kRow = 60;
    TTextSurface s;
    const TTextMetrics m = s.Canvas.GetTextMetrics();
    s.Canvas.SetTextAlign(GetParam().Align);
    s.Canvas.SetBkMode(bkOpaque);
    s.Canvas.SetBkColor(clBlue);
    s.Canvas.Font.SetColor(clBlue);  // only the cell shows
    s.Canvas.TextOut(10, kRow, "H");
    const TInk cell = InkOf(s.Bitmap.Image());
    ASSERT_TRUE(cell.Any());
    int baseline = 0;
    // The mask drops the horizontal flags. Each case works out the baseline row from kRow: with an
    // ascent of 19 and a descent of 4, TA_BOTTOM puts it at 60 - 4 = 56, and the cell then covers
    // rows 37 to 59.
    switch (GetParam().Align & TA_VERTMASK) {
    case TA_TOP: EXPECT_EQ(cell.Top, kRow); baseline = kRow + m.Ascent; break;
    case TA_BASELINE: baseline = kRow; break;
    case TA_BOTTOM: EXPECT_EQ(cell.Bottom, kRow - 1); baseline = kRow - m.Descent; break;
    }
    EXPECT_EQ(cell.Top, baseline - m.Ascent);
    EXPECT_EQ(cell.Bottom, baseline + m.Descent - 1);

    // A second surface, left transparent, shows the glyph without its cell. An H has no descender,
    // so its last inked row is the one just above the baseline row.
    TTextSurface ink;
    ink.Canvas.SetTextAlign(GetParam().Align);
    ink.Canvas.TextOut(10, kRow, "H");
    const TInk h = InkOf(ink.Bitmap.Image());
    ASSERT_TRUE(h.Any());
    EXPECT_EQ(h.Bottom, baseline - 1) << "the H stands on the baseline";
}

INSTANTIATE_TEST_SUITE_P(Flags, TextVerticalAlignment,
                         ::testing::Values(TAlignCase{"Top", TA_LEFT | TA_TOP},
                                           TAlignCase{"Baseline", TA_LEFT | TA_BASELINE},
                                           TAlignCase{"Bottom", TA_LEFT | TA_BOTTOM}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TextWidth, DrawnWidthIsTheMeasuredExtent)
{
    const std::string text = "Relatorio de vendas, 2026: R$ 1.234,56";
    for (int32_t height : {-9, -13, -20, 31}) {
        TTextSurface s(height);
        const TSize extent = s.Canvas.TextExtent(text);
        EXPECT_EQ(extent.cy, s.Canvas.GetTextMetrics().Height);
        // The opaque cell is exactly the measured width.
        s.Canvas.SetBkMode(bkOpaque);
        s.Canvas.SetBkColor(clRed);
        s.Canvas.Font.SetColor(clRed);
        s.Canvas.TextOut(7, 5, text);
        const TInk cell = InkOf(s.Bitmap.Image());
        EXPECT_EQ(cell.Left, 7) << height;
        EXPECT_EQ(cell.Right - cell.Left + 1, extent.cx) << height;

        // Right-aligned at x + width draws the same pixels as left-aligned at
        // x. Two pieces placed by their measured widths draw the head alike
        // and end within the pixel that scaling each piece's width on its
        // own can add or lose (the whole is scaled once).
        TTextSurface left(height), right(height), pieces(height);
        left.Canvas.TextOut(7, 40, text);
        right.Canvas.SetTextAlign(TA_RIGHT);
        right.Canvas.TextOut(7 + extent.cx, 40, text);
        EXPECT_EQ(left.Bitmap.Image(), right.Bitmap.Image()) << height;
        // The cut falls inside a word: the head is "Relatorio d" and the tail starts with "e
        // vendas".
        const std::string head = text.substr(0, 11), tail = text.substr(11);
        const int32_t headWidth = pieces.Canvas.TextWidth(head);
        pieces.Canvas.TextOut(7, 40, head);
        pieces.Canvas.TextOut(7 + headWidth, 40, tail);
        // Rounding explains the one pixel: pieces of 10.4 and 10.4 round to 10 + 10 = 20, while
        // the whole, 20.8, rounds to 21.
        EXPECT_LE(std::abs(headWidth + pieces.Canvas.TextWidth(tail) - extent.cx), 1) << height;
        const TInk whole = InkOf(left.Bitmap.Image()), split = InkOf(pieces.Bitmap.Image());
        EXPECT_EQ(split.Left, whole.Left) << height;
        EXPECT_LE(std::abs(split.Right - whole.Right), 1) << height;
        // The compared strip ends two columns before the join, because from there on the tail may
        // stand a pixel away from its place in the whole text.
        EXPECT_EQ(left.Bitmap.Image().copy(0, 0, 7 + headWidth - 2, 120),
                  pieces.Bitmap.Image().copy(0, 0, 7 + headWidth - 2, 120))
            << height;
    }
}

// Half the width is taken by integer division, so an odd width matters: at 45 the text starts at
// 150 - 22 = 128, not 127.
TEST(TextWidth, CentreAlignmentSplitsTheWidth)
{
    TTextSurface centred, left;
    const std::string text = "Centro";
    const int32_t width = centred.Canvas.TextWidth(text);
    centred.Canvas.SetTextAlign(TA_CENTER);
    centred.Canvas.TextOut(150, 30, text);
    left.Canvas.TextOut(150 - width / 2, 30, text);
    EXPECT_EQ(centred.Bitmap.Image(), left.Bitmap.Image());
}

struct TCharsetCase {
    const char* Name;
    uint8_t Charset;
    uint8_t Byte;
    char32_t Unicode;
};

class TextCharsets : public ::testing::TestWithParam<TCharsetCase> {};

TEST_P(TextCharsets, HighBytesDrawTheirCharacter)
{
    TLogFont logFont;
    logFont.FaceName = "Arial";
    logFont.Height = -24;
    logFont.Charset = GetParam().Charset;
    const auto font = TRealizedFont::Create(logFont);
    EXPECT_EQ(font->CharOf(GetParam().Byte), GetParam().Unicode);
    // Glyph 0 is the face's missing-glyph box. It can leave ink as well, so the ink check at the
    // end could not tell it from the right character.
    EXPECT_NE(font->GlyphOf(GetParam().Byte), 0u) << "the face has a glyph for it";
    EXPECT_GT(font->AdvanceOf(GetParam().Byte), 0);

    TTextSurface s(-24, GetParam().Charset);
    const std::string text(1, char(GetParam().Byte));
    s.Canvas.TextOut(20, 20, text);
    EXPECT_TRUE(InkOf(s.Bitmap.Image()).Any());
}

// The same byte means different characters by charset; symbol bytes map into the private use area
// at 0xF000 + byte, so 0xB7 becomes U+F0B7.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TextCharsets,
    ::testing::Values(TCharsetCase{"AnsiEAcute", ANSI_CHARSET, 0xE9, U'\u00E9'},
                      TCharsetCase{"AnsiEuro", ANSI_CHARSET, 0x80, U'\u20AC'},
                      TCharsetCase{"CyrillicZhe", RUSSIAN_CHARSET, 0xC6, U'\u0416'},
                      TCharsetCase{"CyrillicYa", RUSSIAN_CHARSET, 0xFF, U'\u044F'},
                      TCharsetCase{"SymbolPrivateUse", SYMBOL_CHARSET, 0xB7, U'\uF0B7'}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextCharsets, CyrillicAndAnsiBytesDrawDifferentGlyphs)
{
    TTextSurface ansi(-24, ANSI_CHARSET), cyrillic(-24, RUSSIAN_CHARSET);
    ansi.Canvas.TextOut(20, 20, "\xC6");      // AE ligature
    cyrillic.Canvas.TextOut(20, 20, "\xC6");  // Zhe
    EXPECT_NE(ansi.Bitmap.Image(), cyrillic.Bitmap.Image());
}

TEST(TextCharsets, DefaultCharsetFollowsTheSystemAnsiCodePage)
{
    // A scope of its own: the font is made afresh, not found realised.
    const TFontThreadScope scope;
    TLogFont logFont;
    // The override lasts only while the font is created. The checks below run after it has ended,
    // so they also show that the font keeps the code page it was made with.
    const auto cyrillic = [&] {
        TScopedSystemAnsi ansi(1251);
        return TRealizedFont::Create(logFont);
    }();
    EXPECT_EQ(cyrillic->CharOf(0xC0), U'\u0410');
    EXPECT_EQ(cyrillic->Charset(), RUSSIAN_CHARSET);
}

TEST(TextDecorations, UnderlineStrikeOutAndOpaqueClipRectangle)
{
    TTextSurface plain, underlined;
    underlined.Canvas.Font.SetStyle(fsUnderline | fsStrikeOut);
    plain.Canvas.SetTextAlign(TA_BASELINE);
    underlined.Canvas.SetTextAlign(TA_BASELINE);
    plain.Canvas.TextOut(10, 50, "ab");
    underlined.Canvas.TextOut(10, 50, "ab");
    const TInk under = InkOf(underlined.Bitmap.Image());
    EXPECT_GT(under.Bottom, InkOf(plain.Bitmap.Image()).Bottom) << "underline below the baseline";
    // Samples the last column of the measured width, which shows that the underline runs the full
    // advance and not just under the ink.
    EXPECT_EQ(underlined.Canvas.Pixel(10 + underlined.Canvas.TextWidth("ab") - 1,
                                      50 + underlined.Canvas.CurrentFont().UnderlineOffset()),
              clBlack);

    // The text starts at x = 20, left of the box, and is cut at its edge. The background mode is
    // still transparent, so the green fill comes from ETO_OPAQUE alone. The box's right and bottom
    // are exclusive, hence 59 and 39.
    TTextSurface clipped;
    const TRect box = Rect(30, 10, 60, 40);
    clipped.Canvas.SetBkColor(clGreen);
    clipped.Canvas.ExtTextOut(20, 15, ETO_CLIPPED | ETO_OPAQUE, &box, "WWWWWWWW");
    const TInk ink = InkOf(clipped.Bitmap.Image());
    EXPECT_EQ(ink.Left, 30);
    EXPECT_EQ(ink.Right, 59);
    EXPECT_EQ(ink.Top, 10);
    EXPECT_EQ(ink.Bottom, 39);
    EXPECT_EQ(clipped.Canvas.Pixel(30, 39), clGreen);
}

// Escapement counts tenths of a degree anticlockwise, so 900 turns the baseline straight up from
// (100, 110). "Vertical" has no descenders, which would otherwise reach to the right of x = 100.
TEST(TextEscapement, NinetyDegreesRunsUpwards)
{
    TTextSurface s;
    s.Canvas.Font.SetEscapement(900);
    s.Canvas.SetTextAlign(TA_BASELINE);
    const int32_t width = s.Canvas.TextWidth("Vertical");
    s.Canvas.TextOut(100, 110, "Vertical");
    const TInk ink = InkOf(s.Bitmap.Image());
    ASSERT_TRUE(ink.Any());
    EXPECT_LE(ink.Right, 100) << "glyphs stand left of the baseline, which runs upwards";
    EXPECT_GE(ink.Top, 110 - width - 1);
    // The slack allows for the blank beside the last letter: with a width of 60 the top row may
    // lie from 49 to 59.
    EXPECT_LT(ink.Top, 110 - width + 10);
    EXPECT_LE(ink.Bottom, 110);
}

// The given advances replace the font's own, so the pen stands at 10, 50 and 90 whatever the width
// of an "i".
TEST(TextDx, GivenAdvancesPlaceEachByte)
{
    TTextSurface given, spaced;
    const int32_t dx[] = {40, 40, 40};
    given.Canvas.ExtTextOut(10, 10, 0, nullptr, "iii", dx);
    spaced.Canvas.TextOut(10, 10, "i");
    spaced.Canvas.TextOut(50, 10, "i");
    spaced.Canvas.TextOut(90, 10, "i");
    EXPECT_EQ(given.Bitmap.Image(), spaced.Bitmap.Image());
}

}  // namespace

namespace {

TEST(TextSymbolFace, SymbolBytesFindGlyphsInTheStandIn)
{
    TLogFont symbol;
    symbol.FaceName = "Symbol";
    symbol.Height = -24;
    symbol.Charset = SYMBOL_CHARSET;
    const auto font = TRealizedFont::Create(symbol);
    EXPECT_EQ(font->CharOf('a'), U'\uF061');
    // Alpha, the bullet and the arrow of the classic symbol layout.
    for (uint8_t byte : {uint8_t('a'), uint8_t(0xB7), uint8_t(0xAE)})
        EXPECT_NE(font->GlyphOf(byte), 0u) << int(byte);
    // Two different glyphs rule out one substitute glyph answering for every byte.
    EXPECT_NE(font->GlyphOf('a'), font->GlyphOf('b'));

    TLogFont byDefault = symbol;
    byDefault.Charset = DEFAULT_CHARSET;  // the face's one charset is taken
    EXPECT_EQ(TRealizedFont::Create(byDefault)->Charset(), SYMBOL_CHARSET);
}

TEST(TextWidthStretch, LogicalWidthStretchesAdvancesAndGlyphs)
{
    TLogFont natural;
    natural.Height = -40;
    const auto plain = TRealizedFont::Create(natural);
    TLogFont wide = natural;
    // Width asks for an average character width in whole pixels, so doubling the natural average
    // gives a scale near 2 but not exactly 2.
    wide.Width = plain->Metrics().AveCharWidth * 2;
    const auto stretched = TRealizedFont::Create(wide);
    EXPECT_NEAR(stretched->HorizontalScale(), 2.0, 0.1);
    // Each advance is rounded once, after stretching.
    EXPECT_NEAR(double(stretched->TextWidth("MMMM")),
                stretched->HorizontalScale() * double(plain->TextWidth("MMMM")), 6);
    EXPECT_EQ(stretched->Metrics().Ascent, plain->Metrics().Ascent);

    TTextSurface s;
    s.Canvas.SelectFont(stretched);
    s.Canvas.SetTextColor(clBlack);
    s.Canvas.TextOut(10, 10, "MMMM");
    const TInk ink = InkOf(s.Bitmap.Image());
    const int64_t width = stretched->TextWidth("MMMM");
    // The fifth left over is room for the blank at both ends; text at its natural advances would
    // cover only about half the width.
    EXPECT_GT(ink.Right - ink.Left + 1, width * 8 / 10) << "glyphs fill the stretched advances";
    EXPECT_LE(ink.Right, 10 + width);
}

}  // namespace
