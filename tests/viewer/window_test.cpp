// The viewer window: start-up, opening reports, the status bar and errors.
#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <mutex>
#include <set>
#include <QTimer>

#include "window_fixture.h"

// Drives the viewer window through its buttons, fields, events and OpenReport, then reads back the
// caption, status bar, page, zoom and the texts the fixture recorded. Each test calls Make or
// MakeWith before it touches the window, after writing any report it needs at start. A failed open
// shows up in one of two places: OpenReport throws to its caller, while a command or a start
// argument leaves its text in UI->Errors. The last test also counts live QObjects through Qt's
// hook table, whose declaration here gives access to it.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

const QString Title = QStringLiteral("Orvel REL Viewer");

TTempFile TwelvePages()
{
    return TTempFile(NumberedPages(12));
}

// A report whose page `bad` holds a code that no command has.
TTempFile WithDamagedPage(int pages, int bad)
{
    TRelFile file = NumberedPages(pages);
    // `bad` counts from 1 and the vector from 0: WithDamagedPage(3, 2) adds the code to Pages[1].
    // It must lie in 1..pages, since the index is not checked and 0 would wrap to a huge size_t.
    file.Pages[size_t(bad - 1)].Commands.Byte(80);
    return TTempFile(file);
}

QString FileName(const TTempFile& file)
{
    // Section -1 is the part after the last slash, so "/tmp/a.REL" gives "a.REL", the form the
    // caption uses.
    return QString::fromStdString(file.Path()).section(QLatin1Char('/'), -1);
}

} // namespace

TEST_F(WindowTest, WithNoReportOpenCommandsDrawNothingAndZoomStillWorks)
{
    Make();
    EXPECT_EQ(Window->windowTitle(), Title);
    EXPECT_EQ(Status(), QString());
    EXPECT_EQ(Window->StatusPanelText(1), QString());
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("100"));
    EXPECT_EQ(GotoEdit()->text(), QString());
    EXPECT_TRUE(Window->StartArgument().isEmpty());

    for (const char* name : {"sbtnFirstPage", "sbtnPrevPage", "sbtnNextPage", "sbtnLastPage",
                             "sbtnRuler", "sbtnGrid", "sbtnPrint"})
        Click(name);
    // Going to a page asks the reader for nothing: no message about an
    // input file without a name.
    for (const char* typed : {"", "0", "1", "7"})
        GoTo(QString::fromLatin1(typed));
    EXPECT_FALSE(Window->Preview().Started());
    EXPECT_EQ(Window->Preview().Image(), nullptr);
    // Both lists are checked because the reader's own message lands in Messages and a failed
    // command's text in Errors.
    EXPECT_TRUE(UI->Messages.empty());
    EXPECT_TRUE(UI->Errors.empty());
    EXPECT_EQ(Status(), QString());

    Click("sbtnZoomIn");
    EXPECT_EQ(ZoomFactor(), 110);
    // 110 is not among the box's entries (200, 150, 100, 75, 50, 25), so this shows that the box
    // can display a factor outside its list.
    EXPECT_EQ(Zoom()->currentText(), QStringLiteral("110"));
    PasteZoom(QStringLiteral("50"));
    EXPECT_EQ(ZoomFactor(), 50);
}

TEST_F(WindowTest, ReportOnTheCommandLineOpensAtStart)
{
    TTempFile report = TwelvePages();
    MakeWith(report);
    EXPECT_EQ(Window->windowTitle(), FileName(report) + QStringLiteral(" - ") + Title);
    EXPECT_EQ(Status(), QStringLiteral("Página 1/12"));
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(Window->StatusPanelText(1), QString());
    // The start argument keeps the full path, while the caption above carries only the file name.
    EXPECT_EQ(Window->StartArgument(), QString::fromStdString(report.Path()));
    EXPECT_TRUE(Window->Preview().Started());
    // 8.5 by 11 inches at 96 pixels per inch and zoom 100.
    EXPECT_EQ(Picture().size(), QSize(816, 1056));
    EXPECT_TRUE(UI->Errors.empty());
}

TEST_F(WindowTest, ComponentsCarryTheirDesignSettings)
{
    Make();
    struct Hint {
        const char* name;
        const char* hint;
        int left;
    };
    for (const Hint& h : {Hint{"sbtnOpen", "Abrir", 2}, Hint{"sbtnPrint", "Imprimir", 27},
                          Hint{"sbtnFirstPage", "Primeira página", 90},
                          Hint{"sbtnPrevPage", "Página anterior", 115},
                          Hint{"sbtnNextPage", "Próxima página", 140},
                          Hint{"sbtnLastPage", "Última página", 165},
                          Hint{"sbtnZoomOut", "Distanciar", 329}, Hint{"sbtnZoomIn", "Aproximar", 354},
                          Hint{"sbtnRuler", "Exibir Régua", 483}, Hint{"sbtnGrid", "Exibir Grade", 508},
                          Hint{"sbtnHelp", "Ajuda", 570}}) {
        QToolButton* b = Button(h.name);
        // Stops the test here on a missing button, because the next lines dereference it.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(h.hint)) << h.name;
        // All buttons share the top 3 and the size 25 by 25, so neighbours touch: 90, 115, 140 and
        // 165 are one unbroken group.
        EXPECT_EQ(b->geometry(), QRect(h.left, 3, 25, 25)) << h.name;
        EXPECT_TRUE(b->autoRaise()) << h.name;
        // The left edges 483 and 508 pick out the ruler and the grid, the two buttons that stay
        // pressed; the others must not be checkable.
        EXPECT_EQ(b->isCheckable(), h.left == 483 || h.left == 508) << h.name;
    }
    EXPECT_EQ(GotoEdit()->toolTip(), QStringLiteral("Ir Para Página"));
    EXPECT_EQ(GotoEdit()->geometry(), QRect(244, 4, 44, 21));
    EXPECT_EQ(Child<QLabel>("lbpagina")->text(), QStringLiteral("Página:"));
    QStringList items;
    for (int i = 0; i < Zoom()->count(); ++i)
        items << Zoom()->itemText(i);
    EXPECT_EQ(items, QStringList({"200", "150", "100", "75", "50", "25"}));
    EXPECT_EQ(Zoom()->toolTip(), QStringLiteral("Zoom"));
    // Masks out the Tab bit alone: the box may still take the focus by other means, but Tab must
    // not stop on it.
    EXPECT_EQ(Zoom()->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(Child<QWidget>("pnlsbtn")->height(), 30);
    EXPECT_EQ(Child<QLabel>("sbStatusPanel0")->width(), 100);
    EXPECT_EQ(Child<QLabel>("sbStatusPanel0")->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Child<QLabel>("sbStatusPanel1")->width(), 50);
    EXPECT_EQ(Window->font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    EXPECT_EQ(Window->HelpContext(), 140001u);
    // Only the end is compared, as the folder in front depends on where the program runs.
    EXPECT_TRUE(Help.HelpFile.ends_with("/Help/ORVELRELVIEWER.CHM"));
    EXPECT_EQ(Window->Preview().GetGridPen().Color, 0x808080);
    EXPECT_EQ(Window->Preview().GetStreamMode(), smFile);
    EXPECT_EQ(Window->Printer().GetStreamMode(), smFile);
}

TEST_F(WindowTest, NonReportShowsTheFormatErrorAndLeavesCaptionAndStatus)
{
    TTempFile junk(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'p', 'o', 'r', 't'},
                   ".REL");
    Make();
    // An empty path is accepted quietly: it neither throws nor records an error.
    Window->OpenReport(QString());
    EXPECT_TRUE(UI->Errors.empty());
    EXPECT_THROW(Window->OpenReport(QString::fromStdString(junk.Path())), std::runtime_error);
    EXPECT_EQ(Window->windowTitle(), Title);
    EXPECT_EQ(Status(), QString());

    // Over an open report at page 3: that report stays shown at page 3.
    TTempFile report = TwelvePages();
    Window->OpenReport(QString::fromStdString(report.Path()));
    // Page 3 instead of 1, so that a failed open that reloaded the old report at its first page
    // would be noticed.
    GoTo(QStringLiteral("3"));
    try {
        Window->OpenReport(QString::fromStdString(junk.Path()));
        // Records the failure without leaving the test, so the checks of the window's state below
        // still run.
        ADD_FAILURE() << "a file that is not a report was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Arquivo de formato inválido.");
    }
    EXPECT_EQ(Window->windowTitle(), FileName(report) + QStringLiteral(" - ") + Title);
    EXPECT_EQ(Status(), QStringLiteral("Página 3/12"));
    EXPECT_EQ(GotoEdit()->text(), QStringLiteral("3"));
    EXPECT_TRUE(Window->Preview().Started());
    EXPECT_EQ(Page(), 3);
}

TEST_F(WindowTest, FailedStartFinishesThePreviewAndTheNextFileOpens)
{
    // The first page is the damaged one, so the error comes while the report is being opened; with
    // a later page damaged the open itself succeeds.
    TTempFile bad = WithDamagedPage(3, 1);
    TTempFile good = TwelvePages();
    Make({QString::fromStdString(bad.Path())});
    // The command-line open reports through the standard error box.
    ASSERT_EQ(UI->Errors.size(), 1u);
    EXPECT_EQ(UI->Errors[0], "Arquivo de formato inválido.");
    EXPECT_FALSE(Window->Preview().Started());
    // A failed start must also let go of the stream, not just clear the started state.
    EXPECT_EQ(Window->Preview().Stream, nullptr);
    EXPECT_EQ(Window->windowTitle(), Title);
    EXPECT_EQ(Status(), QString());

    Window->OpenReport(QString::fromStdString(good.Path()));
    EXPECT_EQ(Window->windowTitle(), FileName(good) + QStringLiteral(" - ") + Title);
    EXPECT_EQ(Status(), QStringLiteral("Página 1/12"));
}

TEST_F(WindowTest, PageThatFailsLaterShowsTheEnginesTextAndTheWindowGoesOn)
{
    TTempFile report = WithDamagedPage(3, 2);
    MakeWith(report);
    ASSERT_TRUE(UI->Errors.empty());
    Click("sbtnNextPage");
    ASSERT_EQ(UI->Errors.size(), 1u);
    EXPECT_EQ(UI->Errors[0], "Unexpected code found in report file.");
    Click("sbtnLastPage");
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Status(), QStringLiteral("Página 3/3"));
    // Still one error: the jump to page 3 neither repeats the old message nor fails on the damaged
    // page 2.
    EXPECT_EQ(UI->Errors.size(), 1u);
}

TEST_F(WindowTest, CommandFailingWhileAJobLetsEventsRunLeavesTheJobAlone)
{
    TTempFile report = WithDamagedPage(3, 2);
    MakeWith(report);
    // A job lets pending events run between its pages; a click waiting
    // there runs a command that fails.
    UI->OnProcessMessages = [] { QCoreApplication::processEvents(); };
    // Queued, the click does not run here but waits in the event queue until ProcessMessages,
    // through the hook set above, lets events run.
    QMetaObject::invokeMethod(Button("sbtnNextPage"), "click", Qt::QueuedConnection);
    bool jobGoesOn = false;
    try {
        ::UI().ProcessMessages();
        // Reached only if ProcessMessages returns normally. An exception leaving the click's
        // handler would pass through it into the job and end the job halfway.
        jobGoesOn = true;
    } catch (...) {
    }
    EXPECT_TRUE(jobGoesOn);
    ASSERT_EQ(UI->Errors.size(), 1u);
    EXPECT_EQ(UI->Errors[0], "Unexpected code found in report file.");
}

TEST_F(WindowTest, ReportDroppedOnTheWindowOpens)
{
    TTempFile report = TwelvePages();
    Make();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(report.Path()))});
    // The window is offered the drag before the drop, in the order a real drag follows. Both
    // events only point to `data`, which must outlive them.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window.get(), &drop);
    EXPECT_EQ(Window->windowTitle(), FileName(report) + QStringLiteral(" - ") + Title);
    EXPECT_EQ(Status(), QStringLiteral("Página 1/12"));
}

TEST_F(WindowTest, StartsCentredThenMaximized)
{
    Make();
    Window->hide();
    Window->ShowAtStart();
    EXPECT_TRUE(Window->windowState() & Qt::WindowMaximized);
    // The maximized window fills the screen, so its size and centring are read from the geometry
    // it would return to when restored.
    const QRect normal = Window->normalGeometry();
    EXPECT_EQ(normal.size(), QSize(750, 448));
    const QPoint centre = Window->screen()->availableGeometry().center();
    // Within what a window frame adds.
    EXPECT_LE((normal.center() - centre).manhattanLength(), 10);
}

TEST_F(WindowTest, UnreadableFileGivesTheReadersMessageThenTheFormatError)
{
    Make();
    EXPECT_THROW(Window->OpenReport(QStringLiteral("/nonexistent/folder/x.REL")),
                 std::runtime_error);
    // One failure is told twice, in order: the reader's message is recorded here, then the format
    // error is thrown to the caller.
    ASSERT_EQ(UI->Messages.size(), 1u);
    EXPECT_EQ(UI->Messages[0].text, "Error initializing input stream \"/nonexistent/folder/x.REL\"");
    EXPECT_EQ(Window->windowTitle(), Title);
}

// Every QObject alive in the process, through Qt's object hooks, so that
// objects no widget owns (a file dialog's folder watcher) can be counted.
class TLiveObjects {
public:
    // Counting begins here, so objects made earlier are not in the set. The old hooks are kept for
    // the destructor to put back. The set is shared by all instances and emptied by each
    // destructor, so only one instance may live at a time.
    TLiveObjects()
    {
        FPreviousAdd = qtHookData[AddQObject];
        FPreviousRemove = qtHookData[RemoveQObject];
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&Added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&Removed);
    }
    ~TLiveObjects()
    {
        // The hooks go back before the set is emptied, so that objects made from then on no longer
        // enter it.
        qtHookData[AddQObject] = FPreviousAdd;
        qtHookData[RemoveQObject] = FPreviousRemove;
        const std::lock_guard<std::mutex> lock(Guard());
        Objects().clear();
    }
    template <class T> int Count() const
    {
        const std::lock_guard<std::mutex> lock(Guard());
        int n = 0;
        // The cast is done at counting time, when the objects have their full type, and under the
        // lock, so the set cannot change during the walk.
        for (QObject* object : Objects())
            n += qobject_cast<T*>(object) != nullptr;
        return n;
    }

private:
    // The hook table's slots for objects made and destroyed.
    enum { AddQObject = 3, RemoveQObject = 4 };
    static std::set<QObject*>& Objects()
    {
        // Static because the hooks are plain functions that receive only the object, with no way
        // to reach an instance.
        static std::set<QObject*> objects;
        return objects;
    }
    // Objects are made and destroyed on Qt's own threads too (the file
    // dialog's folder reader), so the set is only touched under its lock.
    static std::mutex& Guard()
    {
        static std::mutex guard;
        return guard;
    }
    static void Added(QObject* object)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        // Qt calls this from QObject's own constructor, before the derived class exists, so only
        // the address can be kept and the type must not be asked here.
        Objects().insert(object);
    }
    static void Removed(QObject* object)
    {
        const std::lock_guard<std::mutex> lock(Guard());
        // Erasing an address that was never inserted does nothing, which covers objects older than
        // the hooks.
        Objects().erase(object);
    }
    quintptr FPreviousAdd, FPreviousRemove;
};

// The Open dialog lives only while it is shown: once it has closed, no
// file-system watcher of it is left to wake the idle viewer.
TEST_F(WindowTest, OpenDialogListsReportsInAnyCaseAndOpensTheChosenOne)
{
    QTemporaryDir dir;
    TTempFile report = TwelvePages();
    // Three spellings of the suffix that must be listed, another suffix and a name with no suffix
    // that must not.
    for (const char* name : {"upper.REL", "lower.rel", "mixed.Rel", "other.txt", "relatorio"})
        QFile::copy(QString::fromStdString(report.Path()), dir.filePath(QString::fromLatin1(name)));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // Made before the window, so that any watcher of the window's own is counted both in `before`
    // and at the end.
    TLiveObjects live;
    Make();
    const auto watchers = [&] { return live.Count<QFileSystemWatcher>(); };
    const int before = watchers();
    Window->SetOpenFolder(dir.path());

    // The dialog is answered as soon as it shows: the listed names are
    // noted and the mixed-case one is chosen.
    QStringList listed;
    int whileShown = 0;
    // Queued before the click below, which does not return until the dialog closes; the timer
    // fires in the event loop the dialog runs meanwhile.
    QTimer::singleShot(0, Window.get(), [&] {
        auto* dialog = Window->findChild<QFileDialog*>(QStringLiteral("OpenDlg"));
        if (dialog == nullptr) {
            ADD_FAILURE() << "no Open dialog";
            return;
        }
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("'Relatório Orvel (*.REL)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("REL"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        // In details, with its types and dates, in Portuguese.
        dialog->setViewMode(QFileDialog::Detail);
        // These are the object names inside Qt's own file dialog; a native one would have neither
        // widget.
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (view == nullptr || name == nullptr) {
            ADD_FAILURE() << "the dialog has no file list or name field";
            // Every early way out must close the dialog, or the click that opened it would never
            // return.
            dialog->reject();
            return;
        }
        // The folder is read in the background.
        WaitUntil([&] { return view->model()->rowCount(view->rootIndex()) >= 3; });
        // The wait above ends at three rows but four are expected, so this gives the last one time
        // to arrive.
        QTest::qWait(100);
        whileShown = watchers();
        Shown.ReadShownWindows();
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        // The name typed into the dialog's name field, then Enter.
        name->setText(QStringLiteral("mixed.Rel"));
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog did not take the file";
            dialog->reject();
        }
    });
    Click("sbtnOpen");
    // Sorted by character code, so the comparison does not depend on the order of the view.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"lower.rel", "mixed.Rel", "sub", "upper.REL"}));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("mixed.Rel - ") + Title);
    EXPECT_EQ(Status(), QStringLiteral("Página 1/12"));
    EXPECT_GT(whileShown, before) << "the dialog watches its folder while shown";
    // Back to the count before the dialog: its watcher was destroyed, not merely left idle.
    EXPECT_EQ(watchers(), before);
    EXPECT_EQ(Window->findChild<QFileDialog*>(), nullptr);
    // Compared as folders, not as text, so a different spelling of the same path still matches.
    EXPECT_EQ(QDir(Window->OpenFolder()), QDir(dir.path()));
}
