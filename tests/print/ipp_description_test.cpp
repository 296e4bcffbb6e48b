// The driverless side: capabilities read from a queue's IPP attributes and
// jobs sent with IPP names. The scheduler describes its PPD queues in IPP
// too, which lets the test queues stand in for a driverless printer.
#include <gtest/gtest.h>

#include <algorithm>

#include "devices/printer/job_submission.h"
#include "devices/printer/printer_capabilities.h"
#include "print/print_fixture.h"

namespace {

const TPrinterMedia* MediaNamed(const TPrinterCapabilities& caps, const std::string& keyword)
{
    for (const TPrinterMedia& media : caps.Media) {
        if (media.Keyword == keyword)
            return &media;
    }
    return nullptr;
}

} // namespace

TEST(IppDescription, MediaSourcesSidesColourAndResolutionFromTheAttributes)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto office = ReadIppCapabilities("office");
    ASSERT_TRUE(office.has_value());
    // The codes are assigned in a step apart from the reading, so this has to come before any Code
    // is compared.
    office->AssignCodes();
    EXPECT_FALSE(office->FromPpd);
    EXPECT_TRUE(office->Colour);
    EXPECT_EQ(office->Dpi, 600);
    EXPECT_TRUE(office->Duplex);
    EXPECT_GT(office->MaxCopies, 1);
    const TPrinterMedia* a4 = MediaNamed(*office, "iso_a4_210x297mm");
    ASSERT_NE(a4, nullptr);
    EXPECT_EQ(a4->Code, 9);
    // A margin of 18 points is 18 * 25.4 / 72 = 6.35 mm; the tolerance leaves room for rounding.
    EXPECT_NEAR(a4->LeftMm, 18 * 25.4 / 72, 0.1);
    ASSERT_NE(MediaNamed(*office, "na_legal_8.5x14in"), nullptr);
    EXPECT_EQ(MediaNamed(*office, "na_legal_8.5x14in")->Code, 5);
    EXPECT_EQ(office->Sources.size(), 3u);
    EXPECT_TRUE(office->CustomSizes);
    // DefaultMedia is an index into Media and not a paper code. A negative one would turn into a
    // huge index in the cast below, so the test stops here first.
    ASSERT_GE(office->DefaultMedia, 0);
    EXPECT_EQ(office->Media[static_cast<size_t>(office->DefaultMedia)].Code, 9);

    auto plain = ReadIppCapabilities("plain");
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->Colour);
    EXPECT_FALSE(plain->Duplex);
    EXPECT_EQ(ReadIppCapabilities("no-such-queue"), std::nullopt);
}

TEST(IppDescription, AJobCarriesTheIppNames)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto caps = ReadIppCapabilities("office");
    ASSERT_TRUE(caps.has_value());
    caps->AssignCodes();
    // The page below asks for the second source, which must exist before it is indexed.
    ASSERT_GE(caps->Sources.size(), 2u);
    TDevMode record = caps->DefaultSettings();
    // These three come back under IPP names: dmDuplex 2 as two-sided-long-edge, dmCollate 1 as
    // collated copies, and the copies as the text "2".
    record.dmCopies = 2;
    record.dmDuplex = 2;
    record.dmCollate = 1;

    const std::vector<int> before = AllJobIds("office");
    TPrintDocument document{std::nullopt};
    TPageGeometry geometry = TPageGeometry::For(*caps, &record);
    // The source is set on the page and not in the record, so the job's media-source must have
    // been taken from the page's geometry.
    geometry.SourceCode = caps->Sources[1].Code;
    geometry.HasSource = true;
    document.StartPage(geometry);
    // The document is finished before it is submitted; its one page is blank, as only the job's
    // attributes matter here.
    document.Finish();
    TJobSubmission(std::string("office"), *caps, record, "ipp", [] { return true; }).Submit(document);

    const std::vector<TJob> jobs = JobsSince("office", before);
    ASSERT_EQ(jobs.size(), 1u);
    const auto& attributes = jobs[0].Attributes;
    EXPECT_EQ(attributes.at("media"), caps->Media[static_cast<size_t>(caps->DefaultMedia)].Keyword);
    EXPECT_EQ(attributes.at("media-source"), caps->Sources[1].Keyword);
    EXPECT_EQ(attributes.at("sides"), "two-sided-long-edge");
    EXPECT_EQ(attributes.at("copies"), "2");
    EXPECT_EQ(attributes.at("multiple-document-handling"), "separate-documents-collated-copies");
    EXPECT_EQ(attributes.at("print-scaling"), "none");
}
