#pragma once
#include <cstdint>

// Device-pixel geometry shared by the canvas, graphics and the engine.

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle in GDI's sense: columns Left..Right-1 and rows Top..Bottom-1.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    // Saturated, so a rectangle spanning the whole int32 range (as damaged
    // files produce) does not overflow.
    int32_t Width() const { return Span(Left, Right); }
    int32_t Height() const { return Span(Top, Bottom); }
    friend bool operator==(const TRect&, const TRect&) = default;

private:
    static int32_t Span(int32_t from, int32_t to)
    {
        int64_t d = int64_t{to} - from;
        if (d > INT32_MAX)
            return INT32_MAX;
        if (d < INT32_MIN)
            return INT32_MIN;
        return static_cast<int32_t>(d);
    }
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TRect{left, top, right, bottom};
}

// A platform colour value: 0x00BBGGRR for an RGB colour; with the high bit
// set, a system colour whose index is the low byte.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
