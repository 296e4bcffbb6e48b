#pragma once
#include <cstdint>

// Page orientation requested of a device; orDefault keeps the device's own.
enum TPageOrientation : uint8_t {
    orPortrait = 0,
    orLandscape = 1,
    orDefault = 2,
};
