#pragma once
#include <cstdint>

// The printer's simplex, vertical and horizontal duplex modes.
enum TRPDuplex : uint8_t {
    dpSimplex = 0,
    dpVertical = 1,
    dpHorizontal = 2,
};
