#pragma once
#include <cstdint>

// Which rulers the preview draws around the page, and in which unit.
enum TRulerType : uint8_t {
    rtNone = 0,
    rtHorizCm = 1,
    rtVertCm = 2,
    rtBothCm = 3,
    rtHorizIn = 4,
    rtVertIn = 5,
    rtBothIn = 6,
};

inline bool HasHorizontalRuler(TRulerType type)
{
    return type == rtHorizCm || type == rtBothCm || type == rtHorizIn || type == rtBothIn;
}

inline bool HasVerticalRuler(TRulerType type)
{
    return type == rtVertCm || type == rtBothCm || type == rtVertIn || type == rtBothIn;
}

inline bool IsInchRuler(TRulerType type)
{
    return type == rtHorizIn || type == rtVertIn || type == rtBothIn;
}
