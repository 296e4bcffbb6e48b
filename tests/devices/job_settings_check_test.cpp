// The settings a job is submitted with, held against the destination.
#include <gtest/gtest.h>

#include "devices/job_settings_check.h"

namespace {

// Paper and source codes are separate number ranges, so Letter and Upper may both be 1. Manual is
// left out of the offered sources to serve as the unknown one.
constexpr int16_t Letter = 1, A4 = 9, Upper = 1, Lower = 2, Manual = 4;

// Runs one table of requests against fixed limits and defaults, then repeats a custom size with
// that paper withdrawn.
TEST(JobSettingsCheck, HeaderValuesOutsideWhatTheDestinationOffersFallBack)
{
    TJobSettingsLimits limits;
    limits.MaxCopies = 99;
    // DMPAPER_USER must be in the list for a custom size to be considered; the smallest and
    // largest paper then bound it.
    limits.PaperCodes = {Letter, A4, DMPAPER_USER};
    limits.SourceCodes = {Upper, Lower};
    limits.SmallestPaper = {762, 1270};
    limits.LargestPaper = {3048, 4572};
    TDevMode defaults;
    // The defaults differ from the Letter and Lower used in most rows, so a fallback can be told
    // from a value that was kept.
    defaults.dmPaperSize = A4;
    defaults.dmDefaultSource = Upper;
    defaults.dmCopies = 1;

    // Too many copies become the maximum (30000 gives 99), while 0 and -3 become 1. Size limits
    // are inclusive: width 762 passes and 761 does not. One bad side refuses the whole custom
    // size, so the default paper comes back with width and length 0.
    struct Case {
        const char* what;
        int16_t copies, paper, width, length, source;
        int16_t expectCopies, expectPaper, expectWidth, expectLength, expectSource;
    } cases[] = {
        {"all offered", 2, Letter, 0, 0, Lower, 2, Letter, 0, 0, Lower},
        {"copies 0", 0, Letter, 0, 0, Lower, 1, Letter, 0, 0, Lower},
        {"negative copies", -3, Letter, 0, 0, Lower, 1, Letter, 0, 0, Lower},
        {"copies at the maximum", 99, Letter, 0, 0, Lower, 99, Letter, 0, 0, Lower},
        {"copies above the maximum", 30000, Letter, 0, 0, Lower, 99, Letter, 0, 0, Lower},
        {"unknown paper", 1, 5, 0, 0, Lower, 1, A4, 0, 0, Lower},
        {"unknown source", 1, Letter, 0, 0, Manual, 1, Letter, 0, 0, Upper},
        {"source 0", 1, Letter, 0, 0, 0, 1, Letter, 0, 0, Upper},
        {"custom size within the limits", 1, DMPAPER_USER, 1000, 2000, Upper, 1, DMPAPER_USER, 1000, 2000, Upper},
        {"custom size at the limits", 1, DMPAPER_USER, 762, 4572, Upper, 1, DMPAPER_USER, 762, 4572, Upper},
        {"custom width too small", 1, DMPAPER_USER, 761, 2000, Upper, 1, A4, 0, 0, Upper},
        {"custom length too large", 1, DMPAPER_USER, 1000, 4573, Upper, 1, A4, 0, 0, Upper},
        {"custom size of zero", 1, DMPAPER_USER, 0, 0, Upper, 1, A4, 0, 0, Upper},
        {"negative custom size", 1, DMPAPER_USER, -1000, -2000, Upper, 1, A4, 0, 0, Upper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDevMode requested;
        // Only the orientation is flagged, yet the other members are still corrected: the check
        // goes by the values, not by dmFields.
        requested.dmFields = DM_ORIENTATION;
        requested.dmOrientation = 2;
        requested.dmCopies = c.copies;
        requested.dmPaperSize = c.paper;
        requested.dmPaperWidth = c.width;
        requested.dmPaperLength = c.length;
        requested.dmDefaultSource = c.source;
        const TDevMode checked = CheckedJobSettings(requested, defaults, limits);
        EXPECT_EQ(checked.dmCopies, c.expectCopies);
        EXPECT_EQ(checked.dmPaperSize, c.expectPaper);
        EXPECT_EQ(checked.dmPaperWidth, c.expectWidth);
        EXPECT_EQ(checked.dmPaperLength, c.expectLength);
        EXPECT_EQ(checked.dmDefaultSource, c.expectSource);
        EXPECT_EQ(checked.dmOrientation, 2) << "other members are kept";
        EXPECT_EQ(checked.dmFields, DM_ORIENTATION);
    }

    // The size limits stay as they were, so the 1000 x 2000 accepted in the table is now refused
    // for its paper code alone.
    limits.PaperCodes = {Letter, A4}; // no custom sizes at all
    TDevMode custom;
    custom.dmPaperSize = DMPAPER_USER;
    custom.dmPaperWidth = 1000;
    custom.dmPaperLength = 2000;
    custom.dmDefaultSource = Upper;
    EXPECT_EQ(CheckedJobSettings(custom, defaults, limits).dmPaperSize, A4);
}

} // namespace
