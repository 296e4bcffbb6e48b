#pragma once
#include <cstdint>

// Whether the margin around the preview's page image follows the zoom.
enum TMarginMethod : uint8_t {
    mmScaled = 0,
    mmFixed = 1,
};
