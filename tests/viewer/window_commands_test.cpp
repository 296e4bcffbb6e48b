// The viewer window's commands on an open 12-page report: pages, go to
// page, zoom, ruler, grid and help.
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>

#include "window_fixture.h"

namespace {

class WindowCommandsTest : public WindowTest {
protected:
    // The base set-up comes first, then the window is made on the report, which already exists as
    // a member. The assertion is fatal, so no test body runs on a preview that has not started.
    void SetUp() override
    {
        WindowTest::SetUp();
        MakeWith(Report);
        ASSERT_TRUE(Window->Preview().Started());
    }
    TTempFile Report{NumberedPages(12)};
};

} // namespace

// Next on page 12 and Previous on page 1 leave the page where it is and raise no error.
TEST_F(WindowCommandsTest, PageButtonsMoveAndTheStatusFollows)
{
    Click("sbtnNextPage");
    Click("sbtnNextPage");
    EXPECT_EQ(Status(), QStringLiteral("Página 3/12"));
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("3"));
    Click("sbtnPrevPage");
    EXPECT_EQ(Page(), 2);
    Click("sbtnLastPage");
    EXPECT_EQ(Status(), QStringLiteral("Página 12/12"));
    Click("sbtnNextPage");
    EXPECT_EQ(Page(), 12);
    Click("sbtnFirstPage");
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("1"));
    Click("sbtnPrevPage");
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(UI->Errors.empty());
}

// The cases share one window and depend on their order: the empty text expects 4 because the case
// before it went to page 4. Numbers out of range go to the nearest end, so 0 gives 1, and both 99
// and 40000 give 12.
TEST_F(WindowCommandsTest, GoToPageClampsAndBadTextShowsTheCurrentPage)
{
    struct Case {
        const char* typed;
        int32_t page;
    };
    for (const Case& c : {Case{"5", 5}, Case{"0", 1}, Case{"7", 7}, Case{"99", 12}, Case{"4", 4},
                          Case{"", 4}, Case{"40000", 12}}) {
        GoTo(QString::fromLatin1(c.typed));
        EXPECT_EQ(Page(), c.page) << c.typed;
        EXPECT_EQ(GotoEdit()->text(), QString::number(c.page)) << c.typed;
    }
    // Pasted text is not filtered; what is no number shows the page again.
    GotoEdit()->clear();
    // The field drops typed letters, so the clipboard is the way to get a word into it.
    QApplication::clipboard()->setText(QStringLiteral("dez"));
    QTest::keyClick(GotoEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("dez"));
    QTest::keyClick(GotoEdit(), Qt::Key_Return);
    EXPECT_EQ(Page(), 12);
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("12"));
    EXPECT_TRUE(UI->Errors.empty());
}

// Typing "1a-2 b." leaves "12". Left puts the cursor between the digits, so Backspace removes the
// 1, and Delete then removes the 2 after the cursor.
TEST_F(WindowCommandsTest, GoToFieldTakesDigitsAndKeepsEditingKeys)
{
    GotoEdit()->clear();
    QTest::keyClicks(GotoEdit(), QStringLiteral("1a-2 b."));
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("12"));
    QTest::keyClick(GotoEdit(), Qt::Key_Left);
    QTest::keyClick(GotoEdit(), Qt::Key_Backspace);
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("2"));
    QTest::keyClick(GotoEdit(), Qt::Key_Delete);
    EXPECT_EQ(GotoEdit()->text(), QString());
    QTest::keyClicks(GotoEdit(), QStringLiteral("9"));
    // Another window or the field's menu taking the focus is no leaving.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // The event is sent by hand to fix its reason; the 9 in the field has to stay pending,
        // with page 1 still shown.
        QFocusEvent away(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(GotoEdit(), &away);
        EXPECT_EQ(Page(), 1) << reason;
    }
    // Leaving the field goes to the page as Enter does.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(GotoEdit(), &out);
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Status(), QStringLiteral("Página 9/12"));
}

TEST_F(WindowCommandsTest, ZoomBoxTakesListItemsAndLeadingNumbersOnce)
{
    // A reference to a running counter, so it can be set back to 0 midway and goes on counting
    // from there.
    int& drawings = CountDrawings();
    // Down from "100" chooses "75" from the list.
    QTest::keyClick(Zoom(), Qt::Key_Down);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("75"));
    EXPECT_EQ(ZoomFactor(), 75);
    EXPECT_EQ(drawings, 1);
    // Three quarters of the full 816 by 1056 pixels.
    EXPECT_EQ(Picture().size(), QSize(612, 792));

    struct Case {
        const char* typed;
        double zoom;
        const char* shown;
    };
    // Order matters here too, as a refused text keeps the zoom of the case before. 5 and 250 fall
    // outside 10 to 200 and are replaced by "75". "150%" is taken for its leading number and stays
    // as typed, but after "abc" the box shows the bare "150". "$C8" is hexadecimal: 12 * 16 + 8 =
    // 200.
    for (const Case& c : {Case{"5", 75, "75"}, Case{"250", 75, "75"}, Case{"", 75, "75"}, Case{"150%", 150, "150%"},
                          Case{"abc", 150, "150"}, Case{"$C8", 200, "$C8"}}) {
        PasteZoom(QString::fromLatin1(c.typed));
        EXPECT_EQ(ZoomFactor(), c.zoom) << c.typed;
        EXPECT_EQ(Zoom()->currentText(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Typing a new zoom digit by digit: its first digit is no zoom, so the
    // current one is put back at once.
    drawings = 0;
    // With everything selected, the key replaces the whole text, so the box holds just "5" for a
    // moment.
    Zoom()->lineEdit()->selectAll();
    QTest::keyClick(Zoom()->lineEdit(), Qt::Key_5);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("200"));
    EXPECT_EQ(ZoomFactor(), 200);
    EXPECT_EQ(drawings, 0);
    // Enter on a text already taken draws nothing again.
    PasteZoom(QStringLiteral("50"));
    EXPECT_EQ(drawings, 1);
    QTest::keyClick(Zoom()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(drawings, 1);
    // Pasted and typed zooms are not added to the list, not even by Enter.
    EXPECT_EQ(Zoom()->count(), 6);
}

// A step that would pass a limit lands on it: 190 goes to 200 and 15 goes to 10, and a further
// click changes nothing. At 10 percent the page is 81.6 by 105.6 pixels, rounded to 82 by 106.
TEST_F(WindowCommandsTest, ZoomButtonsStopAtTheLimits)
{
    PasteZoom(QStringLiteral("190"));
    Click("sbtnZoomIn");
    EXPECT_EQ(ZoomFactor(), 200);
    Click("sbtnZoomIn");
    EXPECT_EQ(ZoomFactor(), 200);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("200"));

    PasteZoom(QStringLiteral("15"));
    Click("sbtnZoomOut");
    EXPECT_EQ(ZoomFactor(), 10);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("10"));
    Click("sbtnZoomOut");
    EXPECT_EQ(ZoomFactor(), 10);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("10"));
    EXPECT_EQ(Picture().size(), QSize(82, 106));
}

TEST_F(WindowCommandsTest, RulerMovesThePageTwentyPixelsAndBack)
{
    Click("sbtnNextPage");
    // Taken on page 2, so the test also shows that switching the ruler keeps the current page.
    const QImage plain = Picture();
    ASSERT_EQ(plain.size(), QSize(816, 1056));
    Click("sbtnRuler");
    EXPECT_TRUE(Button("sbtnRuler")->isChecked());
    EXPECT_EQ(Window->Preview().RulerType, rtBothCm);
    const QImage ruled = Picture();
    ASSERT_EQ(ruled.size(), QSize(836, 1076));
    // The ruler adds a 20-pixel strip at the left and top, 816 + 20 by 1056 + 20. The page cut out
    // behind it has to match the plain picture pixel for pixel, while x 5 lies within the strip.
    EXPECT_EQ(ruled.copy(20, 20, 816, 1056), plain);
    EXPECT_NE(ruled.pixel(5, 100), plain.pixel(5, 100));
    EXPECT_EQ(Page(), 2);
    Click("sbtnRuler");
    EXPECT_EQ(Window->Preview().RulerType, rtNone);
    EXPECT_EQ(Picture(), plain);
}

TEST_F(WindowCommandsTest, GridToggledTwiceIsGoneAgain)
{
    const QImage plain = Picture();
    Click("sbtnGrid");
    // The grid spacing is in inches, and 0.3937 inch is one centimetre.
    EXPECT_DOUBLE_EQ(Window->Preview().GridHoriz, 0.3937);
    EXPECT_DOUBLE_EQ(Window->Preview().GridVert, 0.3937);
    const QImage grid = Picture();
    EXPECT_EQ(grid.size(), plain.size());
    EXPECT_NE(grid, plain);
    // One centimetre at 96 pixels per inch: the first lines about 37.8
    // pixels inside the page, in grey.
    EXPECT_EQ(QColor(grid.pixel(38, 500)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(grid.pixel(500, 38)), QColor(128, 128, 128));
    Click("sbtnGrid");
    EXPECT_EQ(Window->Preview().GridHoriz, 0);
    EXPECT_EQ(Window->Preview().GridVert, 0);
    EXPECT_EQ(Picture(), plain);
}

// The button and the key have to make the same call. The window is activated before F1 because Qt
// matches shortcuts against the active window.
TEST_F(WindowCommandsTest, HelpButtonAndF1AskForTheViewersContext)
{
    Click("sbtnHelp");
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QTest::keyClick(GotoEdit(), Qt::Key_F1);
    ASSERT_EQ(HelpCalls.size(), 2u);
    for (const THelpCall& call : HelpCalls) {
        EXPECT_EQ(call.File, Help.HelpFile);
        EXPECT_EQ(call.Command, 15);
        EXPECT_EQ(call.Data, 140001u);
    }
}

TEST_F(WindowCommandsTest, DesktopKeysRunTheToolbarCommands)
{
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    // Keys go to the preview area rather than a toolbar field, so the shortcuts have to work from
    // where the page is read. Each step starts from the page the one before it left.
    QWidget* target = Child<QWidget>("scrboxVisualizar");
    QTest::keyClick(target, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Page(), 2);
    QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Page(), 12);
    QTest::keyClick(target, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Page(), 11);
    QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Page(), 1);
    QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(ZoomFactor(), 90);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("90"));
}

// Commands 1, 8 and 11 with a context number become command 15 with that number; with 0 they
// become command 1, which carries no context. Any other command in the table makes no call.
TEST(RouteHelpCommand, ContextCommandsOpenTheFileOthersDoNothing)
{
    std::vector<THelpCall> calls;
    TScopedHtmlHelp help([&](const std::string& file, int command, uint32_t data) {
        calls.push_back({file, command, data});
        // RouteHelpCommand is expected to return true even though this handler reports false, and
        // also for the commands it ignores.
        return false;
    });
    struct Case {
        uint32_t command;
        uintptr_t data;
        std::vector<THelpCall> expected;
    };
    const std::string f = "/x/Help/ORVELRELVIEWER.CHM";
    const std::vector<Case> cases = {
        {1, 140001, {{f, 15, 140001}}}, {8, 7, {{f, 15, 7}}},  {11, 9, {{f, 15, 9}}},
        {1, 0, {{f, 1, 0}}},            {8, 0, {{f, 1, 0}}},   {11, 0, {{f, 1, 0}}},
        {2, 0, {}},                     {3, 5, {}},            {9, 0, {}},
        {0x101, 1234, {}},              {0x102, 1234, {}},     {0, 140001, {}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a row that expects no call cannot pass or fail on what an
        // earlier one left.
        calls.clear();
        EXPECT_TRUE(RouteHelpCommand(nullptr, f, c.command, c.data)) << c.command;
        EXPECT_EQ(calls, c.expected) << c.command << " " << c.data;
    }
}
