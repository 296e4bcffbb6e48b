// The continuous view: pages one under another, drawn on the pool's
// threads as they come into sight, the page at the top the current page,
// and the single page as it was when the view is switched off.
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "preview/page_picture_pool.h"
#include "viewer/continuous_pages.h"
#include "viewer/continuous_view.h"
#include "window_fixture.h"

namespace {

// These tests switch the window to the continuous view, move through it by wheel, toolbar and
// go-to field, and compare its layout, status and pictures with the single page behind it. Tests
// toggle the view after opening a report, because the helpers read the layout and scroll bars of
// the continuous view. Pictures come from a pool that works in the background, so they are fetched
// through a wait, while wheel events are delivered at once and their effect can be read on the
// next line.
class WindowContinuousTest : public WindowTest {
protected:
    TfViewRel& Open(const TTempFile& report) { return OpenAtDesignSize(report); }
    QAction* Toggle() { return Child<QAction>("actContinuous"); }
    TContinuousView& View() { return Window->Continuous().View(); }
    QScrollArea* Area() { return Child<QScrollArea>("scrboxVisualizar"); }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF at = QPointF(50, 50))
    {
        QWidget* viewport = View().viewport();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    // Where a point of the view lies on page 4, as shares of its size.
    QPointF OnPageFour(QPointF at)
    {
        const TContinuousLayout& layout = View().Layout();
        // The left edge depends on the width given to the layout: the viewport's when the pages
        // are narrower, the layout's own when they have to scroll sideways.
        const int64_t width = std::max<int64_t>(View().viewport()->width(), layout.Width());
        const double x = View().horizontalScrollBar()->value() + at.x() - layout.Left(4, width);
        const double y = View().verticalScrollBar()->value() + at.y() - layout.Top(4);
        // Shares, not pixels, so that a place can be compared across zooms: 408 pixels into a page
        // 816 wide is 0.5, and stays 0.5 when the page grows.
        return {x / layout.Size(4).Width, y / layout.Size(4).Height};
    }
    // The picture the view holds of a page, once the pool has drawn it.
    QImage Drawn(int32_t page)
    {
        // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded as
        // a failure and the test goes on.
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<int32_t> held = View().HeldPages();
            return std::find(held.begin(), held.end(), page) != held.end();
        })) << "page " << page;
        return View().Picture(page);
    }
    // The page as the single-page view draws it.
    QImage Single(int32_t page)
    {
        // This moves the preview itself, so a caller that needs another page current has to go
        // back to it.
        Window->Preview().PrintPage(uint16_t(page));
        return Picture();
    }
};

TEST_F(WindowContinuousTest, WheelStepsShowEveryPageInOrderAndTheStatusFollows)
{
    TTempFile report(NumberedPages(12));
    Open(report);
    Toggle()->trigger();
    ASSERT_TRUE(View().isVisible());
    EXPECT_FALSE(Area()->isVisible());
    EXPECT_EQ(Status(), QStringLiteral("Página 1/12"));

    // Page 1 is already on top before the first notch. Only changes are added, so a page skipped
    // or shown twice would break the comparison after the loop.
    std::vector<int32_t> tops{1};
    QScrollBar* bar = View().verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        Wheel(-120);
        const int32_t top = View().TopPage();
        if (top != tops.back()) {
            tops.push_back(top);
            EXPECT_EQ(Status(), QStringLiteral("Página %1/12").arg(top));
            EXPECT_EQ(GotoEdit()->text(), QString::number(top));
            EXPECT_EQ(Page(), top) << "the preview behind the view is on the page at the top";
        }
        // The pool draws what is in sight, and only a few pages beyond.
        EXPECT_LE(View().HeldPages().size(), size_t(2 + TContinuousView::PagesAhead + TContinuousView::PagesBehind));
    }
    EXPECT_EQ(tops, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(Drawn(12).isNull());
}

TEST_F(WindowContinuousTest, PagesAreFramedAsTheSinglePageAndTogglingBackShowsItAsBefore)
{
    TTempFile report(NumberedPages(12));
    Open(report);
    Click("sbtnRuler");
    Click("sbtnGrid");
    // Taken with ruler and grid already on and before the switch, as the reference for both views.
    const QImage fifth = Single(5);
    Window->Preview().PrintPage(1);

    Toggle()->trigger();
    GoTo(QStringLiteral("5"));
    EXPECT_EQ(View().TopPage(), 5);
    EXPECT_EQ(Status(), QStringLiteral("Página 5/12"));
    // Images in different formats do not compare equal, so both are brought to one format first.
    EXPECT_EQ(Drawn(5).convertToFormat(QImage::Format_RGB32), fifth.convertToFormat(QImage::Format_RGB32))
        << "rulers, grid and content as the single page draws them";
    Click("sbtnNextPage");
    EXPECT_EQ(View().TopPage(), 6);
    ASSERT_NE(Window->Continuous().Pool(), nullptr);

    Toggle()->trigger();
    EXPECT_EQ(Window->Continuous().Pool(), nullptr) << "no pool, so no threads, behind the single page";
    EXPECT_TRUE(Area()->isVisible());
    EXPECT_FALSE(View().isVisible());
    EXPECT_EQ(Page(), 6);
    EXPECT_EQ(Status(), QStringLiteral("Página 6/12"));
    // One step back from 6 gives page 5, which must match the picture taken before the continuous
    // view was ever on.
    Click("sbtnPrevPage");
    EXPECT_EQ(Picture().convertToFormat(QImage::Format_RGB32), fifth.convertToFormat(QImage::Format_RGB32));
}

TEST_F(WindowContinuousTest, ZoomAndReloadKeepThePageAtTheTopAndCloseEndsThePool)
{
    TTempFile report(NumberedPages(12));
    Open(report);
    Toggle()->trigger();
    GoTo(QStringLiteral("4"));
    Click("sbtnZoomIn");
    EXPECT_EQ(View().TopPage(), 4);
    // The device-independent size leaves out the screen's pixel ratio, so the check also holds
    // where one layout pixel is several picture pixels.
    EXPECT_EQ(View().Layout().Size(4).Width, Drawn(4).deviceIndependentSize().toSize().width());
    // 897.6, with one pixel allowed for rounding to whole pixels.
    EXPECT_NEAR(View().Layout().Size(4).Width, 816 * 1.1, 1);
    // Ctrl and the wheel zoom about the pointer.
    const QPointF pointer(400, 150);
    // Measured before the wheel turns, since the zoom changes both layout and bars.
    const QPointF under = OnPageFour(pointer);
    Wheel(120, Qt::ControlModifier, pointer);
    // The button went from 100 to 110 and the notch adds ten points more; a step that multiplied
    // by 1.1 would give 121.
    EXPECT_NEAR(ZoomFactor(), 120, 1e-9);
    // Scroll bars hold whole pixels, so the place may shift a little: 0.003 of a page about 979
    // wide is just under 3 pixels.
    EXPECT_NEAR(OnPageFour(pointer).x(), under.x(), 0.003);
    EXPECT_NEAR(OnPageFour(pointer).y(), under.y(), 0.003);
    Click("sbtnWholePage");
    EXPECT_EQ(View().TopPage(), 4);
    EXPECT_LE(View().Layout().Size(4).Height, View().viewport()->height());
    // Part way into the page, which a reload keeps.
    View().verticalScrollBar()->setValue(View().verticalScrollBar()->value() + 37);
    ASSERT_EQ(View().TopPage(), 4);
    // Read back from the bar, which clamps what it is given to its range.
    const int scrolled = View().verticalScrollBar()->value();
    Window->ReloadReport();
    EXPECT_EQ(View().TopPage(), 4);
    EXPECT_EQ(View().verticalScrollBar()->value(), scrolled);
    EXPECT_FALSE(Drawn(4).isNull());

    Window->CloseReport();
    EXPECT_EQ(Window->Continuous().Pool(), nullptr);
    EXPECT_EQ(View().Layout().PageCount(), 0);
    // The continuous view was not switched off by closing, so opening starts a new pool without
    // another toggle, and at page 1 rather than at the page kept by a reload.
    Window->OpenReport(QString::fromStdString(report.Path()));
    EXPECT_NE(Window->Continuous().Pool(), nullptr);
    EXPECT_EQ(View().TopPage(), 1);
    EXPECT_FALSE(Drawn(1).isNull());
}

} // namespace
