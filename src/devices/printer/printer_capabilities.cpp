#include "devices/printer/printer_capabilities.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

#include "devices/printer/cups_library.h"
#include "devices/printer/media_table.h"

namespace {

// Most copies when the scheduler does not say (its own default limit).
constexpr int32_t SchedulerMaxCopies = 9999;

// A queue whose backend hands the job on to an IPP printer: the scheduler
// takes a raw document for it, but the printer gets it as a document of its
// own, in a format it may refuse, and then holds the job without its pages.
bool ForwardsToIppPrinter(const TCupsLibrary& cups, cups_dest_t* dest)
{
    const char* uri = cups.cupsGetOption("device-uri", dest->num_options, dest->options);
    if (!uri)
        return false;
    const std::string_view device(uri);
    for (const char* scheme : {"ipp:", "ipps:", "ippusb:", "implicitclass:"}) {
        if (device.rfind(scheme, 0) == 0)
            return true;
    }
    return device.rfind("dnssd:", 0) == 0 && device.find("._ipp") != std::string_view::npos;
}

bool ListsRawFormat(const TCupsLibrary& cups, ipp_attribute_t* formats)
{
    for (int i = 0; formats && i < cups.ippGetCount(formats); ++i) {
        const char* format = cups.ippGetString(formats, i, nullptr);
        if (format && (std::strcmp(format, CUPS_FORMAT_RAW) == 0 || std::strcmp(format, "application/octet-stream") == 0))
            return true;
    }
    return false;
}

// What the queue itself reports, whatever describes its printer: whether it
// takes raw documents as far as its printer, and, for a queue with a PPD,
// the copies limit.
void ReadQueueAttributes(const std::string& destination, TPrinterCapabilities& caps)
{
    const TCupsLibrary& cups = Cups();
    if (caps.FromPpd)
        caps.MaxCopies = SchedulerMaxCopies;
    cups_dest_t* dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, destination.c_str(), nullptr);
    if (!dest)
        return;
    if (cups_dinfo_t* info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        ipp_attribute_t* copies = cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "copies");
        int upper = 0;
        if (caps.FromPpd && copies && cups.ippGetValueTag(copies) == IPP_TAG_RANGE &&
            cups.ippGetRange(copies, 0, &upper) >= 1 && upper >= 1)
            caps.MaxCopies = upper;
        caps.RawDocuments =
            ListsRawFormat(cups, cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "document-format")) &&
            !ForwardsToIppPrinter(cups, dest);
        cups.cupsFreeDestInfo(info);
    }
    cups.cupsFreeDests(1, dest);
}

} // namespace

std::optional<TPrinterCapabilities> TPrinterCapabilities::Read(const std::string& destination)
{
    std::optional<TPrinterCapabilities> result;
    if (!Cups().Loaded())
        return result;
    if (const char* ppd = Cups().cupsGetPPD2(CUPS_HTTP_DEFAULT, destination.c_str())) {
        const std::string path = ppd;
        result = ReadPpdCapabilities(path);
        unlink(path.c_str());
    } else {
        result = ReadIppCapabilities(destination);
    }
    if (result) {
        ReadQueueAttributes(destination, *result);
        result->AssignCodes();
    }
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
    record.dmPaperSize = DefaultMedia >= 0 ? static_cast<int16_t>(Media[static_cast<size_t>(DefaultMedia)].Code)
                                           : DMPAPER_LETTER;
    record.dmCopies = DefaultCopies;
    if (!Sources.empty()) {
        record.dmFields |= DM_DEFAULTSOURCE;
        record.dmDefaultSource = static_cast<int16_t>(Sources[static_cast<size_t>(std::max(DefaultSource, 0))].Code);
    }
    record.dmDuplex = Duplex ? DefaultDuplex : 1;
    if (Duplex)
        record.dmFields |= DM_DUPLEX;
    // Every queue collates: the scheduler does it where the printer cannot.
    record.dmCollate = DefaultCollate ? 1 : 0;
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
