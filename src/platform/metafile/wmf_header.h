#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/base/geometry.h"

// The headers of a Windows metafile: the optional placeable header (with
// the picture's bounding box in logical units and their units per inch)
// and the standard header that starts the records.
struct TWmfHeader {
    bool Placeable = false;
    TRect BoundingBox;      // logical units (placeable files)
    int UnitsPerInch = 0;   // placeable files
    size_t RecordsOffset = 0;  // first record after the headers
    uint32_t Objects = 0;
    // The first window origin and extent the records set (files without a
    // placeable header take their size from it).
    std::optional<TRect> Window;
};

// Reads the headers at the start of data; none when data is not a Windows
// metafile.
std::optional<TWmfHeader> ReadWmfHeader(std::span<const uint8_t> data);
