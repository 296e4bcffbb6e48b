// The text of a page for selecting: places nearest a point, the text and
// the boxes between two places, and a selection on the page.
#include <gtest/gtest.h>

#include "engine/base_report_fixture.h"
#include "report/page_text.h"
#include "report/page_text_reader.h"
#include "report/text_selection.h"
#include "support/report_fixtures.h"

namespace {


class PageTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        TPageTextReader reader(Rel.Path());
        Text = std::make_shared<const TPageText>(reader.Runs(1), TPageTextReader::Dpi);
    }
    TScopedScriptedUI UI;
    TTempFile Rel{ThreeLinesOfText()};
    std::shared_ptr<const TPageText> Text;
};

TEST_F(PageTextTest, ADragSelectsTheCharactersBetweenItsEndsInReadingOrder)
{
    ASSERT_EQ(Text->LineCount(), 3u);
    const struct {
        double x1, y1, x2, y2;
        const char16_t* text;
    } cases[] = {
        {0.5, 1.95, 7.0, 1.95, u"Total geral 1"},             // the second line, end to end
        {7.0, 1.95, 0.5, 1.95, u"Total geral 1"},             // dragged backwards
        {0.5, 1.0, 0.5, 2.95, u"Page 1\nTotal geral 1\n"},   // to the start of the third line
        {0.5, 0.2, 6.0, 9.0, u"Page 1\nTotal geral 1\nR$ 1.234,56"}, // above and below all text
        {1.9, 1.95, 7.0, 2.1, u"geral 1"},                    // from the gap between the runs
        {0.5, 2.95, 7.0, 2.95, u"R$ 1.234,56"},               // far past a short line under a long one
        {0.5, 1.95, 0.5, 2.05, u""},                          // no character passed
    };
    for (const auto& c : cases) {
        TTextSelection selection;
        selection.Begin(1, Text, c.x1, c.y1);
        EXPECT_TRUE(selection.Empty());
        selection.ExtendTo(c.x2, c.y2);
        const std::u16string expected(c.text);
        EXPECT_EQ(selection.Text(), expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(selection.Empty(), expected.empty());
        EXPECT_EQ(selection.Page(), 1);
    }
}

TEST_F(PageTextTest, TheBoxesAreTheSelectedCharactersInOrderOnTheirLine)
{
    TTextSelection selection;
    selection.Begin(1, Text, 1.9, 1.95);
    selection.ExtendTo(7.0, 1.95);
    const std::vector<TInchBox> boxes = selection.Boxes();
    ASSERT_EQ(boxes.size(), std::u16string(u"geral 1").size());
    EXPECT_NEAR(boxes.front().Left, 2.0, 0.03);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_LT(boxes[i].Left, boxes[i].Right);
        EXPECT_LT(boxes[i].Top, 2.0);
        EXPECT_GT(boxes[i].Bottom, 2.0);
        if (i > 0)
            EXPECT_GE(boxes[i].Left, boxes[i - 1].Right - 1e-9);
    }
    // The space put in for the gap between "Total" and "geral" spans it.
    selection.Begin(1, Text, 0.5, 1.95);
    selection.ExtendTo(1.95, 1.95);
    ASSERT_EQ(selection.Text(), u"Total ");
    const std::vector<TInchBox> total = selection.Boxes();
    EXPECT_NEAR(total.back().Right, 2.0, 0.03);
    EXPECT_NEAR(total.back().Left, total[4].Right, 1e-9);
}

// A double click takes the word under the pointer, up to blanks: a figure
// with its separators is one word; a blank alone selects nothing.
TEST_F(PageTextTest, AWordIsTheCharactersAboutThePointUpToBlanks)
{
    TTextSelection line;
    line.Begin(1, Text, 0.5, 2.95);
    line.ExtendTo(7.0, 2.95);
    const std::vector<TInchBox> boxes = line.Boxes(); // "R$ 1.234,56"
    ASSERT_EQ(boxes.size(), 11u);
    const auto middle = [&](size_t i) {
        return std::pair((boxes[i].Left + boxes[i].Right) / 2, (boxes[i].Top + boxes[i].Bottom) / 2);
    };
    const struct {
        size_t character;
        const char16_t* word;
    } cases[] = {{0, u"R$"}, {1, u"R$"}, {3, u"1.234,56"}, {7, u"1.234,56"}, {10, u"1.234,56"}, {2, u""}};
    for (const auto& c : cases) {
        TTextSelection word;
        const auto [x, y] = middle(c.character);
        word.SelectWord(1, Text, x, y);
        EXPECT_EQ(word.Text(), std::u16string(c.word)) << c.character;
    }
    // Past the end of a line, the line's last word.
    TTextSelection last;
    last.SelectWord(1, Text, 7.0, 1.95);
    EXPECT_EQ(last.Text(), u"1");
}

// Text turned a quarter turn reads upwards: a drag from below its start
// to above its end takes it whole, and halfway takes its first half.
TEST_F(PageTextTest, TurnedTextIsSelectedAlongItsBaseline)
{
    TRelFile file = NumberedPages(1);
    TRelBuffer& page = file.Pages[0].Commands;
    page.Command("Rotation", {{"Degrees", 90}});
    page.Command("DrawTextLeft", {{"Y", 5.0}, {"Text", "Vertical"}, {"X", 4.0}});
    TTempFile rel(file);
    TPageTextReader reader(rel.Path());
    const auto turned = std::make_shared<const TPageText>(reader.Runs(1), TPageTextReader::Dpi);
    ASSERT_EQ(turned->LineCount(), 2u);
    TTextSelection selection;
    selection.Begin(1, turned, 3.95, 5.5);
    selection.ExtendTo(3.95, 3.0);
    EXPECT_EQ(selection.Text(), u"Vertical");
    const std::vector<TInchBox> boxes = selection.Boxes();
    ASSERT_EQ(boxes.size(), 8u);
    EXPECT_LT(boxes.back().Bottom, boxes.front().Top + 1e-9); // upwards
    const double half = (boxes[3].Top + boxes[4].Bottom) / 2;
    selection.ExtendTo(3.95, half);
    EXPECT_EQ(selection.Text(), u"Vert");
}

TEST_F(PageTextTest, SelectAllTakesThePageAndClearLetsGo)
{
    TTextSelection selection;
    selection.SelectAll(1, Text);
    EXPECT_EQ(selection.Text(), u"Page 1\nTotal geral 1\nR$ 1.234,56");
    selection.Clear();
    EXPECT_TRUE(selection.Empty());
    EXPECT_EQ(selection.Page(), 0);
    EXPECT_TRUE(selection.Boxes().empty());

    // A page with no text selects nothing, wherever the drag goes.
    const auto blank = std::make_shared<const TPageText>();
    selection.SelectAll(2, blank);
    EXPECT_TRUE(selection.Empty());
    selection.Begin(2, blank, 1, 1);
    selection.ExtendTo(5, 5);
    EXPECT_TRUE(selection.Text().empty());
}

} // namespace
