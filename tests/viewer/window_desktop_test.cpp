// The window's desktop habits: page keys at the ends of the scroll, Home
// and End, Ctrl+wheel zoom and the plain wheel, fit zooms kept while the
// window is resized, find with its mark, export to PDF, reloading a report
// that changes on disk, pages after a damaged one, and no settings file.
#include <QProgressDialog>
#include <QScrollArea>
#include <QTimer>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QFileDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/pdf_probe.h"
#include "viewer/find_bar.h"
#include "viewer/pdf_export_command.h"
#include "viewer/report_watcher.h"
#include "viewer/text_finder.h"
#include "window_fixture.h"

namespace {

class WindowDesktopTest : public WindowTest {
protected:
    TfViewRel& Open(const TTempFile& report) { return OpenAtDesignSize(report); }
    QScrollArea* Area() { return Child<QScrollArea>("scrboxVisualizar"); }
    QScrollBar* Vertical() { return Area()->verticalScrollBar(); }
    QScrollBar* Horizontal() { return Area()->horizontalScrollBar(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Area(), Qt::Key(key), modifiers);
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        QWidget* viewport = Area()->viewport();
        const QPointF at(50, 50);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
};

// Twelve numbered pages; page 7 also shows a word that only its macros make.
TRelFile HiddenWordOnPageSeven()
{
    TRelFile file = NumberedPages(12);
    TRelBuffer& page = file.Pages[6].Commands;
    page.Command("NamedValue", {{"Name", "Secret"}, {"Value", "Xyzzy"}});
    page.Command("DrawTextLeft", {{"Y", 5.0}, {"Text", "code \xFD$RPCV\xFCSecret\xFB"}, {"X", 3.0}});
    return file;
}

} // namespace

TEST_F(WindowDesktopTest, PageKeysScrollThenStepPagesAtTheEnds)
{
    TTempFile report(NumberedPages(3));
    Open(report);
    ASSERT_GT(Vertical()->maximum(), 0) << "the page must need scrolling";
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Page(), 1);
    EXPECT_GT(Vertical()->value(), 0);
    Vertical()->setValue(Vertical()->maximum());
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Vertical()->value(), 0);
    // At the top the way back shows the page before from its bottom.
    Key(Qt::Key_Up);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    Key(Qt::Key_Down);
    EXPECT_EQ(Page(), 2);
    Key(Qt::Key_End);
    EXPECT_EQ(Page(), 3);
    Vertical()->setValue(Vertical()->maximum());
    Key(Qt::Key_PageDown); // the last page has no page after it
    EXPECT_EQ(Page(), 3);
    Key(Qt::Key_Home);
    EXPECT_EQ(Status(), QStringLiteral("Página 1/3"));
    // With the whole width shown, the side arrows step pages.
    Click("sbtnWholePage");
    ASSERT_EQ(Horizontal()->maximum(), 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(Page(), 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowDesktopTest, CtrlWheelZoomsAndTheWheelScrolls)
{
    TTempFile report(NumberedPages(2));
    Open(report);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(ZoomFactor(), 110);
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("110"));
    // Half notches add up to one.
    Wheel(-60, Qt::ControlModifier);
    EXPECT_EQ(ZoomFactor(), 110);
    Wheel(-60, Qt::ControlModifier);
    EXPECT_EQ(ZoomFactor(), 100);
    const int top = Vertical()->value();
    Wheel(-120, Qt::NoModifier);
    EXPECT_GT(Vertical()->value(), top);
    EXPECT_EQ(ZoomFactor(), 100);
}

TEST_F(WindowDesktopTest, FitZoomsFollowTheWindowUntilAnotherZoomIsChosen)
{
    TTempFile report(NumberedPages(2));
    Open(report);
    Click("sbtnPageWidth");
    const double wide = ZoomFactor();
    EXPECT_NEAR(wide, Window->Preview().PageWidthZoom(), 1e-9);
    EXPECT_EQ(Zoom()->currentText(), QString::number(int64_t(wide)));
    Window->resize(1000, 700);
    ASSERT_TRUE(WaitUntil([&] { return ZoomFactor() != wide; }));
    EXPECT_NEAR(ZoomFactor(), Window->Preview().PageWidthZoom(), 1e-9);
    EXPECT_EQ(Zoom()->currentText(), QString::number(int64_t(ZoomFactor())));

    QTest::keyClick(Window.get(), Qt::Key_1, Qt::ControlModifier);
    const double whole = ZoomFactor();
    EXPECT_NEAR(whole, Window->Preview().WholePageZoom(), 1e-9);
    EXPECT_LT(whole, wide);
    Window->resize(800, 500);
    ASSERT_TRUE(WaitUntil([&] { return ZoomFactor() != whole; }));
    EXPECT_NEAR(ZoomFactor(), Window->Preview().WholePageZoom(), 1e-9);

    // Zooming in leaves the fit: resizing keeps that zoom.
    Click("sbtnZoomIn");
    const double chosen = ZoomFactor();
    Window->resize(900, 650);
    QTest::qWait(200);
    EXPECT_EQ(ZoomFactor(), chosen);
}

TEST_F(WindowDesktopTest, FindGoesToTheMatchMarksItAndGoesRound)
{
    TTempFile report(HiddenWordOnPageSeven());
    Open(report);
    TFindBar& bar = Window->FindBar();
    EXPECT_FALSE(bar.isVisible());
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.Edit()->hasFocus());
    QTest::keyClicks(bar.Edit(), QStringLiteral("XYZZY"));
    QTest::keyClick(bar.Edit(), Qt::Key_Return);
    EXPECT_EQ(Page(), 7);
    EXPECT_EQ(Status(), QStringLiteral("Página 7/12"));
    QWidget* mark = Window->Finder().Mark();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    // The word lies three inches in and five down, at 96 pixels per inch.
    EXPECT_GT(mark->x(), 3 * 96 + 20);
    EXPECT_LT(mark->x(), 3 * 96 + 60);
    EXPECT_GT(mark->y(), 4 * 96 + 70);
    EXPECT_LT(mark->y(), 5 * 96 + 5);
    // The mark is scrolled into view.
    const QPoint inView = mark->mapTo(Area()->viewport(), QPoint(0, 0));
    EXPECT_TRUE(Area()->viewport()->rect().contains(inView));

    // From page 8 the search goes round to page 7 again.
    Click("sbtnNextPage");
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->Finder().Mark(), nullptr);
    QTest::keyClick(Window.get(), Qt::Key_F3);
    EXPECT_EQ(Page(), 7);
    EXPECT_NE(Window->Finder().Mark(), nullptr);

    // A word the report lacks leaves the page and says so.
    bar.Edit()->clear();
    QTest::keyClicks(bar.Edit(), QStringLiteral("absent"));
    QTest::keyClick(bar.Edit(), Qt::Key_Return);
    EXPECT_EQ(Page(), 7);
    EXPECT_TRUE(Window->findChild<QLabel*>(QStringLiteral("lbNotFound"))->isVisible());
    EXPECT_EQ(Window->Finder().Mark(), nullptr);
    QTest::keyClick(bar.Edit(), Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowDesktopTest, ExportWritesTheChosenFileWithAProblemPageBlank)
{
    TRelFile file = NumberedPages(5);
    file.Pages[2].Commands.Byte(250);
    TTempFile report(file);
    Open(report);
    const std::string out = report.Path() + ".pdf";
    QString suggested;
    Window->PdfExport().ChooseFile = [&](QWidget*, const QString& name, int32_t) {
        suggested = name;
        return TPdfExportCommand::TChoice{};
    };
    Click("sbtnExportPdf");
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".pdf")));
    EXPECT_FALSE(std::filesystem::exists(out));

    Window->PdfExport().ChooseFile = [&](QWidget*, const QString&, int32_t) {
        return TPdfExportCommand::TChoice{QString::fromStdString(out)};
    };
    Click("sbtnExportPdf");
    ASSERT_TRUE(std::filesystem::exists(out));
    if (PdfToolsPresent())
        EXPECT_EQ(PdfPageSizes(out).size(), 5u);
    // The page that could not be drawn is named.
    ASSERT_EQ(UI->Messages.size(), 1u);
    EXPECT_NE(UI->Messages[0].text.find(": 3."), std::string::npos) << UI->Messages[0].text;
    EXPECT_TRUE(UI->Errors.empty());
    std::filesystem::remove(out);
}

TEST_F(WindowDesktopTest, ExportOfARangeWritesThosePagesAndSaysWhereInTheStatusBar)
{
    TTempFile report(NumberedPages(5));
    Open(report);
    const std::string out = report.Path() + ".pdf";
    int32_t offered = 0;
    Window->PdfExport().ChooseFile = [&](QWidget*, const QString&, int32_t pages) {
        offered = pages;
        return TPdfExportCommand::TChoice{QString::fromStdString(out), 2, 4};
    };
    QTest::keyClick(Window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(offered, 5);
    ASSERT_TRUE(std::filesystem::exists(out));
    if (PdfToolsPresent()) {
        EXPECT_EQ(PdfPageSizes(out).size(), 3u);
        const std::string text = PdfText(out);
        EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
        EXPECT_EQ(text.find("Page 5"), std::string::npos) << text;
    }
    const QString message = Window->StatusMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("PDF gravado: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString(std::filesystem::path(out).filename().string())));
    EXPECT_TRUE(message.endsWith(QStringLiteral("(3 páginas)"))) << message.toStdString();
    EXPECT_TRUE(UI->Errors.empty());
    std::filesystem::remove(out);
}

// The real save dialog: its row of pages, set to a range of one page.
TEST_F(WindowDesktopTest, TheSaveDialogOffersAllPagesOrARange)
{
    TTempFile report(NumberedPages(5));
    Open(report);
    const std::string out = report.Path() + ".range.pdf";
    QStringList choices;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        poll.stop();
        for (QRadioButton* choice : dialog->findChildren<QRadioButton*>()) {
            choices << choice->text() + (choice->isChecked() ? QStringLiteral(" *") : QString());
            if (choice->text() == QStringLiteral("Páginas de"))
                choice->setChecked(true);
        }
        const QList<QSpinBox*> spins = dialog->findChildren<QSpinBox*>();
        if (spins.size() == 2) {
            spins[1]->setValue(4);
            spins[0]->setValue(4);
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr)
            return;
        name->setText(QString::fromStdString(out));
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start();
    Click("sbtnExportPdf");
    poll.stop();
    EXPECT_EQ(choices, (QStringList{QStringLiteral("Todas as páginas *"), QStringLiteral("Páginas de")}));
    ASSERT_TRUE(std::filesystem::exists(out));
    if (PdfToolsPresent()) {
        EXPECT_EQ(PdfPageSizes(out).size(), 1u);
        EXPECT_NE(PdfText(out).find("Page 4"), std::string::npos);
    }
    EXPECT_TRUE(UI->Errors.empty());
    std::filesystem::remove(out);
}

TEST_F(WindowDesktopTest, PagesAfterADamagedPageStayReachable)
{
    TRelFile file = NumberedPages(5);
    file.Pages[2].Commands.Byte(250);
    TTempFile report(file);
    Open(report);
    Click("sbtnNextPage");
    Click("sbtnNextPage");
    ASSERT_EQ(UI->Errors.size(), 1u);
    Click("sbtnNextPage");
    EXPECT_EQ(Status(), QStringLiteral("Página 4/5"));
    Click("sbtnNextPage");
    EXPECT_EQ(Page(), 5);
    EXPECT_EQ(UI->Errors.size(), 1u);
}

TEST_F(WindowDesktopTest, AReportChangedOnDiskIsReloadedOnItsPage)
{
    TTempFile report(NumberedPages(4));
    Open(report);
    Click("sbtnNextPage");
    Click("sbtnNextPage");
    const QImage before = Picture();
    // Written in place: six pages now, page 3 saying something else.
    TRelFile changed = NumberedPages(6);
    changed.Pages[2].Commands.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "changed"}, {"X", 1.0}});
    changed.Save(report.Path());
    ASSERT_TRUE(WaitUntil([&] { return Status() == QStringLiteral("Página 3/6"); }));
    EXPECT_NE(Picture(), before);

    // Replaced by renaming a new file onto it: still watched.
    const std::string fresh = report.Path() + ".new";
    NumberedPages(2).Save(fresh);
    std::filesystem::rename(fresh, report.Path());
    ASSERT_TRUE(WaitUntil([&] { return Status() == QStringLiteral("Página 2/2"); }));
    EXPECT_TRUE(UI->Errors.empty());

    // Caught while it is no report: a word in the status bar, then the
    // report again once it is whole, on the page last chosen (3: the two
    // pages in between were no choice of the user's).
    {
        std::ofstream broken(report.Path(), std::ios::trunc);
        broken << "not yet";
    }
    ASSERT_TRUE(WaitUntil([&] { return !Window->StatusMessage().isEmpty(); }));
    EXPECT_TRUE(UI->Errors.empty());
    NumberedPages(3).Save(report.Path());
    ASSERT_TRUE(WaitUntil([&] { return Status() == QStringLiteral("Página 3/3"); }));
    EXPECT_EQ(Window->OpenPath(), QString::fromStdString(report.Path()));
}

TEST_F(WindowDesktopTest, CtrlPPrintsAndFileDialogsKeepNoSettings)
{
    TTempFile report(NumberedPages(1));
    Open(report);
    QSignalSpy printed(Button("sbtnPrint")->defaultAction(), &QAction::triggered);
    QTest::keyClick(Window.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed.count(), 1);
    // Qt's file dialogs would keep their folders and history in the user's
    // settings; the window leaves them nowhere to write.
    delete new QFileDialog(Window.get());
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_FALSE(QFileInfo::exists(settings.fileName())) << settings.fileName().toStdString();
    EXPECT_TRUE(settings.fileName().startsWith(QStringLiteral("/dev/null/")));
}

TEST_F(WindowDesktopTest, ALongSearchShowsItsProgressAndEscCancelsIt)
{
    // Enough pages of lines that searching them all takes a while.
    TRelFile file;
    for (int n = 1; n <= 25000; ++n) {
        TRelBuffer& page = file.AddPage().Commands;
        for (int line = 0; line < 20; ++line)
            page.Command("DrawTextLeft", {{"Y", 1.0 + line * 0.4}, {"Text", "totals carried forward"}, {"X", 1.0}});
    }
    TTempFile report(file);
    Open(report);
    Click("sbtnNextPage");
    bool shown = false;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        for (QProgressDialog* progress : Window->findChildren<QProgressDialog*>()) {
            if (progress->isVisible() && !shown) {
                shown = true;
                QTest::keyClick(progress, Qt::Key_Escape);
            }
        }
    });
    escape.start(20);
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Window->FindBar().Edit(), QStringLiteral("absent"));
    QTest::keyClick(Window->FindBar().Edit(), Qt::Key_Return);
    escape.stop();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Window->Finder().Cancelled());
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Window->Finder().Mark(), nullptr);
    EXPECT_FALSE(Window->FindBar().NotFoundShown()) << "a cancelled search found nothing to say";
    EXPECT_TRUE(UI->Errors.empty());
}

// A report cut inside page 2: the failed move says why once, and the page
// shown before stays on screen and can still be drawn, zoomed and ruled.
TEST_F(WindowDesktopTest, AFailedPageMoveLeavesThePageShownDrawable)
{
    const std::vector<uint8_t> whole = NumberedPages(12).Build();
    const size_t cut = NumberedPages(1).Build().size() + 12;
    TTempFile report(std::vector<uint8_t>(whole.begin(), whole.begin() + qsizetype(cut)));
    Open(report);
    const QImage first = Picture();
    Click("sbtnNextPage");
    ASSERT_EQ(UI->Errors.size(), 1u);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Status(), QStringLiteral("Página 1/12"));
    EXPECT_EQ(Picture(), first);
    for (const char* command : {"sbtnFirstPage", "sbtnZoomIn", "sbtnRuler", "sbtnRuler", "sbtnZoomOut"})
        Click(command);
    GoTo(QStringLiteral("1"));
    EXPECT_EQ(UI->Errors.size(), 1u) << UI->Errors.back();
    EXPECT_EQ(Picture(), first);
    // The same again from the go-to field and the page keys.
    GoTo(QStringLiteral("2"));
    Key(Qt::Key_End);
    EXPECT_EQ(UI->Errors.size(), 3u);
    Click("sbtnFirstPage");
    EXPECT_EQ(UI->Errors.size(), 3u);
    EXPECT_EQ(Picture(), first);
}

// Whole page on a landscape page, then a portrait one: the fit follows the
// page shown, and turning the ruler on refits so nothing is cut off.
TEST_F(WindowDesktopTest, AFitZoomRefitsOnPageChangesAndTheRuler)
{
    TRelFile file = NumberedPages(4);
    file.Pages[2].Width = 11.0f;
    file.Pages[2].Height = 8.5f;
    TTempFile report(file);
    Open(report);
    GoTo(QStringLiteral("3"));
    for (const char* fit : {"sbtnWholePage", "sbtnPageWidth"}) {
        Click(fit);
        const auto fitting = [&] {
            const double want = std::string(fit) == "sbtnWholePage" ? Window->Preview().WholePageZoom()
                                                                     : Window->Preview().PageWidthZoom();
            return std::abs(ZoomFactor() - want) < 1e-6;
        };
        const double landscape = ZoomFactor();
        Click("sbtnNextPage");
        ASSERT_TRUE(WaitUntil(fitting)) << fit;
        if (std::string(fit) == "sbtnWholePage")
            EXPECT_LT(ZoomFactor(), landscape);
        EXPECT_EQ(Zoom()->currentText(), QString::number(int64_t(ZoomFactor())));
        const double plain = ZoomFactor();
        Click("sbtnRuler");
        ASSERT_TRUE(WaitUntil(fitting)) << fit;
        EXPECT_LT(ZoomFactor(), plain) << "the ruler takes room from the page";
        Click("sbtnRuler");
        ASSERT_TRUE(WaitUntil(fitting)) << fit;
        Click("sbtnPrevPage");
        ASSERT_TRUE(WaitUntil(fitting)) << fit;
    }
    EXPECT_TRUE(UI->Errors.empty());
}

// A generator rewriting the open report in five chunks half a second apart:
// no box at all, one reload once the file is whole, on the same page.
TEST_F(WindowDesktopTest, AReportRewrittenInChunksIsReloadedOnceOnItsPage)
{
    TTempFile report(NumberedPages(6));
    Open(report);
    GoTo(QStringLiteral("4"));
    TRelFile changed = NumberedPages(6);
    changed.Pages[3].Commands.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "rewritten"}, {"X", 1.0}});
    const std::vector<uint8_t> bytes = changed.Build();
    const QImage before = Picture();
    int& drawings = CountDrawings();
    {
        std::ofstream out(report.Path(), std::ios::binary | std::ios::trunc);
        for (int chunk = 0; chunk < 5; ++chunk) {
            const size_t from = bytes.size() * chunk / 5, to = bytes.size() * (chunk + 1) / 5;
            out.write(reinterpret_cast<const char*>(bytes.data() + from), std::streamsize(to - from));
            out.flush();
            QTest::qWait(500);
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return Picture() != before; }));
    QTest::qWait(300);
    EXPECT_TRUE(UI->Errors.empty()) << UI->Errors.front();
    EXPECT_TRUE(UI->Messages.empty());
    EXPECT_EQ(Status(), QStringLiteral("Página 4/6"));
    EXPECT_LE(drawings, 3) << "one reload, not one per chunk";
}

// A reload that fails is said in the status bar; the page panels stay, and
// the page comes back once the file is whole.
TEST_F(WindowDesktopTest, AFailedReloadIsSaidInTheStatusBarAndThePageIsKept)
{
    TTempFile report(NumberedPages(5));
    Open(report);
    GoTo(QStringLiteral("5"));
    // Three pages for a moment, then no report at all, then whole again.
    NumberedPages(3).Save(report.Path());
    ASSERT_TRUE(WaitUntil([&] { return Status() == QStringLiteral("Página 3/3"); }));
    {
        std::ofstream broken(report.Path(), std::ios::trunc);
        broken << "not yet";
    }
    ASSERT_TRUE(WaitUntil([&] { return !Window->StatusMessage().isEmpty(); }));
    EXPECT_TRUE(UI->Errors.empty());
    EXPECT_TRUE(UI->Messages.empty());
    NumberedPages(5).Save(report.Path());
    ASSERT_TRUE(WaitUntil([&] { return Status() == QStringLiteral("Página 5/5"); }));
    EXPECT_TRUE(Window->StatusMessage().isEmpty());
    EXPECT_EQ(Window->OpenPath(), QString::fromStdString(report.Path()));
}
