#include "viewer/fview_rel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "report/print_command.h"
#include "viewer/application_help.h"
#include "viewer/command_guard.h"
#include "viewer/design_font.h"
#include "viewer/file_printer_decode_image.h"
#include "viewer/leading_integer.h"
#include "viewer/qt_preview_scroll_box.h"
#include "viewer/route_help_command.h"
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
    setWindowIcon(ApplicationIcon());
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
    CreateOpenDialog();
    CreateShortcuts();
    FormCreate(arguments);
}

TfViewRel::~TfViewRel()
{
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
    button->setToolTip(hint);
    button->setStatusTip(hint);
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
    edGotoPage->setStatusTip(QStringLiteral("Ir Para Página"));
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
    cboxZoom->setStatusTip(QStringLiteral("Zoom"));

    sbtnRuler = SpeedButton(panel, "sbtnRuler", 483, QStringLiteral("Exibir Régua"),
                            ToolbarGlyph(tgRuler));
    sbtnRuler->setCheckable(true);
    sbtnGrid = SpeedButton(panel, "sbtnGrid", 508, QStringLiteral("Exibir Grade"),
                           ToolbarGlyph(tgGrid));
    sbtnGrid->setCheckable(true);
    sbtnHelp = SpeedButton(panel, "sbtnHelp", 570, QStringLiteral("Ajuda"), ToolbarGlyph(tgHelp));

    // Each command runs to its end inside its own guard.
    const auto on = [this](QToolButton* button, void (TfViewRel::*command)()) {
        connect(button, &QToolButton::clicked, this, [this, command] {
            RunCommand([&] { (this->*command)(); });
        });
    };
    on(sbtnOpen, &TfViewRel::sbtnOpenClick);
    on(sbtnPrint, &TfViewRel::sbtnPrintClick);
    on(sbtnFirstPage, &TfViewRel::sbtnFirstPageClick);
    on(sbtnPrevPage, &TfViewRel::sbtnPrevPageClick);
    on(sbtnNextPage, &TfViewRel::sbtnNextPageClick);
    on(sbtnLastPage, &TfViewRel::sbtnLastPageClick);
    on(sbtnZoomOut, &TfViewRel::sbtnZoomOutClick);
    on(sbtnZoomIn, &TfViewRel::sbtnZoomInClick);
    on(sbtnRuler, &TfViewRel::sbtnRulerClick);
    on(sbtnGrid, &TfViewRel::sbtnGridClick);
    on(sbtnHelp, &TfViewRel::sbtnHelpClick);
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
    setStatusBar(sbStatus);
}

void TfViewRel::CreateReportObjects()
{
    FilePrinter.SetStreamMode(smFile);
    FilePrinter.OnDecodeImage = FilePrinterDecodeImage;

    FilePreview.SetStreamMode(smFile);
    FilePreview.SetScrollBox(FScrollBox.get());
    FilePreview.SetZoomFactor(100);
    TPen grid = FilePreview.GetGridPen();
    grid.Color = 0x808080;
    FilePreview.SetGridPen(grid);
    FilePreview.SetShadowDepth(0);
    FilePreview.OnDecodeImage = FilePrinterDecodeImage;
    FilePreview.OnPageChange = [this](TFilePreview*) { FilePreviewPageChange(); };
}

void TfViewRel::CreateOpenDialog()
{
    OpenDlg = std::make_unique<QFileDialog>(this);
    OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
    OpenDlg->setWindowTitle(QStringLiteral("Abrir"));
    OpenDlg->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDlg->setFileMode(QFileDialog::ExistingFile);
    OpenDlg->setDefaultSuffix(QStringLiteral("REL"));
    // Qt's own dialog matches the pattern without regard to case, as the
    // reports' names come in both.
    OpenDlg->setOption(QFileDialog::DontUseNativeDialog);
    OpenDlg->setNameFilter(OpenFilter);
}

void TfViewRel::CreateShortcuts()
{
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this,
            [this] { RunCommand([&] { FHelp.HelpContext(HelpContext()); }); });
}

void TfViewRel::FormCreate(const QStringList& arguments)
{
    FHelp.HelpFile = QDir(QCoreApplication::applicationDirPath())
                         .filePath(QStringLiteral("Help/ORVELRELVIEWER.CHM"))
                         .toStdString();
    FHelpContext = ViewerHelpContext;
    FilePreview.SetStreamMode(smFile);
    OpenDlg->setDirectory(QDir::currentPath());
    cboxZoom->setCurrentIndex(2);
    FZoomText = cboxZoom->currentText();
    if (arguments.size() >= 2) {
        FStartArgument = arguments.at(1);
        RunCommand([&] { OpenReport(FStartArgument); });
    }
}

void TfViewRel::ShowAtStart()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    showMaximized();
}

QString TfViewRel::StatusPanelText(int panel) const
{
    return panel >= 0 && panel < 2 ? FStatusPanels[panel]->text() : QString();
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
    UpdateStatus();
}

// Starts the preview on a file. Whatever fails, the preview is finished
// and holds no stream of the file; a preview that does not come up
// started counts as a failure too.
void TfViewRel::StartPreview(const QString& path)
{
    FilePreview.Finish();
    FilePreview.ClearImage();
    FilePreview.FreeStream();
    FilePreview.HeaderLoaded = false;
    FilePreview.FileName = path.toStdString();
    FOpenPath.clear();
    try {
        FilePreview.Start();
        if (!FilePreview.Started())
            throw std::runtime_error("The preview did not start.");
    } catch (...) {
        FilePreview.Finish();
        FilePreview.ClearImage();
        FilePreview.FreeStream();
        FilePreview.HeaderLoaded = false;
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
        if (previousPage > 1)
            FilePreview.PrintPage(previousPage);
    } catch (...) {
        // The report shown before cannot be shown again either: say that
        // nothing is open.
        setWindowTitle(AppTitle);
        FStatusPanels[0]->clear();
        edGotoPage->clear();
    }
}

void TfViewRel::UpdateStatus()
{
    FStatusPanels[0]->setText(QStringLiteral("Página %1/%2")
                                  .arg(FilePreview.CurrentPage - FilePreview.FirstPage + 1)
                                  .arg(FilePreview.GetPageCount()));
    edGotoPage->setText(QString::number(FilePreview.CurrentPage));
}

void TfViewRel::FilePreviewPageChange()
{
    UpdateStatus();
}

// ---- pages ----

void TfViewRel::sbtnFirstPageClick()
{
    FilePreview.PrintPage(uint16_t(FilePreview.FirstPage));
}

void TfViewRel::sbtnPrevPageClick()
{
    FilePreview.PrevPage();
}

void TfViewRel::sbtnNextPageClick()
{
    FilePreview.NextPage();
}

void TfViewRel::sbtnLastPageClick()
{
    // 99999 as a page number is 34463; the reader brings it down to the
    // last page.
    FilePreview.PrintPage(uint16_t(FilePreview.LastPage));
}

bool TfViewRel::edGotoPageKeyPress(QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        RunCommand([&] { GotoPage(); });
        return false;
    }
    // Only typed characters are filtered: keys without text (arrows) and
    // control characters (Backspace, Delete, Ctrl+V) keep their work.
    const QString text = event.text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return false;
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

void TfViewRel::edGotoPageExit()
{
    GotoPage();
}

void TfViewRel::GotoPage()
{
    // With no report open there is no page to go to.
    if (!FilePreview.Started())
        return;
    int32_t n = FilePreview.CurrentPage;
    bool ok = false;
    const int32_t typed = edGotoPage->text().toInt(&ok, 10);
    if (ok)
        n = typed;
    if (n < FilePreview.FirstPage)
        n = FilePreview.FirstPage;
    else if (n > FilePreview.GetPageCount())
        n = FilePreview.GetPageCount();
    FilePreview.PrintPage(uint16_t(std::clamp(n, 1, 65535)));
}

bool TfViewRel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edGotoPage) {
        if (event->type() == QEvent::KeyPress)
            return edGotoPageKeyPress(static_cast<QKeyEvent&>(*event));
        if (event->type() == QEvent::FocusOut)
            RunCommand([&] { edGotoPageExit(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- zoom ----

void TfViewRel::WriteZoomText()
{
    FZoomText = QString::number(static_cast<int64_t>(FilePreview.GetZoomFactor()));
    cboxZoom->setEditText(FZoomText);
}

void TfViewRel::sbtnZoomInClick()
{
    FilePreview.ZoomIn();
    WriteZoomText();
}

void TfViewRel::sbtnZoomOutClick()
{
    FilePreview.ZoomOut();
    WriteZoomText();
}

void TfViewRel::cboxZoomChange()
{
    const QString text = cboxZoom->currentText();
    if (text == FZoomText)
        return;
    FZoomText = text;
    const int32_t n = LeadingInteger(text.toStdString());
    if (n >= 10 && n <= 200)
        FilePreview.SetZoomFactor(n);
    else
        WriteZoomText();
}

// ---- frame ----

void TfViewRel::sbtnRulerClick()
{
    FilePreview.RulerType = sbtnRuler->isChecked() ? rtBothCm : rtNone;
    FilePreview.RedrawPage();
}

void TfViewRel::sbtnGridClick()
{
    FilePreview.GridHoriz = FilePreview.GridHoriz == 0 ? GridSpacing : 0;
    FilePreview.GridVert = FilePreview.GridVert == 0 ? GridSpacing : 0;
    FilePreview.RedrawPage();
}

// ---- open, print, help ----

void TfViewRel::sbtnOpenClick()
{
    if (OpenDlg->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = OpenDlg->selectedFiles();
    if (!chosen.isEmpty())
        OpenReport(chosen.first());
}

void TfViewRel::sbtnPrintClick()
{
    if (FilePreview.FileName.empty())
        return;
    // During a job the dialog's setters refuse with "Device already
    // printing." before anything of the running job changes.
    const bool confirmed = FilePrinter.ShowPrintDialog();
    if (!confirmed) {
        TPrintCommand::ResetRange(FilePrinter);
        return;
    }
    // A close asked for during the jobs follows once they have returned.
    struct TCloseAfter {
        TfViewRel& Window;
        ~TCloseAfter()
        {
            if (Window.FCloseAfterPrinting) {
                Window.FCloseAfterPrinting = false;
                QTimer::singleShot(0, &Window, &QWidget::close);
            }
        }
    } closeAfter{*this};
    FilePrinter.FileName = FilePreview.FileName;
    TPrintCommand command(FilePrinter);
    command.Run(FilePreview.GetPageCount());
}

void TfViewRel::closeEvent(QCloseEvent* event)
{
    if (FilePrinter.Printing) {
        FilePrinter.CancelPrinting();
        FCloseAfterPrinting = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfViewRel::sbtnHelpClick()
{
    FHelp.HelpCommand(HelpCommands::HELP_CONTEXT, ViewerHelpContext);
}
