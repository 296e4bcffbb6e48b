#pragma once
#include <cstdint>
#include <string>

class TFilePrinter;

// Every field of a report header after the title, as stored, for the
// dump: the reader keeps its printer settings (TFilePrinter::HeaderSettings),
// but not the reserved fields, a collation byte other than 0 or 1, or the
// output file before its macros are expanded.
struct THeaderFields {
    int16_t PageCount = 0;
    int16_t Reserved1 = 0;
    int16_t Reserved2 = 0;
    int32_t Orientation = 0;
    bool HasJobSettings = false; // paper source, collate and duplex: version 2000 on
    int16_t PaperSource = 0;
    int32_t Collate = 0;
    int32_t Duplex = 0;
    int16_t Copies = 0;
    int16_t PaperSize = 0;
    int16_t PaperWidth = 0;  // tenths of a millimetre
    int16_t PaperLength = 0; // tenths of a millimetre
    std::string OutputFile;  // macro-expanded as the reader hands it on, or raw
};

// Reads the fields of the loaded header of `report`, leaving its stream
// where it was. Raises the reader's errors on a cut header.
THeaderFields ReadHeaderFields(TFilePrinter& report, bool rawOutputFile);
