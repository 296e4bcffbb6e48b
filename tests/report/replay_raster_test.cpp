// The showcase sample's first page rendered by orvel-rel at 96 pixels per
// inch: the pixels that the sample fixes (its title band, its rule and the
// white ink of its title) come out where and as they should.
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

// qRgb makes opaque colours, and the tests compare whole pixel values, so a blended edge pixel
// matches none of these three.
const QRgb Band = qRgb(0x00, 0x30, 0x60);
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

class ShowcaseRasterTest : public ::testing::Test {
protected:
    // Runs once for the suite; the tests share the resulting image and only read it.
    static void SetUpTestSuite()
    {
        // The process number keeps test processes that run at the same time from writing to one
        // file.
        const std::string out = "/tmp/orvel-showcase-" + std::to_string(getpid()) + ".ppm";
        const std::string command = std::string(ORVEL_BINARY_DIR) + "/orvel-rel render " +
                                    ORVEL_BINARY_DIR + "/samples/showcase.rel --page 1 --dpi 96 -o " +
                                    out + " 2>/dev/null";
        RenderStatus = std::system(command.c_str());
        // A failed load gives a null image instead of an exception, which is why the tests check
        // isNull before they read pixels. Once loaded, the image no longer needs the file.
        Page = QImage(QString::fromStdString(out));
        std::remove(out.c_str());
    }

    // Counts the pixels of row y from x0 up to but not including x1, so a row that is wholly of
    // the colour gives x1 - x0.
    static int CountIn(int y, int x0, int x1, QRgb colour)
    {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += Page.pixel(x, y) == colour;
        return n;
    }

    static inline int RenderStatus = -1;
    static inline QImage Page;
};

TEST_F(ShowcaseRasterTest, PageHasTheSizeOfLetterPaper)
{
    ASSERT_EQ(RenderStatus, 0);
    // Letter paper is 8.5 by 11 inches: 8.5 * 96 = 816 and 11 * 96 = 1056.
    EXPECT_EQ(Page.width(), 816);
    EXPECT_EQ(Page.height(), 1056);
}

TEST_F(ShowcaseRasterTest, TitleBandIsFilledBetweenItsCorners)
{
    ASSERT_FALSE(Page.isNull());
    // (0.5, 0.5)-(8, 1.25) inches: columns 48..768 and rows 48..120.
    EXPECT_EQ(Page.pixel(60, 60), Band);
    // Two probes lie near opposite corners and one on the first corner itself; the white ones lie
    // 8 to 12 pixels outside the left, bottom and right edges.
    EXPECT_EQ(Page.pixel(760, 115), Band);
    EXPECT_EQ(Page.pixel(48, 48), Band);
    EXPECT_EQ(Page.pixel(40, 60), White);
    EXPECT_EQ(Page.pixel(60, 130), White);
    EXPECT_EQ(Page.pixel(780, 60), White);
}

TEST_F(ShowcaseRasterTest, RuleIsTwoBlackRowsAtItsHeight)
{
    ASSERT_FALSE(Page.isNull());
    // y = 1.75 inches is row 168; the 0.02-inch pen is 2 pixels wide.
    int blackRows = 0;
    // Only rows black in all 600 columns count, so a rule smeared over a third, grey row would not
    // pass as wider. The pen is 0.02 * 96 = 1.92 pixels, rounded to 2.
    for (int y = 160; y <= 176; ++y)
        blackRows += CountIn(y, 100, 700, Black) == 600;
    EXPECT_EQ(blackRows, 2);
    EXPECT_EQ(CountIn(160, 100, 700, White), 600);
    EXPECT_EQ(CountIn(176, 100, 700, White), 600);
}

TEST_F(ShowcaseRasterTest, TitleInkIsWhiteAboveItsBaselineOnly)
{
    ASSERT_FALSE(Page.isNull());
    // Baseline at row 97; the capitals reach about 21 pixels higher.
    EXPECT_GT(CountIn(90, 250, 600, White), 40);
    // Lower bounds, because the exact number of pure white pixels depends on the shapes of the
    // letters and their smoothed edges.
    EXPECT_GT(CountIn(80, 250, 600, White), 20);
    // Above the capitals and beside the text the band is untouched.
    EXPECT_EQ(CountIn(56, 60, 760, Band), 700);
    // The two stretches beside the title are 240 - 60 = 180 and 760 - 600 = 160 pixels long, so a
    // single stray pixel fails the test.
    EXPECT_EQ(CountIn(90, 60, 240, Band), 180);
    EXPECT_EQ(CountIn(90, 600, 760, Band), 160);
}

std::string Showcase() { return std::string(ORVEL_BINARY_DIR) + "/samples/showcase.rel"; }

TEST(RenderCommandTest, SizeFollowsResolutionZoomAndThePageRecord)
{
    struct Case {
        std::string args;
        int width;
        int height;
    };
    // Zoom multiplies the resolution: 50 at 200 percent is 100 pixels per inch, so 8.5 by 11
    // inches gives 850 by 1100. Page 3 is 11 by 8.5 inches, hence 1056 by 816 at 96.
    const Case cases[] = {
        {"--page 1 --dpi 50 --zoom 200", 850, 1100},
        {"--page 3 --dpi 96", 1056, 816}, // the landscape page
    };
    const std::string out = "/tmp/orvel-render-" + std::to_string(getpid()) + ".png";
    for (const Case& c : cases) {
        const TCliResult r = RunCli("render " + Showcase() + " " + c.args + " -o " + out);
        // Both cases write to the same path, so a failed run has to stop here, or the image of the
        // case before would be measured.
        ASSERT_EQ(r.ExitCode, 0) << c.args << ": " << r.Err;
        const QImage image(QString::fromStdString(out));
        EXPECT_EQ(image.width(), c.width) << c.args;
        EXPECT_EQ(image.height(), c.height) << c.args;
    }
    std::remove(out.c_str());
}

TEST(RenderCommandTest, DrawsWhatThePreviewShowsAndNotWhatOnlyPrints)
{
    // Three filled boxes an inch apart: for the preview only, for the
    // printer only, and for every output again.
    TRelFile file(2018);
    TRelBuffer& page = file.AddPage(4, 2).Commands;
    page.Command("Pen", {{"Color", int64_t{0}}, {"Mode", int64_t{4}}, {"Style", int64_t{5}},
                         {"Width", 0.0}});
    // The low byte of the colour is red, so 0x0000FF fills the boxes with the red expected below.
    page.Command("Brush", {{"Color", int64_t{0x0000FF}}, {"Style", int64_t{0}}});
    const auto box = [&page](double left) {
        page.Command("Rectangle", {{"X1", left}, {"Y1", 0.5}, {"X2", left + 0.5}, {"Y2", 1.0}});
    };
    // Each of these commands holds for the boxes after it until the next one replaces it.
    page.Command("PreviewOnly");
    box(0.5);
    page.Command("PrinterOnly");
    box(1.5);
    page.Command("AllOutputs");
    box(2.5);
    const TTempFile rel(file);
    const std::string out = "/tmp/orvel-render-kinds-" + std::to_string(getpid()) + ".png";
    const TCliResult r = RunCli("render " + rel.Path() + " --page 1 --dpi 100 -o " + out);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const QImage image(QString::fromStdString(out));
    std::remove(out.c_str());
    // At 100 pixels per inch the 4-inch page is 400 wide, and the boxes start at columns 50, 150
    // and 250, each 50 wide. The probes at 75, 175 and 275 hit their middles.
    ASSERT_EQ(image.width(), 400);
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(75, 75), red) << "preview only";
    EXPECT_EQ(image.pixel(175, 75), White) << "printer only";
    EXPECT_EQ(image.pixel(275, 75), red) << "every output";
}

TEST(RenderCommandTest, RefusesBadArgumentsAndOversizedPages)
{
    TRelFile file(2018);
    // A width of 1000 inches passes 32768 pixels at any resolution from 33 per inch up.
    file.AddPage(1000, 11);
    const TTempFile huge(file);
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    // Exit code 64 goes with a faulty command line, and 1 with a file or page that cannot be
    // rendered. Each message is a fragment to be found anywhere in the error output.
    const Case cases[] = {
        {"", 64, "usage: orvel-rel render FILE --page N"},
        {Showcase() + " -o /tmp/x.png", 64, "usage:"},
        {Showcase() + " --page 0 -o /tmp/x.png", 64, "--page needs a whole number from 1 to 65535"},
        {Showcase() + " --page 1 --dpi 12x -o /tmp/x.png", 64, "--dpi needs a whole number"},
        {huge.Path() + " --page 1 -o /tmp/x.png", 1, "outside 1 to 32768"},
        {"/nonexistent.rel --page 1 -o /tmp/x.png", 1, "/nonexistent.rel"},
        // A page beyond the last is an error that names the page count.
        {Showcase() + " --page 9 -o /tmp/x.png", 1, "page 9 is beyond the last page (the file has 4 pages)"},
    };
    for (const Case& c : cases) {
        const TCliResult r = RunCli("render " + c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode) << c.args;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.args << ": " << r.Err;
    }
}

} // namespace
