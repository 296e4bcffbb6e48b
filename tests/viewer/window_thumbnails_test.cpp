// The thumbnails panel: a long report opens in it without drawing every
// page, only the pictures in sight (and a few ahead) are drawn, a click
// or a key in the panel goes to the page, and the current page is marked
// and kept in sight.
#include <QListView>
#include <QScrollBar>

#include "preview/page_picture_pool.h"
#include "viewer/thumbnail_model.h"
#include "viewer/thumbnails_panel.h"
#include "window_fixture.h"

namespace {

class WindowThumbnailsTest : public WindowTest {
protected:
    void Open(int pages)
    {
        Report = std::make_unique<TTempFile>(NumberedPages(pages));
        MakeWith(*Report);
        Window->resize(750, 560);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Window->Preview().Started());
    }
    TThumbnailsPanel& Panel() { return Window->Thumbnails(); }
    QListView* List() { return Panel().List(); }
    // Waits until the panel's pool has drawn all it was asked for.
    void Settle()
    {
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return Panel().Pool() != nullptr && Panel().Pool()->PagesDrawn() > 0 && Panel().Pool()->Idle();
        }));
        QCoreApplication::processEvents();
    }
    // The pages whose thumbnails the panel shows now, at least in part.
    std::vector<int> PagesInSight()
    {
        std::vector<int> pages;
        for (int row = 0; row < List()->model()->rowCount(); ++row)
            if (List()->visualRect(List()->model()->index(row, 0)).intersects(List()->viewport()->rect()))
                pages.push_back(row + 1);
        return pages;
    }
    bool HasPicture(int page)
    {
        return !List()->model()->index(page - 1, 0).data(TThumbnailModel::PictureRole).value<QImage>().isNull();
    }

    std::unique_ptr<TTempFile> Report;
};

TEST_F(WindowThumbnailsTest, ALongReportOpensAtOnceAndDrawsOnlyWhatIsInSight)
{
    Open(10000);
    QAction* toggle = Window->findChild<QAction*>(QStringLiteral("actThumbnails"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Panel().Pool(), nullptr);
    QTest::keyClick(Window.get(), Qt::Key_F9);
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(List()->model()->rowCount(), 10000);
    Settle();

    const std::vector<int> sight = PagesInSight();
    ASSERT_FALSE(sight.empty());
    EXPECT_EQ(sight.front(), 1);
    for (int page : sight)
        EXPECT_TRUE(HasPicture(page)) << "page " << page;
    // What is in sight and a few after it, nothing more.
    const int64_t drawn = Panel().Pool()->PagesDrawn();
    EXPECT_GE(drawn, int64_t(sight.size()));
    EXPECT_LE(drawn, int64_t(sight.size()) + 8);

    List()->verticalScrollBar()->setValue(List()->verticalScrollBar()->maximum());
    Settle();
    EXPECT_TRUE(HasPicture(10000));
    EXPECT_FALSE(HasPicture(5000));
    EXPECT_LE(Panel().Pool()->PagesDrawn(), drawn + int64_t(PagesInSight().size()) + 8);

    // Hidden, the panel holds no pool; closing the report empties it.
    QTest::keyClick(Window.get(), Qt::Key_F9);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Panel().Pool(), nullptr);
    QTest::keyClick(Window.get(), Qt::Key_F9);
    QTest::keyClick(Window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(Panel().Pool(), nullptr);
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowThumbnailsTest, AClickOrAKeyGoesToThePageAndTheCurrentPageIsMarkedInSight)
{
    Open(12);
    Window->findChild<QAction*>(QStringLiteral("actThumbnails"))->trigger();
    Settle();
    const auto marked = [&] { return List()->selectionModel()->selectedRows(); };
    ASSERT_EQ(marked().size(), 1);
    EXPECT_EQ(marked().front().row(), 0);

    const QModelIndex second = List()->model()->index(1, 0);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(second).center());
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Status(), QStringLiteral("Página 2/12"));
    EXPECT_EQ(marked().front().row(), 1);
    // The keys move the mark, and the page with it.
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(marked().front().row(), 2);

    // A move made elsewhere is marked and brought into sight.
    QTest::keyClick(Window.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Page(), 12);
    ASSERT_EQ(marked().size(), 1);
    EXPECT_EQ(marked().front().row(), 11);
    QCoreApplication::processEvents();
    EXPECT_EQ(PagesInSight().back(), 12);
    Settle();
    EXPECT_TRUE(HasPicture(12));
    EXPECT_TRUE(UI->Errors.empty());
}

} // namespace
