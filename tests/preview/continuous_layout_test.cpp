// Where the pages of a continuous view lie, which page is at a height,
// and how a page of its own size moves the pages after it.
#include <gtest/gtest.h>

#include "preview/continuous_layout.h"

namespace {

constexpr int32_t Gap = TContinuousLayout::Gap;

TContinuousLayout ThreePages()
{
    TContinuousLayout layout;
    layout.Reset(3, {100, 200});
    return layout;
}

TEST(ContinuousLayout, PagesLieOneUnderAnotherAGapApart)
{
    const TContinuousLayout layout = ThreePages();
    EXPECT_EQ(layout.Top(1), Gap);
    EXPECT_EQ(layout.Top(2), Gap + 200 + Gap);
    EXPECT_EQ(layout.Top(3), 3 * Gap + 400);
    EXPECT_EQ(layout.Height(), 4 * Gap + 600);
    EXPECT_EQ(layout.Width(), 100 + 2 * Gap);
    // Centred in a wider view, and from the gap in a narrower one.
    EXPECT_EQ(layout.Left(1, 500), 200);
    EXPECT_EQ(layout.Left(1, 50), Gap);
}

TEST(ContinuousLayout, PageAtAHeightAndThePagesInSight)
{
    const TContinuousLayout layout = ThreePages();
    struct Case {
        int64_t Y;
        int32_t Page;
    };
    // The gap above a page belongs to that page; beyond the end, the last.
    for (const Case c : {Case{0, 1}, {Gap + 199, 1}, {Gap + 200, 2}, {2 * Gap + 200, 2}, {3 * Gap + 400, 3},
                         {100000, 3}, {-5, 1}})
        EXPECT_EQ(layout.PageAt(c.Y), c.Page) << c.Y;
    EXPECT_EQ(layout.LastPageIn(0, layout.Top(2)), 1);
    EXPECT_EQ(layout.LastPageIn(0, layout.Top(2) + 1), 2);
    EXPECT_EQ(layout.LastPageIn(layout.Top(3), layout.Top(3) + 10), 3);
    EXPECT_EQ(layout.LastPageIn(0, 100000), 3);
}

TEST(ContinuousLayout, APageOfItsOwnSizeMovesThePagesAfterIt)
{
    TContinuousLayout layout = ThreePages();
    EXPECT_FALSE(layout.SetPageSize(2, {100, 200}));
    ASSERT_TRUE(layout.SetPageSize(2, {300, 50}));
    EXPECT_EQ(layout.Top(2), 2 * Gap + 200);
    EXPECT_EQ(layout.Top(3), 3 * Gap + 250);
    EXPECT_EQ(layout.Height(), 4 * Gap + 450);
    EXPECT_EQ(layout.Width(), 300 + 2 * Gap);
    EXPECT_EQ(layout.Left(1, 0), Gap + 100);
    // The widest page narrowed: the next widest sets the width.
    ASSERT_TRUE(layout.SetPageSize(2, {80, 50}));
    EXPECT_EQ(layout.Width(), 100 + 2 * Gap);
    EXPECT_FALSE(layout.SetPageSize(4, {10, 10}));
    EXPECT_FALSE(layout.SetPageSize(0, {10, 10}));
}

TEST(ContinuousLayout, NoPages)
{
    TContinuousLayout layout;
    layout.Reset(0, {100, 200});
    EXPECT_EQ(layout.PageAt(0), 0);
    EXPECT_EQ(layout.LastPageIn(0, 100), 0);
    EXPECT_EQ(layout.Height(), 0);
}

} // namespace
