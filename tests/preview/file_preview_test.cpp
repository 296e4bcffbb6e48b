// Starting, sizing, zooming and stepping through pages of the preview.
#include <gmock/gmock.h>

#include <cmath>

#include "platform/base/exceptions.h"
#include "platform/base/rounding.h"
#include "preview/preview_fixture.h"

namespace {

TEST_F(PreviewTest, LetterPageBitmapSizes)
{
    // A letter page is 8.5 by 11 inches, which at 96 pixels per inch makes 816 by 1056.
    Start(BlankPages(1));
    EXPECT_TRUE(Preview->Started());
    EXPECT_EQ(Preview->PixelsPerInchX, 96);
    EXPECT_EQ(Preview->PageBitmap()->Width(), 816);
    EXPECT_EQ(Preview->PageBitmap()->Height(), 1056);
    EXPECT_EQ(Picture().size(), QSize(816, 1056));

    // The shadow adds its depth to both sides, and a ruler adds 20 pixels across its own
    // direction: 816 + 5 + 20 = 841 with both rulers.
    Preview->SetShadowDepth(5);
    Preview->RedrawPage();
    EXPECT_EQ(Picture().size(), QSize(821, 1061));
    Preview->RulerType = rtBothCm;
    Preview->RedrawPage();
    EXPECT_EQ(Picture().size(), QSize(841, 1081));
    // A horizontal ruler alone takes its 20 pixels from the height, so the page moves down but not
    // to the right.
    Preview->RulerType = rtHorizIn;
    Preview->RedrawPage();
    EXPECT_EQ(Picture().size(), QSize(821, 1081));
    EXPECT_EQ(Preview->DeviceOffsetX, 0);
    EXPECT_EQ(Preview->DeviceOffsetY, 20);

    // The zoom scales the page but not the additions: shadow and ruler keep their 5 and 20 pixels
    // at 50 percent. No RedrawPage is needed here, as the zoom change draws by itself.
    Preview->SetZoomFactor(50);
    EXPECT_EQ(Picture().size(), QSize(408 + 5, 528 + 25));
}

TEST_F(PreviewTest, ZoomFactorIsClamped)
{
    Open(BlankPages(1));
    // Settings outside 10 to 200 are moved to the nearer limit, and fractions are kept. Zero is an
    // ordinary value that is too small, not a request to fit.
    const struct { double set, stored; } cases[] = {
        {5, 10}, {250, 200}, {10, 10}, {200, 200}, {0, 10}, {75.5, 75.5}, {1e300, 200},
    };
    for (const auto& c : cases) {
        Preview->SetZoomFactor(c.set);
        EXPECT_EQ(Preview->GetZoomFactor(), c.stored) << c.set;
        EXPECT_EQ(Preview->ZoomPercent, c.stored);
    }
    // NaN compares false with both limits, so plain range checks would let it through. The last
    // case left 200, and that must still be the value.
    Preview->SetZoomFactor(NAN);
    EXPECT_EQ(Preview->GetZoomFactor(), 200);
}

// The values -2 (page width) and -1 (whole page) are requests, not percentages. They are worked
// out from the page and the scroll box, so before Start they raise an error and leave the zoom at
// 100.
TEST_F(PreviewTest, FitZoomsNeedAStartedPreview)
{
    Open(BlankPages(1));
    for (double fit : {-2.0, -1.0}) {
        try {
            Preview->SetZoomFactor(fit);
            ADD_FAILURE() << "no error for " << fit;
        } catch (const EReportError& e) {
            EXPECT_STREQ(e.what(), "Invalid method call.  Report is not printing.");
        }
    }
    EXPECT_EQ(Preview->GetZoomFactor(), 100);
}

TEST_F(PreviewTest, FitZoomsFollowTheScrollBox)
{
    // 800 x 600 outer, 4 pixels of border, bars 16 wide.
    Start(BlankPages(1));
    EXPECT_EQ(Preview->VertBarWidth(), 16);
    EXPECT_EQ(Preview->BorderWidth(), 4);
    EXPECT_EQ(Preview->BorderHeight(), 4);

    // Page width: the page is taller than the box, so the bar is left out.
    Preview->SetZoomFactor(-2);
    // At this zoom the page is about 1009 pixels high in a client of 596, so the vertical bar's 16
    // pixels have to come off the width: 780 / 816 is about 95.6 percent.
    EXPECT_DOUBLE_EQ(Preview->GetZoomFactor(), (800.0 - 4 - 16) / 816 * 100);
    EXPECT_EQ(Picture().width(), Round(816 * (780.0 / 816)));
    // Whole page: the height decides.
    Preview->SetZoomFactor(-1);
    // 596 / 1056 is about 56.4 percent, at which the width of some 461 pixels fits easily.
    EXPECT_DOUBLE_EQ(Preview->GetZoomFactor(), (600.0 - 4) / 1056 * 100);

    // Fixed margins of 5 % come off both sides.
    Preview->MarginPercent = 5;
    // The margin is 5 percent of the page width, 40.8 rounded to 41, and is taken off the height
    // too. It does not change with the zoom, so it is subtracted before the division: 514 / 1056.
    Preview->SetZoomFactor(-1);
    EXPECT_DOUBLE_EQ(Preview->GetZoomFactor(), (596.0 - 2 * 41) / 1056 * 100);
    // A scaled margin grows with the page, so it belongs to the divisor: 1056 plus two margins of
    // 40.8 is 1137.6, which gives about 52.4 percent.
    Preview->MarginMethod = mmScaled;
    Preview->SetZoomFactor(-1);
    EXPECT_DOUBLE_EQ(Preview->GetZoomFactor(), 596.0 / (1056 + 816 * 0.1) * 100);

    // A wide, short page fits its width without a vertical bar.
    Preview->MarginPercent = 0;
    // The page is 1056 by 192 pixels. Fitted to 796 pixels it is about 145 high, so no bar appears
    // and none is subtracted.
    Start(BlankPages(1, 11.0f, 2.0f));
    Preview->SetZoomFactor(-2);
    EXPECT_DOUBLE_EQ(Preview->GetZoomFactor(), (800.0 - 4) / 1056 * 100);
}

TEST_F(PreviewTest, UnusableFitZoomKeepsTheOldZoom)
{
    // The border of 4 pixels is wider than the whole box, which leaves a negative client size and
    // no usable fit.
    THeadlessScrollBoxSettings tiny;
    tiny.Width = 3;
    tiny.Height = 3;
    Start(BlankPages(1), tiny);
    Preview->SetZoomFactor(80);
    const int pictures = PictureCount();
    int events = 0;
    Preview->OnZoomChange = [&](TFilePreview*) { ++events; };
    Preview->SetZoomFactor(-2);
    Preview->SetZoomFactor(-1);
    EXPECT_EQ(Preview->GetZoomFactor(), 80);
    // A fit that cannot be worked out counts as no change at all: no event and no redraw, as well
    // as the old zoom.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(PictureCount(), pictures);

    // A page without width has no bitmap and gives no zoom either.
    TRelFile file = BlankPages(2);
    file.Pages[1].Width = 0.0f;
    Start(file);
    // The page's size is read before the drawing fails, so PageWidth is already 0 here. Fitting to
    // it would divide by zero; the zoom has to stay at 100.
    EXPECT_THROW(Preview->NextPage(), EReportError);
    EXPECT_EQ(Preview->PageWidth, 0);
    Preview->SetZoomFactor(-2);
    EXPECT_EQ(Preview->GetZoomFactor(), 100);
}

TEST_F(PreviewTest, ZoomSteps)
{
    Open(BlankPages(1));
    int events = 0;
    // With a handler installed the zoom can be stepped on a preview that is open but not started,
    // and the events can be counted.
    Preview->OnZoomChange = [&](TFilePreview* sender) {
        EXPECT_EQ(sender, Preview.get());
        ++events;
    };
    // Setting the zoom may raise the event itself, so the count starts again before the step under
    // test.
    Preview->SetZoomFactor(10);
    events = 0;
    Preview->ZoomOut();
    EXPECT_EQ(Preview->GetZoomFactor(), 10);
    EXPECT_EQ(events, 0);

    // The step down from 15 has to end on the lower limit of 10 and not below it.
    Preview->SetZoomFactor(15);
    Preview->ZoomOut();
    EXPECT_EQ(Preview->GetZoomFactor(), 10);

    // The two limits differ: a ZoomIn at 200 leaves the zoom alone but still raises the event,
    // whereas the ZoomOut at 10 above raised none.
    Preview->SetZoomFactor(200);
    events = 0;
    Preview->ZoomIn();
    EXPECT_EQ(Preview->GetZoomFactor(), 200);
    EXPECT_EQ(events, 1);

    Preview->ZoomInc = 25;
    Preview->SetZoomFactor(100);
    Preview->ZoomIn();
    EXPECT_EQ(Preview->GetZoomFactor(), 125);
}

TEST_F(PreviewTest, ZoomChangeRedrawsOnlyWithoutAHandler)
{
    Start(BlankPages(1));
    EXPECT_EQ(PictureCount(), 1);
    // Without a handler the preview redraws by itself, and 816 pixels become 408.
    Preview->SetZoomFactor(50);
    EXPECT_EQ(PictureCount(), 2);
    EXPECT_EQ(Picture().width(), 408);

    bool raised = false;
    Preview->OnZoomChange = [&](TFilePreview*) { raised = true; };
    // With a handler the redraw is left to it. This one does not draw, so the picture keeps its
    // 408 pixels although the zoom is now 150; a real handler has to call for the redraw.
    Preview->SetZoomFactor(150);
    EXPECT_TRUE(raised);
    EXPECT_EQ(PictureCount(), 2);
    EXPECT_EQ(Picture().width(), 408);
}

TEST_F(PreviewTest, ZoomChangeFiresAtStart)
{
    Open(BlankPages(1));
    std::vector<std::string> events;
    Preview->OnZoomChange = [&](TFilePreview* p) {
        // The event comes while Started is still false, and before the first page is announced. A
        // handler cannot take Started for granted.
        events.push_back("zoom, started " + std::to_string(p->Started()));
    };
    Preview->OnPageChange = [&](TFilePreview* p) {
        events.push_back("page " + std::to_string(p->CurrentPage));
    };
    Preview->Start();
    EXPECT_THAT(events, ::testing::ElementsAre("zoom, started 0", "page 1"));
}

TEST_F(PreviewTest, NavigationEdges)
{
    Start(BlankPages(5));
    std::vector<int> pages;
    Preview->OnPageChange = [&](TFilePreview* p) { pages.push_back(p->CurrentPage); };

    // A step that cannot move raises no event, so neither this call nor the one on the last page
    // appears in the list.
    Preview->PrevPage(); // on the first page
    EXPECT_TRUE(pages.empty());
    Preview->NextPage();
    Preview->NextPage();
    // From page 3 a step of 2 gives 5, the last entry expected.
    Preview->PageInc = 2;
    Preview->NextPage();
    Preview->NextPage(); // on the last page
    EXPECT_THAT(pages, ::testing::ElementsAre(2, 3, 5));

    // A step beyond page 1 ends on page 1 instead of wrapping to the end.
    Preview->PageInc = 4;
    Preview->PrintPage(3);
    Preview->PrevPage();
    EXPECT_EQ(Preview->CurrentPage, 1);
    // This step does not fit in 16 bits: cut down it would be 4464. It has to lead to page 1 going
    // back and to page 5 going forward.
    Preview->PageInc = 70000;
    Preview->PrintPage(2);
    Preview->PrevPage();
    EXPECT_EQ(Preview->CurrentPage, 1);
    Preview->NextPage();
    EXPECT_EQ(Preview->CurrentPage, 5);

    Preview->PrintPage(40000); // beyond the count: the last page
    EXPECT_EQ(Preview->CurrentPage, 5);
    // The cast matches the 16-bit page parameter; the constant must still select the last page
    // after it.
    Preview->PrintPage(static_cast<uint16_t>(Preview->LastPage));
    EXPECT_EQ(Preview->CurrentPage, 5);
}

TEST_F(PreviewTest, PageChangeFiresBeforeDrawing)
{
    TRelFile file = BlankPages(2);
    // The second page has its own size, so the handler can tell whose record has been read.
    file.Pages[1].Width = 4.0f;
    file.Pages[1].Height = 5.0f;
    Start(file);
    int pictureAtEvent = -1;
    Preview->OnPageChange = [&](TFilePreview* p) {
        pictureAtEvent = PictureCount();
        EXPECT_EQ(p->CurrentPage, 2);
        EXPECT_EQ(p->PageWidth, 4.0); // the record is read already
    };
    Preview->NextPage();
    // One picture at the time of the event means that page 2 was announced but not yet shown. Its
    // picture then measures 4 * 96 by 5 * 96 pixels.
    EXPECT_EQ(pictureAtEvent, 1);
    EXPECT_EQ(PictureCount(), 2);
    EXPECT_EQ(Picture().size(), QSize(384, 480));

    // Zoom redraws raise it too.
    pictureAtEvent = -1;
    // The count is 2 when the event comes and the third picture has yet to be made, so redraws
    // keep the same order as page steps.
    Preview->SetZoomFactor(50);
    EXPECT_EQ(pictureAtEvent, 2);
}

TEST_F(PreviewTest, StartAndFinishOnlyOnce)
{
    Open(BlankPages(2));
    Preview->Finish(); // not started: nothing
    Preview->Start();
    Preview->NextPage();
    // The pointer is kept to show that a second Start neither replaces the image nor goes back to
    // page 1.
    TPreviewImage* image = Preview->Image();
    Preview->Start(); // started: nothing
    EXPECT_EQ(Preview->CurrentPage, 2);
    EXPECT_EQ(Preview->Image(), image);

    Preview->Finish();
    EXPECT_FALSE(Preview->Started());
    // Finish gives up the page bitmap, the device and the stream, so pointers to them must not be
    // kept beyond it.
    EXPECT_EQ(Preview->PageBitmap(), nullptr);
    EXPECT_EQ(Preview->RenderDevice, nullptr);
    EXPECT_EQ(Preview->Stream, nullptr);
    // The image keeps showing the last page until cleared.
    ASSERT_NE(Box->Image(), nullptr);
    // One picture from Start and one from NextPage; the calls after Finish must not add to them.
    EXPECT_EQ(PictureCount(), 2);
    Preview->NextPage(); // not started: nothing
    Preview->SetZoomFactor(50);
    EXPECT_EQ(PictureCount(), 2);
    Preview->ClearImage();
    EXPECT_EQ(Box->Image(), nullptr);
    EXPECT_EQ(Preview->Image(), nullptr);

    Preview->Start(); // a new image, page 1 again
    EXPECT_EQ(Preview->CurrentPage, 1);
    // The count belongs to the image, and the new image begins again with its first picture.
    EXPECT_EQ(PictureCount(), 1);
}

TEST_F(PreviewTest, StartRefusals)
{
    // A bare preview is used instead of the fixture's, so that no scroll box is assigned.
    TFilePreview preview;
    try {
        preview.Start();
        ADD_FAILURE() << "started without a scroll box";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "ScrollBox must be assigned for FilePreview component");
    }
    EXPECT_FALSE(preview.Started());
    // The refusal must leave no device behind, or the preview would be half started.
    EXPECT_EQ(preview.RenderDevice, nullptr);

    // An input the reader cannot open: its message, then an error, and
    // nothing is left started or drawn.
    THeadlessScrollBox box;
    preview.SetScrollBox(&box);
    preview.SetStreamMode(smFile);
    preview.FileName = "/nonexistent/report.rel";
    EXPECT_THROW(preview.Start(), EReportError);
    EXPECT_FALSE(preview.Started());
    EXPECT_EQ(preview.RenderDevice, nullptr);
    EXPECT_EQ(preview.PageBitmap(), nullptr);
    // The user sees one message with the file name, and the caller gets the exception as well.
    ASSERT_EQ(UI->Messages.size(), 1u);
    EXPECT_EQ(UI->Messages[0].text, "Error initializing input stream \"/nonexistent/report.rel\"");
    // The image is already in the box when the input fails, but no picture has been put into it.
    ASSERT_NE(box.Image(), nullptr);
    EXPECT_EQ(box.Image()->PictureCount, 0);
}

// A Start that fails leaves nothing of the file open: the next Start
// reads the file now named, not the one that failed.
TEST_F(PreviewTest, FailedStartReleasesTheFile)
{
    // This page measures 4 by 5 inches and the good file has letter pages, so the picture size at
    // the end shows which file was read.
    TRelFile damagedPage = BlankPages(2, 4.0f, 5.0f);
    damagedPage.Pages[0].Commands.Byte(250); // not a command
    // The three inputs fail at different depths: at the first byte, within the header, and after
    // the header while the first page is drawn. The last is the hardest to undo, since more has
    // been set up by then.
    const struct { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"unknown header code", {'X', 0, 0, 0}},
        {"header cut short", {'Z', 0xEA, 0x07, 2}},
        {"damaged first page", damagedPage.Build()},
    };
    const TTempFile good(NumberedPages(3));
    for (const auto& c : cases) {
        const TTempFile damaged(c.bytes);
        Box = std::make_unique<THeadlessScrollBox>();
        Preview = std::make_unique<TFilePreview>();
        Preview->SetStreamMode(smFile);
        Preview->SetScrollBox(Box.get());
        Preview->FileName = damaged.Path();
        // The kind of exception is left open; what counts is the state afterwards.
        EXPECT_ANY_THROW(Preview->Start()) << c.what;
        EXPECT_FALSE(Preview->Started()) << c.what;
        EXPECT_EQ(Preview->Stream, nullptr) << c.what;
        // If the header still counted as loaded, the next Start could go on with the damaged
        // file's page count.
        EXPECT_FALSE(Preview->HeaderLoaded) << c.what;
        EXPECT_EQ(Preview->PageBitmap(), nullptr) << c.what;
        EXPECT_EQ(Preview->RenderDevice, nullptr) << c.what;

        // The same preview goes on with another name and without a Finish, so the failed Start
        // must have cleaned up by itself.
        Preview->FileName = good.Path();
        ASSERT_NO_THROW(Preview->Start()) << c.what;
        EXPECT_EQ(Preview->GetPageCount(), 3) << c.what;
        EXPECT_EQ(Preview->CurrentPage, 1) << c.what;
        EXPECT_EQ(Picture().size(), QSize(816, 1056)) << c.what;
    }
}

TEST_F(PreviewTest, MarginsAndScrollRanges)
{
    Open(BlankPages(1));
    Preview->MarginPercent = 5;
    // Five percent of 816 is 40.8, so a fixed margin is 41 at each zoom. A scaled one follows the
    // zoomed width before rounding: 408 * 0.05 = 20.4 gives 20, and 1632 * 0.05 = 81.6 gives 82.
    const struct { TMarginMethod method; double zoom; int margin; } cases[] = {
        {mmFixed, 100, 41}, {mmFixed, 50, 41}, {mmFixed, 200, 41},
        {mmScaled, 100, 41}, {mmScaled, 50, 20}, {mmScaled, 200, 82},
    };
    Preview->Start();
    for (const auto& c : cases) {
        Preview->MarginMethod = c.method;
        Preview->SetZoomFactor(c.zoom);
        const THeadlessImage& image = *Box->Image();
        EXPECT_EQ(image.Left, c.margin) << c.method << " " << c.zoom;
        EXPECT_EQ(image.Top, c.margin);
        EXPECT_EQ(image.Width, Picture().width());
        // The ranges hold the image and a margin on both sides; at 100 percent that is 816 + 82 =
        // 898 across.
        EXPECT_EQ(Box->HorzRange(), image.Width + 2 * c.margin);
        EXPECT_EQ(Box->VertRange(), image.Height + 2 * c.margin);
    }
}

TEST_F(PreviewTest, ScrollPositionsSurviveARedraw)
{
    Start(BlankPages(2));
    // The page of 816 pixels in a client of 780 can be scrolled by 36, so 30 is a valid position
    // and must be kept.
    Box->SetHorzPosition(30);
    Box->SetVertPosition(200);
    Preview->NextPage();
    EXPECT_EQ(Box->HorzPosition(), 30);
    EXPECT_EQ(Box->VertPosition(), 200);
    // As far as the new ranges allow: 612 by 792 in a client of 780 by 596.
    Preview->SetZoomFactor(75);
    EXPECT_EQ(Box->HorzPosition(), 0);
    // The old 200 is beyond the new end of 792 - 596 = 196 and is cut to it; across, the page now
    // fits and the position falls to 0.
    EXPECT_EQ(Box->VertPosition(), 792 - 596);
}

TEST_F(PreviewTest, DrawingErrorKeepsTheOldPicture)
{
    TRelFile file = BlankPages(2);
    file.Pages[1].Commands.Byte(250); // not a command
    Start(file);
    Box->SetVertPosition(100);
    const int32_t range = Box->VertRange();
    // The cache key changes when the picture is replaced, so an equal key shows that the old one
    // was left in place.
    const qint64 picture = Picture().cacheKey();
    EXPECT_THROW(Preview->NextPage(), EReportError);
    EXPECT_EQ(Picture().cacheKey(), picture);
    EXPECT_EQ(Box->VertRange(), range);
    // The range survives the error but the scroll position does not: it is back at the top.
    EXPECT_EQ(Box->VertPosition(), 0);
    // The hourglass and the font cache have to be cleared on the way out of the exception too, or
    // they would outlast the failed page.
    EXPECT_EQ(UI->BusyDepth, 0);
    EXPECT_TRUE(Preview->FontCache.empty());
}

TEST_F(PreviewTest, PagesAroundADamagedPageStayReachable)
{
    TRelFile file = NumberedPages(5);
    file.Pages[2].Commands.Byte(250); // not a command, after the page's text
    Start(file);
    Preview->PrintPage(2);
    EXPECT_THROW(Preview->NextPage(), EReportError);
    // The page number has already moved when the drawing fails, so the next step starts from the
    // damaged page and not from page 2.
    EXPECT_EQ(Preview->CurrentPage, 3);
    // The error aborted page 3 only: pages 4 and 5 draw, and so does 1.
    for (uint16_t page : {4, 5, 1}) {
        const qint64 before = Picture().cacheKey();
        EXPECT_NO_THROW(Preview->PrintPage(page)) << page;
        EXPECT_EQ(Preview->CurrentPage, page);
        EXPECT_NE(Picture().cacheKey(), before) << page;
        // The flag set by a failed page must be cleared for the next one, or the drawing after it
        // would be cut off as well.
        EXPECT_FALSE(Preview->Aborted) << page;
    }
}

TEST_F(PreviewTest, OnAHighDensityScreenThePageIsDrawnAtDevicePixels)
{
    TRelFile file = BlankPages(1);
    // A pen of width 0 draws a line one device pixel wide. A page drawn at 96 and enlarged
    // afterwards would show it two pixels wide, which is what the checks on pixels 231 to 233 rule
    // out.
    file.Pages[0].Commands.Command("Pen", {{"Color", int64_t{0}}, {"Mode", int64_t{4}}, {"Style", int64_t{0}},
                                           {"Width", 0.0}});
    file.Pages[0].Commands.Command("Rectangle", {{"X1", 1.0}, {"Y1", 1.0}, {"X2", 2.0}, {"Y2", 2.0}});
    THeadlessScrollBoxSettings sharp;
    sharp.PixelsPerInch = 96;
    sharp.DevicePixelRatio = 2;
    Start(file, sharp);
    Preview->RulerType = rtBothCm;
    Preview->RedrawPage();
    // Sizes, bounds and ranges stay logical: 816 + 20 by 1056 + 20.
    EXPECT_EQ(Preview->PageBitmap()->Width(), 836);
    EXPECT_EQ(Box->Image()->Width, 836);
    EXPECT_EQ(Box->HorzRange(), 836);
    // The factor of 2 is kept apart from PixelsPerInchX and the offsets, which stay logical;
    // multiplying them as well would count it twice.
    EXPECT_DOUBLE_EQ(Preview->PixelScale(), 2);
    EXPECT_EQ(Preview->PixelsPerInchX, 96);
    EXPECT_EQ(Preview->DeviceOffsetX, 20);
    // The picture has twice the pixels; the rectangle's corner at one inch
    // past the ruler lies at device pixel 2 * (96 + 20).
    ASSERT_EQ(Picture().width(), 1672);
    ASSERT_EQ(Picture().height(), 2152);
    EXPECT_EQ(Picture().pixel(232, 232) & 0xFFFFFF, Black);
    EXPECT_EQ(Picture().pixel(233, 240) & 0xFFFFFF, White);
    EXPECT_EQ(Picture().pixel(231, 240) & 0xFFFFFF, White);
    // The ruler band, drawn logically, is enlarged with the rest.
    EXPECT_EQ(Picture().pixel(100, 10) & 0xFFFFFF, Picture().pixel(50, 5) & 0xFFFFFF);
}

TEST_F(PreviewTest, PageBeyondTheImageLimits)
{
    TRelFile file = BlankPages(2);
    // 500 inches at 96 pixels per inch are 48000 pixels, far more than the page before it.
    file.Pages[1].Width = 500.0f;
    Start(file);
    try {
        Preview->NextPage();
        ADD_FAILURE() << "drew a 48000-pixel page";
    } catch (const EReportError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("48000 by 1056 pixels"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("beyond the image limits"));
    }
    // The failed page leaves the picture of page 1 in place and does not count as a picture, so
    // the PrevPage below makes the second.
    EXPECT_EQ(Picture().width(), 816);
    Preview->PrevPage(); // the preview goes on
    EXPECT_EQ(PictureCount(), 2);
}

TEST_F(PreviewTest, HourglassWhileAPageIsDrawn)
{
    Start(BlankPages(1));
    int depthAtPageChange = 0;
    Preview->OnPageChange = [&](TFilePreview*) { depthAtPageChange = UI->BusyDepth; };
    const int before = UI->BusyCount;
    Preview->RedrawPage();
    // The page event comes inside the busy section, so a handler runs under the hourglass. Depth 0
    // at the end shows that the section was closed again.
    EXPECT_EQ(depthAtPageChange, 1);
    EXPECT_EQ(UI->BusyCount, before + 1);
    EXPECT_EQ(UI->BusyDepth, 0);
}

TEST_F(PreviewTest, MonochromeAndShadowExcludeEachOther)
{
    Open(BlankPages(1));
    Preview->SetShadowDepth(3);
    // The setting that was there first wins: the later one is refused with a message and keeps its
    // old value.
    Preview->SetMonochrome(true);
    EXPECT_FALSE(Preview->GetMonochrome());
    ASSERT_EQ(UI->Messages.size(), 1u);
    EXPECT_EQ(UI->Messages[0].text,
              "Monochrome not allowed while shadows are in effect.\rChange ShadowDepth to 0 first");
    EXPECT_EQ(UI->Messages[0].buttons, TMsgButtons::Ok);

    Preview->SetShadowDepth(0);
    Preview->SetMonochrome(true);
    EXPECT_TRUE(Preview->GetMonochrome());
    Preview->SetShadowDepth(3);
    EXPECT_EQ(Preview->GetShadowDepth(), 0);
    ASSERT_EQ(UI->Messages.size(), 2u);
    EXPECT_EQ(UI->Messages[1].text,
              "Shadows not allowed while monochrome in effect.\rChange Monochrome to false first");
    // A depth of 0 does not conflict with monochrome, so it must pass without a third message.
    Preview->SetShadowDepth(0);
    EXPECT_EQ(UI->Messages.size(), 2u);

    // A monochrome page is black and white only.
    Preview->RulerType = rtBothCm;
    Preview->Start();
    EXPECT_TRUE(Preview->PageBitmap()->Monochrome());
    EXPECT_EQ(Pixel(5, 5), White); // the silver corner, reduced
    // This point lies in the left ruler's band, 20 pixels wide, where the ruler's background must
    // also come out as plain white.
    EXPECT_EQ(Pixel(10, 100), White);
}

TEST_F(PreviewTest, NegativeShadowCountsAsNone)
{
    Start(BlankPages(1));
    // Taken literally, -7 would make the bitmap smaller than the page: 809 by 1049 instead of 816
    // by 1056.
    Preview->SetShadowDepth(-7);
    EXPECT_EQ(Preview->GetShadowDepth(), 0);
    Preview->RedrawPage();
    EXPECT_EQ(Picture().size(), QSize(816, 1056));
}

TEST_F(PreviewTest, ScrollBoxDestroyedWhileStarted)
{
    Start(BlankPages(2));
    // The box goes first, so the preview must drop its pointers to the box and to the image in it.
    // The calls below would otherwise use freed memory.
    Box.reset();
    EXPECT_EQ(Preview->GetScrollBox(), nullptr);
    EXPECT_EQ(Preview->Image(), nullptr);
    Preview->NextPage(); // still drawn, nowhere shown
    EXPECT_EQ(Preview->CurrentPage, 2);
    Preview->ClearImage();
    Preview->Finish();
}

TEST_F(PreviewTest, PageContentIsDrawnAtTheZoomPastTheRulers)
{
    TRelFile file;
    TRelPage& page = file.AddPage();
    // Report colours have red in the low byte, so 0x0000FF is the 0xFF0000 that the picture
    // returns.
    page.Commands.Command("Brush", {{"Color", int64_t{0x0000FF}}, {"Style", int64_t{0}}});
    page.Commands.Command("Rectangle", {{"X1", 1.0}, {"Y1", 1.0}, {"X2", 2.0}, {"Y2", 2.0}});
    Start(file);
    // The square runs from 96 to 192 pixels: 144 is its middle, 96 its left edge, and 200 is just
    // past it.
    EXPECT_EQ(Pixel(144, 144), 0xFF0000u);
    EXPECT_EQ(Pixel(96, 144), Black);   // the rectangle's outline
    EXPECT_EQ(Pixel(200, 144), White);

    Preview->RulerType = rtBothCm;
    Preview->SetZoomFactor(50);
    // At 50 percent an inch is 48 pixels, so the middle at 1.5 inches is 72. The 20 pixels of
    // ruler are added unscaled, and 47 is the last pixel before the outline.
    EXPECT_EQ(Pixel(20 + 72, 20 + 72), 0xFF0000u);
    EXPECT_EQ(Pixel(20 + 48, 20 + 72), Black);
    EXPECT_EQ(Pixel(20 + 47, 20 + 72), White);
}

} // namespace

namespace {

// Drawing marked for the printer only is left out of the preview, drawing
// for the preview only is shown.
TEST_F(PreviewTest, ShowsWhatIsMeantForTheScreen)
{
    TRelFile file;
    TRelBuffer& page = file.AddPage().Commands;
    page.Command("Brush", {{"Color", int64_t{0x0000FF}}, {"Style", int64_t{0}}});
    // The mode holds until the next mode command, so it covers the first rectangle; PreviewOnly
    // then lets the second one through.
    page.Command("PrinterOnly");
    page.Command("Rectangle", {{"X1", 1.0}, {"Y1", 1.0}, {"X2", 2.0}, {"Y2", 2.0}});
    page.Command("PreviewOnly");
    page.Command("Rectangle", {{"X1", 3.0}, {"Y1", 1.0}, {"X2", 4.0}, {"Y2", 2.0}});
    Start(file);
    EXPECT_EQ(Preview->OutputKind(), okPreview);
    EXPECT_EQ(Pixel(144, 144), White);
    // 336 is 3.5 inches, the middle of the second square. Its red also shows that the brush set
    // before both modes is still in force.
    EXPECT_EQ(Pixel(336, 144), 0xFF0000u);
}

} // namespace

namespace {

// A file looks the same whatever file the preview showed before: the
// drawing state a report leaves behind does not reach the next one.
TEST_F(PreviewTest, NothingOfTheFileBeforeReachesTheNextOne)
{
    // This page changes the font, pen, brush, text background, alignment and frame mode, each to
    // something that would show in the next file.
    TRelFile before = BlankPages(1);
    TRelBuffer& page = before.Pages[0].Commands;
    page.Command("Font", {{"Name", std::string("Courier New")}, {"Color", int64_t{0x0000C0}},
                          {"Pitch", int64_t{2}}, {"Charset", int64_t{1}}, {"Height", 0.4},
                          {"Bold", int64_t{1}}, {"Italic", int64_t{1}}, {"Underline", int64_t{1}},
                          {"StrikeOut", int64_t{0}}, {"Rotation", int64_t{20}}});
    page.Command("Pen", {{"Color", int64_t{0x00C000}}, {"Mode", int64_t{4}}, {"Style", int64_t{2}},
                         {"Width", 0.05}});
    page.Command("Brush", {{"Color", int64_t{0xC00000}}, {"Style", int64_t{0}}});
    page.Command("TextBackMode", {{"Mode", int64_t{1}}});
    page.Command("DrawTextRight", {{"Y", 5.0}, {"Text", std::string("Right")}, {"X", 6.0}});
    page.Command("FrameMode", {{"Mode", int64_t{2}}});
    // Left as the last command on purpose: if this mode carried over, the next page would stay
    // empty.
    page.Command("PrinterOnly");

    TRelFile next = BlankPages(1);
    // The page sets no font, pen or brush of its own, so it depends on the starting state and
    // would show a leftover at once.
    TRelBuffer& text = next.Pages[0].Commands;
    text.Command("DrawTextLeft", {{"Y", 1.0}, {"Text", std::string("Plain text")}, {"X", 1.0}});
    text.Command("Rectangle", {{"X1", 1.0}, {"Y1", 2.0}, {"X2", 3.0}, {"Y2", 3.0}});
    text.Command("MoveTo", {{"X", 1.0}, {"Y", 4.0}});
    text.Command("LineTo", {{"X", 5.0}, {"Y", 4.5}});

    Start(next);
    // The copy is the reference and has to outlive the picture it was taken from.
    const QImage fresh = Picture().copy();

    Start(before);
    const TTempFile nextFile(next);
    // The same preview is finished, cleared and given the new name, so state kept in the object
    // has its chance to carry over.
    Preview->Finish();
    Preview->ClearImage();
    Preview->FileName = nextFile.Path();
    Preview->Start();
    EXPECT_EQ(Picture(), fresh);
}

} // namespace
