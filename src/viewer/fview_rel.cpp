#include "viewer/fview_rel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/base/exceptions.h"
#include "preview/grid_look.h"
#include "viewer/application_help.h"
#include "viewer/command_guard.h"
#include "viewer/continuous_pages.h"
#include "viewer/design_font.h"
#include "report/file_printer_decode_image.h"
#include "viewer/find_bar.h"
#include "viewer/help/help_file_location.h"
#include "viewer/page_selection.h"
#include "viewer/pdf_export_command.h"
#include "viewer/qt_preview_scroll_box.h"
#include "viewer/report_watcher.h"
#include "viewer/text_finder.h"
#include "viewer/thumbnails_panel.h"
#include "viewer/toolbar_glyphs.h"

namespace {

const QString AppTitle = QStringLiteral("Orvel REL Viewer");
const QString OpenFilter = QStringLiteral("'Relatório Orvel (*.REL)");

} // namespace

TfViewRel::TfViewRel(TApplicationHelp& help, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), FHelp(help)
{
    setObjectName(QStringLiteral("fViewRel"));
    setWindowTitle(AppTitle);
    // The installed icon of the desktop entry, or the same picture drawn.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("orvel-rel-viewer"), ApplicationIcon()));
    setAcceptDrops(true);
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8));
    resize(750, 448);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlsbtn = new QWidget(client);
    pnlsbtn->setObjectName(QStringLiteral("pnlsbtn"));
    pnlsbtn->setFixedHeight(30);
    layout->addWidget(pnlsbtn);
    CreateToolbar(pnlsbtn);
    scrboxVisualizar = new QScrollArea(client);
    scrboxVisualizar->setObjectName(QStringLiteral("scrboxVisualizar"));
    layout->addWidget(scrboxVisualizar, 1);
    FScrollBox = std::make_unique<TQtPreviewScrollBox>(scrboxVisualizar);
    setCentralWidget(client);

    CreateStatusBar();
    CreateReportObjects();
    CreateDesktopHabits(pnlsbtn);
    CreateActions();
    FormCreate(arguments);
}

TfViewRel::~TfViewRel()
{
    // The pool's threads end before the file they read is let go.
    FContinuous.reset();
    // The preview lets go of its image and scroll box before they go.
    FilePreview.Finish();
    FilePreview.ClearImage();
    FilePreview.SetScrollBox(nullptr);
}

// ---- construction ----

QToolButton* TfViewRel::SpeedButton(QWidget* panel, const char* name, int left,
                                    const QString& hint, const QIcon& glyph)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 3, 25, 25);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(glyph);
    // The hint is a tooltip only: a status tip would hide the status
    // panels while the pointer rests on the button.
    button->setToolTip(hint);
    return button;
}

void TfViewRel::CreateToolbar(QWidget* panel)
{
    sbtnOpen = SpeedButton(panel, "sbtnOpen", 2, QStringLiteral("Abrir"), ToolbarGlyph(tgOpen));
    sbtnPrint = SpeedButton(panel, "sbtnPrint", 27, QStringLiteral("Imprimir"), ToolbarGlyph(tgPrint));
    sbtnFirstPage = SpeedButton(panel, "sbtnFirstPage", 90, QStringLiteral("Primeira página"),
                                ToolbarGlyph(tgFirstPage));
    sbtnPrevPage = SpeedButton(panel, "sbtnPrevPage", 115, QStringLiteral("Página anterior"),
                               ToolbarGlyph(tgPrevPage));
    sbtnNextPage = SpeedButton(panel, "sbtnNextPage", 140, QStringLiteral("Próxima página"),
                               ToolbarGlyph(tgNextPage));
    sbtnLastPage = SpeedButton(panel, "sbtnLastPage", 165, QStringLiteral("Última página"),
                               ToolbarGlyph(tgLastPage));

    lbpagina = new QLabel(QStringLiteral("Página:"), panel);
    lbpagina->setObjectName(QStringLiteral("lbpagina"));
    lbpagina->adjustSize();
    // The caption ends where the design's does, before the go-to field,
    // whatever width the system font gives it.
    lbpagina->move(std::min(205, 242 - lbpagina->width()), 8);

    edGotoPage = new QLineEdit(panel);
    edGotoPage->setObjectName(QStringLiteral("edGotoPage"));
    edGotoPage->setGeometry(244, 4, 44, 21);
    edGotoPage->setToolTip(QStringLiteral("Ir Para Página"));
    edGotoPage->installEventFilter(this);
    lbpagina->setBuddy(edGotoPage);

    sbtnZoomOut = SpeedButton(panel, "sbtnZoomOut", 329, QStringLiteral("Distanciar"),
                              ToolbarGlyph(tgZoomOut));
    sbtnZoomIn = SpeedButton(panel, "sbtnZoomIn", 354, QStringLiteral("Aproximar"),
                             ToolbarGlyph(tgZoomIn));

    cboxZoom = new QComboBox(panel);
    cboxZoom->setObjectName(QStringLiteral("cboxZoom"));
    cboxZoom->setGeometry(382, 4, 59, 21);
    cboxZoom->setEditable(true);
    cboxZoom->setInsertPolicy(QComboBox::NoInsert);
    cboxZoom->setCompleter(nullptr);
    cboxZoom->setFocusPolicy(Qt::ClickFocus);
    cboxZoom->addItems({QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("100"),
                        QStringLiteral("75"), QStringLiteral("50"), QStringLiteral("25")});
    cboxZoom->setToolTip(QStringLiteral("Zoom"));

    sbtnRuler = SpeedButton(panel, "sbtnRuler", 483, QStringLiteral("Exibir Régua"),
                            ToolbarGlyph(tgRuler));
    sbtnRuler->setCheckable(true);
    sbtnGrid = SpeedButton(panel, "sbtnGrid", 508, QStringLiteral("Exibir Grade"),
                           ToolbarGlyph(tgGrid));
    sbtnGrid->setCheckable(true);
    sbtnHelp = SpeedButton(panel, "sbtnHelp", 570, QStringLiteral("Ajuda"), ToolbarGlyph(tgHelp));

    // Typed text and a chosen item; the text written back by the program
    // raises neither, so a change draws the page once.
    connect(cboxZoom->lineEdit(), &QLineEdit::textEdited, this,
            [this] { RunCommand([&] { cboxZoomChange(); }); });
    connect(cboxZoom, &QComboBox::activated, this,
            [this] { RunCommand([&] { cboxZoomChange(); }); });
}

void TfViewRel::CreateStatusBar()
{
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setMinimumHeight(20);
    sbStatus->setSizeGripEnabled(true);
    const int widths[2] = {100, 50};
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(sbStatus);
        panel->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0)
            panel->setAlignment(Qt::AlignCenter);
        sbStatus->addWidget(panel);
        FStatusPanels[i] = panel;
    }
    // What went wrong in the background (a reload) is said here, beside
    // the panels, instead of in a box of its own.
    FStatusMessage = new QLabel(sbStatus);
    FStatusMessage->setObjectName(QStringLiteral("sbStatusMessage"));
    sbStatus->addWidget(FStatusMessage, 1);
    setStatusBar(sbStatus);
}

void TfViewRel::CreateReportObjects()
{
    FilePrinter.SetStreamMode(smFile);
    FilePrinter.OnDecodeImage = FilePrinterDecodeImage;

    FilePreview.SetStreamMode(smFile);
    FilePreview.SetScrollBox(FScrollBox.get());
    FilePreview.SetZoomFactor(100);
    ShowGrid(FilePreview, false);
    FilePreview.SetShadowDepth(0);
    FilePreview.OnDecodeImage = FilePrinterDecodeImage;
    FilePreview.OnPageChange = [this](TFilePreview*) { FilePreviewPageChange(); };
}

std::unique_ptr<QFileDialog> TfViewRel::MakeOpenDialog()
{
    auto dialog = std::make_unique<QFileDialog>(this);
    dialog->setObjectName(QStringLiteral("OpenDlg"));
    dialog->setWindowTitle(QStringLiteral("Abrir"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("REL"));
    // Qt's own dialog matches the pattern without regard to case, as the
    // reports' names come in both.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(OpenFilter);
    dialog->setDirectory(FOpenFolder);
    return dialog;
}

void TfViewRel::FormCreate(const QStringList& arguments)
{
    FHelp.HelpFile = HelpFileLocation(QCoreApplication::applicationDirPath()).toStdString();
    FHelpContext = ViewerHelpContext;
    FilePreview.SetStreamMode(smFile);
    FOpenFolder = QDir::currentPath();
    cboxZoom->setCurrentIndex(2);
    FZoomText = cboxZoom->currentText();
    if (arguments.size() >= 2) {
        FStartArgument = arguments.at(1);
        RunCommand([&] { OpenReport(FStartArgument); });
    }
}

void TfViewRel::ShowAtStart()
{
    // Centres the window in the area left free by panels: 750 x 448 in a free area of 1920 x 1040
    // at the origin goes to 585, 296. This comes before showMaximized so that it becomes the
    // window's normal place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    showMaximized();
}

QString TfViewRel::StatusPanelText(int panel) const
{
    // A panel number out of range gives an empty text instead of reading past the array.
    return panel >= 0 && panel < 2 ? FStatusPanels[panel]->text() : QString();
}

QString TfViewRel::StatusMessage() const
{
    return FStatusMessage->text();
}

// ---- report ----

void TfViewRel::OpenReport(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString previousPath = FOpenPath;
    const uint16_t previousPage = uint16_t(FilePreview.CurrentPage);
    const QString status = FStatusPanels[0]->text();
    const QString page = edGotoPage->text();
    try {
        StartPreview(path);
    } catch (...) {
        // Nothing of the refused file stays: the preview is finished and
        // the report shown before comes back, so caption and status are
        // true again.
        ReopenAfterFailure(previousPath, previousPage);
        if (!FOpenPath.isEmpty() || previousPath.isEmpty()) {
            FStatusPanels[0]->setText(status);
            edGotoPage->setText(page);
        }
        throw std::runtime_error("Arquivo de formato inválido.");
    }
    FOpenPath = path;
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") + AppTitle);
    FStatusMessage->clear();
    FitStatusPanel();
    UpdateStatus();
    ReportOpened();
}

// Starts the preview on a file. A Start that fails leaves the preview
// finished and holding nothing of the file; its blank image goes too. A
// preview that does not come up started counts as a failure as well.
void TfViewRel::StartPreview(const QString& path)
{
    FilePreview.Finish();
    FilePreview.ClearImage();
    FilePreview.FileName = QFile::encodeName(path).toStdString();
    FOpenPath.clear();
    try {
        FilePreview.Start();
        if (!FilePreview.Started())
            throw std::runtime_error("A visualização não começou.");
    } catch (...) {
        FilePreview.Finish();
        FilePreview.ClearImage();
        throw;
    }
}

void TfViewRel::ReopenAfterFailure(const QString& previousPath, uint16_t previousPage)
{
    if (previousPath.isEmpty())
        return;
    try {
        StartPreview(previousPath);
        FOpenPath = previousPath;
        // The file may have changed since its thumbnails were drawn.
        ShowThumbnailsOf(previousPath);
        if (previousPage > 1)
            FilePreview.PrintPage(previousPage);
    } catch (...) {
        // The report shown before cannot be shown again either: say that
        // nothing is open.
        ShowNoReport();
    }
}

void TfViewRel::ShowNoReport()
{
    FContinuous->Stop();
    setWindowTitle(AppTitle);
    FStatusPanels[0]->clear();
    edGotoPage->clear();
    ShowThumbnailsOf(QString());
}

void TfViewRel::UpdateStatus()
{
    FStatusPanels[0]->setText(QStringLiteral("Página %1/%2")
                                  .arg(ShownPage() - FilePreview.FirstPage + 1)
                                  .arg(FilePreview.GetPageCount()));
    edGotoPage->setText(QString::number(ShownPage()));
}

// The page panel is at least its design width and as wide as the widest
// "Página n/m" of the open report, so that no count is cut off.
void TfViewRel::FitStatusPanel()
{
    const QFontMetrics metrics(FStatusPanels[0]->font());
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(c);
    }
    const QString digits(QString::number(std::max(FilePreview.GetPageCount(), 1)).size(), widest);
    const QString text = QStringLiteral("Página %1/%1").arg(digits);
    const int frame = 2 * FStatusPanels[0]->frameWidth() + 8;
    FStatusPanels[0]->setFixedWidth(std::max(100, metrics.horizontalAdvance(text) + frame));
}

void TfViewRel::FilePreviewPageChange()
{
    // A page drawn behind the continuous view (a reload, a match found)
    // is brought to its top.
    if (ContinuousShown() && FilePreview.CurrentPage != ShownPage())
        ScrollContinuous(FilePreview.CurrentPage);
    UpdateStatus();
    if (FThumbnails != nullptr)
        FThumbnails->SetCurrentPage(FilePreview.CurrentPage);
}

void TfViewRel::MovePage(const std::function<void()>& move)
{
    if (!FilePreview.Started()) {
        move();
        return;
    }
    const int32_t page = FilePreview.CurrentPage;
    try {
        move();
    } catch (const EReadError&) {
        // The file ends before the page does: there is no such page to
        // stay on. A page that is there but damaged stays shown, so that
        // the pages after it can be reached.
        ShowPageAgain(page);
        throw;
    }
}

// The reader of a failed move is left between pages (its stream may have
// failed as well): the page shown before is drawn again from a fresh
// start of the file.
void TfViewRel::ShowPageAgain(int32_t page)
{
    try {
        FilePreview.PrintPage(uint16_t(page));
        return;
    } catch (...) {
    }
    ReopenAfterFailure(FOpenPath, uint16_t(page));
    if (!FOpenPath.isEmpty())
        UpdateStatus();
}
