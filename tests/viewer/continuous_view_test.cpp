// The continuous view on its own: a page drawn at a size of its own moves
// the pages after it, not the page the reader is on, and only the pages
// near the screen are wanted and kept.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include "viewer/continuous_view.h"

namespace {

TEST(ContinuousView, APageOfAnotherSizeAboveLeavesThePageAtTheTopInPlace)
{
    TContinuousView view;
    view.resize(300, 250);
    view.show();
    std::vector<int32_t> asked;
    view.OnWant = [&](const std::vector<int32_t>& pages) { asked = pages; };
    view.Reset(40, {100, 200}, 0);
    view.ScrollToPage(20);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 30);
    ASSERT_EQ(view.TopPage(), 20);
    const int64_t into = view.verticalScrollBar()->value() - view.Layout().Top(20);
    // In sight first, then ahead, then behind; nothing far off.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 20);
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](int32_t p) { return p >= 18 && p <= 24; }));

    QImage tall(100, 500, QImage::Format_RGB32);
    tall.fill(Qt::white);
    view.SetPicture(19, tall);
    EXPECT_EQ(view.Layout().Size(19).Height, 500);
    EXPECT_EQ(view.TopPage(), 20);
    EXPECT_EQ(view.verticalScrollBar()->value() - view.Layout().Top(20), into);

    // A page no longer wanted is not kept.
    view.SetPicture(5, tall);
    EXPECT_TRUE(view.Picture(5).isNull());
    view.ScrollToPage(1);
    EXPECT_TRUE(view.Picture(19).isNull());
    EXPECT_EQ(view.HeldPages(), std::vector<int32_t>{});
}

} // namespace
