#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "devices/font_manager.h"
#include "devices/non_proportional_font_handler.h"
#include "devices/true_type_font_handler.h"
#include "platform/text/font.h"

namespace {

TFont MakeFont(const std::string& name, int32_t height, TFontStyles style = 0, TFontPitch pitch = fpDefault,
               uint8_t charset = ANSI_CHARSET)
{
    TFont font;
    font.SetName(name);
    font.SetPixelsPerInch(96);
    font.SetHeight(height);
    font.SetStyle(style);
    font.SetPitch(pitch);
    font.SetCharset(charset);
    return font;
}

} // namespace

TEST(FontHandler, ScalingRoundsHalfToEvenAndEmptyTextIsZero)
{
    // 43200 = 600 x 72: units x size x ppi / 43200.
    struct Case {
        int32_t charWidth;
        const char* text;
        int32_t ppi;
        double size;
        int32_t expected;
    };
    const Case cases[] = {
        {360, "0123456789", 96, 10.0, 80}, // Round(10 x 360 x 10 x 96 / 43200)
        {15, "0123456789", 60, 12.0, 2},   // exactly 2.5
        {21, "0123456789", 60, 12.0, 4},   // exactly 3.5
        {360, "", 96, 10.0, 0},
        {360, "A", 600, 72.0, 360},        // the measuring size itself
        // Height 12 at 120 ppi is 7.2 points, not a binary fraction; the
        // widths are still exactly 2.5 and 3.5 (units x 12 / 600).
        {125, "A", 120, 12.0 * 72 / 120, 2},
        {175, "A", 120, 12.0 * 72 / 120, 4},
        {25, "A", 150, 60.0 * 72 / 150, 2}, // height 60 at 150 ppi: 2.5
    };
    for (const Case& c : cases) {
        const TRPNonProportionalFontHandler fixed(c.charWidth);
        EXPECT_EQ(fixed.ScaledWidth(c.text, c.ppi, c.size), c.expected) << c.text << " " << c.charWidth;
        TRPTrueTypeFontHandler::TWidths widths{};
        widths.fill(c.charWidth);
        const TRPTrueTypeFontHandler proportional(widths);
        EXPECT_EQ(proportional.ScaledWidth(c.text, c.ppi, c.size), c.expected) << c.text << " " << c.charWidth;
    }
}

TEST(FontHandler, EachByteUsesItsOwnEntryAndLongTextsDoNotWrap)
{
    TRPTrueTypeFontHandler::TWidths widths{};
    widths['A'] = 100;
    widths[0xC9] = 4000;
    widths[0xFF] = 7;
    const TRPTrueTypeFontHandler handler(widths);
    // At 600 ppi and 72 points one unit is one pixel.
    EXPECT_EQ(handler.ScaledWidth("A\xC9\xFF", 600, 72.0), 4107);
    EXPECT_EQ(handler.ScaledWidth("\x01", 600, 72.0), 0);

    // 600000 bytes of 4000 units exceed 32 bits before scaling.
    const std::string longText(600000, '\xC9');
    EXPECT_EQ(handler.ScaledWidth(longText, 600, 72.0), INT32_MAX); // saturates
    EXPECT_EQ(handler.ScaledWidth(longText, 6, 72.0), 24'000'000);
}

TEST(FontManager, KeysNameFaceCharsetStyleAndPitchOnly)
{
    struct Case {
        TFont font;
        const char* key;
    };
    TFont underlined = MakeFont("Arial", -40, fsUnderline | fsStrikeOut);
    underlined.SetColor(clRed);
    const Case cases[] = {
        {MakeFont("Arial", -13, fsBold | fsItalic, fpVariable), "Arial|0|B|I|V"},
        {MakeFont("Courier New", -13, 0, fpFixed, RUSSIAN_CHARSET), "Courier New|204|F"},
        {MakeFont("Symbol", 20, fsItalic, fpDefault, SYMBOL_CHARSET), "Symbol|2|I"},
        {underlined, "Arial|0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRPFontManager::FontKey(c.font), c.key);
}

TEST(FontManager, FontsDifferingOnlyInSizeColourLinesOrNameCaseShareAHandler)
{
    TRPFontManager manager;
    const TFont base = MakeFont("Arial", -13);
    TFont bigger = MakeFont("Arial", -200);
    TFont decorated = MakeFont("ARIAL", -13, fsUnderline | fsStrikeOut);
    decorated.SetColor(clBlue);
    const TRPBaseFontHandler* first = &manager.HandlerFor(base);
    EXPECT_EQ(&manager.HandlerFor(bigger), first);
    EXPECT_EQ(&manager.HandlerFor(decorated), first);
    EXPECT_EQ(manager.HandlerCount(), 1u);

    EXPECT_NE(&manager.HandlerFor(MakeFont("Arial", -13, fsBold)), first);
    EXPECT_NE(&manager.HandlerFor(MakeFont("Arial", -13, 0, fpDefault, RUSSIAN_CHARSET)), first);
    EXPECT_EQ(manager.HandlerCount(), 3u);
}

TEST(FontManager, PitchOfTheRealisedFaceChoosesTheHandler)
{
    TRPFontManager manager;
    // Courier New resolves to a metric-compatible fixed-pitch face whose
    // advance is 0.6 em: 360 pixels at the 600-pixel height.
    const auto* fixed =
        dynamic_cast<const TRPNonProportionalFontHandler*>(&manager.HandlerFor(MakeFont("Courier New", -13)));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->CharWidth(), 360);
    EXPECT_EQ(fixed->ScaledWidth("0123456789", 96, 10.0), 80);

    const auto* proportional =
        dynamic_cast<const TRPTrueTypeFontHandler*>(&manager.HandlerFor(MakeFont("Arial", -13)));
    ASSERT_NE(proportional, nullptr);
    // Arial's "i" is narrower than its "W", and both have real advances.
    EXPECT_GT(proportional->CharWidths()['W'], proportional->CharWidths()['i']);
    EXPECT_GT(proportional->CharWidths()['i'], 0);
}

TEST(FontManager, MeasureWidthTakesThePointSizeFromHeightAndResolution)
{
    TRPFontManager manager;
    // Height -13 at 96 ppi is 9.75 points, and so is +13.
    const TFont emHeight = MakeFont("Courier New", -13);
    const TFont cellHeight = MakeFont("Courier New", 13);
    const std::string text = "0123456789";
    // Round(10 x 360 x 9.75 x 96 / 43200) = Round(78.0) = 78.
    EXPECT_EQ(manager.MeasureWidth(emHeight, text), 78);
    EXPECT_EQ(manager.MeasureWidth(cellHeight, text), 78);
    EXPECT_EQ(manager.MeasureWidth(emHeight, ""), 0);

    // The same face at 600 ppi and height -100 (12 points): 10 x 360 x 12 x 600 / 43200.
    TFont printer = MakeFont("Courier New", -100);
    printer.SetPixelsPerInch(600);
    printer.SetHeight(-100);
    EXPECT_EQ(manager.MeasureWidth(printer, text), 600);
}

TEST(FontManager, GlobalManagerMeasuresAndKeepsItsHandlers)
{
    const TFont font = MakeFont("Times New Roman", -16, fsBold);
    const int32_t width = GFontManager.MeasureWidth(font, "Relat\xF3rio");
    EXPECT_GT(width, 0);
    EXPECT_EQ(GFontManager.MeasureWidth(font, "Relat\xF3rio"), width);
    EXPECT_EQ(&GFontManager.HandlerFor(font), &GFontManager.HandlerFor(MakeFont("times new roman", -99, fsBold)));
}

TEST(FontManager, BytesAreMeasuredThroughTheFontsCharacterSet)
{
    TRPFontManager manager;
    const auto& western =
        dynamic_cast<const TRPTrueTypeFontHandler&>(manager.HandlerFor(MakeFont("Arial", -13))).CharWidths();
    const auto& cyrillic = dynamic_cast<const TRPTrueTypeFontHandler&>(
                               manager.HandlerFor(MakeFont("Arial", -13, 0, fpDefault, RUSSIAN_CHARSET)))
                               .CharWidths();
    // 0xC9 is E-acute in code page 1252, as wide as E; in 1251 it is the
    // Cyrillic short I, which is wider.
    EXPECT_EQ(western[0xC9], western['E']);
    EXPECT_GT(cyrillic[0xC9], western[0xC9]);
    EXPECT_EQ(cyrillic['E'], western['E']);
}
