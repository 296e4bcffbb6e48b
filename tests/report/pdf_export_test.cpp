// Export into a PDF: cancelling part-way writes nothing, and progress
// counts the pages of the range.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base_report_fixture.h"
#include "report/pdf_export.h"
#include "support/pdf_probe.h"
#include "support/report_fixtures.h"

namespace {

// Runs one request over pages 2 to 5 of a six-page file twice, first with a progress callback that
// gives up, then without one. The callback returns true to go on: it gets (1, 4), since 5 - 2 + 1
// = 4, and then (2, 4), where 2 < 2 is false and the export stops. The second run shows that the
// same request and output path still work after a cancel.
TEST(PdfExport, CancellingWritesNothingAndProgressCountsTheRange)
{
    EnsureGuiApplication();
    TScopedScriptedUI ui;
    TTempFile rel(NumberedPages(6));
    const std::string out = rel.Path() + ".pdf";
    TPdfExportRequest request;
    request.FileName = rel.Path();
    request.OutputFile = out;
    request.FirstPage = 2;
    request.LastPage = 5;
    std::vector<std::pair<int32_t, int32_t>> calls;
    request.Progress = [&](int32_t done, int32_t total) {
        calls.emplace_back(done, total);
        return done < 2;
    };
    const TPdfExportResult cancelled = ExportPdf(request);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {2, 4}}));
    EXPECT_FALSE(std::filesystem::exists(out));

    request.Progress = nullptr;
    const TPdfExportResult done = ExportPdf(request);
    EXPECT_FALSE(done.Cancelled);
    EXPECT_EQ(done.Pages, 4);
    EXPECT_TRUE(done.Failures.empty());
    if (PdfToolsPresent())
        EXPECT_EQ(PdfPageSizes(out).size(), 4u);
    std::filesystem::remove(out);
}

} // namespace
