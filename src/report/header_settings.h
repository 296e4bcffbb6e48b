#pragma once
#include <cstdint>
#include <string>

// The printer settings a report header carries, as stored: kept by the
// reader whether it applies them to a printer or only skips them, so that
// the window can show them.
struct THeaderSettings {
    // A TPageOrientation value: 0 portrait, 1 landscape, 2 the printer's.
    uint8_t Orientation = 2;
    // Paper source, collation and duplex are stored from version 2000 on.
    bool HasSourceCollateDuplex = false;
    int16_t PaperSource = 0;
    bool Collate = false;
    // A TRPDuplex value: 0 simplex, 1 vertical, 2 horizontal.
    uint8_t Duplex = 0;
    int16_t Copies = 0;
    int16_t PaperSize = 0;
    // Tenths of a millimetre.
    int16_t PaperWidth = 0;
    int16_t PaperLength = 0;
    // Where the printout goes instead of the printer; empty for none.
    std::string OutputFile;
};
