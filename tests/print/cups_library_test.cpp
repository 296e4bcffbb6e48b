// The CUPS client library is opened on first use; when it cannot be, the
// scheduler's queues are out of reach and the device has no printers.
#include <gtest/gtest.h>

#include "devices/printer/cups_destinations.h"
#include "devices/printer/cups_library.h"
#include "devices/printer/job_submission.h"
#include "devices/printer/printer_capabilities.h"
#include "platform/base/exceptions.h"
#include "print/print_fixture.h"
#include "support/report_fixtures.h"
#include "support/scoped_cups_library.h"

TEST(CupsLibrary, MissingFileOrFunctionGivesNoPrintersSaidOnceAndNoJob)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto caps = TPrinterCapabilities::Read("office");
    ASSERT_TRUE(caps.has_value());
    const TDevMode record = caps->DefaultSettings();
    const std::vector<int> before = AllJobIds("office");

    struct TCase {
        const char* File;
        const char* Reason; // part of the reason given
    };
    // A file that is not there, and a real library without the functions.
    for (const TCase& c : {TCase{"/nonexistent/libcups.so.2", "/nonexistent/libcups.so.2"},
                           TCase{"libm.so.6", "cupsGetDests2"}}) {
        SCOPED_TRACE(c.File);
        TScopedCupsLibrary library(c.File);
        TScopedScriptedUI ui;
        TRPPrinterDevice device;
        EXPECT_TRUE(device.NoPrinters());
        EXPECT_EQ(device.GetPrinterList()->Count(), 0);
        EXPECT_EQ(device.CurrentSettings(), nullptr);
        EXPECT_FALSE(device.SelectPrinterByName("office", true));
        ASSERT_EQ(ui->Errors.size(), 1u);
        EXPECT_NE(ui->Errors[0].find("The print system cannot be used: "), std::string::npos) << ui->Errors[0];
        EXPECT_NE(ui->Errors[0].find(c.Reason), std::string::npos) << ui->Errors[0];

        EXPECT_EQ(TCupsDestinations::Read().Names.size(), 0u);
        EXPECT_FALSE(TCupsDestinations::Exists("office"));
        EXPECT_EQ(TPrinterCapabilities::Read("office"), std::nullopt);
        EXPECT_EQ(ReadPpdCapabilities(ORVEL_SOURCE_DIR "/tests/print/ppd/office.ppd"), std::nullopt);
        EXPECT_EQ(ReadIppCapabilities("office"), std::nullopt);
        TPrintDocument document{std::nullopt};
        document.StartPage(TPageGeometry::For(*caps, &record));
        document.Finish();
        EXPECT_THROW(TJobSubmission(std::string("office"), *caps, record, "none", [] { return true; }).Submit(document),
                     EReportError);
    }
    EXPECT_EQ(AllJobIds("office"), before);

    // The same scheduler, with the library back: its queues are there.
    TScopedScriptedUI ui;
    TRPPrinterDevice device;
    EXPECT_FALSE(device.NoPrinters());
    EXPECT_EQ(device.GetPrinterList()->Count(), 2);
    EXPECT_TRUE(ui->Errors.empty());
}
