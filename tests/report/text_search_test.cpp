// Searching the pages' texts: from a page on, round past the end, with
// macros expanded, case ignored, several matches on a page, damaged pages
// passed over, and cancelling.
#include <gtest/gtest.h>

#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"
#include "report/text_search.h"
#include "support/report_fixtures.h"

namespace {

// Twelve numbered pages; page 7 also shows a word that only its macros
// make: a named value defined on the page, and the page-number macro.
TRelFile HiddenWordOnPageSeven()
{
    TRelFile file = NumberedPages(12);
    TRelBuffer& page = file.Pages[6].Commands;
    page.Command("NamedValue", {{"Name", "Secret"}, {"Value", "Xyzzy"}});
    page.Command("DrawTextLeft", {{"Y", 2.0}, {"Text", "code \xFD$RPCV\xFCSecret\xFB-\xFD$RPCM11"}, {"X", 1.0}});
    return file;
}

class TextSearchTest : public testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }
    TScopedScriptedUI UI;
};

TEST_F(TextSearchTest, FindsFromAPageOnAndRoundPastTheEnd)
{
    TTempFile rel(HiddenWordOnPageSeven());
    TTextSearch search(rel.Path());
    const struct {
        const char16_t* text;
        int32_t from;
        int32_t page; // 0: not found
    } cases[] = {
        {u"xyzzy-7", 1, 7},  // macros expanded, case ignored
        {u"XYZZY", 8, 7},    // round past page 12
        {u"xyzzy", 7, 7},
        {u"Page 12", 3, 12},
        {u"Page 2", 11, 2},
        {u"absent", 1, 0},
        {u"RPCV", 1, 0},     // the macro's code is not text of the page
        {u"Secret", 1, 0},
    };
    for (const auto& c : cases) {
        const auto hit = search.Find(c.text, c.from);
        if (c.page == 0) {
            EXPECT_FALSE(hit) << std::u16string(c.text).size() << " from " << c.from;
        } else {
            ASSERT_TRUE(hit) << "from " << c.from;
            EXPECT_EQ(hit->Page, c.page) << "from " << c.from;
        }
        EXPECT_FALSE(search.Cancelled());
    }
}

TEST_F(TextSearchTest, TheBoxHoldsTheMatchedCharacters)
{
    TTempFile rel(HiddenWordOnPageSeven());
    TTextSearch search(rel.Path());
    const auto whole = search.Find(u"code xyzzy-7", 1);
    const auto word = search.Find(u"xyzzy", 1);
    ASSERT_TRUE(whole && word);
    // The text starts one inch from the left, around two inches down.
    EXPECT_NEAR(whole->Left, 1.0, 0.02);
    EXPECT_LT(whole->Top, whole->Bottom);
    EXPECT_GT(whole->Bottom, 1.9);
    EXPECT_LT(whole->Top, 2.3);
    // The word alone lies inside the whole text, right of its start.
    EXPECT_GT(word->Left, whole->Left + 0.2);
    EXPECT_LT(word->Right, whole->Right - 0.05);
    EXPECT_DOUBLE_EQ(word->Top, whole->Top);
}

TEST_F(TextSearchTest, NextMatchesOnOnePageThenTheNextPage)
{
    TRelFile file = NumberedPages(3);
    file.Pages[1].Commands.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "page again, PAGE"}, {"X", 1.0}});
    TTempFile rel(file);
    TTextSearch search(rel.Path());
    std::vector<std::pair<int32_t, int32_t>> seen;
    int32_t page = 2, index = 0;
    for (int i = 0; i < 6; ++i) {
        const auto hit = search.Find(u"page", page, index);
        ASSERT_TRUE(hit);
        seen.emplace_back(hit->Page, hit->Index);
        page = hit->Page;
        index = hit->Index + 1;
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {2, 1}, {2, 2}, {3, 0}, {1, 0}, {2, 0}}));
}

TEST_F(TextSearchTest, PreviousMatchesGoBackAcrossPagesAndRound)
{
    TRelFile file = NumberedPages(3);
    file.Pages[1].Commands.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "page again, PAGE"}, {"X", 1.0}});
    TTempFile rel(file);
    TTextSearch search(rel.Path());
    std::vector<std::pair<int32_t, int32_t>> seen;
    int32_t page = 2, before = 2;
    for (int i = 0; i < 6; ++i) {
        const auto hit = search.FindPrevious(u"page", page, before);
        ASSERT_TRUE(hit);
        seen.emplace_back(hit->Page, hit->Index);
        page = hit->Page;
        before = hit->Index;
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {2, 0}, {1, 0}, {3, 0}, {2, 2}, {2, 1}}));
    EXPECT_FALSE(search.FindPrevious(u"absent", 2, 0));
}

// A justified line drawn word by word, its words out of order, reads as
// one phrase; a word of another line does not join it.
TEST_F(TextSearchTest, APhraseDrawnInPiecesIsFoundAcrossThem)
{
    TRelFile file = NumberedPages(1);
    TRelBuffer& page = file.Pages[0].Commands;
    page.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "mensal"}, {"X", 3.0}});
    page.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "Total"}, {"X", 1.0}});
    page.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "geral"}, {"X", 2.0}});
    page.Command("DrawTextLeft", {{"Y", 4.0}, {"Text", "seguinte"}, {"X", 1.0}});
    TTempFile rel(file);
    TTextSearch search(rel.Path());
    const std::vector<TTextHit> phrase = search.PageMatches(u"total geral mensal", 1);
    ASSERT_EQ(phrase.size(), 1u);
    EXPECT_NEAR(phrase[0].Left, 1.0, 0.02);
    EXPECT_GT(phrase[0].Right, 3.2);
    EXPECT_LT(phrase[0].Bottom, 3.3);
    EXPECT_TRUE(search.PageMatches(u"mensal seguinte", 1).empty());
    EXPECT_TRUE(search.PageMatches(u"totalgeral", 1).empty());
    // Matches come in reading order, whatever the order of drawing.
    const std::vector<TTextHit> ells = search.PageMatches(u"l", 1);
    ASSERT_EQ(ells.size(), 3u);
    EXPECT_LT(ells[0].Left, ells[1].Left);
    EXPECT_LT(ells[1].Left, ells[2].Left);
    const std::vector<TTextHit> gees = search.PageMatches(u"g", 1); // Page 1, geral, seguinte
    ASSERT_EQ(gees.size(), 3u);
    EXPECT_LT(gees[0].Top, gees[1].Top);
    EXPECT_LT(gees[1].Top, gees[2].Top);
}

TEST_F(TextSearchTest, DamagedPagesArePassedOverAndTheSearchCanBeCancelled)
{
    TRelFile file = NumberedPages(5);
    file.Pages[2].Commands.Byte(250); // page 3 fails after drawing "Page 3"
    TTempFile rel(file);
    TTextSearch search(rel.Path());
    EXPECT_FALSE(search.Find(u"Page 3", 1));
    const auto after = search.Find(u"Page", 3);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Page, 4);

    std::vector<int32_t> progress;
    const auto none = search.Find(u"absent", 1, 0, [&](int32_t searched, int32_t total) {
        EXPECT_EQ(total, 5);
        progress.push_back(searched);
        return searched < 2;
    });
    EXPECT_FALSE(none);
    EXPECT_TRUE(search.Cancelled());
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 2}));
}

TEST_F(TextSearchTest, AnUnreadableFileIsAnError)
{
    EXPECT_THROW(TTextSearch("/nonexistent/orvel.rel"), EReportError);
}

} // namespace
