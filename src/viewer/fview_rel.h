#pragma once
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "preview/file_preview.h"
#include "report/file_printer.h"

class QAbstractScrollArea;
class QAction;
class QCloseEvent;
class QContextMenuEvent;
class QMenu;
class QComboBox;
class QTimer;
class QWheelEvent;
class TFindBar;
class TPageSelection;
class TPdfExportCommand;
class TReportWatcher;
class TTextFinder;
class TThumbnailsPanel;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QFileDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TApplicationHelp;
class TContinuousPages;
class TContinuousView;
class TQtPreviewScrollBox;

// The viewer's main window: a toolbar on top, the page preview in the
// middle and a status bar at the bottom. It opens one report at a time in
// its preview, moves between pages, zooms, shows rulers and a grid, and
// asks the application's help for its topic. Every command catches its
// own errors and shows them in the standard error box.
class TfViewRel : public QMainWindow {

public:
    static constexpr uint32_t ViewerHelpContext = 140001;

    // arguments: the program's command line, the program name first.
    TfViewRel(TApplicationHelp& help, const QStringList& arguments, QWidget* parent = nullptr);
    ~TfViewRel() override;

    // Opens a report file into the preview and shows its first page; an
    // empty path does nothing. A file that is not a report raises an error
    // and leaves the caption and the status bar as they were.
    void OpenReport(const QString& path);
    // Writes the page text into the status bar and the page number into
    // the go-to-page field.
    void UpdateStatus();
    // Shows the window at its design size centred on the desktop, then
    // maximized.
    void ShowAtStart();
    // Goes to this page of the report opened at start (the last one when
    // the report is shorter); nothing when no report is open.
    void ShowStartPage(int32_t page);

    uint32_t HelpContext() const { return FHelpContext; }
    // The command-line argument opened at start; empty when there was none.
    const QString& StartArgument() const { return FStartArgument; }
    // The text of a status bar panel (0 or 1).
    QString StatusPanelText(int panel) const;

    TFilePreview& Preview() { return FilePreview; }
    TFilePrinter& Printer() { return FilePrinter; }
    // The folder the Open dialog starts in; the dialog itself lives only
    // while it is shown, so that its folder watcher does not outlive it.
    const QString& OpenFolder() const { return FOpenFolder; }
    void SetOpenFolder(const QString& folder) { FOpenFolder = folder; }
    // The text of the status bar's message area: a reload that failed.
    QString StatusMessage() const;

    // ---- commands ----
    void sbtnOpenClick();
    void sbtnPrintClick();
    void sbtnFirstPageClick();
    void sbtnPrevPageClick();
    void sbtnNextPageClick();
    void sbtnLastPageClick();
    // True when the key is discarded.
    bool edGotoPageKeyPress(QKeyEvent& event);
    void edGotoPageExit();
    void cboxZoomChange();
    void sbtnZoomInClick();
    void sbtnZoomOutClick();
    void sbtnRulerClick();
    void sbtnGridClick();
    void sbtnHelpClick();
    // ---- desktop habits ----
    void sbtnExportPdfClick();
    void sbtnPageWidthClick();
    void sbtnWholePageClick();
    // Ctrl+F: shows the find bar; F3: the next match of its text.
    void OpenFindBar();
    void FindNext();
    // Shift+F3: the match before.
    void FindPrevious();
    // Opens the report shown again from its file, on the same page.
    void ReloadReport();
    // ---- menu commands ----
    // Ctrl+W: the window shows no report afterwards.
    void CloseReport();
    // Ctrl+0: the page at its own size.
    void ActualSize();
    // Ctrl+D, Alt+Enter: the header of the report shown, in words.
    void ShowProperties();
    // F11: the window fills the screen, or stops doing so.
    void ToggleFullScreen();
    // The pages one under another, or one page at a time.
    void ToggleContinuous();
    bool ContinuousShown() const;
    TContinuousPages& Continuous() { return *FContinuous; }
    // The page a command works on: the page shown, or the page at the top
    // of the continuous view.
    int32_t ShownPage() const;
    // The view that shows the pages now: the continuous view or the single
    // page's scroll box.
    QAbstractScrollArea* PageArea() const;
    // The page's context menu, made anew each time it is asked for.
    std::unique_ptr<QMenu> MakePageMenu();
    // Ctrl+C: the selected text to the clipboard. Ctrl+A: all of the page.
    void CopySelection();
    void SelectWholePage();

    TFindBar& FindBar() { return *FFindBar; }
    TTextFinder& Finder() { return *FFinder; }
    TPageSelection& Selection() { return *FSelection; }
    TPdfExportCommand& PdfExport() { return *FPdfExport; }
    TReportWatcher& Watcher() { return *FWatcher; }
    TThumbnailsPanel& Thumbnails() { return *FThumbnails; }
    // The report shown now; empty when none is.
    const QString& OpenPath() const { return FOpenPath; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A report file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A close while a print job runs cancels the job; the window closes
    // once the job has returned, since the job runs inside its objects.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    void CreateToolbar(QWidget* panel);
    void CreateStatusBar();
    void CreateReportObjects();
    std::unique_ptr<QFileDialog> MakeOpenDialog();
    QToolButton* SpeedButton(QWidget* panel, const char* name, int left, const QString& hint,
                             const QIcon& glyph);
    void FilePreviewPageChange();
    // Runs a move between pages; one that fails because the file ends
    // before the page leaves the preview on the page it was on, drawable,
    // and raises the move's error.
    void MovePage(const std::function<void()>& move);
    void ShowPageAgain(int32_t page);
    void FitStatusPanel();
    void GotoPage();
    void WriteZoomText();
    void StartPreview(const QString& path);
    void ReopenAfterFailure(const QString& previousPath, uint16_t previousPage);
    // Caption, page panel and go-to field as they are with no report open.
    void ShowNoReport();
    static QString DroppedFile(const QMimeData* data);
    // Which fit the zoom keeps while the window is resized.
    enum class TFitZoom { None, PageWidth, WholePage };
    void CreateDesktopHabits(QWidget* panel);
    void ReportOpened();
    bool DesktopEvent(QObject* watched, QEvent* event);
    bool PageKey(const QKeyEvent& event);
    bool WheelZoom(const QWheelEvent& event);
    bool PanEvent(QAbstractScrollArea& area, const QEvent& event);
    void SetFitZoom(TFitZoom fit);
    void ApplyFitZoom();
    // After a page change: the fit zoom of the page now shown, when it
    // differs from the zoom it was drawn at.
    void RefitAfterChange();
    void CreateToolbarOverflow();
    void ArrangeToolbar();
    // One action per command: its text, hint, keys and icon, shared by
    // the menu bar, the toolbar's buttons and the page's context menu.
    QAction* MakeAction(const char* name, const QString& text, const QList<QKeySequence>& keys,
                        const std::function<void()>& command, QToolButton* button = nullptr);
    void CreateActions();
    void NameControls();
    void FindMatch(bool forward);
    QAction* CreateContinuousView();
    void ContinuousPageChange(int32_t page);
    // In the continuous view: scrolls to page n and answers true.
    bool ScrollContinuous(int32_t n);
    // Draws the continuous view again at the preview's zoom and frame.
    void RefreshContinuous();
    // The thumbnails panel and its toggle in the view menu.
    void CreateThumbnails(QMenu* view);
    // The panel lists the report of path (empty: none).
    void ShowThumbnailsOf(const QString& path);
    // The selection tool and the copy and select-all commands, for the
    // Exibir menu in that order.
    QList<QAction*> CreateSelectionActions();
    // Mouse and keys that select: a drag with Shift, or with the tool on,
    // and a double click on a word; a click or Esc lets the selection go.
    bool SelectEvent(QObject* watched, const QEvent& event);
    void ScrollTowards(QPoint viewportPoint);
    // A point of the page view's viewport: the page under it, and the
    // place it is on a page, in inches from its top-left corner.
    int32_t PageUnder(QPoint viewportPoint) const;
    QPointF InchesOn(int32_t page, QPoint viewportPoint) const;
    void ShowPointer();
    void ShareSelection();

    TApplicationHelp& FHelp;
    uint32_t FHelpContext = 0;
    QString FStartArgument;
    // The report shown now; empty when none is.
    QString FOpenPath;
    // The zoom text last seen, so that only real changes of the text count.
    QString FZoomText;
    // The window was asked to close while a print job ran.
    bool FCloseAfterPrinting = false;

    QWidget* pnlsbtn = nullptr;
    QToolButton* sbtnOpen = nullptr;
    QToolButton* sbtnPrint = nullptr;
    QToolButton* sbtnFirstPage = nullptr;
    QToolButton* sbtnPrevPage = nullptr;
    QToolButton* sbtnNextPage = nullptr;
    QToolButton* sbtnLastPage = nullptr;
    QLabel* lbpagina = nullptr;
    QLineEdit* edGotoPage = nullptr;
    QToolButton* sbtnZoomOut = nullptr;
    QToolButton* sbtnZoomIn = nullptr;
    QComboBox* cboxZoom = nullptr;
    QToolButton* sbtnRuler = nullptr;
    QToolButton* sbtnGrid = nullptr;
    QToolButton* sbtnHelp = nullptr;
    QStatusBar* sbStatus = nullptr;
    QLabel* FStatusPanels[2] = {nullptr, nullptr};
    QScrollArea* scrboxVisualizar = nullptr;
    // The preview's view of scrboxVisualizar.
    std::unique_ptr<TQtPreviewScrollBox> FScrollBox;
    QString FOpenFolder;
    QLabel* FStatusMessage = nullptr;
    QToolButton* FOverflow = nullptr;
    QToolButton* sbtnExportPdf = nullptr;
    QToolButton* sbtnPageWidth = nullptr;
    QToolButton* sbtnWholePage = nullptr;
    QAction* actRuler = nullptr;
    QAction* actFullScreen = nullptr;
    // The commands in the order the page's context menu lists them.
    QList<QAction*> FPageMenuActions;
    TFindBar* FFindBar = nullptr;
    TThumbnailsPanel* FThumbnails = nullptr;
    QTimer* FFitTimer = nullptr;
    TFitZoom FFitZoom = TFitZoom::None;
    int FWheelDelta = 0;
    // A drag of the page: where the pointer and the bars were at its start.
    bool FPanning = false;
    QPoint FPanFrom;
    QPoint FPanScroll;
    // The page a reload comes back to, and whether one is running.
    int32_t FReloadPage = 1;
    // The last reload showed fewer pages than FReloadPage: the page it
    // shows is no choice of the user's.
    bool FReloadClamped = false;
    bool FReloading = false;
    QAction* actSelectTool = nullptr;
    QAction* actCopy = nullptr;
    // A selecting drag runs; where the last press of the left button was.
    bool FSelecting = false;
    QPoint FClickFrom;
    // The press now held is a double click's, which selected a word.
    bool FWordClicked = false;
    std::unique_ptr<TTextFinder> FFinder;
    std::unique_ptr<TPageSelection> FSelection;
    std::unique_ptr<TPdfExportCommand> FPdfExport;
    std::unique_ptr<TReportWatcher> FWatcher;
    TContinuousView* FContinuousView = nullptr;
    QAction* actContinuous = nullptr;
    TFilePrinter FilePrinter;
    TFilePreview FilePreview;
    // After the preview, so that its pool and threads go first.
    std::unique_ptr<TContinuousPages> FContinuous;
};
