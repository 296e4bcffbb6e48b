#include "devices/printer/media_table.h"

#include <array>
#include <cmath>
#include <strings.h>

namespace {

constexpr double Inch = 25.4;

// Windows paper codes with their portrait sizes. Where codes share a size
// (Letter, Letter Small, Note) the first one wins when a size is looked up.
constexpr std::array<TMediaTable::TPaperSize, 44> Papers{{
    {1, 8.5 * Inch, 11 * Inch},      // Letter
    {5, 8.5 * Inch, 14 * Inch},      // Legal
    {9, 210, 297},                   // A4
    {8, 297, 420},                   // A3
    {11, 148, 210},                  // A5
    {70, 105, 148},                  // A6
    {3, 11 * Inch, 17 * Inch},       // Tabloid
    {4, 17 * Inch, 11 * Inch},       // Ledger
    {6, 5.5 * Inch, 8.5 * Inch},     // Statement
    {7, 7.25 * Inch, 10.5 * Inch},   // Executive
    {12, 257, 364},                  // B4 (JIS)
    {13, 182, 257},                  // B5 (JIS)
    {14, 8.5 * Inch, 13 * Inch},     // Folio
    {15, 215, 275},                  // Quarto
    {16, 10 * Inch, 14 * Inch},      // 10x14
    {17, 11 * Inch, 17 * Inch},      // 11x17
    {2, 8.5 * Inch, 11 * Inch},      // Letter Small
    {10, 210, 297},                  // A4 Small
    {18, 8.5 * Inch, 11 * Inch},     // Note
    {19, 3.875 * Inch, 8.875 * Inch},// Envelope #9
    {20, 4.125 * Inch, 9.5 * Inch},  // Envelope #10
    {21, 4.5 * Inch, 10.375 * Inch}, // Envelope #11
    {22, 4.75 * Inch, 11 * Inch},    // Envelope #12
    {23, 5 * Inch, 11.5 * Inch},     // Envelope #14
    {24, 17 * Inch, 22 * Inch},      // C size sheet
    {25, 22 * Inch, 34 * Inch},      // D size sheet
    {26, 34 * Inch, 44 * Inch},      // E size sheet
    {27, 110, 220},                  // Envelope DL
    {28, 162, 229},                  // Envelope C5
    {29, 324, 458},                  // Envelope C3
    {30, 229, 324},                  // Envelope C4
    {31, 114, 162},                  // Envelope C6
    {32, 114, 229},                  // Envelope C65
    {33, 250, 353},                  // Envelope B4
    {34, 176, 250},                  // Envelope B5
    {35, 176, 125},                  // Envelope B6
    {36, 110, 230},                  // Envelope Italy
    {37, 3.875 * Inch, 7.5 * Inch},  // Envelope Monarch
    {38, 3.625 * Inch, 6.5 * Inch},  // Envelope 6 3/4
    {39, 14.875 * Inch, 11 * Inch},  // US Std Fanfold
    {40, 8.5 * Inch, 12 * Inch},     // German Std Fanfold
    {41, 8.5 * Inch, 13 * Inch},     // German Legal Fanfold
    {42, 250, 353},                  // B4 (ISO)
    {66, 420, 594},                  // A2
}};

struct TBinName {
    uint16_t Code;
    const char* Ppd; // InputSlot choice of a PPD, as CUPS also writes it for driverless queues
    const char* Ipp; // media-source keyword, or none
};

// Windows paper-source codes under the names PPDs and IPP printers give the
// same source.
constexpr std::array<TBinName, 21> Bins{{
    {1, "Upper", "top"},
    {1, "Tray1", "tray-1"},
    {1, "Main", "main"},
    {2, "Lower", "bottom"},
    {2, "Tray2", "tray-2"},
    {3, "Middle", "middle"},
    {3, "Tray3", "tray-3"},
    {4, "Manual", "manual"},
    {4, "ManualFeed", nullptr},
    {4, "ByPassTray", "by-pass-tray"},
    {5, "Envelope", "envelope"},
    {6, "EnvManual", nullptr},
    {6, "ManualEnvelope", "manual-envelope"},
    {7, "Auto", "auto"},
    {7, "AutoSelect", nullptr},
    {8, "Tractor", nullptr},
    {9, "SmallFormat", nullptr},
    {10, "LargeFormat", nullptr},
    {11, "LargeCapacity", "large-capacity"},
    {14, "Cassette", nullptr},
    {15, "FormSource", nullptr},
}};

bool SameKeyword(std::string_view keyword, const char* name)
{
    return name && keyword.size() == std::char_traits<char>::length(name) &&
           strncasecmp(keyword.data(), name, keyword.size()) == 0;
}

bool SameMm(double a, double b)
{
    // CUPS sizes come in points or hundredths of a millimetre: half a
    // millimetre absorbs the rounding of both.
    return std::fabs(a - b) < 0.6;
}

} // namespace

std::optional<uint16_t> TMediaTable::PaperCodeForSize(double widthMm, double lengthMm)
{
    for (const TPaperSize& paper : Papers) {
        if (SameMm(paper.WidthMm, widthMm) && SameMm(paper.LengthMm, lengthMm))
            return paper.Code;
    }
    return std::nullopt;
}

std::optional<TMediaTable::TPaperSize> TMediaTable::PaperSizeForCode(uint16_t code)
{
    for (const TPaperSize& paper : Papers) {
        if (paper.Code == code)
            return paper;
    }
    return std::nullopt;
}

std::optional<uint16_t> TMediaTable::BinCodeForKeyword(std::string_view keyword)
{
    for (const TBinName& bin : Bins) {
        if (SameKeyword(keyword, bin.Ppd) || SameKeyword(keyword, bin.Ipp))
            return bin.Code;
    }
    return std::nullopt;
}
