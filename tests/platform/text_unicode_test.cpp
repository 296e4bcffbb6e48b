#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/text/realized_font.h"
#include "platform/render/recording_sink.h"
#include "platform/canvas/system_colors.h"
#include "support/font_coverage.h"

namespace {

struct TUnicodeCase {
    const char* Name;
    uint32_t Align;
    bool Opaque;
    bool Decorated;      // underline and strike-out
    int32_t Escapement;  // tenths of a degree
    int32_t Width;       // logical average width (0: the face's own)
    uint32_t Options;    // ETO_* with the rectangle (20, 10, 90, 40)
    bool GivenAdvances;
};

// Draws "Hé!" once from bytes (code page 1252) and once from UTF-16.
QImage DrawHello(const TUnicodeCase& c, bool wide)
{
    TBitmap bitmap(240, 160);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font.SetName("Arial");
    canvas.Font.SetHeight(-22);
    canvas.Font.SetCharset(ANSI_CHARSET);
    canvas.Font.SetEscapement(c.Escapement);
    canvas.Font.SetWidth(c.Width);
    canvas.Font.SetStyle(c.Decorated ? TFontStyles(fsUnderline | fsStrikeOut) : TFontStyles(0));
    canvas.SetTextAlign(c.Align);
    canvas.SetBkMode(c.Opaque ? bkOpaque : bkTransparent);
    canvas.SetBkColor(TColor(0x00FFFF));
    canvas.Brush.Color = TColor(0xFFFF00);
    const TRect rect = Rect(20, 10, 90, 40);
    const int32_t dx[3] = {17, 5, 11};
    std::span<const int32_t> advances;
    if (c.GivenAdvances)
        advances = dx;
    if (wide)
        canvas.ExtTextOut(120, 80, c.Options, &rect, std::u16string_view(u"H\u00e9!"), advances);
    else
        canvas.ExtTextOut(120, 80, c.Options, &rect, std::string_view("H\xe9!"), advances);
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

class UnicodeText : public ::testing::TestWithParam<TUnicodeCase> {};

// Every rule of the byte path (alignment, background, decorations,
// escapement, stretching, clip and opaque rectangle, given advances) holds
// for Unicode text: the same characters give the same pixels.
TEST_P(UnicodeText, DrawsExactlyAsTheSameBytes)
{
    const QImage bytes = DrawHello(GetParam(), false);
    const QImage wide = DrawHello(GetParam(), true);
    QImage blank(bytes.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_FALSE(bytes == blank) << "nothing drawn";
    EXPECT_TRUE(bytes == wide);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, UnicodeText,
    ::testing::Values(TUnicodeCase{"LeftTop", TA_LEFT | TA_TOP, false, false, 0, 0, 0, false},
                      TUnicodeCase{"RightBaselineOpaque", TA_RIGHT | TA_BASELINE, true, false, 0,
                                   0, 0, false},
                      TUnicodeCase{"CentreBottomDecorated", TA_CENTER | TA_BOTTOM, false, true,
                                   0, 0, 0, false},
                      TUnicodeCase{"Turned", TA_LEFT | TA_BASELINE, true, true, 450, 0, 0, false},
                      TUnicodeCase{"Stretched", TA_LEFT | TA_TOP, false, false, 0, 25, 0, false},
                      TUnicodeCase{"ClippedOpaqueRect", TA_RIGHT | TA_TOP, false, false, 0, 0,
                                   ETO_CLIPPED | ETO_OPAQUE, false},
                      TUnicodeCase{"GivenAdvances", TA_CENTER | TA_TOP, true, false, 0, 0, 0,
                                   true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Rows and columns with anything but white.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// East Asian characters draw their own glyphs, in a face that has them,
// instead of the question marks an 8-bit character set would leave; the
// opaque cell they fill is exactly their measured extent.
TEST(UnicodeTextFaces, EastAsianCharactersDrawTheirGlyphsAtTheMeasuredWidth)
{
    const std::string face = EastAsianFace();
    ASSERT_FALSE(face.empty()) << "no installed face holds Japanese text";
    auto draw = [&face](auto text, bool opaque) {
        TBitmap bitmap(200, 60);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Font.SetName(face);
        canvas.Font.SetHeight(-24);
        canvas.SetBkMode(opaque ? bkOpaque : bkTransparent);
        canvas.SetBkColor(clBlue);
        canvas.TextOut(10, 10, text);
        return bitmap.Image().convertToFormat(QImage::Format_RGB32);
    };
    const std::u16string_view text = u"\u65e5\u672c";
    TBitmap probe(1, 1);
    TCanvas& measuring = probe.Canvas();
    measuring.Font.SetName(face);
    measuring.Font.SetHeight(-24);
    TRealizedFont::TLayout layout;
    measuring.CurrentFont().Layout(text, layout);
    ASSERT_EQ(layout.Glyphs.size(), 2u);
    EXPECT_NE(layout.Glyphs[0], 0u);
    EXPECT_NE(layout.Glyphs[1], 0u);

    const QImage glyphs = draw(text, false);
    const QImage questions = draw(std::string_view("??"), false);
    EXPECT_TRUE(InkBox(glyphs).isValid());
    EXPECT_FALSE(glyphs == questions);

    const QRect cell = InkBox(draw(text, true));
    const TSize extent = measuring.TextExtent(text);
    EXPECT_GT(extent.cx, 30);
    EXPECT_EQ(cell.width(), extent.cx);
    EXPECT_EQ(cell.height(), extent.cy);
    EXPECT_EQ(cell.left(), 10);
}

// A character that the font's face lacks is drawn from a face that has it,
// at the font's em height, and measured with that face's advance; the
// characters the face has keep its glyphs.
TEST(UnicodeTextFaces, CharactersTheFaceLacksComeFromAFallbackFace)
{
    TBitmap bitmap(200, 60);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font.SetName("Arial");
    canvas.Font.SetHeight(-24);
    canvas.SetBkMode(bkTransparent);
    const std::u16string_view text = u"A\u65e5";
    TRealizedFont::TLayout layout, alone;
    canvas.CurrentFont().Layout(text, layout);
    canvas.CurrentFont().Layout(std::u16string_view(u"A"), alone);
    ASSERT_EQ(layout.Glyphs.size(), 2u);
    EXPECT_EQ(layout.Glyphs[0], alone.Glyphs[0]);
    EXPECT_NE(layout.Glyphs[1], 0u);
    EXPECT_EQ(layout.GlyphFace, (std::vector<uint16_t>{0, 1}));
    ASSERT_EQ(layout.Faces.size(), 1u);
    EXPECT_GT(layout.ByteAdvances[1], 12);  // an East Asian glyph is about an em wide
    EXPECT_EQ(canvas.TextExtent(text).cx, alone.Width + layout.ByteAdvances[1]);

    canvas.TextOut(10, 10, text);
    const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    const QRect second = InkBox(image.copy(10 + int(alone.Width), 0, 200, 60));
    EXPECT_TRUE(second.isValid());
    EXPECT_GT(second.width(), 12);
}

// Given advances count per UTF-16 code unit, so a character beyond the
// basic plane takes the sum of its two; the current position moves by the
// whole run, and the recorder shows the code units.
TEST(UnicodeTextAdvances, SurrogatePairsTakeBothAdvancesAndTheCurrentPositionMoves)
{
    TRecordingSink sink;
    sink.LogState = true;
    TCanvas canvas(sink);
    canvas.SetTextAlign(TA_UPDATECP);
    canvas.MoveTo(100, 30);
    const int32_t dx[4] = {10, 3, 4, 20};
    canvas.ExtTextOut(0, 0, 0, nullptr, std::u16string_view(u"A\U0001F600B"), dx);
    ASSERT_EQ(sink.Calls.size(), 2u);
    EXPECT_EQ(sink.Calls[1].substr(0, sink.Calls[1].find(" text=")),
              "TextOut(100, 30, 1, u\"A\\ud83d\\ude00B\")");
    EXPECT_NE(sink.Calls[1].find("width=37"), std::string::npos) << sink.Calls[1];
    EXPECT_EQ(canvas.PenPos().X, 137);

    // Measured: a lone surrogate is a character of its own, not a crash.
    TRealizedFont::TLayout layout;
    canvas.CurrentFont().Layout(std::u16string_view(u"\xd83d" u"A" u"\xde00"), layout);
    EXPECT_EQ(layout.Glyphs.size(), 3u);
    EXPECT_EQ(layout.ByteAdvances.size(), 3u);
}

// The two paths measure alike: Cyrillic through code page 1251 and the
// symbol character set, whose Unicode text arrives as U+F000 + b or as b.
TEST(UnicodeTextAdvances, BothPathsShareGlyphsAndAdvances)
{
    struct TCase {
        const char* Face;
        uint8_t Charset;
        std::string_view Bytes;
        std::u16string_view Wide;
    };
    const TCase cases[] = {
        {"Arial", RUSSIAN_CHARSET, "\xc0\xc1z", u"\u0410\u0411z"},
        {"Arial", ANSI_CHARSET, "Caf\xe9 \x80", u"Caf\u00e9 \u20ac"},
        {"Symbol", SYMBOL_CHARSET, "ab\xc5", u"\uf061b\u00c5"},
    };
    for (const TCase& c : cases) {
        TLogFont lf;
        lf.FaceName = c.Face;
        lf.Charset = c.Charset;
        lf.Height = -30;
        auto font = TRealizedFont::Create(lf);
        TRealizedFont::TLayout bytes, wide;
        font->Layout(c.Bytes, bytes);
        font->Layout(c.Wide, wide);
        EXPECT_EQ(bytes.Glyphs, wide.Glyphs) << c.Face << int(c.Charset);
        EXPECT_EQ(bytes.ByteAdvances, wide.ByteAdvances) << c.Face << int(c.Charset);
        EXPECT_EQ(font->TextWidth(c.Bytes), font->TextWidth(c.Wide));
    }
}

// Double-byte text: a character's advance lands on its lead byte, the run
// is laid out like the same characters as Unicode, and it draws the width
// it measures.
TEST(UnicodeTextAdvances, DoubleByteTextLaysOutLikeItsCharacters)
{
    const std::string face = EastAsianFace();
    ASSERT_FALSE(face.empty()) << "no installed face holds Japanese text";
    TBitmap bitmap(300, 60);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font.SetName(face);
    canvas.Font.SetHeight(-24);
    canvas.Font.SetCharset(128);  // Shift-JIS, code page 932
    const std::string_view bytes = "\x82\xa0\x93\xfa\x82\xa0";
    TRealizedFont::TLayout layout, wide;
    canvas.CurrentFont().Layout(bytes, layout);
    canvas.CurrentFont().Layout(std::u16string_view(u"\u3042\u65e5\u3042"), wide);
    ASSERT_EQ(layout.Glyphs.size(), 3u);
    EXPECT_NE(layout.Glyphs[0], 0u);
    EXPECT_EQ(layout.Glyphs, wide.Glyphs);
    EXPECT_EQ(layout.ByteAdvances[1], 0);
    EXPECT_EQ(layout.ByteAdvances[3], 0);
    EXPECT_GT(layout.ByteAdvances[2], 20);  // about an em
    EXPECT_EQ(layout.Width, wide.Width);

    canvas.SetBkMode(bkOpaque);
    canvas.SetBkColor(clBlue);
    canvas.TextOut(10, 10, bytes);
    const QRect cell = InkBox(bitmap.Image().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(cell.left(), 10);
    EXPECT_EQ(cell.width(), canvas.TextExtent(bytes).cx);
    EXPECT_EQ(int64_t(canvas.TextExtent(bytes).cx), layout.Width);
}

}  // namespace
