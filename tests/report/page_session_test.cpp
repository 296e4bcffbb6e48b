// The page session: what a page leaves for the next one, fresh or carried,
// what the session takes back when it ends, pages that fail, and files
// that cannot be read, with the cause kept.
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>

#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "replay_fixture.h"
#include "report/page_error.h"
#include "report/page_session.h"
#include "report/report_open_error.h"
#include "support/report_fixtures.h"

namespace {

const TRenderRequest At96{};

TRelOperand I(int64_t v) { return v; }

// Page 1 sets a red solid brush with an 8 x 8 pattern of colour 0x102030;
// page 2 fills the first inch with whatever brush it is given; page 3
// holds a damaged command; page 4 fills in green.
TRelFile PatternThenFill()
{
    TRelFile file(2018);
    file.AddPage().Commands.Command("Brush", {{"Color", I(0x0000FF)}, {"Style", I(0)},
                                              {"Pattern", TRelGraphic{1, SolidBmp(8, 8, 0x102030)}}});
    file.AddPage().Commands.Command("FillRect", {{"R", TRelRectValue{0, 0, 1, 1}}});
    const uint8_t unknownCode[] = {0xEE};
    file.AddPage().Commands.Raw(unknownCode);
    TRelBuffer& last = file.AddPage().Commands;
    last.Command("BrushColor", {{"Color", I(0x00FF00)}});
    last.Command("FillRect", {{"R", TRelRectValue{0, 0, 1, 1}}});
    return file;
}

class PageSessionTest : public testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    // The colour in the middle of the first inch of page n drawn after the
    // pages before it, each onto the same page bitmap.
    QRgb FilledAfterPages(TPageCarry carry, int32_t n)
    {
        TMemoryStream stream(PatternThenFill().Build());
        TBitmap page;
        TPageSession session(stream, At96, {}, carry);
        for (int32_t p = 1; p < n; ++p)
            session.Skip(p, PageOf(session, p, page));
        session.Draw(n, PageOf(session, n, page));
        return page.Image().pixel(48, 48);
    }

    static TCanvas& PageOf(TPageSession& session, int32_t n, TBitmap& page)
    {
        session.Locate(n);
        const TPagePixels size = session.PagePixels();
        page.SetSize(size.Width, size.Height);
        return page.Canvas();
    }

    TScopedScriptedUI UI;
};

TEST_F(PageSessionTest, ThePatternReachesTheNextPageOnlyWhenCarried)
{
    EXPECT_EQ(FilledAfterPages(TPageCarry::Carried, 2), qRgb(0x10, 0x20, 0x30));
    // A fresh page keeps the canvas's brush colour but not the report's pattern.
    EXPECT_EQ(FilledAfterPages(TPageCarry::Fresh, 2), qRgb(255, 0, 0));
}

TEST_F(PageSessionTest, EndingTakesThePatternBackFromTheLastCanvas)
{
    for (TPageCarry carry : {TPageCarry::Carried, TPageCarry::Fresh}) {
        TMemoryStream stream(PatternThenFill().Build());
        TBitmap page(16, 16);
        {
            TPageSession session(stream, At96, {}, carry);
            session.Draw(1, page.Canvas());
            EXPECT_EQ(page.Canvas().Brush.Bitmap != nullptr, carry == TPageCarry::Carried);
            EXPECT_EQ(session.Report().Printing, 1);
        }
        EXPECT_EQ(page.Canvas().Brush.Bitmap, nullptr);
        // The stream was the caller's: it is still there to read.
        EXPECT_NO_THROW(stream.Seek(0));
    }
}

// The error names the page and where reading stopped, and holds the
// reader's own error.
void ExpectUnknownCodeOnPageThree(const std::function<void()>& draw, int64_t fileSize)
{
    try {
        draw();
        ADD_FAILURE() << "page 3 was drawn";
    } catch (const EPageError& e) {
        EXPECT_EQ(e.Page(), 3);
        EXPECT_GT(e.Position(), 0);
        EXPECT_LE(e.Position(), fileSize);
        EXPECT_STREQ(e.what(), "Unexpected code found in report file.");
        EXPECT_THROW(std::rethrow_if_nested(e), EReportError);
    }
}

TEST_F(PageSessionTest, APageThatFailsLeavesTheNextPagesDrawable)
{
    for (TPageCarry carry : {TPageCarry::Carried, TPageCarry::Fresh}) {
        TMemoryStream stream(PatternThenFill().Build());
        TBitmap page;
        TPageSession session(stream, At96, {}, carry);
        ExpectUnknownCodeOnPageThree([&] { session.Skip(3); }, stream.Size());
        ExpectUnknownCodeOnPageThree([&] { session.Draw(3, PageOf(session, 3, page)); }, stream.Size());
        session.Draw(4, PageOf(session, 4, page));
        EXPECT_EQ(page.Image().pixel(48, 48), qRgb(0, 255, 0));
    }
}

TEST_F(PageSessionTest, SkippingDrawsNothingAndGivesTheCanvasItsSinkBack)
{
    TMemoryStream stream(PatternThenFill().Build());
    TBitmap page(200, 200);
    TPageSession session(stream, At96, {}, TPageCarry::Carried);
    session.Draw(1, page.Canvas());
    const CanvasSink* drawing = page.Canvas().Sink();
    session.Skip(2, page.Canvas());
    EXPECT_EQ(page.Image().pixel(48, 48), qRgb(255, 255, 255));
    EXPECT_EQ(page.Canvas().Sink(), drawing);
    EXPECT_THROW(session.Skip(3, page.Canvas()), EReportError);
    EXPECT_EQ(page.Canvas().Sink(), drawing);
}

TEST_F(PageSessionTest, ThePageSizeFollowsTheRequestWithinTheImageLimits)
{
    TTempFile rel(NumberedPages(1));
    const struct {
        int32_t dpi;
        double zoom;
        int32_t width, height; // 0: refused
    } cases[] = {
        {96, 100, 816, 1056},
        {150, 50, 638, 825}, // 637.5 rounds to even
        {1, 1, 0, 0},        // sides below one pixel
        {2400, 1000, 0, 0},  // beyond the image limits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi at " + std::to_string(c.zoom));
        TPageSession session(rel.Path(), {.PixelsPerInchX = c.dpi, .PixelsPerInchY = c.dpi, .ZoomPercent = c.zoom});
        session.Locate(1);
        if (c.width == 0) {
            EXPECT_THROW(session.PagePixels(), EReportError);
            continue;
        }
        const TPagePixels size = session.PagePixels();
        EXPECT_EQ(size.Width, c.width);
        EXPECT_EQ(size.Height, c.height);
    }
}

// The reader's own message is shown once, and the error keeps why the file
// could not be opened; a file that opens but is no report has no such cause.
TEST_F(PageSessionTest, AFileThatCannotBeReadKeepsItsCause)
{
    const std::string dir = testing::TempDir();
    TTempFile notAReport(std::vector<uint8_t>{'X', 1, 2, 3});
    TRelFile empty(2018);
    TTempFile noPages(empty);
    const struct {
        std::string path;
        std::string reason; // empty: no open failure
        bool opened;
    } cases[] = {
        {"/nonexistent/x.REL", "No such file or directory", false},
        {dir, "Is a directory", false},
        {notAReport.Path(), "", true},
        {noPages.Path(), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        UI->Messages.clear();
        try {
            TPageSession session(c.path, At96);
            ADD_FAILURE() << "the session opened";
        } catch (const EReportOpenError& e) {
            ASSERT_FALSE(c.opened);
            ASSERT_TRUE(e.Failure());
            EXPECT_EQ(e.FileName(), c.path);
            EXPECT_EQ(e.Failure()->Reason, c.reason);
            ASSERT_EQ(UI->Messages.size(), 1u);
            EXPECT_EQ(UI->Messages[0].text, e.Failure()->Message);
            EXPECT_EQ(e.Failure()->Message, "Error initializing input stream \"" + c.path + "\"");
        } catch (const EReportError& e) {
            EXPECT_TRUE(c.opened) << e.what();
            EXPECT_TRUE(UI->Messages.empty());
        }
    }
}

} // namespace
