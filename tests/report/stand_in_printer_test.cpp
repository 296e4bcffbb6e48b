// The print path without a scheduler: the print command prints a report
// through a printer device whose printer is a stand-in, and the stand-in
// receives the device's finished PDF documents in place of a queue. The
// device outlives the reports it prints, and keeps nothing of theirs.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <memory>
#include <string>
#include <vector>

#include "devices/printer/print_document.h"
#include "devices/printer/printer_capabilities.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "engine/base_report_fixture.h"
#include "report/file_printer.h"
#include "report/print_command.h"
#include "support/pdf_probe.h"
#include "support/bmp_fixtures.h"
#include "support/report_fixtures.h"

namespace {

std::shared_ptr<const TPrinterCapabilities> OfficePrinter()
{
    auto caps = std::make_shared<TPrinterCapabilities>();
    caps->Dpi = 150;
    caps->Media = {TPrinterMedia{"A4", "A4", 0, 210, 297, 4, 4, 4, 4}};
    caps->DefaultMedia = 0;
    caps->AssignCodes();
    return caps;
}

// Pages 1 to pages of file, once, through the print command.
TPrintResult PrintPages(const TRelFile& file, int32_t pages)
{
    const TTempFile temp(file);
    TFilePrinter report;
    report.SetStreamMode(smFile);
    report.FileName = temp.Path();
    report.FirstPage = 1;
    report.LastPage = pages;
    report.SetCopies(1);
    TPrintCommand command(report, TCopyCount::Exact);
    return command.Run(pages);
}

TEST(StandInPrinter, ReceivesThePrintCommandsDocumentsInsteadOfAQueue)
{
    EnsureGuiApplication();
    TScopedScriptedUI ui;
    std::vector<int32_t> runPages;
    const std::string pdfPath = ::testing::TempDir() + "/orvel-stand-in-" + std::to_string(::getpid()) + ".pdf";
    auto device = std::make_unique<TRPPrinterDevice>();
    device->UseStandIn({"Stand-in", OfficePrinter(), [&](TPrintDocument& document) {
                            for (const auto& run : document.Runs()) {
                                runPages.push_back(run->Pages);
                                ASSERT_TRUE(run->File->seek(0));
                                QFile out(QString::fromStdString(pdfPath));
                                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                                out.write(run->File->readAll());
                            }
                        }});
    EXPECT_FALSE(device->NoPrinters());
    EXPECT_EQ(device->SelDeviceName(), "Stand-in");
    TSharedDeviceSwap swap(std::move(device));

    const TPrintResult result = PrintPages(NumberedPages(3), 3);
    EXPECT_EQ(result.JobsSent, 1);
    EXPECT_EQ(result.PagesFailed, 0);
    EXPECT_EQ(runPages, std::vector<int32_t>{3});
    if (PdfToolsPresent()) {
        EXPECT_EQ(PdfPageSizes(pdfPath).size(), 3u);
        const std::string text = PdfText(pdfPath);
        for (const char* page : {"Page 1", "Page 2", "Page 3"})
            EXPECT_NE(text.find(page), std::string::npos) << text;
    }
    QFile::remove(QString::fromStdString(pdfPath));
}

// A report's brush pattern belongs to the report: once it is gone, the
// printer's canvas (which the next report draws on) no longer points at it.
TEST(StandInPrinter, APrintedPatternDoesNotOutliveItsReport)
{
    EnsureGuiApplication();
    TScopedScriptedUI ui;
    auto device = std::make_unique<TRPPrinterDevice>();
    TRPPrinterDevice& printer = *device;
    printer.UseStandIn({"Stand-in", OfficePrinter(), [](TPrintDocument&) {}});
    TSharedDeviceSwap swap(std::move(device));
    TRelFile file = NumberedPages(1);
    TBmpSpec pattern;
    pattern.Width = pattern.Height = 8;
    pattern.Pixels.assign(8 * 8 * 3, 0x40);
    TRelBuffer& page = file.Pages[0].Commands;
    page.Command("BrushPattern", {{"Pattern", TRelGraphic{1, bmpfix::WriteBmp(pattern)}}});
    page.Command("Rectangle", {{"X1", 1.0}, {"Y1", 1.0}, {"X2", 2.0}, {"Y2", 2.0}});
    EXPECT_EQ(PrintPages(file, 1).JobsSent, 1);
    ASSERT_NE(printer.GetDrawCanvas(), nullptr);
    EXPECT_EQ(printer.GetDrawCanvas()->Brush.Bitmap, nullptr);
    EXPECT_EQ(PrintPages(NumberedPages(1), 1).JobsSent, 1) << "the next report prints";
}

}  // namespace
