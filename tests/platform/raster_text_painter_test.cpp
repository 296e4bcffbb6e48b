// A raster canvas keeps one painter for its text runs. What one run sets
// (rotation, stretch, clip, background) must not reach the next; pixels
// shared with a copy or replaced between runs must be honoured.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"

namespace {

QImage WhitePage(int width = 480, int height = 320)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    return image;
}

// One text run: what it sets on the canvas, then the text.
using TRun = std::function<void(TCanvas&)>;

// Every run starts from the same canvas state, so that only the painter
// can carry anything from one run to the next.
void Plain(TCanvas& c)
{
    c.Font.SetName("Arial");
    c.Font.SetHeight(-18);
    c.Font.SetEscapement(0);
    c.Font.SetWidth(0);
    c.Font.SetStyle(0);
    c.SetBkMode(bkTransparent);
    c.SetClipRegion(std::nullopt);
}

const std::vector<TRun>& Runs()
{
    static const std::vector<TRun> runs = {
        [](TCanvas& c) {
            Plain(c);
            c.Font.SetEscapement(300);
            c.TextOut(40, 200, "Rotated thirty degrees");
        },
        [](TCanvas& c) {
            Plain(c);
            c.Font.SetWidth(20);
            c.Font.SetStyle(fsItalic | fsBold | fsUnderline);
            c.TextOut(20, 20, "Stretched, slanted, underlined");
        },
        [](TCanvas& c) {
            Plain(c);
            c.SetClipRect(TRect{0, 60, 120, 90});
            c.TextOut(10, 62, "Clipped to a narrow strip");
        },
        [](TCanvas& c) {
            Plain(c);
            c.SetBkMode(bkOpaque);
            c.SetBkColor(clRed);
            c.Font.SetName("Times New Roman");
            c.TextOut(10, 100, "Opaque cell");
        },
        [](TCanvas& c) {
            Plain(c);
            c.TextOut(10, 140, "Straight and plain, as a fresh painter draws it");
        },
    };
    return runs;
}

}  // namespace

TEST(RasterTextPainter, RunsOnOneCanvasDrawWhatEachDrawsOnAFreshOne)
{
    QImage together = WhitePage();
    {
        const auto canvas = MakeRasterCanvas(together);
        for (const TRun& run : Runs())
            run(*canvas);
    }
    QImage apart = WhitePage();
    for (const TRun& run : Runs())
        run(*MakeRasterCanvas(apart));
    ASSERT_NE(together, WhitePage());
    EXPECT_EQ(together, apart);
}

TEST(RasterTextPainter, ACopyTakenBetweenRunsKeepsItsPixels)
{
    QImage page = WhitePage();
    const auto canvas = MakeRasterCanvas(page);
    Plain(*canvas);
    canvas->TextOut(10, 10, "First");
    const QImage copy = page;  // shares the pixels
    const QImage firstOnly = page.copy();
    canvas->TextOut(10, 60, "Second");
    EXPECT_EQ(copy, firstOnly);
    EXPECT_NE(page, firstOnly);
}

TEST(RasterTextPainter, AnImageReplacedBetweenRunsIsDrawnOn)
{
    QImage page = WhitePage();
    const auto canvas = MakeRasterCanvas(page);
    Plain(*canvas);
    canvas->TextOut(10, 10, "On the first image");
    for (const auto& [width, height] : {std::pair{480, 320}, std::pair{200, 90}}) {
        page = WhitePage(width, height);
        canvas->TextOut(10, 10, "On the next");
        EXPECT_NE(page, WhitePage(width, height)) << width;
    }
}
