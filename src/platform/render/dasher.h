#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/sink_geometry.h"

// Walks a dash pattern pixel by pixel.
class TDasher {
public:
    explicit TDasher(TPenStyle style) : FPattern(DashPattern(style)) {}
    // Whether the next pixel is inked.
    bool Next()
    {
        if (FPattern.empty())
            return true;
        const bool on = (FIndex % 2) == 0;
        if (++FCount >= FPattern[FIndex]) {
            FCount = 0;
            FIndex = (FIndex + 1) % FPattern.size();
        }
        return on;
    }
    // Moves on by n pixels.
    void Skip(int64_t n)
    {
        if (FPattern.empty() || n <= 0)
            return;
        int64_t period = 0;
        for (int v : FPattern)
            period += v;
        for (n %= period; n > 0; --n)
            Next();
    }

private:
    std::vector<int> FPattern;
    size_t FIndex = 0;
    int FCount = 0;
};
