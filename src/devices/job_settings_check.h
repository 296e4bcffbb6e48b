#pragma once
#include <cstdint>
#include <vector>

#include "devices/dev_mode.h"
#include "platform/base/geometry.h"

// What a destination accepts for a job's copies, paper and paper source.
struct TJobSettingsLimits {
    int32_t MaxCopies = 1;
    std::vector<int32_t> PaperCodes; // DMPAPER_USER among them when custom sizes are offered
    std::vector<int32_t> SourceCodes;
    TPoint SmallestPaper; // custom size limits, tenths of a millimetre
    TPoint LargestPaper;
};

// The settings record a job is submitted with. A report header writes its
// copies, paper and paper source into the record without any check, so at
// submission they are held against the destination: copies are brought
// into 1 ... MaxCopies, a paper or source code the destination does not
// offer falls back to the destination's default, and so does a custom
// size outside the limits. Every other member is kept.
TDevMode CheckedJobSettings(const TDevMode& requested, const TDevMode& defaults,
                            const TJobSettingsLimits& limits);
