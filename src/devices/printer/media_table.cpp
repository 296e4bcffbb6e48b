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
    const char* Keyword;
};

// Windows paper-source codes under the keywords PPDs and IPP printers use.
constexpr std::array<TBinName, 27> Bins{{
    {1, "Upper"},         {1, "top"},          {1, "tray-1"},       {1, "Tray1"},
    {2, "Lower"},         {2, "bottom"},       {2, "tray-2"},       {2, "Tray2"},
    {3, "Middle"},        {3, "middle"},       {4, "Manual"},       {4, "ManualFeed"},
    {5, "Envelope"},      {6, "EnvManual"},    {6, "manual-envelope"},
    {7, "Auto"},          {7, "AutoSelect"},   {8, "Tractor"},      {9, "SmallFormat"},
    {10, "LargeFormat"},  {11, "LargeCapacity"}, {11, "large-capacity"},
    {14, "Cassette"},     {15, "FormSource"},  {4, "by-pass-tray"}, {1, "main"},
    {3, "tray-3"},
}};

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
        if (keyword.size() == std::char_traits<char>::length(bin.Keyword) &&
            strncasecmp(keyword.data(), bin.Keyword, keyword.size()) == 0)
            return bin.Code;
    }
    return std::nullopt;
}
