// The window's commands as actions: the menu bar, the toolbar's buttons
// driven by the same actions, the desktop's keys, the page's context menu,
// Space to read on, and what assistive tools are told of each control.
#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <set>

#include "viewer/document_properties.h"
#include "viewer/find_bar.h"
#include "viewer/text_finder.h"
#include "window_fixture.h"

namespace {

// Drives the viewer's commands with synthetic keys, clicks, mouse and wheel events and reads the
// outcome from the preview, status panel, find bar and scroll bars. A test writes a report to a
// temporary file held in Report, makes the window on its path and lets pending events run before
// it checks anything. Open does this for plain numbered pages; tests that need a special header or
// extra text build the file themselves and call MakeWith. The scripted UI collects errors, so an
// empty UI->Errors at the end shows that no command complained.
class WindowMenuTest : public WindowTest {
protected:
    void Open(int pages)
    {
        Report = std::make_unique<TTempFile>(NumberedPages(pages));
        MakeWith(*Report);
        Window->resize(750, 448);
        QCoreApplication::processEvents();
        // ASSERT_TRUE leaves only this helper, not the calling test, which goes on with a window
        // that has no report.
        ASSERT_TRUE(Window->Preview().Started());
    }
    QScrollArea* Area() { return Child<QScrollArea>("scrboxVisualizar"); }
    QScrollBar* Vertical() { return Area()->verticalScrollBar(); }
    // Every action the menus of the menu bar hold.
    std::vector<QAction*> MenuActions()
    {
        // Goes one level deep: a submenu would count as a single action. Every entry of the bar
        // must carry a menu, since menu() is used directly.
        std::vector<QAction*> actions;
        for (QAction* menu : Window->menuBar()->actions())
            for (QAction* action : menu->menu()->actions())
                if (!action->isSeparator())
                    actions.push_back(action);
        return actions;
    }
    // Outlives the window, because TearDown resets Window before the fixture's members are
    // destroyed.
    std::unique_ptr<TTempFile> Report;
};

} // namespace

TEST_F(WindowMenuTest, EveryButtonRunsAnActionOfTheMenusAndNoKeyIsTakenTwice)
{
    Open(3);
    QStringList titles;
    // The ampersand only marks the mnemonic, so "&Ajuda" and "A&juda" would both compare as
    // "Ajuda".
    for (QAction* menu : Window->menuBar()->actions())
        titles << menu->text().remove(QLatin1Char('&'));
    EXPECT_EQ(titles, (QStringList{"Arquivo", "Exibir", "Ir", "Ajuda"}));

    const std::vector<QAction*> actions = MenuActions();
    // Direct children only, so that buttons nested inside other controls, such as a line edit's
    // icon buttons, are not held to the rule.
    for (QToolButton* button : Child<QWidget>("pnlsbtn")->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->objectName() == QStringLiteral("sbtnOverflow"))
            continue;
        QAction* action = button->defaultAction();
        ASSERT_NE(action, nullptr) << button->objectName().toStdString();
        EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end())
            << button->objectName().toStdString();
        // The hint stays the button's, as the toolbar always showed it.
        EXPECT_EQ(button->toolTip(), action->toolTip());
        EXPECT_FALSE(button->toolTip().isEmpty());
    }
    // The set's insert reports false for a key it already holds, which reveals a shortcut shared
    // by two actions. The search covers all actions below the window, not just the menus, and
    // portable text keeps key names the same in every locale.
    std::set<QString> keys;
    for (QAction* action : Window->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts())
            EXPECT_TRUE(keys.insert(key.toString(QKeySequence::PortableText)).second)
                << "taken twice: " << key.toString().toStdString();
    }
    for (const char* key : {"Ctrl+W", "Ctrl+Q", "F11", "Ctrl+0", "Ctrl+1", "Ctrl+2", "F5", "F1", "Ctrl+E", "Ctrl+R"})
        EXPECT_TRUE(keys.count(QString::fromLatin1(key))) << key;

    // A button and its menu entry are one command: the entry moves the page.
    Window->findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
    // The action goes from page 1 to 2 and the click from 2 to 3, so both work on the same current
    // page.
    EXPECT_EQ(Status(), QStringLiteral("Página 2/3"));
    Click("sbtnNextPage");
    EXPECT_EQ(Page(), 3);
    EXPECT_TRUE(UI->Errors.empty());
}

// The steps build on each other: both fits come before Ctrl+0 so that the resize can prove the fit
// was left, Ctrl+W comes before the page commands that need an empty window, and Ctrl+Q comes last
// because it closes the window.
TEST_F(WindowMenuTest, TheDesktopsKeysZoomFitRuleFillTheScreenCloseAndQuit)
{
    Open(3);
    QWidget* window = Window.get();
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_NEAR(ZoomFactor(), Window->Preview().PageWidthZoom(), 1e-9);
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NEAR(ZoomFactor(), Window->Preview().WholePageZoom(), 1e-9);
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(ZoomFactor(), 100);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("100"));
    // 100 % leaves the fit: a resize keeps it.
    Window->resize(900, 600);
    // Gives a refit set off by the resize time to run, even a delayed one; without the wait the
    // zoom could be read too early.
    QTest::qWait(150);
    EXPECT_EQ(ZoomFactor(), 100);

    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(Button("sbtnRuler")->isChecked());
    EXPECT_EQ(Window->Preview().RulerType, rtBothCm);
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Window->Preview().RulerType, rtNone);

    QTest::keyClick(window, Qt::Key_F11);
    EXPECT_TRUE(Window->isFullScreen());
    QTest::keyClick(window, Qt::Key_F11);
    EXPECT_FALSE(Window->isFullScreen());

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(Window->Preview().Started());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Orvel REL Viewer"));
    EXPECT_TRUE(Status().isEmpty());
    EXPECT_TRUE(GotoEdit()->text().isEmpty());
    EXPECT_TRUE(Window->OpenPath().isEmpty());
    // Page commands with nothing open do nothing, and say nothing.
    Click("sbtnNextPage");
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_FALSE(Window->Preview().Started());

    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    // The fixture still owns the closed window, so it can be asked whether it is visible.
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowMenuTest, SpaceReadsOnToTheNextPageAndShiftSpaceBack)
{
    Open(3);
    ASSERT_GT(Vertical()->maximum(), 0) << "the page must need scrolling";
    int presses = 0;
    // The counter rises only while page 1 is shown, so it ends as the number of presses made: if
    // the third press turns the page, presses is 3. The limit of 50 ends the loop should the page
    // never turn.
    while (Page() == 1 && presses++ < 50)
        QTest::keyClick(Area(), Qt::Key_Space);
    EXPECT_EQ(Page(), 2);
    EXPECT_GT(presses, 1) << "Space scrolls the page before it leaves it";
    // Reading on enters a page at its top, reading back enters it at its bottom, so no part is
    // skipped in either direction.
    EXPECT_EQ(Vertical()->value(), 0);
    QTest::keyClick(Area(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    QTest::keyClick(Area(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Page(), 1);
    // Already at the bottom of page 1, another Shift+Space has room to scroll up and must not turn
    // the page.
    EXPECT_LT(Vertical()->value(), Vertical()->maximum());
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowMenuTest, ThePagesContextMenuZoomsAndFits)
{
    Open(2);
    // The menu is built but not shown, so no popup loop blocks the test and its actions can be
    // triggered directly.
    std::unique_ptr<QMenu> menu = Window->MakePageMenu();
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text().remove(QLatin1Char('&'));
    for (const char* entry : {"Aproximar", "Distanciar", "Tamanho real (100 %)", "Largura da página", "Página inteira"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(entry))) << entry;
    for (QAction* action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Aproximar"))
            action->trigger();
    }
    EXPECT_EQ(ZoomFactor(), 110);
}

// What a screen reader says of each control: Qt's accessibility interface
// of the widget, as assistive tools read it.
TEST_F(WindowMenuTest, EveryToolbarAndFindControlHasAnAccessibleNameAndDescription)
{
    Open(2);
    // Brings up the find bar first, since its controls are checked along with the toolbar's.
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier);
    std::vector<QWidget*> controls;
    for (QWidget* parent : {Child<QWidget>("pnlsbtn"), Child<QWidget>("FindBar")})
        for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(control))
                controls.push_back(control);
    // Keeps the loop below from passing merely because few or no controls were found.
    ASSERT_GE(controls.size(), 19u);
    for (QWidget* control : controls) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr) << control->objectName().toStdString();
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << control->objectName().toStdString();
        EXPECT_FALSE(face->text(QAccessible::Description).trimmed().isEmpty())
            << control->objectName().toStdString();
    }
    QAccessibleInterface* width = QAccessible::queryAccessibleInterface(Button("sbtnPageWidth"));
    EXPECT_EQ(width->text(QAccessible::Name), QStringLiteral("Largura da página"));
    // The name stays short while the description adds the shortcut.
    EXPECT_EQ(width->text(QAccessible::Description), QStringLiteral("Largura da página (Ctrl+2)"));
}

// -p N on the command line: the page asked for, or the last one of a
// shorter report.
TEST_F(WindowMenuTest, TheStartPageIsShownOrTheLastOne)
{
    Open(12);
    Window->ShowStartPage(5);
    EXPECT_EQ(Status(), QStringLiteral("Página 5/12"));
    // Page 400 lies past the end of a 12-page report, so the request is held to 12.
    Window->ShowStartPage(400);
    EXPECT_EQ(Status(), QStringLiteral("Página 12/12"));
    EXPECT_TRUE(UI->Errors.empty());
}

// Ctrl+D shows the header of the report shown in words: tray, duplex,
// copies and the rest; a header of before 2000 says what it lacks.
TEST_F(WindowMenuTest, ThePropertiesShowTheHeaderInWords)
{
    TRelFile file = NumberedPages(4);
    // The title is stored with the single byte E7 for ç, and the dialog must show it decoded as
    // "março". The escape ends before the "o", which is no hexadecimal digit.
    file.Header.Title = "Balancete de mar\xE7o";
    file.Header.Orientation = 1;
    file.Header.PaperSource = 4;
    file.Header.Collate = 1;
    file.Header.Duplex = 2;
    file.Header.Copies = 3;
    file.Header.PaperSize = 9;
    file.Header.OutputFile = "saida.prn";
    Report = std::make_unique<TTempFile>(file);
    MakeWith(*Report);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window->Preview().Started());

    QStringList shown;
    // Read once the dialog runs its own loop.
    QTimer poll;
    poll.setInterval(10);
    // The key press that opens the dialog does not return until the dialog closes, so the labels
    // must be read from a timer that fires inside the dialog's own loop. Ticks before the dialog
    // is up do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        // Stopped before the close, so that a later tick cannot read the dialog a second time.
        poll.stop();
        shown << dialog->windowTitle();
        // The value labels are numbered from 0 without gaps; the first number with no label ends
        // the loop.
        for (int row = 0; auto* value = dialog->findChild<QLabel*>(QStringLiteral("lbProperty%1").arg(row)); ++row) {
            shown << value->text();
        }
        dialog->close();
    });
    poll.start();
    QTest::keyClick(Window.get(), Qt::Key_D, Qt::ControlModifier);
    poll.stop();
    ASSERT_FALSE(shown.isEmpty()) << "no dialog";
    EXPECT_EQ(shown.value(0), QStringLiteral("Propriedades do documento"));
    const QString text = shown.join(QLatin1Char('\n'));
    // The line breaks around 4 and 3 ask for a whole line, so the 4 in "Manual (4)" cannot stand
    // in for the page count, nor a digit elsewhere for the copies.
    for (const char* expected : {"Balancete de março", "2018", "\n4\n", "Paisagem", "A4 (210 × 297 mm)",
                                 "Manual (4)", "virando pela borda menor (horizontal)", "\n3\n", "Sim", "saida.prn"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in\n" << text.toStdString();

    TRelFile old = NumberedPages(1, 1101);
    old.Header.Code = 'Q';
    TTempFile oldReport(old);
    Window->OpenReport(QString::fromStdString(oldReport.Path()));
    QStringList lines;
    // Asks for the caption and value pairs directly, without a dialog. The captions carry their
    // own colon, so a space is enough to join them.
    for (const auto& [caption, value] : TDocumentProperties::Lines(Window->Preview(), Window->OpenPath()))
        lines << caption + QLatin1Char(' ') + value;
    EXPECT_TRUE(lines.contains(QStringLiteral("Bandeja: Não gravada (formato anterior a 2000)"))) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Arquivo de saída: Nenhum: vai para a impressora")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Versão do formato: 1101")));
    EXPECT_TRUE(UI->Errors.empty());
}

// Shift+F3 goes back through the matches, round to the last page; the bar
// counts the page's matches and every one of them is marked.
TEST_F(WindowMenuTest, FindGoesBackCountsAndMarksEveryMatchOfThePage)
{
    TRelFile file = NumberedPages(3);
    // Page 2 now holds three matches, its own "Page 2" and two in this text; "PAGE" counts only if
    // case is ignored. Pages 1 and 3 keep one each.
    file.Pages[1].Commands.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "page again, PAGE"}, {"X", 1.0}});
    Report = std::make_unique<TTempFile>(file);
    MakeWith(*Report);
    QCoreApplication::processEvents();
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier);
    TFindBar& bar = Window->FindBar();
    QTest::keyClicks(bar.Edit(), QStringLiteral("page"));
    QTest::keyClick(bar.Edit(), Qt::Key_Return);
    ASSERT_EQ(Page(), 1);
    EXPECT_EQ(bar.Count(), QStringLiteral("1 de 1 nesta página"));
    EXPECT_TRUE(Window->Finder().OtherMarks().empty());

    // Starts from the match on page 1. Two steps forward reach the first and second matches of
    // page 2; two back return to its first and then to page 1. One more wraps round to page 3, and
    // the last enters page 2 from behind, at match 3 of 3.
    const struct {
        bool back;
        int32_t page;
        const char* count;
    } steps[] = {
        {false, 2, "1 de 3 nesta página"}, {false, 2, "2 de 3 nesta página"}, {true, 2, "1 de 3 nesta página"},
        {true, 1, "1 de 1 nesta página"},  {true, 3, "1 de 1 nesta página"},  {true, 2, "3 de 3 nesta página"},
    };
    for (const auto& s : steps) {
        QTest::keyClick(Window.get(), Qt::Key_F3, s.back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(Page(), s.page) << s.count;
        EXPECT_EQ(bar.Count(), QString::fromUtf8(s.count));
    }
    // On page 2 the two other matches have their marks, apart from the
    // current one and inside the page's picture.
    QCoreApplication::processEvents();
    // Three matches on the page less the current one leave two.
    ASSERT_EQ(Window->Finder().OtherMarks().size(), 2u);
    QWidget* current = Window->Finder().Mark();
    ASSERT_NE(current, nullptr);
    for (const QPointer<QWidget>& other : Window->Finder().OtherMarks()) {
        ASSERT_FALSE(other.isNull());
        EXPECT_TRUE(other->isVisible());
        EXPECT_FALSE(other->geometry().intersects(current->geometry()));
        // A mark's geometry is in its parent's coordinates, hence the comparison with the parent's
        // own rect.
        EXPECT_TRUE(other->parentWidget()->rect().contains(other->geometry()));
    }
    // Another page drawn takes every mark away.
    Click("sbtnNextPage");
    QCoreApplication::processEvents();
    // Page 3 holds a match too, but it was reached by turning the page and not by a search, so
    // nothing is marked.
    EXPECT_EQ(Window->Finder().Mark(), nullptr);
    EXPECT_TRUE(Window->Finder().OtherMarks().empty());
    EXPECT_TRUE(UI->Errors.empty());
}

// The left button drags the page; Ctrl+wheel keeps the point under the
// pointer where it is.
TEST_F(WindowMenuTest, DraggingPansAndCtrlWheelZoomsAboutThePointer)
{
    Open(2);
    QWidget* viewport = Area()->viewport();
    QScrollBar* horizontal = Area()->horizontalScrollBar();
    Zoom()->setCurrentIndex(0);
    // Setting the index alone does not emit activated, which Qt keeps for a choice by the user, so
    // the test emits it to apply the 200 % entry.
    emit Zoom()->activated(0);
    ASSERT_EQ(ZoomFactor(), 200);
    // Scroll bars clamp their values, so both need a range beyond 100 for the starting position to
    // be taken as given.
    ASSERT_GT(horizontal->maximum(), 100);
    ASSERT_GT(Vertical()->maximum(), 100);
    horizontal->setValue(100);
    Vertical()->setValue(100);
    // Pressed on the page's picture, the drag reaches the page all the same.
    QWidget* picture = viewport->childAt(200, 200);
    ASSERT_NE(picture, nullptr);
    const QPoint at = picture->mapFrom(viewport, QPoint(200, 200));
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, at);
    // A move has no button of its own, but the left one must be among those held for this to count
    // as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at - QPoint(40, 30)), QPointF(picture->mapToGlobal(at - QPoint(40, 30))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, at - QPoint(40, 30));
    // The content follows the pointer: 40 pixels left and 30 up raise the bars from 100 to 140 and
    // from 100 to 130.
    EXPECT_EQ(horizontal->value(), 140);
    EXPECT_EQ(Vertical()->value(), 130);

    // The content point under the pointer, as a share of the page past the
    // rulers, is the same after zooming out.
    const QPointF pointer(300, 200);
    // The ruler is taken off both position and length, leaving the share of the page alone. With a
    // content width of 1600, no ruler and the bar at 140, x is (300 + 140) / 1600 = 0.275. Sizes
    // and bars are read at each call, so the same lambda serves before and after the zoom.
    const auto share = [&] {
        const QWidget* content = Area()->widget();
        return QPointF((pointer.x() + horizontal->value() - Window->Preview().RulerWidth()) /
                           (content->width() - Window->Preview().RulerWidth()),
                       (pointer.y() + Vertical()->value() - Window->Preview().RulerHeight()) /
                           (content->height() - Window->Preview().RulerHeight()));
    };
    const QPointF before = share();
    // An angle delta of -120 is one wheel notch towards the user, which zooms out.
    QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_LT(ZoomFactor(), 200);
    const QPointF after = share();
    // The tolerance allows for scroll bars that hold whole pixels only.
    EXPECT_NEAR(after.x(), before.x(), 0.01);
    EXPECT_NEAR(after.y(), before.y(), 0.01);
    EXPECT_TRUE(UI->Errors.empty());
}
