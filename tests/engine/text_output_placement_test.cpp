// Text output of the canvas report: horizontal placement (with formatting
// blocks too), justification, the rows of superscript, subscript and the
// anchors, clipped text and the background mode. Every byte measures 10
// pixels, and at 100 pixels per inch that is 0.1 inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/canvas_report_fixture.h"

namespace {

constexpr uint32_t AlignLeftBaseline = TA_LEFT | TA_BASELINE;   // 24
constexpr uint32_t AlignRightBaseline = TA_RIGHT | TA_BASELINE; // 26

class TextOutputTest : public CanvasReportTest {
protected:
    void SetUp() override
    {
        CanvasReportTest::SetUp();
        // Baseline at 2 inches; text top 1.75, line bottom 2.0625, line top 1.6875.
        Report.CursorY = 2.0;
        Report.LineAscent = 0.25;
        Report.LineDescent = 0.0625;
        Report.LineSpacing = 0.375;
    }

    static std::string Out(int32_t x, int32_t y, uint32_t align, const std::string& text)
    {
        return "TextOut(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
               std::to_string(align) + ", \"" + text + "\")";
    }

    // The outputs of texts that are not only spaces.
    std::vector<std::string> WordOutputs()
    {
        std::vector<std::string> words;
        for (const std::string& call : CallsOf("TextOut("))
            if (call.find_first_not_of(' ', call.find('"') + 1) != call.rfind('"'))
                words.push_back(call);
        return words;
    }
};

TEST_F(TextOutputTest, JustifiedSingleWordIsLetterSpacedOverTheWidth)
{
    // "A B C D" measures 0.7; three inserted gaps share the remaining 1.3.
    Report.DrawTextJustified("ABCD", 1, 2);
    EXPECT_EQ(WordOutputs(), (std::vector<std::string>{
                                 Out(100, 201, AlignLeftBaseline, "A"),
                                 Out(173, 201, AlignRightBaseline, "B"),
                                 Out(237, 201, AlignRightBaseline, "C"),
                                 Out(300, 201, AlignRightBaseline, "D"),
                             }));
    EXPECT_NEAR(Report.CursorX, 3.0, 1e-9);
    // Each gap is painted: whole spaces from its start, one space ending at its end.
    EXPECT_EQ(CallsOf("TextOut(110,"), std::vector<std::string>{Out(110, 201, 24, "     ")});
    EXPECT_EQ(CallsOf("TextOut(163,"), std::vector<std::string>{Out(163, 201, 26, " ")});
}

TEST_F(TextOutputTest, JustifiedTextCountsOnlyInteriorSpaces)
{
    // One interior space takes all of 2 - 0.7 inches; the leading spaces
    // stay with the first word.
    Report.DrawTextJustified("  A B  ", 1, 2);
    EXPECT_EQ(WordOutputs(), (std::vector<std::string>{
                                 Out(100, 201, AlignLeftBaseline, "  A"),
                                 Out(280, 201, AlignRightBaseline, "B"),
                             }));
}

TEST_F(TextOutputTest, JustifiedGapsOfADamagedWidthPaintABoundedRunOfSpaces)
{
    Report.DrawTextJustified("a b", 1, 1e30);
    size_t longest = 0;
    for (const std::string& call : CallsOf("TextOut("))
        longest = std::max(longest, call.size());
    EXPECT_LT(longest, 1100u);
    // The word still ends where the width says, saturated to the device.
    EXPECT_EQ(WordOutputs().back(), Out(2147483647, 201, AlignRightBaseline, "b"));
}

TEST_F(TextOutputTest, RightAndCentredTextEndAndCentreWhereAsked)
{
    const std::string formatted = "ab\x01"
                                  "B1\x04"
                                  "cd";
    Report.DrawTextRight("abc", 3);
    EXPECT_NEAR(Report.CursorX, 3.0, 1e-9);
    Report.DrawTextCentered("abc", 3);
    EXPECT_NEAR(Report.CursorX, 3.15, 1e-9);
    // With a formatting block the runs go left to right from where the
    // whole text must start: 0.4 inch before 3, or 0.2 inch for centring.
    Report.DrawTextRight(formatted, 3);
    EXPECT_NEAR(Report.CursorX, 3.0, 1e-9);
    Report.SetBold(false);
    Report.DrawTextCentered(formatted, 3);
    EXPECT_NEAR(Report.CursorX, 3.2, 1e-9);
    EXPECT_EQ(CallsOf("TextOut("), (std::vector<std::string>{
                                       Out(300, 201, AlignRightBaseline, "abc"),
                                       Out(300, 201, TA_CENTER | TA_BASELINE, "abc"),
                                       Out(260, 201, AlignLeftBaseline, "ab"),
                                       Out(280, 201, AlignLeftBaseline, "cd"),
                                       Out(280, 201, AlignLeftBaseline, "ab"),
                                       Out(300, 201, AlignLeftBaseline, "cd"),
                                   }));
    EXPECT_EQ(Report.CurrentFont.Bold, 1); // blocks change the font for good
}

TEST_F(TextOutputTest, LeftTextMovesTheCursorByItsWidth)
{
    Report.DrawTextLeft("abc", 1);
    EXPECT_NEAR(Report.CursorX, 1.3, 1e-9);
    Calls().clear();
    Report.DrawTextLeft("", 2);
    EXPECT_TRUE(CallsOf("TextOut(").empty());
    EXPECT_NEAR(Report.CursorX, 2.01, 1e-9); // an empty text measures one pixel
}

TEST_F(TextOutputTest, SuperscriptSubscriptAndAnchorsLandOnTheirRows)
{
    struct Case {
        const char* what;
        bool superscript;
        bool subscript;
        TVerticalAnchor anchor;
        int32_t row; // -1: the top of the text less the internal leading
        uint32_t vertical;
    };
    const Case cases[] = {
        {"baseline", false, false, vaBaseline, 201, TA_BASELINE},
        {"superscript", true, false, vaBaseline, 172, TA_TOP}, // mean of 1.75 and 1.6875
        {"superscript wins", true, false, vaBottom, 172, TA_TOP},
        {"subscript", false, true, vaTop, 207, TA_BOTTOM},
        {"top", false, false, vaTop, -1, TA_TOP},
        {"bottom", false, false, vaBottom, 207, TA_BOTTOM},
        {"unknown anchor", false, false, static_cast<TVerticalAnchor>(9), 207, TA_BOTTOM},
    };
    for (const Case& c : cases) {
        Calls().clear();
        Report.SetSuperscript(c.superscript);
        Report.SetSubscript(c.subscript);
        Report.SetVerticalAnchor(c.anchor);
        Report.DrawTextLeft("x", 1);
        int32_t row = c.row;
        if (row < 0) {
            ASSERT_GT(Report.CurrentFont.InternalLeading, 0.005) << "a face with leading";
            row = Report.InchToPixelY(1.75 - Report.CurrentFont.InternalLeading);
        }
        EXPECT_EQ(CallsOf("TextOut("), std::vector<std::string>{Out(100, row, c.vertical, "x")})
            << c.what;
    }
}

TEST_F(TextOutputTest, RotatedTextLeavesTheCursorAtItsEndAlongTheBaseline)
{
    // "abc" is 0.3 inch long; the cursor follows the text's direction.
    struct Case {
        int16_t degrees;
        uint32_t align;
        double cursorX;
        double cursorY;
    };
    const Case cases[] = {
        {90, TA_LEFT, 1.0, 1.7},    {90, TA_CENTER, 1.0, 1.85}, {90, TA_RIGHT, 1.0, 2.0},
        {180, TA_LEFT, 0.7, 2.0},   {-90, TA_LEFT, 1.0, 2.3},   {30, TA_LEFT, 1.2598, 1.85},
    };
    for (const Case& c : cases) {
        Report.SetRotation(c.degrees);
        Report.CursorY = 2.0;
        if (c.align == TA_LEFT)
            Report.DrawTextLeft("abc", 1);
        else if (c.align == TA_CENTER)
            Report.DrawTextCentered("abc", 1);
        else
            Report.DrawTextRight("abc", 1);
        EXPECT_NEAR(Report.CursorX, c.cursorX, 1e-4) << c.degrees << " " << int(c.align);
        EXPECT_NEAR(Report.CursorY, c.cursorY, 1e-4) << c.degrees << " " << int(c.align);
    }
}

TEST_F(TextOutputTest, RotatedJustifiedTextSetsItsWordsUpTheBaseline)
{
    // At 90 degrees the words of "a b" over 1.05 inch climb from the
    // baseline at row 201: the gap's spaces start 0.1 inch up and "b"
    // ends 1.05 inch up, all on column 100.
    Report.SetRotation(90);
    Report.DrawTextJustified("a b", 1, 1.05);
    EXPECT_EQ(CallsOf("TextOut("), (std::vector<std::string>{
                                       Out(100, 201, AlignLeftBaseline, "a"),
                                       Out(100, 191, AlignLeftBaseline, "        "),
                                       Out(100, 106, AlignRightBaseline, " "),
                                       Out(100, 96, AlignRightBaseline, "b"),
                                   }));
    EXPECT_NEAR(Report.CursorY, 0.95, 1e-9);
}

TEST_F(TextOutputTest, BackgroundModeHoldsForTheTextAndIsRestored)
{
    Device.Sink.LogState = true;
    Device.Canvas.SetBkMode(bkTransparent);
    Report.SetTextBackMode(1);
    Report.DrawTextLeft("a", 1);
    EXPECT_EQ(Device.Canvas.BkMode(), bkTransparent);
    Device.Canvas.SetBkMode(bkOpaque);
    Report.SetTextBackMode(0);
    Report.DrawTextLeft("b", 1);
    EXPECT_EQ(Device.Canvas.BkMode(), bkOpaque);
    const auto outputs = CallsOf("TextOut(");
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_NE(outputs[0].find(" bk=2/"), std::string::npos) << outputs[0];
    EXPECT_NE(outputs[1].find(" bk=1/"), std::string::npos) << outputs[1];
}

TEST_F(TextOutputTest, TextRectClipsAndFillsUnlessTheBrushIsClear)
{
    const TRect rect{10, 20, 90, 160};
    Report.TextRect(rect, 0.5, 1.5, "hi");
    Device.Canvas.Brush.Style = bsClear;
    Report.TextRect(rect, 0.5, 1.5, "hi");
    Report.TextRect(rect, 0.5, 1.5, "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "ExtTextOut(50, 150, 24, 6, 10, 20, 90, 160, \"hi\")",
                           "ExtTextOut(50, 150, 24, 4, 10, 20, 90, 160, \"hi\")",
                       }));
}

} // namespace
