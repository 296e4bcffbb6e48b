/*
 * Builds the submitted record from a copy of the request, so what the limits do not rule out stays
 * as asked; copies, paper and source are judged independently of each other.
 */
#include "devices/job_settings_check.h"

#include <algorithm>

namespace {

bool Offers(const std::vector<int32_t>& codes, int32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool PaperAccepted(const TDevMode& r, const TJobSettingsLimits& limits)
{
    if (!Offers(limits.PaperCodes, r.dmPaperSize))
        return false;
    if (r.dmPaperSize != DMPAPER_USER)
        return true;
    // Only a custom size gets here, and both limits are inclusive.
    return r.dmPaperWidth > 0 && r.dmPaperLength > 0 && r.dmPaperWidth >= limits.SmallestPaper.X &&
           r.dmPaperWidth <= limits.LargestPaper.X && r.dmPaperLength >= limits.SmallestPaper.Y &&
           r.dmPaperLength <= limits.LargestPaper.Y;
}

} // namespace

TDevMode CheckedJobSettings(const TDevMode& requested, const TDevMode& defaults,
                            const TJobSettingsLimits& limits)
{
    TDevMode checked = requested;
    // The upper bound is kept at 1 or more because std::clamp needs low <= high. With MaxCopies
    // 99, a request for 0 gives 1 and one for 150 gives 99.
    const int32_t maxCopies = std::max(limits.MaxCopies, 1);
    checked.dmCopies = static_cast<int16_t>(std::clamp<int32_t>(requested.dmCopies, 1, maxCopies));
    if (!PaperAccepted(requested, limits)) {
        // Code and size change together, so a default code never keeps a refused custom size.
        checked.dmPaperSize = defaults.dmPaperSize;
        checked.dmPaperWidth = defaults.dmPaperWidth;
        checked.dmPaperLength = defaults.dmPaperLength;
    }
    if (!Offers(limits.SourceCodes, requested.dmDefaultSource))
        checked.dmDefaultSource = defaults.dmDefaultSource;
    return checked;
}
