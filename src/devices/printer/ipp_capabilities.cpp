// Capabilities of a driverless queue, from the printer's IPP attributes.
#include <cstring>

#include "devices/printer/cups_library.h"
#include "devices/printer/printer_capabilities.h"

namespace {

// CUPS gives media sizes and margins in hundredths of a millimetre: 21590 becomes 215.9 mm.
constexpr double MmPerHundredth = 0.01;

bool Supports(cups_dest_t* dest, cups_dinfo_t* info, const char* option, const char* value)
{
    return Cups().cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, option, value) != 0;
}

// Reads only the first value of the default. A missing attribute and one without text both give an
// empty string, so callers need no null check.
std::string DefaultOf(cups_dest_t* dest, cups_dinfo_t* info, const char* option)
{
    ipp_attribute_t* attr = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, option);
    const char* text = attr ? Cups().ippGetString(attr, 0, nullptr) : nullptr;
    return text ? text : "";
}

// Fills the media list and its default index first, then the limits for custom sizes, which come
// from the names in the supported media attribute.
void ReadMedia(cups_dest_t* dest, cups_dinfo_t* info, TPrinterCapabilities& caps)
{
    const TCupsLibrary& cups = Cups();
    // The printer's media-default; the library's own default size only
    // when the printer names none.
    std::string fallback = DefaultOf(dest, info, "media");
    cups_size_t library{};
    if (fallback.empty() && cups.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &library))
        fallback = library.media;
    const int count = cups.cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        // Entries that cannot be read or have no positive size are left out, so an index into
        // caps.Media can differ from the CUPS index i.
        if (!cups.cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size) || size.width <= 0 ||
            size.length <= 0)
            continue;
        // A custom entry stands for a range, not a sheet to choose, so it only sets the flag and
        // stays out of the list.
        if (std::strncmp(size.media, "custom_", 7) == 0) {
            caps.CustomSizes = true;
            continue;
        }
        TPrinterMedia media;
        media.Keyword = size.media;
        const char* text = cups.cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, 0, &size);
        media.Text = text ? text : size.media;
        media.WidthMm = size.width * MmPerHundredth;
        media.LengthMm = size.length * MmPerHundredth;
        media.LeftMm = size.left * MmPerHundredth;
        media.TopMm = size.top * MmPerHundredth;
        media.RightMm = size.right * MmPerHundredth;
        media.BottomMm = size.bottom * MmPerHundredth;
        // The index is taken before the push, so it is the place this entry is about to get. If a
        // keyword occurs twice, the later entry becomes the default.
        if (media.Keyword == fallback)
            caps.DefaultMedia = static_cast<int32_t>(caps.Media.size());
        caps.Media.push_back(std::move(media));
    }
    // When no listed size matches the default's keyword, the first one serves. An empty list keeps
    // the negative index.
    if (caps.DefaultMedia < 0 && !caps.Media.empty())
        caps.DefaultMedia = 0;
    if (ipp_attribute_t* range = cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media")) {
        for (int i = 0; i < cups.ippGetCount(range); ++i) {
            const char* name = cups.ippGetString(range, i, nullptr);
            if (!name)
                continue;
            // The result may sit in storage that CUPS reuses for the next lookup, so its numbers
            // are copied out at once.
            pwg_media_t* pwg = cups.pwgMediaForPWG(name);
            if (!pwg)
                continue;
            // The smallest and largest custom sizes arrive as two separate names, in either order,
            // and each fills its own pair of limits. A width of 7620 gives 76.2 mm.
            if (std::strncmp(name, "custom_min_", 11) == 0) {
                caps.CustomSizes = true;
                caps.CustomMinWidthMm = pwg->width * MmPerHundredth;
                caps.CustomMinLengthMm = pwg->length * MmPerHundredth;
            } else if (std::strncmp(name, "custom_max_", 11) == 0) {
                caps.CustomSizes = true;
                caps.CustomMaxWidthMm = pwg->width * MmPerHundredth;
                caps.CustomMaxLengthMm = pwg->length * MmPerHundredth;
            }
        }
    }
}

// Works without a source attribute too: the loop does not run and the list stays as it was. A
// source that has no localized text is shown by its keyword.
void ReadSources(cups_dest_t* dest, cups_dinfo_t* info, TPrinterCapabilities& caps)
{
    const TCupsLibrary& cups = Cups();
    ipp_attribute_t* sources = cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source");
    const std::string fallback = DefaultOf(dest, info, "media-source");
    for (int i = 0; sources && i < cups.ippGetCount(sources); ++i) {
        const char* keyword = cups.ippGetString(sources, i, nullptr);
        if (!keyword)
            continue;
        if (fallback == keyword)
            caps.DefaultSource = static_cast<int32_t>(caps.Sources.size());
        const char* text = cups.cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", keyword);
        caps.Sources.push_back(TPrinterSource{keyword, text ? text : keyword, 0});
    }
}

} // namespace

// Gives nullopt when the library, the destination or its details cannot be had. Past that point,
// an attribute the printer lacks only leads to a fallback value.
std::optional<TPrinterCapabilities> ReadIppCapabilities(const std::string& destination)
{
    const TCupsLibrary& cups = Cups();
    // Must come before any CUPS call, as the function members are null when the library is not
    // loaded.
    if (!cups.Loaded())
        return std::nullopt;
    cups_dest_t* dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, destination.c_str(), nullptr);
    if (!dest)
        return std::nullopt;
    cups_dinfo_t* info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) {
        // The destination is already held here, so it has to be released before leaving.
        cups.cupsFreeDests(1, dest);
        return std::nullopt;
    }
    TPrinterCapabilities caps;
    // The boolean attribute decides when the printer has it; otherwise support for the "color"
    // print mode does.
    if (ipp_attribute_t* colour = cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "color"))
        caps.Colour = cups.ippGetBoolean(colour, 0) != 0;
    else
        caps.Colour = Supports(dest, info, "print-color-mode", "color");
    if (ipp_attribute_t* resolution = cups.cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
        ipp_res_t units{};
        int yres = 0;
        const int xres = cups.ippGetResolution(resolution, 0, &yres, &units);
        // Only the horizontal resolution is kept. Dots per centimetre are converted and rounded to
        // the nearest integer: 118 x 2.54 = 299.72 gives 300.
        caps.Dpi = units == IPP_RES_PER_CM ? static_cast<int32_t>(xres * 2.54 + 0.5) : xres;
    }
    caps.Duplex = Supports(dest, info, "sides", "two-sided-long-edge");
    const std::string sides = DefaultOf(dest, info, "sides");
    // 2 is long-edge and 3 short-edge duplex; anything else, including no default at all, gives 1
    // for one-sided.
    caps.DefaultDuplex = sides == "two-sided-long-edge" ? 2 : sides == "two-sided-short-edge" ? 3 : 1;
    caps.DefaultCollate = DefaultOf(dest, info, "multiple-document-handling") == "separate-documents-collated-copies";
    caps.DefaultLandscape = DefaultOf(dest, info, "orientation-requested") == "4";
    caps.MaxCopies = 1;
    if (ipp_attribute_t* copies = cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "copies")) {
        int upper = 0;
        // Only a range that starts at 1 or more is accepted: 1 to 99 gives 99. Any other kind of
        // value leaves the limit at one copy.
        if (cups.ippGetValueTag(copies) == IPP_TAG_RANGE && cups.ippGetRange(copies, 0, &upper) >= 1 && upper >= 1)
            caps.MaxCopies = upper;
    }
    ReadMedia(dest, info, caps);
    ReadSources(dest, info, caps);
    // Released only after both readers are done, because the attributes they walk belong to this
    // info; the capabilities hold their own copies of the strings.
    cups.cupsFreeDestInfo(info);
    cups.cupsFreeDests(1, dest);
    return caps;
}
