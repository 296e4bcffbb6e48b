#pragma once
#include <cstdint>

// Which bars a scroll box shows for its ranges, and the client size that
// leaves. A bar takes room from the other direction, so one bar can bring
// up the other; the layout is the smallest set of bars that fits.
struct TScrollBarLayout {
    bool HorzBar = false;
    bool VertBar = false;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;

    // width, height: outer size; border: outer minus client size without
    // bars; barExtent: thickness of a bar.
    static TScrollBarLayout For(int32_t width, int32_t height, int32_t border, int32_t barExtent,
                                int32_t horzRange, int32_t vertRange);
    // Largest position for a range at a client size.
    static int32_t MaxPosition(int32_t range, int32_t client);
};
