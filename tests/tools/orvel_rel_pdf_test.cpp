// orvel-rel pdf: pages, sizes and texts of the export, ranges, damaged
// pages with and without --keep-going, the destination left alone when the
// export fails, and the same bytes from pages drawn on many threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/bmp_fixtures.h"
#include "support/pdf_probe.h"
#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

namespace fs = std::filesystem;

// Each test exports into its own folder and then reads the PDF back through outside tools, so the
// checks see what a PDF reader would see.
class OrvelRelPdf : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
        // Skips before Dir is set, as the check above does; TearDown then finds it empty and
        // removes nothing.
        if (!PdfToolsPresent())
            GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
        Dir = fs::temp_directory_path() / ("orvel-pdf-test-" + std::to_string(getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        if (!Dir.empty())
            fs::remove_all(Dir);
    }
    // Returns a string, not a path, because the result is pasted into command lines.
    std::string Out(const std::string& name = "out.pdf") const { return (Dir / name).string(); }
    // Names in the output folder, so that a temporary file left behind shows.
    std::vector<std::string> DirNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir))
            names.push_back(e.path().filename().string());
        // The order of a directory listing is unspecified; sorting makes it comparable with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Dir;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample is read from the build folder, so it must have been put there before this test runs.
std::string Sample()
{
    return std::string(ORVEL_BINARY_DIR) + "/samples/sample.rel";
}

// Five numbered pages whose third stops with a code no command has,
// after its text has been drawn.
TRelFile ThirdPageDamaged()
{
    // Index 2 is page 3. The byte is added behind the page's own commands, so the text is drawn
    // first and the error comes after it.
    TRelFile file = NumberedPages(5);
    file.Pages[2].Commands.Byte(200);
    return file;
}

TEST_F(OrvelRelPdf, SampleKeepsItsPagesSizesOrientationsAndTexts)
{
    const TCliResult r = RunCli("pdf " + Sample() + " " + Out());
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Sizes are in PDF points, 72 to the inch: 8.5 * 72 = 612 and 11 * 72 = 792.
    const auto pages = PdfPageSizes(Out());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(PdfTitle(Out()), "Orvel sample report");
    // Letter portrait, then letter landscape.
    EXPECT_NEAR(pages[0].Width, 612, 0.5);
    EXPECT_NEAR(pages[0].Height, 792, 0.5);
    EXPECT_NEAR(pages[1].Width, 792, 0.5);
    EXPECT_NEAR(pages[1].Height, 612, 0.5);
    const std::string text = PdfText(Out());
    EXPECT_NE(text.find("Quarterly Sales Summary"), std::string::npos) << text;
    // Macros are expanded: page numbers and a named value of page 1.
    EXPECT_NE(text.find("Page 1 of 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2 of 2"), std::string::npos) << text;
    // Text is taken from page 2 alone, so finding the value there shows that it was carried over
    // from page 1.
    EXPECT_NE(PdfText(Out(), 2, 2).find("37,370"), std::string::npos);
    // If pdffonts is missing or fails, its message is dropped and the string stays empty; the
    // count of font lines below then fails the test.
    const std::string fonts = [&] {
        std::string out;
        if (FILE* p = popen(("pdffonts '" + Out() + "' 2>/dev/null").c_str(), "r")) {
            char b[512];
            while (fgets(b, sizeof b, p))
                out += b;
            pclose(p);
        }
        return out;
    }();
    // Every font is embedded: no line of the table says "no" in the emb column.
    std::istringstream lines(fonts);
    std::string line;
    int fontLines = 0;
    for (int n = 0; std::getline(lines, line); ++n) {
        // The first two lines that pdffonts prints are the column titles and a row of dashes.
        if (n < 2)
            continue;
        ++fontLines;
        EXPECT_NE(line.find(" yes "), std::string::npos) << line;
    }
    EXPECT_GT(fontLines, 0) << fonts;
    // The folder started without files, so the PDF must be the one thing in it.
    EXPECT_EQ(DirNames(), std::vector<std::string>{"out.pdf"});
}

TEST_F(OrvelRelPdf, PicturesKeepTheirOwnPixels)
{
    // A 37 by 23 picture stretched over three by two inches.
    TBmpSpec spec;
    spec.Width = 37;
    spec.Height = 23;
    spec.BitCount = 24;
    // Outer index is the row and inner one the column: 23 rows of 37 pixels. The single red pixel
    // keeps the picture from being one flat colour.
    std::vector<std::vector<uint32_t>> rows(23, std::vector<uint32_t>(37, 0x3366CC));
    rows[5][7] = 0xFF0000;
    spec.Pixels = bmpfix::PackRows(rows, 24, true);
    TRelFile file = NumberedPages(1);
    // The rectangle runs from 1 to 4 and from 2 to 4 inches. At 300 dpi that is 900 by 600 pixels,
    // so a picture redrawn at the page's resolution would be told apart from the original 37 by
    // 23.
    file.Pages[0].Commands.Command("DrawBitmapRect", {{"Bitmap", TRelGraphic{1, bmpfix::WriteBmp(spec)}},
                                                      {"X1", 1.0}, {"Y1", 2.0}, {"X2", 4.0}, {"Y2", 4.0}});
    TTempFile rel(file);
    const TCliResult r = RunCli("pdf " + rel.Path() + " " + Out() + " --dpi 300");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Comparing the whole list also shows that the picture is stored once and that the text was
    // not turned into another one.
    EXPECT_EQ(PdfImageSizes(Out()), (std::vector<std::pair<int, int>>{{37, 23}}));
    EXPECT_NE(PdfText(Out()).find("Page 1"), std::string::npos);
}

TEST_F(OrvelRelPdf, PageRangesSelectPages)
{
    TTempFile rel(NumberedPages(6));
    // "5-" runs to the end, pages 5 and 6. "4-99" is cut at the last page and gives 4, 5 and 6, so
    // an end that is too high is no error.
    const struct {
        const char* pages;
        int count;
        const char* firstText;
    } cases[] = {{"2-4", 3, "Page 2"}, {"5-", 2, "Page 5"}, {"6", 1, "Page 6"}, {"4-99", 3, "Page 4"}};
    for (const auto& c : cases) {
        const TCliResult r = RunCli("pdf " + rel.Path() + " " + Out() + " --pages " + c.pages);
        ASSERT_EQ(r.ExitCode, 0) << c.pages << ": " << r.Err;
        EXPECT_EQ(PdfPageSizes(Out()).size(), size_t(c.count)) << c.pages;
        // Position 0 means that the first page of the PDF begins with this text, so the range
        // starts at the right page and not merely contains it.
        EXPECT_EQ(PdfText(Out(), 1, 1).find(c.firstText), 0u) << c.pages;
    }
    // Pages count from 1, a range may not run backwards, and it must start within the file: 7-9
    // fails for six pages, though 4-99 passes.
    for (const char* bad : {"0-2", "3-2", "x", "7-9"}) {
        const TCliResult r = RunCli("pdf " + rel.Path() + " " + Out("bad.pdf") + " --pages " + bad);
        EXPECT_NE(r.ExitCode, 0) << bad;
        // bad.pdf is a name that no successful run uses, so its existence would mean that a
        // refused range still made a file.
        EXPECT_FALSE(fs::exists(Out("bad.pdf"))) << bad;
    }
}

TEST_F(OrvelRelPdf, KeepGoingLeavesTheDamagedPageBlankInItsPlace)
{
    TTempFile rel(ThirdPageDamaged());
    const TCliResult r = RunCli("pdf " + rel.Path() + " " + Out() + " --keep-going");
    // The PDF is written, but the exit code still reports that a page failed.
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Err.find("page 3"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("Unexpected code"), std::string::npos) << r.Err;
    // The damaged page keeps its place as a blank one, so pages 4 and 5 are not moved up.
    ASSERT_EQ(PdfPageSizes(Out()).size(), 5u);
    for (int page : {1, 2, 4, 5})
        EXPECT_NE(PdfText(Out(), page, page).find("Page " + std::to_string(page)), std::string::npos) << page;
    // What page 3 drew before its error does not reach the PDF.
    EXPECT_EQ(PdfText(Out(), 3, 3).find("Page 3"), std::string::npos);
}

TEST_F(OrvelRelPdf, WithoutKeepGoingAFailedExportLeavesTheDestinationAsItWas)
{
    TTempFile rel(ThirdPageDamaged());
    {
        // The block closes the stream, and so writes its text out, before the command looks at the
        // destination.
        std::ofstream old(Out());
        old << "earlier contents";
    }
    const TCliResult r = RunCli("pdf " + rel.Path() + " " + Out());
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Err.find("page 3"), std::string::npos) << r.Err;
    std::ifstream kept(Out());
    std::stringstream contents;
    contents << kept.rdbuf();
    // The error comes on page 3, after two good pages; had the export been written straight into
    // the destination, the earlier contents would be gone by then.
    EXPECT_EQ(contents.str(), "earlier contents");
    // No temporary file is left beside it.
    EXPECT_EQ(DirNames(), std::vector<std::string>{"out.pdf"});
}

// A BMP picture of one colour.
std::vector<uint8_t> Picture(int32_t width, int32_t height, uint32_t rgb)
{
    TBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.BitCount = 24;
    spec.Pixels = bmpfix::PackRows(std::vector<std::vector<uint32_t>>(height, std::vector<uint32_t>(width, rgb)), 24,
                                   true);
    return bmpfix::WriteBmp(spec);
}

// Three dozen dense pages carrying state from page to page, some with a
// picture and some filling with a brush pattern used twice on the page.
TRelFile PicturedDensePages()
{
    TRelFile file = StatefulDensePages(36);
    // Page numbers count from 1, hence page - 1. Width and colour depend on the page, 23 pixels
    // wide on page 3 and 37 on page 17, so a picture that landed on the wrong page would change
    // the PDF.
    for (int page : {3, 17, 30})
        file.Pages[page - 1].Commands.Command(
            "DrawBitmapRect", {{"Bitmap", TRelGraphic{1, Picture(20 + page, 11, 0x3366CC + page)}},
                               {"X1", 1.0}, {"Y1", 7.0}, {"X2", 3.0}, {"Y2", 8.0}});
    // page % 4 is 1 for page 5 and 2 for pages 6 and 22, so the latter two carry the same pattern
    // and page 5 a different one.
    for (int page : {5, 6, 22}) {
        TRelBuffer& commands = file.Pages[page - 1].Commands;
        commands.Command("BrushPattern", {{"Pattern", TRelGraphic{1, Picture(8, 8, 0x102030 * (page % 4))}}});
        // Two fills, from 1 to 3 and from 4 to 6 inches, share the brush set just before.
        for (double x : {1.0, 4.0})
            commands.Command("FillRect", {{"R", TRelRectValue{x, 8.5, x + 2, 9.5}}});
    }
    return file;
}

TEST_F(OrvelRelPdf, PagesDrawnOnManyThreadsMakeTheSamePdf)
{
    TRelFile damaged = PicturedDensePages();
    // Index 19 is page 20, the page that the error has to name below.
    damaged.Pages[19].Commands.Byte(200);
    TTempFile good(PicturedDensePages()), bad(damaged);
    // Without a fixed time the creation stamps of two runs could differ, and so would their bytes.
    const std::string env = "env SOURCE_DATE_EPOCH=1700000000 ";
    // A picture far larger than the page, drawn past it and used as a
    // pattern: how much of it a page shows is decided as the writer would.
    const std::string hugePicture = std::string(ORVEL_SOURCE_DIR) + "/fuzz/corpus/report/rle-16384-brush-pattern.rel";
    // Pages 5 to 31 are 27 pages. A damaged page gives 2 with --keep-going, where all 36 pages are
    // still there, and 1 without it, where no PDF is made and the page count is not used.
    const struct {
        std::string file;
        const char* options;
        int exitCode;
        size_t pages;
    } cases[] = {{good.Path(), "", 0, 36}, {good.Path(), "--pages 5-31 --dpi 300", 0, 27},
                 {bad.Path(), "--keep-going", 2, 36}, {bad.Path(), "", 1, 0}, {hugePicture, "", 0, 3}};
    for (const auto& c : cases) {
        const std::string what = c.file + " " + c.options;
        // The runs of a case differ in the number of jobs and the output name alone, so any
        // difference in bytes comes from how the pages were drawn.
        const auto run = [&](const char* jobs, const std::string& name) {
            return RunCliWith(env, "pdf " + c.file + " " + Out(name) + " " + c.options + " --jobs " + jobs);
        };
        // One job gives the reference; the second run with eight looks for results that depend on
        // which thread finishes first.
        const TCliResult one = run("1", "one.pdf"), eight = run("8", "eight.pdf"), again = run("8", "again.pdf");
        EXPECT_EQ(one.ExitCode, c.exitCode) << what << ": " << one.Err;
        EXPECT_EQ(eight.ExitCode, c.exitCode) << what << ": " << eight.Err;
        EXPECT_EQ(again.ExitCode, c.exitCode) << what;
        // The same failures, named the same way.
        EXPECT_EQ(eight.Err, one.Err) << what;
        // A failed export leaves nothing to compare. The empty folder expected here also relies on
        // the cases before it having removed their PDFs.
        if (c.exitCode == 1) {
            EXPECT_NE(eight.Err.find("page 20"), std::string::npos) << eight.Err;
            EXPECT_EQ(DirNames(), std::vector<std::string>{}) << what;
            continue;
        }
        const std::string bytes = Slurp(Out("one.pdf"));
        EXPECT_EQ(PdfPageSizes(Out("one.pdf")).size(), c.pages) << what;
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole PDFs, as EXPECT_EQ
        // would.
        EXPECT_TRUE(Slurp(Out("eight.pdf")) == bytes) << what << ": pages drawn on 8 threads differ";
        EXPECT_TRUE(Slurp(Out("again.pdf")) == bytes) << what << ": two runs differ";
        for (const char* name : {"one.pdf", "eight.pdf", "again.pdf"})
            fs::remove(Out(name));
    }
}

TEST_F(OrvelRelPdf, UnreadableInputsAndDestinationsAreErrors)
{
    TTempFile rel(NumberedPages(1));
    const TCliResult missing = RunCli("pdf " + Out("none.rel") + " " + Out());
    EXPECT_NE(missing.ExitCode, 0);
    EXPECT_NE(missing.Err.find("none.rel"), std::string::npos) << missing.Err;
    const TCliResult noDir = RunCli("pdf " + rel.Path() + " " + Out("no/such/dir.pdf"));
    EXPECT_NE(noDir.ExitCode, 0);
    EXPECT_NE(noDir.Err.find("dir.pdf"), std::string::npos) << noDir.Err;
    // Neither failure left anything behind: no PDF, no temporary file, and no folder made for the
    // missing path.
    EXPECT_EQ(DirNames(), std::vector<std::string>{});
}

} // namespace
