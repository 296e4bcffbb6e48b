#pragma once
#include <cstdint>

// Presence bits of TDevMode::dmFields: a member counts only when its bit
// is set.
constexpr uint32_t DM_ORIENTATION = 0x1;
constexpr uint32_t DM_PAPERSIZE = 0x2;
constexpr uint32_t DM_PAPERLENGTH = 0x4;
constexpr uint32_t DM_PAPERWIDTH = 0x8;
constexpr uint32_t DM_COPIES = 0x100;
constexpr uint32_t DM_DEFAULTSOURCE = 0x200;
constexpr uint32_t DM_DUPLEX = 0x1000;
constexpr uint32_t DM_COLLATE = 0x8000;

constexpr int16_t DMPAPER_LETTER = 1;
// Paper code of a custom size given by dmPaperWidth and dmPaperLength.
constexpr int16_t DMPAPER_USER = 256;

// A printer's settings record. The values are those a Windows driver uses
// (paper and source codes, 1-based orientation and duplex), so that report
// files, which store them unchanged, mean the same here. A report header
// writes several members directly, without their presence bits.
struct TDevMode {
    uint32_t dmFields = 0;
    int16_t dmOrientation = 0;   // 1 portrait, 2 landscape
    int16_t dmPaperSize = 0;     // paper code; DMPAPER_USER for a custom size
    int16_t dmPaperLength = 0;   // tenths of a millimetre; 0 with a standard code
    int16_t dmPaperWidth = 0;    // tenths of a millimetre; 0 with a standard code
    int16_t dmCopies = 0;
    int16_t dmDefaultSource = 0; // paper source (bin) code
    int16_t dmDuplex = 0;        // 1 simplex, 2 vertical, 3 horizontal
    int16_t dmCollate = 0;       // 1 collate, 0 not
};
