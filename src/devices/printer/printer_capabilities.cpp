/*
 * Turns a CUPS destination into a capabilities record and default settings. Read takes the PPD
 * when the destination has one and the IPP attributes otherwise, then numbers the media and
 * sources. The code lookups and DefaultSettings rely on those numbers, so a record filled any
 * other way needs AssignCodes first.
 */
#include "devices/printer/printer_capabilities.h"

#include <unistd.h>

#include <algorithm>
#include <set>

#include "devices/printer/cups_library.h"
#include "devices/printer/media_table.h"

namespace {

// Most copies when the scheduler does not say (its own default limit).
constexpr int32_t SchedulerMaxCopies = 9999;

// The copies limit the scheduler reports for the destination.
int32_t MaxCopiesOf(const std::string& destination)
{
    const TCupsLibrary& cups = Cups();
    cups_dest_t* dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, destination.c_str(), nullptr);
    if (!dest)
        return SchedulerMaxCopies;
    int32_t result = SchedulerMaxCopies;
    if (cups_dinfo_t* info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        // The attribute belongs to info, so its upper bound is copied out before cupsFreeDestInfo
        // runs.
        if (ipp_attribute_t* copies = cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "copies")) {
            int upper = 0;
            // Only a range whose two bounds are at least 1 is taken: 1 to 100 gives 100, anything
            // else leaves 9999.
            if (cups.ippGetValueTag(copies) == IPP_TAG_RANGE && cups.ippGetRange(copies, 0, &upper) >= 1 && upper >= 1)
                result = upper;
        }
        cups.cupsFreeDestInfo(info);
    }
    cups.cupsFreeDests(1, dest);
    return result;
}

} // namespace

std::optional<TPrinterCapabilities> TPrinterCapabilities::Read(const std::string& destination)
{
    std::optional<TPrinterCapabilities> result;
    if (!Cups().Loaded())
        return result;
    if (const char* ppd = Cups().cupsGetPPD2(CUPS_HTTP_DEFAULT, destination.c_str())) {
        // cupsGetPPD2 leaves a temporary file for the caller to delete; it goes whether or not the
        // reader made anything of it.
        const std::string path = ppd;
        result = ReadPpdCapabilities(path);
        unlink(path.c_str());
        if (result)
            result->MaxCopies = MaxCopiesOf(destination);
    } else {
        result = ReadIppCapabilities(destination);
    }
    if (result)
        result->AssignCodes();
    return result;
}

void TPrinterCapabilities::AssignCodes()
{
    std::set<uint16_t> used;
    uint16_t nextPaper = TMediaTable::FirstCustomPaperCode;
    for (TPrinterMedia& media : Media) {
        const auto code = TMediaTable::PaperCodeForSize(media.WidthMm, media.LengthMm);
        // Two media of one size would share a table code. The first keeps it and the second takes
        // the next custom code, so that MediaForCode, which stops at the first match, can find
        // both.
        media.Code = code && !used.count(*code) ? *code : nextPaper++;
        used.insert(media.Code);
    }
    used.clear();
    uint16_t nextBin = TMediaTable::FirstCustomBinCode;
    for (TPrinterSource& source : Sources) {
        const auto code = TMediaTable::BinCodeForKeyword(source.Keyword);
        source.Code = code && !used.count(*code) ? *code : nextBin++;
        used.insert(source.Code);
    }
}

TDevMode TPrinterCapabilities::DefaultSettings() const
{
    TDevMode record;
    record.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
    record.dmOrientation = DefaultLandscape ? 2 : 1;
    // Codes above 32767 turn negative in the signed field, and a cast back to uint16_t restores
    // them: 40000 is stored as -25536.
    record.dmPaperSize = DefaultMedia >= 0 ? static_cast<int16_t>(Media[static_cast<size_t>(DefaultMedia)].Code)
                                           : DMPAPER_LETTER;
    record.dmCopies = DefaultCopies;
    if (!Sources.empty()) {
        record.dmFields |= DM_DEFAULTSOURCE;
        // With no default marked, the first source is used.
        record.dmDefaultSource = static_cast<int16_t>(Sources[static_cast<size_t>(std::max(DefaultSource, 0))].Code);
    }
    record.dmDuplex = Duplex ? DefaultDuplex : 1;
    if (Duplex)
        record.dmFields |= DM_DUPLEX;
    record.dmCollate = DefaultCollate ? 1 : 0;
    if (Collate)
        record.dmFields |= DM_COLLATE;
    return record;
}

const TPrinterMedia* TPrinterCapabilities::MediaForCode(uint16_t code) const
{
    for (const TPrinterMedia& media : Media) {
        if (media.Code == code)
            return &media;
    }
    return nullptr;
}

const TPrinterSource* TPrinterCapabilities::SourceForCode(uint16_t code) const
{
    for (const TPrinterSource& source : Sources) {
        if (source.Code == code)
            return &source;
    }
    return nullptr;
}
