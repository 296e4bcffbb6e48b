/*
 * Starts with no bars and repeatedly sizes the client area and compares it with the ranges, until
 * a bar on one axis has had its effect on the other.
 */
#include "preview/scroll_bar_layout.h"

#include <algorithm>

TScrollBarLayout TScrollBarLayout::For(int32_t width, int32_t height, int32_t border,
                                       int32_t barExtent, int32_t horzRange, int32_t vertRange)
{
    // A border wider than the box gives zero room, not a negative size.
    const int32_t fullWidth = std::max(width - border, 0);
    const int32_t fullHeight = std::max(height - border, 0);
    TScrollBarLayout layout;
    // Bars only ever add themselves while settling, so three rounds reach
    // the fixed point.
    for (int round = 0; round < 3; ++round) {
        // With 100 by 100 of room, 16-pixel bars and ranges 90 and 120, round one adds the
        // vertical bar, round two the horizontal one.
        layout.ClientWidth = std::max(fullWidth - (layout.VertBar ? barExtent : 0), 0);
        layout.ClientHeight = std::max(fullHeight - (layout.HorzBar ? barExtent : 0), 0);
        layout.HorzBar = horzRange > layout.ClientWidth;
        layout.VertBar = vertRange > layout.ClientHeight;
    }
    layout.ClientWidth = std::max(fullWidth - (layout.VertBar ? barExtent : 0), 0);
    layout.ClientHeight = std::max(fullHeight - (layout.HorzBar ? barExtent : 0), 0);
    return layout;
}

int32_t TScrollBarLayout::MaxPosition(int32_t range, int32_t client)
{
    return std::max(range - client, 0);
}
