// Formatting blocks, tab expansion, macro markers and status codes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base_report_fixture.h"
#include "engine/date_time_format.h"
#include "engine/str_convert.h"
#include "platform/base/exceptions.h"

namespace {

// Wraps format codes in the bytes that open (1) and close (4) a block. Several codes in one block
// are separated by byte 2, which the caller writes into the argument.
std::string Block(const std::string& codes)
{
    return "\x01" + codes + "\x04";
}

// Each test gets its own device at 600 ppi and a report with a render job already started on it.
// Device is declared before Report so that it is destroyed after it, because the report goes on
// drawing to the device's canvas.
class MacroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        Report.StartRenderJob(Device);
    }

    TTestDevice Device{600};
    TTestReport Report;
};

TEST(FormatCodeTest, ReadsCodesAndParametersOfABlock)
{
    // The literal is split because a hex escape takes in every hex digit that follows, so "\x01B1"
    // would be a single escape. Byte 3 inside the parameter is dropped, which turns "ar", byte 3,
    // "ial" into "arial".
    const std::string block = "\x01" "B1" "\x02" "Nar\x03ial" "\x02" "Z" "\x04";
    std::size_t pos = 0;
    char code = 0;
    std::string parameter;
    std::vector<std::pair<char, std::string>> seen;
    // Positions count from 1, so the loop runs while pos is at most the size. The three codes
    // therefore take four calls: the last one reports a blank code with an empty parameter and
    // moves pos past the end.
    do {
        TBaseReport::ReadFormatCode(block, pos, code, parameter);
        seen.emplace_back(code, parameter);
    } while (pos <= block.size());
    const std::vector<std::pair<char, std::string>> expected = {
        {'B', "1"}, {'N', "arial"}, {'Z', ""}, {' ', ""}};
    EXPECT_EQ(seen, expected);
}

// The one-byte block has no room for a letter. The call overwrites the old code with a null
// character and leaves pos at 3, beyond the text, so a loop on pos <= size still ends.
TEST(FormatCodeTest, ABlockEndingInAStartByteHasNoCodeLetter)
{
    std::size_t pos = 1;
    char code = 'x';
    std::string parameter = "old";
    TBaseReport::ReadFormatCode("\x01", pos, code, parameter);
    EXPECT_EQ(code, '\0');
    EXPECT_EQ(pos, 3u);
}

// Each call returns the blocks at the position together with the plain text up to the next start
// byte. Adjacent blocks come back joined as one string, and a final block without its end byte
// comes back whole with an empty run.
TEST(FormatCodeTest, SplitsRunsAndMergesBlocksInARow)
{
    const std::string text = "A" + Block("B1") + Block("I1") + "bc" + Block("B0") + "d\x01U1";
    std::size_t pos = 1;
    std::string run, block;
    std::vector<std::pair<std::string, std::string>> parts;
    while (pos <= text.size()) {
        // The call fills the run before the block, while the pairs below store the block first, in
        // the order in which the two stand in the text.
        TBaseReport::SplitFormattedRun(text, pos, run, block);
        parts.emplace_back(block, run);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "A"}, {Block("B1") + Block("I1"), "bc"}, {Block("B0"), "d"}, {"\x01U1", ""}};
    EXPECT_EQ(parts, expected);
}

// NextFormattedRun applies the blocks before it hands out the run, and the changes add up: B0
// turns bold off for "d" but leaves the italic set by the earlier I1.
TEST_F(MacroTest, RunsTakeTheFontOfTheBlocksBeforeThem)
{
    Report.SetBold(false);
    Report.SetItalic(false);
    const std::string text = "A" + Block("B1\x02I1") + "bc" + Block("B0") + "d";
    struct Seen {
        std::string run;
        int bold, italic;
    };
    std::vector<Seen> seen;
    std::size_t pos = 1;
    std::string run;
    while (pos <= text.size()) {
        Report.NextFormattedRun(text, pos, run);
        // The font values are copied after each call because the next call changes the same
        // record.
        seen.push_back({run, Report.CurrentFont.Bold, Report.CurrentFont.Italic});
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].run, "A");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::pair{seen[0].bold, seen[0].italic}), (std::pair{0, 0}));
    EXPECT_EQ(seen[1].run, "bc");
    EXPECT_EQ((std::pair{seen[1].bold, seen[1].italic}), (std::pair{1, 1}));
    EXPECT_EQ(seen[2].run, "d");
    EXPECT_EQ((std::pair{seen[2].bold, seen[2].italic}), (std::pair{0, 1}));
    // The canvas font follows the record.
    EXPECT_TRUE(Device.Canvas.Font.Italic());
    EXPECT_FALSE(Device.Canvas.Font.Bold());
}

TEST_F(MacroTest, BlockCodesChangeTheFontRecord)
{
    // The size parameter is read with the decimal separator of the locale, so "Z10,5" below needs
    // a locale with a decimal comma.
    TScopedEnv locale("LC_ALL", "pt_BR.UTF-8");
    // One block sets name, size, colour, pitch, underline, strike-out and superscript in turn. J9
    // and Q1 have no expectation of their own; they only have to pass without an error.
    Report.ApplyFormatBlock(Block("NCourier New\x02Z12\x02" "C255\x02HF\x02U1\x02K1\x02P1\x02J9\x02Q1"));
    const TFontSpec& f = Report.CurrentFont;
    EXPECT_EQ(f.Name, "Courier New");
    EXPECT_NEAR(f.SizePoints, 12, 1e-9);
    EXPECT_EQ(Device.Canvas.Font.Height(), 100); // 12 points at 600 ppi
    EXPECT_EQ(f.Color, 255);
    EXPECT_EQ(f.Pitch, 2);
    EXPECT_EQ(f.Underline, 1);
    EXPECT_EQ(f.StrikeOut, 1);
    EXPECT_EQ(f.Superscript, 1);
    // An H without a parameter leaves the pitch at 2, while P0 switches superscript off. The size
    // becomes 10.5 / 72 * 600 = 87.5 pixels before rounding.
    Report.ApplyFormatBlock(Block("Z10,5\x02H\x02P0"));
    EXPECT_NEAR(Report.CurrentFont.HeightInches, 88.0 / 600.0, 1e-12); // 87.5 pixels, to the even 88
    EXPECT_EQ(Report.CurrentFont.Pitch, 2);
    EXPECT_EQ(Report.CurrentFont.Superscript, 0);
}

// Capital R restores name, size, bold and rotation, even against a name given earlier in the same
// block. Small r clears the style but keeps the name and size from its block.
TEST_F(MacroTest, ResetCodeRestoresArialTwelvePointsEvenAfterANameInTheSameBlock)
{
    Report.SetRotation(45);
    Report.ApplyFormatBlock(Block("NTimes New Roman\x02" "B1\x02R"));
    EXPECT_EQ(Report.CurrentFont.Name, "Arial");
    EXPECT_NEAR(Report.CurrentFont.SizePoints, 12, 1e-9);
    EXPECT_EQ(Report.CurrentFont.Bold, 0);
    EXPECT_EQ(Report.CurrentFont.Rotation, 0);
    Report.ApplyFormatBlock(Block("NTimes New Roman\x02Z20\x02I1\x02r"));
    EXPECT_EQ(Report.CurrentFont.Name, "Times New Roman");
    // The height is rounded to whole pixels: 20 points are 166.67 pixels at 600 ppi, and 167
    // pixels are 20.04 points. The 12 points above are exactly 100 pixels, which allows the tight
    // tolerance there.
    EXPECT_NEAR(Report.CurrentFont.SizePoints, 20, 0.1);
    EXPECT_EQ(Report.CurrentFont.Italic, 0);
}

TEST_F(MacroTest, BadNumbersInBlocksRaiseTheConversionError)
{
    TScopedEnv locale("LC_ALL", "en_US.UTF-8");
    // The list covers letters, missing parameters, the wrong decimal separator for this locale and
    // a number too large for a double. An empty parameter is an error for Z and C, unlike for H.
    for (const char* codes : {"ZX", "Z", "Z12,5", "CX", "C", "Z1e999"})
        EXPECT_THROW(Report.ApplyFormatBlock(Block(codes)), EConvertError) << codes;
    Report.ApplyFormatBlock(Block("Z12.5"));
    EXPECT_NEAR(Report.CurrentFont.SizePoints, 12.5, 0.1);
}

// MeasurePlainRun returns the pixel position where the run ends, start included, not the width of
// the run alone. A tab moves to the next multiple of the interval and stays put on a multiple
// already reached, except at 0, where it takes a full step.
TEST_F(MacroTest, TabsStopOnMultiplesOfTheIntervalCountedFromTheStart)
{
    Report.PixelsPerInchX = 300; // a 0.5-inch interval is 150 pixels
    struct Case {
        int32_t charWidth;
        std::string text;
        int32_t start;
        int32_t expected;
    };
    const Case cases[] = {
        {75, "ab\tc", 0, 150 + 75},  // two characters exactly on the stop stay there
        {60, "ab\tc", 0, 150 + 60},
        {76, "ab\tc", 0, 300 + 76},  // 152 pixels: on to the next stop
        {150, "ab\tc", 0, 300 + 150},
        {10, "\tc", 0, 150 + 10},    // a width of 0 becomes one step
        {10, "\t\tc", 0, 150 + 10}, // a second tab finds the width on a stop already
        {10, "c\t", 140, 150},       // the run starts where the previous one ended
    };
    for (const Case& c : cases) {
        // A fixed width per character makes the expected pixels independent of the installed
        // fonts.
        Report.FakeCharWidth = c.charWidth;
        EXPECT_EQ(Report.MeasurePlainRun(c.text, c.start), c.expected) << c.charWidth << " " << c.text;
    }
}

// An interval that rounds to 0 has no multiples to move to, so a step of 1 is used. Each pixel is
// then a stop: "ab" ends at 6, the tab stays there and "c" adds 3.
TEST_F(MacroTest, ATabIntervalBelowOnePixelStepsByOnePixel)
{
    Report.PixelsPerInchX = 1; // Round(0.5) = 0
    Report.FakeCharWidth = 3;
    EXPECT_EQ(Report.MeasurePlainRun("ab\tc", 0), 6 + 3);
}

// Tabs count from the start of the whole text, not of their run: "ab" ends at 20, "c" at 30, the
// tab goes to 150 and "d" adds 10. Counting from the run would give 20 + 150 + 10 = 180.
TEST_F(MacroTest, FormattedWidthAddsRunsAndRestoresTheFont)
{
    Report.FakeCharWidth = 10;
    Report.PixelsPerInchX = 300;
    Report.SetBold(false);
    EXPECT_EQ(Report.FormattedTextWidth("ab" + Block("B1") + "c\td"), 150 + 10);
    EXPECT_EQ(Report.CurrentFont.Bold, 0);
    EXPECT_TRUE(Report.FontStack.empty());
    // Text made of blocks alone measures 1 pixel instead of 0, and the bold it switches on must
    // not remain.
    EXPECT_EQ(Report.FormattedTextWidth(Block("B1")), 1);
    EXPECT_EQ(Report.CurrentFont.Bold, 0);
}

// The pixel width is divided by the resolution to give inches. Three characters of 10 pixels are
// 30 pixels, or 0.3 inch at 100 ppi, and the blocks themselves add nothing.
TEST_F(MacroTest, TextWidthMeasuresFormattedTextRunByRun)
{
    Report.FakeCharWidth = 10;
    Report.PixelsPerInchX = 100;
    EXPECT_DOUBLE_EQ(Report.TextWidth("ab" + Block("B1") + "c"), 0.3);
    EXPECT_DOUBLE_EQ(Report.TextWidth(Block("I1")), 0.01); // at least one pixel
}

TEST(NumberTextTest, IntegersAndDecimalNumbers)
{
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Hex input may fill all 32 bits, so $FFFFFFFF is -1, whereas decimal input must lie within
    // the signed range. The lowest value is written as a subtraction because 2147483648 does not
    // fit an int literal.
    for (const IntCase c : {IntCase{"255", 255}, IntCase{"-12", -12}, IntCase{"+7", 7},
                            IntCase{"$FF", 255}, IntCase{"0x10", 16}, IntCase{"$FFFFFFFF", -1},
                            IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1}})
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    // Blanks, trailing characters, a lone sign or prefix and more than 32 bits are errors; nothing
    // is converted in part.
    for (const char* bad : {"", "-", "12a", " 1", "2147483648", "$", "$1FFFFFFFF", "--1", "1.0"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    // StrToFloat takes the decimal separator as an argument, so these cases need no locale. Digits
    // may be missing on one side of the separator, but not on both.
    EXPECT_DOUBLE_EQ(StrToFloat("12,5", ','), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-.5", '.'), -0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("3.", '.'), 3);
    EXPECT_DOUBLE_EQ(StrToFloat("1e2", '.'), 100);
    for (const char* bad : {"", ".", "1e", "1,5", "nan", "inf", "1e400", "12 "})
        EXPECT_THROW(StrToFloat(bad, '.'), EConvertError) << bad;
}

// FormattedTextWidth saves the font on FontStack while it measures. The bad size throws halfway
// through, and the saved entry has to be removed on that path as well.
TEST_F(MacroTest, AConversionErrorWhileMeasuringLeavesTheFontStackBalanced)
{
    EXPECT_THROW(Report.FormattedTextWidth("a" + Block("ZX") + "b"), EConvertError);
    EXPECT_TRUE(Report.FontStack.empty());
}

// A page macro is these six bytes followed by a two-digit decimal code.
const std::string Rpcm = "\xFD$RPCM";
// A value macro is these six bytes followed by byte 252, the name and byte 251.
const std::string Rpcv = "\xFD$RPCV";

TEST_F(MacroTest, PageMacrosBecomeTheirValues)
{
    Report.CurrentPage = 3;
    Report.FirstPage = 2;
    Report.LastPage = 9;
    Report.PageCount = 12;
    Report.MacroTexts = {"first", "second"};
    struct Case {
        std::string in, out;
    };
    // Only two digits belong to the code, so "40!" keeps its exclamation mark, and code 40 expands
    // to nothing. The prefix without a final M or V is ordinary text and stays.
    const Case cases[] = {
        {"Page " + Rpcm + "11", "Page 3"},
        {Rpcm + "40!", "!"},
        {Rpcm + "08-" + Rpcm + "09/" + Rpcm + "10", "2-9/12"},
        {Rpcm + "12", "3"},
        {Rpcm + "17" + Rpcm + "18", "second"},
        {"no markers \xFD$RPC", "no markers \xFD$RPC"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        Report.ExpandMacros(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

// The code must be plain decimal digits. "$1" fails here although StrToInt reads a dollar sign as
// a hex prefix.
TEST_F(MacroTest, APageMacroWithoutTwoDigitsRaisesTheConversionError)
{
    for (std::string s : {Rpcm + "1x", Rpcm + "$1", Rpcm}) {
        EXPECT_THROW(Report.ExpandMacros(s), EConvertError);
    }
}

TEST_F(MacroTest, ValueMarkersBecomeTheNamedValue)
{
    Report.NamedValues["Customer"] = "ACME " + Rpcm + "11";
    Report.CurrentPage = 7;
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"To " + Rpcv + "\xFC" "Customer\xFB.", "To ACME 7."},  // inserted text is scanned again
        {Rpcv + "\xFC" "Other\xFB", "Other"},                  // the base lookup returns the name
        {Rpcv + "\xFC" "Open", "Open"},                        // no terminator: to the end
        {Rpcv + "xyz", "yz"},                                  // no name: the marker and one byte go
        {"a" + Rpcv, "a"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        Report.ExpandMacros(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

// Each pass replaces the first marker by an x and two new markers, so the text would grow without
// end if the passes were not limited.
TEST_F(MacroTest, AValueHoldingItsOwnMarkerStopsExpanding)
{
    Report.NamedValues["Loop"] = "x" + Rpcv + "\xFC" "Loop\xFB" + Rpcv + "\xFC" "Loop\xFB";
    std::string s = Rpcv + "\xFC" "Loop\xFB";
    Report.ExpandMacros(s);
    // Two x at the start prove that inserted text is expanded again, and the size limit proves
    // that this stops.
    EXPECT_EQ(s.find("xx"), 0u);
    EXPECT_LT(s.size(), 10000u);
}

TEST_F(MacroTest, BytesThatStartNoMarkerDoNotWidenThePassBound)
{
    // One self-holding marker behind bytes 253 that start no marker: the
    // passes are bounded by the one marker, so 65 passes leave 65 x.
    const std::string loop = Rpcv + "\xFC" "Loop\xFB";
    Report.NamedValues["Loop"] = "x" + loop + loop;
    const std::string padding(16000, '\xFD');
    std::string s = padding + loop;
    Report.ExpandMacros(s);
    std::string expected = padding + std::string(65, 'x');
    // Each pass uses up one marker and inserts two, a gain of one. Starting from one marker, 65
    // passes leave 66.
    for (int i = 0; i < 66; ++i)
        expected += loop;
    EXPECT_EQ(s, expected);
}

// Counts the markers of either kind, which bound the passes.
std::size_t MarkersIn(const std::string& s)
{
    std::size_t count = 0;
    // The five-byte prefix counts only when M or V follows, and the length is checked first
    // because the prefix may end the text.
    for (std::size_t p = s.find("\xFD$RPC"); p != std::string::npos; p = s.find("\xFD$RPC", p + 1))
        if (p + 5 < s.size() && (s[p + 5] == 'M' || s[p + 5] == 'V'))
            ++count;
    return count;
}

// The expansion passes as written out, each searching the whole text.
std::string ExpandedByFullScans(TTestReport& report, std::string s)
{
    // The limit is taken once from the incoming text; markers that arrive with inserted values do
    // not raise it. Text with one marker gets 65 passes.
    std::size_t passes = MarkersIn(s) + 64;
    while (passes-- > 0) {
        bool found = false;
        std::size_t p = s.find(Rpcm);
        if (p != std::string::npos) {
            found = true;
            // At the end of the text substr may return fewer than two characters. A single digit
            // is accepted there, so a final "4" is code 4, while no digit at all throws.
            const std::string digits = s.substr(p + 6, 2);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                throw EConvertError(digits);
            std::string text;
            report.MacroText(std::stoi(digits) % 256, text);
            s.replace(p, 6 + digits.size(), text);
        }
        // The search starts again at the front, so it also finds a value marker that the page text
        // just inserted has completed.
        p = s.find(Rpcv);
        if (p != std::string::npos) {
            found = true;
            std::size_t i = p + 6;
            std::string name;
            // A name needs byte 252 and at least one byte after it. Otherwise the name stays empty
            // and i still points at the byte behind the marker.
            if (i + 1 < s.size() && s[i] == '\xFC') {
                const std::size_t end = s.find('\xFB', i + 1);
                name = s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                i = end;
            }
            // Removes everything up to and including byte i, which is the terminator or, without a
            // name, the one byte after the marker. With no terminator i is npos and the rest of
            // the text goes; erase also cuts a count that runs past the end.
            s.erase(p, i == std::string::npos ? std::string::npos : i - p + 1);
            std::string value;
            report.LookupNamedValue(name, value);
            // The value goes in where its marker stood, and the next pass scans it with the rest.
            s.insert(p, value);
        }
        if (!found)
            break;
    }
    return s;
}

TEST_F(MacroTest, ExpansionAgreesWithFullScansWhereMarkersFormAcrossInsertedText)
{
    // Values that complete or begin markers with the text around them, a
    // value holding markers, one holding itself, and a bad page code.
    Report.NamedValues = {{"A", "[" + Rpcv + "\xFC" "B\xFB]"}, {"B", "\xFD$RP"}, {"C", "CM11"},
                          {"D", "M07"}, {"E", "V\xFC" "A\xFB"}, {"F", "f" + Rpcv + "\xFC" "F\xFB"},
                          {"G", Rpcm + "1x"}};
    Report.CurrentPage = 4;
    Report.FirstPage = 2;
    // The fragments are chosen to meet in ways that form markers. For example, "\xFD$RP" before
    // the value C becomes "\xFD$RPCM11" once C is inserted, and a later pass turns that into page
    // 4.
    const std::vector<std::string> pieces = {
        "a", "\xFD", "\xFD$RP", "\xFD$RPC", "CM", "CV", "CM11", "\xFC", "\xFB", "1", "x",
        Rpcm + "11", Rpcm + "08", Rpcm + "4", Rpcv, Rpcv + "\xFC" "A\xFB", Rpcv + "\xFC" "B\xFB",
        Rpcv + "\xFC" "C\xFB", Rpcv + "\xFC" "D\xFB", Rpcv + "\xFC" "E\xFB", Rpcv + "\xFC" "F\xFB",
        Rpcv + "\xFC" "G\xFB", Rpcv + "\xFC" "F"};
    // The seed is fixed and the generator's sequence is laid down by the standard, so a failing
    // text comes up again on the next run. Plain remainders are used because the library
    // distributions may differ between implementations.
    std::mt19937 random(20261222);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        std::string expected;
        bool expectedError = false;
        try {
            expected = ExpandedByFullScans(Report, text);
        } catch (const EConvertError&) {
            expectedError = true;
        }
        std::string s = text;
        bool error = false;
        try {
            Report.ExpandMacros(s);
        } catch (const EConvertError&) {
            error = true;
        }
        // Both ways must agree on whether the text fails. After an error the texts are not
        // compared, since ExpandMacros works in place and may have stopped partway.
        ASSERT_EQ(error, expectedError) << ::testing::PrintToString(text);
        if (!error) {
            ASSERT_EQ(s, expected) << ::testing::PrintToString(text);
        }
    }
}

// The time comes from StartDateTime, so the results do not depend on the clock. Code 1 changes its
// wording with the locale, while codes 3 and 7 give the same text in both. The accented letter is
// expected as the single byte E7, even under a UTF-8 locale.
TEST_F(MacroTest, DateAndTimeMacrosUseTheUserLocaleAndTheStartOfTheJob)
{
    Report.StartDateTime = EncodeDateTime(2026, 12, 22, 20, 5, 7);
    struct Case {
        const char* locale;
        int code;
        std::string out;
    };
    const Case cases[] = {
        {"pt_BR.UTF-8", 0, "22/12/2026"},
        {"pt_BR.UTF-8", 1, "ter\xE7" "a-feira, 22 de dezembro de 2026"},
        {"pt_BR.UTF-8", 2, "12/22/26"},
        {"pt_BR.UTF-8", 3, "22/12/26"},
        {"pt_BR.UTF-8", 4, "20:05"},
        {"pt_BR.UTF-8", 5, "20:05:07"},
        {"pt_BR.UTF-8", 7, "20:05"},
        {"en_US.UTF-8", 1, "Tuesday, December 22, 2026"},
        {"en_US.UTF-8", 3, "22/12/26"},
        {"en_US.UTF-8", 6, "08:05 PM"},
        {"en_US.UTF-8", 7, "20:05"},
    };
    for (const Case& c : cases) {
        TScopedEnv locale("LC_ALL", c.locale);
        // Codes below 10 get a leading zero because the marker takes two digits; without it the
        // closing bracket would be read as the second one.
        std::string s = "[" + Rpcm + (c.code < 10 ? "0" : "") + std::to_string(c.code) + "]";
        Report.ExpandMacros(s);
        EXPECT_EQ(s, "[" + c.out + "]") << c.locale << " " << c.code;
    }
}

// In the twelve-hour form both hour 0 and hour 12 show as 12, and only the marker tells them
// apart.
TEST_F(MacroTest, TheMorningMarkerAndTwelveOClock)
{
    TScopedEnv locale("LC_ALL", "en_US.UTF-8");
    std::string text;
    Report.StartDateTime = EncodeDateTime(2026, 1, 2, 0, 30, 0);
    Report.MacroText(6, text);
    EXPECT_EQ(text, "12:30 AM");
    Report.StartDateTime = EncodeDateTime(2026, 1, 2, 12, 0, 0);
    Report.MacroText(6, text);
    EXPECT_EQ(text, "12:00 PM");
}

TEST(StatusTextTest, CodesAreReplacedLeftToRight)
{
    TTestReport report;
    report.Kind = okPreview;
    report.CurrentPage = 2;
    report.FirstPage = 1;
    report.LastPage = 5;
    report.StatusLines = {"zero", "one"};
    struct Case {
        std::string format, out;
    };
    // Letters work in either case, an unknown letter is shown as an error text, and a status line
    // beyond the list is empty. Output is not scanned again: "%%p" gives "%p", not a percent sign
    // and the page. A percent sign at the end stays.
    const Case cases[] = {
        {"Printing page %p", "Printing page 2"},
        {"%q", "<ERROR-%Q>"},
        {"%F-%l of %P", "1-5 of 2"},
        {"100%% %0/%1/%2.", "100% zero/one/."},
        {"%c%S%n", std::string("11\r")},
        {"%t %d %R", "Screen Preview Preview"},
        {"50%", "50%"},
        {"%", "%"},
        {"%%p", "%p"},
    };
    for (const Case& c : cases) {
        report.StatusFormat = c.format;
        EXPECT_EQ(report.ExpandStatusText(), c.out) << c.format;
    }
}

} // namespace
