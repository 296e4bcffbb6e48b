// The page picture pool: pictures drawn on its threads match a page drawn
// alone, the highest priority goes first, requests no longer wanted are
// not drawn, errors come back as failed pictures, spare pictures are
// dropped, and no ready event outlives the pool.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base_report_fixture.h"
#include "platform/canvas/bitmap.h"
#include "preview/page_picture_pool.h"
#include "report/page_session.h"
#include "support/report_fixtures.h"

namespace {

class PagePicturePoolTest : public testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    void Make(const TRelFile& file, TPagePoolSettings settings = {})
    {
        File = std::make_unique<TTempFile>(file);
        settings.FileName = File->Path();
        Pool = std::make_unique<TPagePicturePool>(settings, [this](const TPagePictureRequest& r) {
            ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            Ready.push_back(r.Page);
        });
    }
    // Runs the event loop until the pool has nothing left to draw and its
    // ready events have arrived.
    void Settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (!(Pool->Idle() && int64_t(Ready.size()) == Pool->PagesDrawn() - ReadyBefore) &&
               clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }
    static std::vector<TPagePictureRequest> Pages(int from, int to, int32_t priority = 0)
    {
        std::vector<TPagePictureRequest> requests;
        for (int n = from; n <= to; ++n)
            requests.push_back({.Page = n, .ZoomPercent = 50, .Priority = priority});
        return requests;
    }
    QImage PictureOf(int page, double zoom = 50) const
    {
        const auto picture = Pool->Picture({.Page = page, .ZoomPercent = zoom});
        return picture ? picture->Image : QImage();
    }

    TScopedScriptedUI UI;
    std::unique_ptr<TTempFile> File;
    std::unique_ptr<TPagePicturePool> Pool;
    std::vector<int32_t> Ready;
    int64_t ReadyBefore = 0;
};

TEST_F(PagePicturePoolTest, PicturesMatchAPageDrawnAloneInAnyOrder)
{
    Make(NumberedPages(12), {.Threads = 3});
    std::vector<TPagePictureRequest> wanted = Pages(1, 12);
    std::reverse(wanted.begin(), wanted.end());
    Pool->Want(wanted);
    Settle();
    ASSERT_EQ(Ready.size(), 12u);
    EXPECT_EQ(Pool->PagesDrawn(), 12);
    for (int page : {1, 7, 12}) {
        TPageSession alone(File->Path(), {.ZoomPercent = 50});
        alone.Locate(page);
        const TPagePixels size = alone.PagePixels();
        TBitmap bitmap(size.Width, size.Height);
        alone.Draw(page, bitmap.Canvas());
        EXPECT_TRUE(PictureOf(page) == bitmap.Image()) << "page " << page;
    }
    EXPECT_FALSE(PictureOf(1) == PictureOf(2));
    // Asking again for what is drawn draws nothing.
    Pool->Want(Pages(1, 12));
    Settle();
    EXPECT_EQ(Pool->PagesDrawn(), 12);
}

TEST_F(PagePicturePoolTest, FitsTheLongerSideAtDevicePixels)
{
    Make(NumberedPages(1), {.DevicePixelRatio = 2});
    Pool->Want({{.Page = 1, .FitSide = 100}});
    Settle();
    const auto picture = Pool->Picture({.Page = 1, .FitSide = 100});
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->Failed()) << picture->Error;
    EXPECT_EQ(std::max(picture->Image.width(), picture->Image.height()), 200);
    EXPECT_EQ(picture->Image.devicePixelRatio(), 2);
    // The same picture whatever zoom a fitted request carries.
    EXPECT_NE(Pool->Picture({.Page = 1, .ZoomPercent = 13, .FitSide = 100}), nullptr);
}

TEST_F(PagePicturePoolTest, HigherPriorityFirstAndUnwantedRequestsAreNotDrawn)
{
    Make(NumberedPages(200), {.Threads = 1});
    std::vector<TPagePictureRequest> wanted = Pages(1, 3);
    wanted.push_back({.Page = 9, .ZoomPercent = 50, .Priority = 5});
    Pool->Want(wanted);
    Settle();
    EXPECT_EQ(Ready, (std::vector<int32_t>{9, 1, 2, 3}));

    // The view moves on at once: what it asked for before is forgotten.
    Ready.clear();
    ReadyBefore = Pool->PagesDrawn();
    Pool->Want(Pages(10, 200));
    Pool->Want(Pages(150, 151));
    Settle();
    EXPECT_FALSE(PictureOf(151).isNull());
    EXPECT_LT(Pool->PagesDrawn(), ReadyBefore + 100);
    EXPECT_TRUE(PictureOf(200).isNull());
}

TEST_F(PagePicturePoolTest, PagesThatCannotBeDrawnComeBackFailed)
{
    TRelFile file = NumberedPages(3);
    const uint8_t unknownCode[] = {0xEE};
    file.AddPage().Commands.Raw(unknownCode);
    Make(file);
    Pool->Want({{.Page = 4}, {.Page = 5}, {.Page = 3}});
    Settle();
    ASSERT_EQ(Ready.size(), 3u);
    EXPECT_EQ(Pool->Picture({.Page = 4})->Error, "Unexpected code found in report file.");
    EXPECT_TRUE(Pool->Picture({.Page = 4})->Image.isNull());
    EXPECT_TRUE(Pool->Picture({.Page = 5})->Failed());
    EXPECT_FALSE(Pool->Picture({.Page = 3})->Failed());

    // A file that cannot be read fails every picture, on every thread.
    TPagePoolSettings missing{.FileName = File->Path() + ".missing", .Threads = 2};
    Ready.clear();
    Pool = std::make_unique<TPagePicturePool>(missing, [this](const TPagePictureRequest& r) { Ready.push_back(r.Page); });
    ReadyBefore = 0;
    Pool->Want(Pages(1, 4));
    Settle();
    ASSERT_EQ(Ready.size(), 4u);
    for (int page = 1; page <= 4; ++page)
        EXPECT_TRUE(Pool->Picture({.Page = page, .ZoomPercent = 50})->Failed());
    // The reader's error box is not shown from a drawing thread.
    EXPECT_TRUE(UI->Messages.empty());
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(PagePicturePoolTest, KeepsWhatIsWantedAndOnlySpareBytesOfTheRest)
{
    Make(NumberedPages(8), {.SpareBytes = 0});
    Pool->Want(Pages(1, 3));
    Settle();
    const std::size_t oneUp = Pool->CachedBytes();
    EXPECT_GT(oneUp, 0u);
    // The pictures no longer wanted go at once (the new ones may already
    // be coming in).
    Pool->Want(Pages(4, 6));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(PictureOf(page).isNull()) << "page " << page;
    Settle();
    EXPECT_EQ(Pool->CachedBytes(), oneUp);
    EXPECT_FALSE(PictureOf(5).isNull());
}

TEST_F(PagePicturePoolTest, EndingWithMuchLeftToDrawSendsNoMoreEvents)
{
    Make(NumberedPages(300), {.Threads = 4});
    Pool->Want(Pages(1, 300));
    Pool.reset();
    const std::size_t seen = Ready.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(Ready.size(), seen);
}

} // namespace
