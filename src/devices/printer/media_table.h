#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The Windows paper and paper-source codes that report files store, and
// how they meet CUPS media and media sources. Paper sizes are matched by
// their size, so any CUPS name of a size (PPD keyword or PWG name) finds
// its code; paper sources by their usual PPD and IPP keywords.
class TMediaTable {
public:
    // A custom size; sizes and sources the table does not know get codes
    // from here upwards, in the order the printer lists them.
    static constexpr uint16_t FirstCustomPaperCode = 257;
    static constexpr uint16_t FirstCustomBinCode = 256;

    struct TPaperSize {
        uint16_t Code;
        double WidthMm;
        double LengthMm;
    };

    // The code of a paper of this size (portrait, millimetres), or none.
    static std::optional<uint16_t> PaperCodeForSize(double widthMm, double lengthMm);
    // The size of a paper code, or none for codes the table does not know.
    static std::optional<TPaperSize> PaperSizeForCode(uint16_t code);
    // The code of a paper source keyword (PPD InputSlot choice or IPP
    // media-source), compared without regard to case; none when unknown.
    static std::optional<uint16_t> BinCodeForKeyword(std::string_view keyword);
};
