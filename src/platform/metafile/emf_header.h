#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/base/geometry.h"

// The header record of an enhanced metafile: the picture's frame and the
// reference device it was recorded on.
struct TEmfHeader {
    TRect Bounds;        // device pixels of the reference device, inclusive
    TRect Frame;         // 0.01 mm, inclusive
    uint32_t RecordSize = 0;
    uint32_t Handles = 0;
    double DevicePixelsX = 0, DevicePixelsY = 0;  // reference device size in pixels
    double MillimetersX = 0, MillimetersY = 0;    // and in millimetres

    // Reference-device pixels per millimetre (96 dpi when the header
    // gives nothing usable).
    double PixelsPerMmX() const;
    double PixelsPerMmY() const;
    // The frame in reference-device pixels (left, top, right, bottom).
    void FrameInDevicePixels(double& l, double& t, double& r, double& b) const;
};

// Reads the header at the start of data; none when data is not an
// enhanced metafile.
std::optional<TEmfHeader> ReadEmfHeader(std::span<const uint8_t> data);
