#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/exceptions.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/text/font_service.h"
#include "platform/text/font_thread_scope.h"
#include "platform/text/realized_font.h"

namespace {

// Draws a line of text in two faces onto a bitmap of its own and returns it.
QImage DrawSomeText()
{
    TBitmap bitmap(320, 60);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBkMode(bkTransparent);
    canvas.Font.SetHeight(-18);
    for (const char* face : {"Arial", "Courier New"}) {
        canvas.Font.SetName(face);
        canvas.TextOut(10, face[0] == 'A' ? 5 : 30, "Quick brown fox");
    }
    return bitmap.Image();
}

// A thread that draws and simply returns gives back every face it loaded:
// the scope it got without asking ends with it. (Under the sanitizer build
// LeakSanitizer checks that nothing else stays either.)
TEST(FontThreadScope, AThreadThatDrawsAndEndsLeavesNothingBehind)
{
    TFontService& service = TFontService::Process();
    const std::size_t before = service.LivePrototypes();
    std::size_t during = 0;
    QImage drawn;
    std::thread thread([&] {
        drawn = DrawSomeText();
        during = service.LivePrototypes();
    });
    thread.join();
    EXPECT_GE(during, before + 2) << "the thread loads its own faces";
    EXPECT_EQ(service.LivePrototypes(), before);
    EXPECT_EQ(drawn, DrawSomeText()) << "a thread's faces draw as the main thread's";
}

// One thread is held inside its first face lookup until the other has
// looked up, loaded and drawn the very same faces: the second never waits
// for the first, or the first would see it unfinished when let go.
TEST(FontService, ThreadsDrawingTheSameFacesNeverWaitForEachOthersLoading)
{
    std::mutex lock;
    std::condition_variable changed;
    bool secondDone = false;
    bool firstHeld = false;
    bool secondDoneWhileFirstHeld = false;
    thread_local bool isFirst = false;

    TFontService::TOptions options;
    options.LookAhead = false;
    options.BeforeLoad = [&](const std::string&) {
        if (!isFirst || firstHeld)
            return;
        std::unique_lock guard(lock);
        firstHeld = true;
        changed.notify_all();
        // Bounded only so that a failure ends the test instead of hanging it.
        changed.wait_for(guard, std::chrono::seconds(60), [&] { return secondDone; });
        secondDoneWhileFirstHeld = secondDone;
    };
    TFontService service(std::move(options));

    QImage first, second;
    std::thread firstThread([&] {
        isFirst = true;
        const TFontThreadScope scope(service);
        first = DrawSomeText();
    });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return firstHeld; });
    }
    std::thread secondThread([&] {
        const TFontThreadScope scope(service);
        second = DrawSomeText();
        std::lock_guard guard(lock);
        secondDone = true;
        changed.notify_all();
    });
    secondThread.join();
    firstThread.join();
    EXPECT_TRUE(secondDoneWhileFirstHeld);
    EXPECT_EQ(first, second);
    EXPECT_EQ(service.LivePrototypes(), 0u);
}

// Realised fonts are keyed by the whole logical font, the face name without
// regard to case; a scope of its own realises afresh, and the outer scope
// is current again when it ends.
TEST(FontThreadScope, RealisedFontsAreSharedPerLogicalFontAndScope)
{
    const TFontThreadScope outer;
    TLogFont arial;
    arial.Height = -20;
    const auto font = TRealizedFont::Create(arial);

    TLogFont lower = arial;
    lower.FaceName = "ARIAL";
    EXPECT_EQ(TRealizedFont::Create(lower), font);
    EXPECT_EQ(TLogFontHash()(lower), TLogFontHash()(arial));

    TLogFont turned = arial;
    turned.Escapement = 900;
    TLogFont wide = arial;
    wide.Width = 30;
    TLogFont struck = arial;
    struck.StrikeOut = true;
    for (const TLogFont& other : {turned, wide, struck})
        EXPECT_NE(TRealizedFont::Create(other), font);

    {
        const TFontThreadScope inner;
        EXPECT_EQ(&TFontThreadScope::Current(), &inner);
        const auto fresh = TRealizedFont::Create(arial);
        EXPECT_NE(fresh, font);
        EXPECT_EQ(fresh->Metrics().Height, font->Metrics().Height);
    }
    EXPECT_EQ(&TFontThreadScope::Current(), &outer);
    EXPECT_EQ(TRealizedFont::Create(arial), font);
}

}  // namespace

// Without a GUI application no font is realised behind the program's back:
// the first font raises the font error (in a child process, which drops the
// application its main made).
TEST(FontThreadScopeDeathTest, WithoutAGuiApplicationAFontRaisesTheFontError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            delete QCoreApplication::instance();
            const TFontThreadScope scope;
            try {
                (void)TRealizedFont::Create(TLogFont{});
            } catch (const EFontError&) {
                std::_Exit(QCoreApplication::instance() == nullptr ? 3 : 4);
            }
            std::_Exit(5);
        },
        testing::ExitedWithCode(3), "");
}

namespace {

// Face names that are not installed are each asked from fontconfig once,
// and the styles of such a name are not looked up ahead: a report naming
// thousands of them costs one lookup each. The face for a character set
// is remembered per request and set, a request for which none is found
// as well.
TEST(FontService, LookupsOfUnknownNamesAndCharsetFacesAreRememberedFoundOrNot)
{
    std::mutex lock;
    std::vector<std::string> asked;
    {
        TFontService::TOptions options;
        options.BeforeLoad = [&](const std::string& what) {
            std::lock_guard guard(lock);
            asked.push_back(what);
        };
        TFontService service(std::move(options));
        const TFontThreadScope scope(service);
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 20; ++i)
                service.Face("Orvel Absent Face " + std::to_string(i), 400, false, fpDefault);
        const TFontFace& usual = service.Face("Orvel Absent Face 0", 400, false, fpDefault);
        for (const uint8_t charset : {uint8_t(128), uint8_t(177), uint8_t(204)}) {
            const TFontFace* first = service.CharsetFace(usual, "Orvel Absent Face 0", 400, false,
                                                         fpDefault, charset);
            EXPECT_EQ(service.CharsetFace(usual, "ORVEL ABSENT FACE 0", 400, false, fpDefault, charset),
                      first)
                << "charset " << int(charset);
        }
    }  // the service's look-ahead thread has ended
    std::vector<std::string> absent;
    for (const std::string& what : asked)
        if (what.starts_with("Orvel Absent Face"))
            absent.push_back(what);
    // 20 faces, then one lookup per character set, none of them repeated.
    EXPECT_EQ(absent.size(), 23u);
}

}  // namespace
