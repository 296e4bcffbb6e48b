#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/dev_mode.h"

// A paper size a printer offers, as CUPS names it, with the Windows code
// that report files use for it.
struct TPrinterMedia {
    std::string Keyword; // PPD PageSize choice, or PWG media name
    std::string Text;    // readable name
    uint16_t Code = 0;
    double WidthMm = 0;  // portrait sheet
    double LengthMm = 0;
    // Unprintable strips of the portrait sheet.
    double LeftMm = 0, TopMm = 0, RightMm = 0, BottomMm = 0;
};

// A paper source a printer offers.
struct TPrinterSource {
    std::string Keyword; // PPD InputSlot choice, or IPP media-source
    std::string Text;    // readable name: what PickBin matches
    uint16_t Code = 0;
};

// What a CUPS destination can do and its defaults, read from its PPD on a
// queue with a driver, otherwise from its IPP attributes.
class TPrinterCapabilities {
public:
    // None when the destination answers neither way.
    static std::optional<TPrinterCapabilities> Read(const std::string& destination);

    // Gives the media and sources their Windows codes: the table's, or
    // custom codes for the ones it does not know.
    void AssignCodes();

    // The printer's default settings record; members the printer cannot
    // set lack their presence bits.
    TDevMode DefaultSettings() const;

    const TPrinterMedia* MediaForCode(uint16_t code) const;
    const TPrinterSource* SourceForCode(uint16_t code) const;

    bool FromPpd = false;
    int32_t Dpi = 0; // 0: none given
    bool Colour = true;
    bool Duplex = false;
    // The scheduler collates copies itself on every queue; this is whether
    // the PPD has a Collate option of its own, sent beside the IPP choice.
    bool PpdCollate = false;
    // The queue takes a raw document (pass-through bytes for the printer).
    bool RawDocuments = false;
    int32_t MaxCopies = 1;
    std::vector<TPrinterMedia> Media;
    std::vector<TPrinterSource> Sources;

    bool CustomSizes = false;
    double CustomMinWidthMm = 0, CustomMinLengthMm = 0;
    double CustomMaxWidthMm = 0, CustomMaxLengthMm = 0;
    double CustomLeftMm = 0, CustomTopMm = 0, CustomRightMm = 0, CustomBottomMm = 0;

    int32_t DefaultMedia = -1;  // index into Media, -1 none
    int32_t DefaultSource = -1; // index into Sources, -1 none
    int16_t DefaultDuplex = 1;  // 1 simplex, 2 long edge, 3 short edge
    bool DefaultCollate = false;
    bool DefaultLandscape = false;
    int16_t DefaultCopies = 1;
};

// Readers behind TPrinterCapabilities::Read, one per description kind.
std::optional<TPrinterCapabilities> ReadPpdCapabilities(const std::string& ppdPath);
std::optional<TPrinterCapabilities> ReadIppCapabilities(const std::string& destination);
