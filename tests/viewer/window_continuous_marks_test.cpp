// Selecting text and finding it in the continuous view: the drag selects
// on the page under the pointer, the marks are painted over their page and
// scroll with it, and a match found is brought in sight.
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "viewer/continuous_view.h"
#include "viewer/continuous_pages.h"
#include "viewer/find_bar.h"
#include "viewer/page_marks.h"
#include "viewer/page_selection.h"
#include "window_fixture.h"

namespace {

// Four pages of three lines; page 3 holds "agulha" near its top and near
// its bottom, far below what one screen shows of it.
TRelFile LinedPages()
{
    TRelFile file = NumberedPages(4);
    for (int n = 1; n <= 4; ++n) {
        TRelBuffer& page = file.Pages[size_t(n - 1)].Commands;
        page.Command("DrawTextLeft", {{"Y", 2.0}, {"Text", "Linha dois " + std::to_string(n)}, {"X", 1.0}});
        page.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "Linha tres " + std::to_string(n)}, {"X", 1.0}});
    }
    file.Pages[2].Commands.Command("DrawTextLeft", {{"Y", 1.5}, {"Text", "uma agulha"}, {"X", 4.0}});
    file.Pages[2].Commands.Command("DrawTextLeft", {{"Y", 9.5}, {"Text", "outra agulha"}, {"X", 2.0}});
    return file;
}

class WindowContinuousMarksTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        MakeWith(Report);
        Window->resize(750, 640);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Window->Preview().Started());
        Child<QAction>("actContinuous")->trigger();
        ASSERT_TRUE(View().isVisible());
        QApplication::clipboard()->clear();
    }
    TContinuousView& View() { return Window->Continuous().View(); }
    QWidget* Sheet() { return View().viewport(); }
    // The point of the viewport over a place of a page, in inches, from the
    // layout and the bars.
    QPoint Over(int32_t page, double x, double y)
    {
        const TFilePreview& preview = Window->Preview();
        const TContinuousLayout& layout = View().Layout();
        const double scale = preview.GetZoomFactor() / 100;
        const int64_t width = std::max<int64_t>(Sheet()->width(), layout.Width());
        return QPoint(int(layout.Left(page, width) - View().horizontalScrollBar()->value() +
                          x * preview.PixelsPerInchX * scale + preview.RulerWidth()),
                      int(layout.Top(page) - View().verticalScrollBar()->value() + y * preview.PixelsPerInchY * scale +
                          preview.RulerHeight()));
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(Sheet(), Qt::LeftButton, modifiers, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(Sheet()->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(Sheet(), &move);
        QTest::mouseRelease(Sheet(), Qt::LeftButton, modifiers, to);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(Window.get(), key, modifiers);
    }
    // What the viewport paints now.
    QImage Painted() { return Sheet()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The pixels that differ between two pictures of the viewport.
    static QRect Changed(const QImage& before, const QImage& after)
    {
        QRect changed;
        for (int y = 0; y < std::min(before.height(), after.height()); ++y)
            for (int x = 0; x < std::min(before.width(), after.width()); ++x)
                if (before.pixel(x, y) != after.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        return changed;
    }
    // Lets the pool draw the pages in sight.
    void WaitForPictures()
    {
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<int32_t> held = View().HeldPages();
            const int32_t last = View().Layout().LastPageIn(View().verticalScrollBar()->value(),
                                                            View().verticalScrollBar()->value() + Sheet()->height());
            for (int32_t p = View().Layout().PageAt(View().verticalScrollBar()->value()); p <= last; ++p)
                if (std::find(held.begin(), held.end(), p) == held.end())
                    return false;
            return true;
        }));
    }
    QString Clipboard() { return QApplication::clipboard()->text(); }
    TPageSelection& Selection() { return Window->Selection(); }

    TTempFile Report{LinedPages()};
};

} // namespace

TEST_F(WindowContinuousMarksTest, AShiftDragOnPageTwoSelectsThereAndTheMarkScrollsWithIt)
{
    // Page 1 at the top, page 2's first lines in sight below it.
    QScrollBar* bar = View().verticalScrollBar();
    bar->setValue(int(View().Layout().Bottom(1)) - 40);
    ASSERT_EQ(View().TopPage(), 1);
    ASSERT_LT(Over(2, 7.0, 2.0).y(), Sheet()->height());
    WaitForPictures();
    const QImage before = Painted();

    Drag(Over(2, 0.5, 1.95), Over(2, 7.0, 1.95), Qt::ShiftModifier);
    EXPECT_EQ(Selection().Text(), QStringLiteral("Linha dois 2"));
    EXPECT_EQ(bar->value(), int(View().Layout().Bottom(1)) - 40) << "the drag selected; it did not pan";
    Key(Qt::Key_C);
    EXPECT_EQ(Clipboard(), QStringLiteral("Linha dois 2"));

    // The mark is on page 2, over that line, and it is what was painted anew.
    ASSERT_EQ(View().Marks().SelectionPage(), 2);
    const QRect marked = View().Marks().Selection().boundingRect().translated(View().PageOrigin(2));
    EXPECT_NEAR(marked.left(), Over(2, 1.0, 0).x(), 3);
    EXPECT_GT(marked.top(), Over(2, 0, 1.6).y());
    EXPECT_LT(marked.bottom(), Over(2, 0, 2.4).y());
    const QRect repainted = Changed(before, Painted());
    EXPECT_FALSE(repainted.isEmpty());
    EXPECT_TRUE(marked.contains(repainted)) << "only the selected boxes change colour";

    // Scrolled by the wheel, the selection stays with its page, and its
    // mark is painted where the page went.
    const QRegion kept = View().Marks().Selection();
    const QPoint inside = kept.begin()->center() + View().PageOrigin(2);
    const QRgb tinted = Painted().pixel(inside);
    const int from = bar->value();
    QWheelEvent wheel(QPointF(50, 50), Sheet()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Sheet(), &wheel);
    QCoreApplication::processEvents();
    const int moved = bar->value() - from;
    ASSERT_GT(moved, 0);
    ASSERT_LT(moved, inside.y());
    EXPECT_EQ(View().Marks().SelectionPage(), 2);
    EXPECT_EQ(View().Marks().Selection(), kept);
    EXPECT_EQ(Painted().pixel(inside - QPoint(0, moved)), tinted);
    EXPECT_NE(before.pixel(inside), tinted) << "the point is one the mark tints";
    Key(Qt::Key_C);
    EXPECT_EQ(Clipboard(), QStringLiteral("Linha dois 2"));
    EXPECT_TRUE(UI->Errors.empty());
}

// Ctrl+A takes the page at the top; the selection goes with the zoom, Esc,
// a click and the report, as in the single page.
TEST_F(WindowContinuousMarksTest, SelectAllTakesTheTopPageAndTheSelectionGoesAsInTheSinglePage)
{
    View().ScrollToPage(3);
    ASSERT_EQ(View().TopPage(), 3);
    Key(Qt::Key_A);
    Key(Qt::Key_C);
    EXPECT_TRUE(Clipboard().startsWith(QStringLiteral("Page 3\n"))) << Clipboard().toStdString();
    EXPECT_EQ(View().Marks().SelectionPage(), 3);

    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"zoom", [&] { Click("sbtnZoomIn"); }},
        {"esc", [&] { QTest::keyClick(&View(), Qt::Key_Escape); }},
        {"click", [&] { QTest::mouseClick(Sheet(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100)); }},
        {"close", [&] { Key(Qt::Key_W); }},
    };
    for (const auto& s : steps) {
        Key(Qt::Key_A);
        ASSERT_FALSE(Selection().Empty()) << s.step;
        ASSERT_NE(View().Marks().SelectionPage(), 0) << s.step;
        s.change();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Selection().Empty()) << s.step;
        EXPECT_EQ(View().Marks().SelectionPage(), 0) << s.step;
    }
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowContinuousMarksTest, AMatchOnPageThreeIsMarkedThereWithTheOtherAndBroughtInSight)
{
    Key(Qt::Key_F);
    TFindBar& bar = Window->FindBar();
    QTest::keyClicks(bar.Edit(), QStringLiteral("agulha"));
    QTest::keyClick(bar.Edit(), Qt::Key_Return);
    EXPECT_EQ(View().TopPage(), 3);
    EXPECT_EQ(Status(), QStringLiteral("Página 3/4"));
    EXPECT_EQ(bar.Count(), QStringLiteral("1 de 2 nesta página"));

    // The second match lies below the screen; going to it scrolls the view.
    QTest::keyClick(Window.get(), Qt::Key_F3);
    EXPECT_EQ(bar.Count(), QStringLiteral("2 de 2 nesta página"));
    QCoreApplication::processEvents();
    const TPageMarks& marks = View().Marks();
    ASSERT_EQ(marks.MatchPage(), 3);
    ASSERT_EQ(marks.OtherMatches().size(), 1u);
    const QRect current = marks.CurrentMatch().translated(View().PageOrigin(3));
    const QRect other = marks.OtherMatches().front().translated(View().PageOrigin(3));
    EXPECT_TRUE(Sheet()->rect().contains(current)) << "the match is in sight";
    EXPECT_TRUE(current.contains(Over(3, 2.5, 9.45))) << "over \"outra agulha\"";
    EXPECT_TRUE(other.contains(Over(3, 4.5, 1.45))) << "over \"uma agulha\"";
    EXPECT_EQ(View().TopPage(), 3);

    // The current match is painted with its border, over the page drawn.
    WaitForPictures();
    const QImage painted = Painted();
    EXPECT_EQ(QColor(painted.pixel(current.left(), current.center().y())), TPageMarks::MatchBorderColor());

    // Back to the first one: the marks trade places, and the view goes up
    // to show it.
    QTest::keyClick(Window.get(), Qt::Key_F3, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.Count(), QStringLiteral("1 de 2 nesta página"));
    EXPECT_TRUE(Sheet()->rect().contains(marks.CurrentMatch().translated(View().PageOrigin(3))));
    EXPECT_TRUE(marks.CurrentMatch().translated(View().PageOrigin(3)).contains(Over(3, 4.5, 1.45)));

    // Closing the find bar takes the marks away.
    QTest::keyClick(bar.Edit(), Qt::Key_Escape);
    EXPECT_EQ(marks.MatchPage(), 0);
    EXPECT_TRUE(UI->Errors.empty());
}
