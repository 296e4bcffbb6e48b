#pragma once
#include <cstdint>

// Largest picture a stored image may describe. Headers beyond these are
// refused before any pixel memory is taken, so a few lying bytes cannot
// make the program allocate gigabytes.
constexpr int64_t kMaxImageSide = 32768;
constexpr int64_t kMaxImagePixels = int64_t(256) * 1024 * 1024;

// Whether a picture of width by height pixels is within the limits.
inline bool ImageSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}
