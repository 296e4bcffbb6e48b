// Capabilities of a queue with a driver, from its PPD file.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "devices/printer/cups_library.h"
#include "devices/printer/printer_capabilities.h"

namespace {

// PPD lengths are in points, 72 to the inch.
constexpr double MmPerPoint = 25.4 / 72.0;

struct TPpdCloser {
    void operator()(ppd_file_t* ppd) const { Cups().ppdClose(ppd); }
};

// "600dpi" or "600x300dpi": the horizontal figure; 0 when unreadable.
int32_t ParseResolution(const char* text)
{
    if (!text)
        return 0;
    // strtol stops at the first character that isn't a digit, so "600x300dpi" gives 600. Figures
    // above 9600 count as unreadable.
    const long dpi = std::strtol(text, nullptr, 10);
    return dpi > 0 && dpi <= 9600 ? static_cast<int32_t>(dpi) : 0;
}

// The text shown for a choice; when the choice is missing or has an empty text, its keyword stands
// in.
const char* ChoiceText(ppd_file_t* ppd, const char* option, const char* choice)
{
    ppd_choice_t* found = Cups().ppdFindChoice(Cups().ppdFindOption(ppd, option), choice);
    return found && found->text[0] ? found->text : choice;
}

void ReadMedia(ppd_file_t* ppd, TPrinterCapabilities& caps)
{
    ppd_choice_t* marked = Cups().ppdFindMarkedChoice(ppd, "PageSize");
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& size = ppd->sizes[i];
        // "Custom" is a placeholder for variable sizes, whose limits are read separately below.
        if (std::strcmp(size.name, "Custom") == 0 || size.width <= 0 || size.length <= 0)
            continue;
        TPrinterMedia media;
        media.Keyword = size.name;
        media.Text = ChoiceText(ppd, "PageSize", size.name);
        media.WidthMm = size.width * MmPerPoint;
        media.LengthMm = size.length * MmPerPoint;
        media.LeftMm = size.left * MmPerPoint;
        media.BottomMm = size.bottom * MmPerPoint;
        // A PPD gives the right and top edges of the printable area measured from the left and
        // bottom of the sheet, so the strips are differences. Letter is 612 points wide; a right
        // edge at 594 leaves 18 points, or 6.35 mm.
        media.RightMm = (size.width - size.right) * MmPerPoint;
        media.TopMm = (size.length - size.top) * MmPerPoint;
        // The index is taken from the list built so far, not from i, since skipped sizes would
        // make the two differ.
        if (marked && media.Keyword == marked->choice)
            caps.DefaultMedia = static_cast<int32_t>(caps.Media.size());
        caps.Media.push_back(std::move(media));
    }
    // When no listed size is marked, the first one serves as default.
    if (caps.DefaultMedia < 0 && !caps.Media.empty())
        caps.DefaultMedia = 0;
    if (ppd->variable_sizes) {
        caps.CustomSizes = true;
        caps.CustomMinWidthMm = ppd->custom_min[0] * MmPerPoint;
        caps.CustomMinLengthMm = ppd->custom_min[1] * MmPerPoint;
        caps.CustomMaxWidthMm = ppd->custom_max[0] * MmPerPoint;
        caps.CustomMaxLengthMm = ppd->custom_max[1] * MmPerPoint;
        // Unlike the edges of a listed size, these are already strip widths, in the order left,
        // bottom, right, top.
        caps.CustomLeftMm = ppd->custom_margins[0] * MmPerPoint;
        caps.CustomBottomMm = ppd->custom_margins[1] * MmPerPoint;
        caps.CustomRightMm = ppd->custom_margins[2] * MmPerPoint;
        caps.CustomTopMm = ppd->custom_margins[3] * MmPerPoint;
    }
}

// Keeps the choices in PPD order and notes the marked one by its index. A PPD without InputSlot
// leaves the list as it was.
void ReadSources(ppd_file_t* ppd, TPrinterCapabilities& caps)
{
    ppd_option_t* slots = Cups().ppdFindOption(ppd, "InputSlot");
    if (!slots)
        return;
    for (int i = 0; i < slots->num_choices; ++i) {
        const ppd_choice_t& choice = slots->choices[i];
        if (choice.marked)
            caps.DefaultSource = static_cast<int32_t>(caps.Sources.size());
        caps.Sources.push_back(TPrinterSource{choice.choice, choice.text[0] ? choice.text : choice.choice, 0});
    }
}

void ReadDuplexAndCollate(ppd_file_t* ppd, TPrinterCapabilities& caps)
{
    const TCupsLibrary& cups = Cups();
    if (ppd_option_t* duplex = cups.ppdFindOption(ppd, "Duplex")) {
        // The option alone isn't enough: a PPD may offer only "None", so one of the two-sided
        // choices must exist.
        caps.Duplex = cups.ppdFindChoice(duplex, "DuplexNoTumble") || cups.ppdFindChoice(duplex, "DuplexTumble");
        if (ppd_choice_t* marked = cups.ppdFindMarkedChoice(ppd, "Duplex")) {
            // The same numbers PpdDuplex turns back into these keywords when a job is sent.
            // Another marked choice leaves the default alone.
            if (std::strcmp(marked->choice, "DuplexNoTumble") == 0)
                caps.DefaultDuplex = 2;
            else if (std::strcmp(marked->choice, "DuplexTumble") == 0)
                caps.DefaultDuplex = 3;
        }
    }
    if (cups.ppdFindOption(ppd, "Collate")) {
        caps.PpdCollate = true;
        ppd_choice_t* marked = cups.ppdFindMarkedChoice(ppd, "Collate");
        caps.DefaultCollate = marked && std::strcmp(marked->choice, "True") == 0;
    }
}

} // namespace

// Returns nothing when the CUPS library is missing or the PPD can't be opened. The file is closed
// on every way out, so what the capabilities keep must be copied from it.
std::optional<TPrinterCapabilities> ReadPpdCapabilities(const std::string& ppdPath)
{
    const TCupsLibrary& cups = Cups();
    if (!cups.Loaded())
        return std::nullopt;
    std::unique_ptr<ppd_file_t, TPpdCloser> ppd(cups.ppdOpenFile(ppdPath.c_str()));
    if (!ppd)
        return std::nullopt;
    // Must come before the readers: the marked choices they take as defaults are set here.
    cups.ppdMarkDefaults(ppd.get());
    TPrinterCapabilities caps;
    caps.FromPpd = true;
    caps.Colour = ppd->color_device != 0;
    if (ppd_choice_t* resolution = cups.ppdFindMarkedChoice(ppd.get(), "Resolution"))
        caps.Dpi = ParseResolution(resolution->choice);
    // Some PPDs have no Resolution option but still state a default. If neither can be read, Dpi
    // stays 0.
    if (caps.Dpi == 0) {
        if (ppd_attr_t* attr = cups.ppdFindAttr(ppd.get(), "DefaultResolution", nullptr))
            caps.Dpi = ParseResolution(attr->value);
    }
    ReadMedia(ppd.get(), caps);
    ReadSources(ppd.get(), caps);
    ReadDuplexAndCollate(ppd.get(), caps);
    return caps;
}
