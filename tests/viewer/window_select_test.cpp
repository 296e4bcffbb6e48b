// Selecting the page's text with the mouse, copying it and selecting the
// whole page, from the keys, the menus and the page's context menu; the
// selection lets go with its page, its zoom, Esc or a click.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "viewer/find_bar.h"
#include "viewer/page_picture_geometry.h"
#include "viewer/page_selection.h"
#include "viewer/selection_overlay.h"
#include "window_fixture.h"

namespace {


const QString PageText = QStringLiteral("Page 1\nTotal geral 1\nR$ 1.234,56");

class WindowSelectTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        MakeWith(Report);
        Window->resize(750, 448);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Window->Preview().Started());
        QApplication::clipboard()->clear();
    }
    QScrollArea* Area() { return Child<QScrollArea>("scrboxVisualizar"); }
    QLabel* Picture() { return PictureLabel(Window->Preview()); }
    // The point of the picture over a place of the page, in inches.
    QPoint OnPicture(double x, double y)
    {
        TFilePreview& preview = Window->Preview();
        const double scale = preview.GetZoomFactor() / 100;
        return QPoint(int(x * preview.PixelsPerInchX * scale) + preview.RulerWidth(),
                      int(y * preview.PixelsPerInchY * scale) + preview.RulerHeight());
    }
    // The point of the view over a place of the page.
    QPoint Over(double x, double y) { return Picture()->mapTo(Area()->viewport(), OnPicture(x, y)); }
    // A drag with the left button from one place of the page to another,
    // sent where the pointer is, as the mouse would.
    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers)
    {
        QWidget* viewport = Area()->viewport();
        const QPoint start = Over(from.x(), from.y()), end = Over(to.x(), to.y());
        QWidget* target = viewport->childAt(start);
        ASSERT_NE(target, nullptr);
        QTest::mousePress(target, Qt::LeftButton, modifiers, target->mapFrom(viewport, start));
        const QPoint moved = target->mapFrom(viewport, end);
        QMouseEvent move(QEvent::MouseMove, QPointF(moved), QPointF(target->mapToGlobal(moved)), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, modifiers, moved);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(Window.get(), key, modifiers);
    }
    QString Clipboard() { return QApplication::clipboard()->text(); }
    TPageSelection& Selection() { return Window->Selection(); }

    TTempFile Report{ThreeLinesOfText()};
};

} // namespace

TEST_F(WindowSelectTest, AShiftDragOverTheSecondLineCopiesExactlyThatLine)
{
    Drag({0.5, 1.95}, {7.0, 1.95}, Qt::ShiftModifier);
    EXPECT_EQ(Selection().Text(), QStringLiteral("Total geral 1"));
    // The selected characters are marked over that line of the picture.
    TSelectionOverlay* mark = Selection().Mark();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    const QRect marked = mark->Boxes().boundingRect();
    EXPECT_NEAR(marked.left(), OnPicture(1.0, 0).x(), 3);
    EXPECT_GT(marked.top(), OnPicture(0, 1.6).y());
    EXPECT_LT(marked.bottom(), OnPicture(0, 2.4).y());
    EXPECT_TRUE(Picture()->rect().contains(marked));
    // The drag selected; it did not pan the page.
    EXPECT_EQ(Area()->verticalScrollBar()->value(), 0);

    Key(Qt::Key_C);
    EXPECT_EQ(Clipboard(), QStringLiteral("Total geral 1"));

    // A double click takes one word, and its release keeps it.
    QWidget* viewport = Area()->viewport();
    const QPoint total = Over(1.15, 1.95);
    QWidget* target = viewport->childAt(total);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(viewport, total));
    EXPECT_EQ(Selection().Text(), QStringLiteral("Total"));
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowSelectTest, CtrlAThenCtrlCCopiesThePageInReadingOrder)
{
    Key(Qt::Key_C);
    EXPECT_TRUE(Clipboard().isEmpty()); // nothing selected, nothing copied
    Key(Qt::Key_A);
    Key(Qt::Key_C);
    EXPECT_EQ(Clipboard(), PageText);

    // In a field the keys stay the field's own: they select and copy its text.
    QTest::keyClick(Area(), Qt::Key_Escape);
    ASSERT_TRUE(Selection().Empty());
    Key(Qt::Key_F);
    QLineEdit* find = Window->FindBar().Edit();
    QTest::keyClicks(find, QStringLiteral("geral"));
    QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(find, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Selection().Empty());
    EXPECT_EQ(Clipboard(), QStringLiteral("geral"));
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowSelectTest, TheContextMenuBeginsWithCopyAndSelectAll)
{
    std::unique_ptr<QMenu> menu = Window->MakePageMenu();
    const QList<QAction*> entries = menu->actions();
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries[0]->text().remove(QLatin1Char('&')), QStringLiteral("Copiar"));
    EXPECT_EQ(entries[1]->text().remove(QLatin1Char('&')), QStringLiteral("Selecionar tudo"));
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_FALSE(entries[0]->isEnabled());
    // A right click on the page's picture opens that menu.
    QStringList opened;
    QTimer::singleShot(100, Window.get(), [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : popup->actions())
                opened << action->text();
            popup->close();
        }
    });
    const QPoint at = OnPicture(2, 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Picture()->mapToGlobal(at));
    QApplication::sendEvent(Picture(), &click);
    ASSERT_GE(opened.size(), 2);
    EXPECT_EQ(opened[0], entries[0]->text());
    EXPECT_EQ(opened[1], entries[1]->text());
    entries[1]->trigger();
    ASSERT_TRUE(entries[0]->isEnabled());
    entries[0]->trigger();
    EXPECT_EQ(Clipboard(), PageText);
    // The menu bar holds the same commands with their keys.
    for (const char* name : {"actCopy", "actSelectAll", "actSelectTool"}) {
        auto* action = Window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->shortcut().isEmpty()) << name;
        EXPECT_FALSE(action->associatedObjects().isEmpty()) << name;
    }
    EXPECT_TRUE(UI->Errors.empty());
}

// The selection lets go when its page or its zoom changes, on Esc, on a
// click and with the report; a ruler drawn in leaves it in place.
TEST_F(WindowSelectTest, TheSelectionGoesWithItsPageZoomEscAClickOrTheReport)
{
    const struct {
        const char* step;
        std::function<void()> change;
        bool kept;
    } steps[] = {
        {"ruler", [&] { Key(Qt::Key_R); }, true},
        {"next page", [&] { Click("sbtnNextPage"); }, false},
        {"zoom", [&] { Click("sbtnZoomIn"); }, false},
        {"esc", [&] { QTest::keyClick(Area(), Qt::Key_Escape); }, false},
        {"click", [&] {
             QWidget* target = Area()->viewport()->childAt(Over(3, 3));
             QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(Area()->viewport(), Over(3, 3)));
         }, false},
        {"close", [&] { Key(Qt::Key_W); }, false},
    };
    for (const auto& s : steps) {
        if (Window->Preview().CurrentPage != 1)
            Click("sbtnFirstPage");
        Key(Qt::Key_A);
        ASSERT_FALSE(Selection().Empty()) << s.step;
        s.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(!Selection().Empty(), s.kept) << s.step;
        EXPECT_EQ(Selection().Mark() != nullptr, s.kept) << s.step;
        if (s.kept) // the mark moved with the page, past the ruler bands
            EXPECT_GE(Selection().Mark()->Boxes().boundingRect().left(), Window->Preview().RulerWidth()) << s.step;
    }
    EXPECT_TRUE(UI->Errors.empty());
}

// With the selection tool on, a plain drag selects instead of panning.
TEST_F(WindowSelectTest, TheSelectionToolMakesAPlainDragSelect)
{
    auto* tool = Window->findChild<QAction*>(QStringLiteral("actSelectTool"));
    ASSERT_NE(tool, nullptr);
    Drag({7.0, 2.95}, {0.5, 2.95}, Qt::NoModifier);
    EXPECT_TRUE(Selection().Empty());
    EXPECT_GT(Area()->horizontalScrollBar()->value(), 0); // it panned
    Area()->horizontalScrollBar()->setValue(0);
    Key(Qt::Key_T);
    EXPECT_TRUE(tool->isChecked());
    EXPECT_EQ(Area()->viewport()->cursor().shape(), Qt::IBeamCursor);
    Drag({0.5, 2.95}, {7.0, 2.95}, Qt::NoModifier);
    EXPECT_EQ(Selection().Text(), QStringLiteral("R$ 1.234,56"));
    Key(Qt::Key_T);
    EXPECT_FALSE(tool->isChecked());
    EXPECT_NE(Area()->viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_TRUE(UI->Errors.empty());
}
