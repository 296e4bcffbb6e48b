// Pictures, PDF exports and searches on a machine with printers: they are
// render output from the start, so the printers' margins never move what
// they draw, and reading a file's header neither asks about printing nor
// changes the printer's settings.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "devices/shared_device.h"
#include "engine/base_report_fixture.h"
#include "print/print_fixture.h"
#include "report/pdf_export.h"
#include "report/text_search.h"
#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace fs = std::filesystem;

namespace {

// One black square from 1 to 2 inches on a letter page; the header names
// a print file and asks for landscape.
TRelFile SquareWithPrintSettings()
{
    TRelFile file(2018);
    file.Header.OutputFile = "/tmp/orvel-render-output-never.prn";
    file.Header.Orientation = orLandscape;
    TRelBuffer& page = file.AddPage().Commands;
    page.Command("Pen", {{"Color", int64_t{0}}, {"Mode", int64_t{4}}, {"Style", int64_t{0}}, {"Width", 0.0}});
    page.Command("Brush", {{"Color", int64_t{0}}, {"Style", int64_t{0}}});
    page.Command("Rectangle", {{"X1", 1.0}, {"Y1", 1.0}, {"X2", 2.0}, {"Y2", 2.0}});
    page.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", std::string("Square")}, {"X", 1.0}});
    return file;
}

bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 64;
}

TEST(RenderOutput, CommandLinePicturesStartAtTheSheetsCornerWhateverThePrinters)
{
    REQUIRE_PRIVATE_SCHEDULER();
    if (!CliBuilt())
        GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
    // The private scheduler's queues have unprintable margins of 1/6 inch
    // and more, 16 pixels at 96 per inch.
    ASSERT_FALSE(SharedPrinterDevice()->NoPrinters());
    TTempFile rel(SquareWithPrintSettings());
    const fs::path dir = fs::temp_directory_path() / ("orvel-render-output-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const struct {
        const char* args;
        const char* picture;
    } cases[] = {
        {"--page 1 -o %s/one.png", "one.png"},
        {"--pages 1-1 -o %s/range-%%d.png", "range-1.png"},
        {"--pages 1-1 --jobs 2 -o %s/jobs-%%d.png", "jobs-1.png"},
    };
    for (const auto& c : cases) {
        char args[512];
        std::snprintf(args, sizeof args, c.args, dir.c_str());
        const TCliResult r = RunCli("render " + rel.Path() + " --dpi 96 " + args);
        ASSERT_EQ(r.ExitCode, 0) << c.args << ": " << r.Err;
        const QImage image((dir / c.picture).string().c_str());
        ASSERT_FALSE(image.isNull()) << c.args;
        EXPECT_EQ(image.size(), QSize(816, 1056)) << c.args;
        EXPECT_TRUE(Dark(image, 98, 98)) << c.args << ": the square's corner";
        EXPECT_TRUE(Dark(image, 189, 189)) << c.args;
        EXPECT_FALSE(Dark(image, 93, 93)) << c.args << ": left of and above the square";
        EXPECT_FALSE(Dark(image, 195, 195)) << c.args;
    }
    fs::remove_all(dir);
}

TEST(RenderOutput, ExportAndSearchNeitherAskAboutPrintingNorChangeThePrinter)
{
    REQUIRE_PRIVATE_SCHEDULER();
    EnsureGuiApplication();
    TScopedScriptedUI ui;
    TRPPrinterDevice* printer = SharedPrinterDevice();
    ASSERT_FALSE(printer->NoPrinters());
    const TPageOrientation orientation = printer->GetOrientation();
    const std::optional<std::string> outputFile = printer->OutputFile();
    TTempFile rel(SquareWithPrintSettings());
    const std::string pdf = (fs::temp_directory_path() / ("orvel-render-output-" + std::to_string(getpid()) + ".pdf")).string();

    TPdfExportRequest request;
    request.FileName = rel.Path();
    request.OutputFile = pdf;
    request.Dpi = 96;
    EXPECT_EQ(ExportPdf(request).Pages, 1);
    {
        TTextSearch search(rel.Path());
        const std::optional<TTextHit> hit = search.Find(u"square", 1);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->Page, 1);
    }
    EXPECT_TRUE(ui->Messages.empty()) << ui->Messages.front().text;
    EXPECT_EQ(printer->GetOrientation(), orientation);
    EXPECT_EQ(printer->OutputFile(), outputFile);
    EXPECT_FALSE(fs::exists("/tmp/orvel-render-output-never.prn"));
    fs::remove(pdf);
}

} // namespace
