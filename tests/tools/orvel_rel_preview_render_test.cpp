// orvel-rel render with the preview's frame options: the page as the
// window shows it, and the plain page exactly as before without them.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <unistd.h>

#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

class PreviewRenderCli : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
    }
    // Leaves the command's result in Last and returns the picture, which is null if none was
    // written. Tests must look at Last before they call Render again.
    QImage Render(const std::string& options)
    {
        const std::string out = "/tmp/orvel-preview-render-" + std::to_string(getpid()) + ".png";
        Last = RunCli("render " + File.Path() + " --page 2 " + options + " -o " + out);
        QImage image(QString::fromStdString(out));
        // Removed once loaded, so that a later call that fails cannot pick up this picture.
        std::remove(out.c_str());
        return image;
    }
    // pixel() returns alpha in the top byte; the mask leaves red, green and blue.
    uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

    TTempFile File{NumberedPages(3)};
    TCliResult Last;
};

TEST_F(PreviewRenderCli, FrameOptionsDrawThroughThePreview)
{
    const QImage framed = Render("--ruler both-cm --shadow 5 --grid");
    ASSERT_EQ(Last.ExitCode, 0) << Last.Err;
    // The page is 816 by 1056 pixels at 96 dpi; 20 for the ruler and 5 for the shadow make 841 by
    // 1081. The page therefore starts at 20 and the shadow at 836.
    EXPECT_EQ(framed.size(), QSize(841, 1081));
    EXPECT_EQ(Rgb(framed, 5, 5), 0xC0C0C0u);       // the ruler corner
    EXPECT_EQ(Rgb(framed, 838, 500), 0x000000u);   // the shadow
    EXPECT_EQ(Rgb(framed, 20, 500), 0x000000u);    // the page outline
    EXPECT_EQ(Rgb(framed, 500, 20 + 38), 0x808080u); // the first grid line

    // --dpi is the preview's resolution; --zoom is held to 10..200.
    EXPECT_EQ(Render("--frame --dpi 72").size(), QSize(612, 792));
    // 300 is held to 200, twice 816 by 1056. Below, 5 is raised to 10: 82 by 106 after rounding,
    // and the inch ruler adds 20 to the height.
    EXPECT_EQ(Render("--frame --zoom 300").size(), QSize(1632, 2112));
    EXPECT_EQ(Render("--zoom 5 --ruler in").size(), QSize(82, 126));
    EXPECT_EQ(Rgb(Render("--frame"), 0, 0), 0x000000u);
}

TEST_F(PreviewRenderCli, WithoutThemThePageAlone)
{
    const QImage plain = Render("");
    ASSERT_EQ(Last.ExitCode, 0) << Last.Err;
    EXPECT_EQ(plain.size(), QSize(816, 1056));
    EXPECT_EQ(Rgb(plain, 0, 0), 0xFFFFFFu); // no outline
    // Without a frame option the zoom is not held to 200: three times 816 by 1056.
    EXPECT_EQ(Render("--zoom 300").size(), QSize(2448, 3168));
}

TEST_F(PreviewRenderCli, BadFrameOptions)
{
    for (const char* options : {"--ruler left", "--shadow -1", "--shadow x", "--ruler"}) {
        Render(options);
        EXPECT_EQ(Last.ExitCode, 64) << options;
        // Eight characters cover "--shadow" exactly and "--ruler" with the space after it, so the
        // message has to name the option at fault.
        EXPECT_NE(Last.Err.find(std::string(options).substr(0, 8)), std::string::npos) << Last.Err;
    }
}

TEST_F(PreviewRenderCli, UnreadableFileSaysWhy)
{
    const TCliResult r = RunCli("render /nonexistent.rel --page 1 --frame -o /tmp/never.png");
    // An unreadable input gives 1, unlike the usage errors above with their 64.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Error initializing input stream"), std::string::npos) << r.Err;
}

} // namespace
