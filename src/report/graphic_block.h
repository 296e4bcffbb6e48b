#pragma once
#include <cstdint>
#include <vector>

// A graphic block as stored: its kind byte, where its data lay when it was
// stored elsewhere (-1 when inline), and the data.
struct TGraphicBlock {
    uint8_t KindByte = 0;
    int64_t Position = -1;
    std::vector<uint8_t> Data;

    bool Elsewhere() const { return KindByte > 128; }
    uint8_t Kind() const { return KindByte & 127; }
};
