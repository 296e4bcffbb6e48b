// The window's desktop habits: export to PDF, fit zooms kept while the
// window is resized, find, the page keys and the wheel, reloading the
// report when its file changes, and no settings of its own.
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QComboBox>
#include <QLineEdit>

#include "viewer/command_guard.h"
#include "viewer/find_bar.h"
#include "viewer/fview_rel.h"
#include "viewer/pdf_export_command.h"
#include "viewer/report_watcher.h"
#include "viewer/text_finder.h"
#include "viewer/toolbar_glyphs.h"

namespace {

// Qt's file dialogs keep their history and folders in a settings file of
// the user's; the viewer keeps no files of its own, so settings of the
// user's scope go nowhere.
void KeepNoSettings()
{
    static const bool done = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/orvel-keeps-no-settings"));
        return true;
    }();
    (void)done;
}

// A wheel's notch, in eighths of a degree.
constexpr int WheelStep = 120;
// Resizing settles before a fit zoom is drawn again.
constexpr int FitDelayMilliseconds = 60;

} // namespace

void TfViewRel::CreateDesktopHabits(QWidget* panel)
{
    KeepNoSettings();
    sbtnExportPdf = SpeedButton(panel, "sbtnExportPdf", 52, QStringLiteral("Exportar PDF"),
                                ToolbarGlyph(tgExportPdf));
    sbtnPageWidth = SpeedButton(panel, "sbtnPageWidth", 600, QStringLiteral("Largura da página (Ctrl+2)"),
                                ToolbarGlyph(tgPageWidth));
    sbtnWholePage = SpeedButton(panel, "sbtnWholePage", 625, QStringLiteral("Página inteira (Ctrl+0)"),
                                ToolbarGlyph(tgWholePage));
    sbtnExportPdf->setToolTip(QStringLiteral("Exportar PDF"));
    connect(sbtnExportPdf, &QToolButton::clicked, this, [this] { RunCommand([&] { sbtnExportPdfClick(); }); });
    connect(sbtnPageWidth, &QToolButton::clicked, this, [this] { RunCommand([&] { sbtnPageWidthClick(); }); });
    connect(sbtnWholePage, &QToolButton::clicked, this, [this] { RunCommand([&] { sbtnWholePageClick(); }); });
    // Any other zoom leaves the fit: the zoom buttons, their keys, the combo.
    for (QToolButton* zoom : {sbtnZoomIn, sbtnZoomOut})
        connect(zoom, &QToolButton::clicked, this, [this] { FFitZoom = TFitZoom::None; });
    connect(cboxZoom->lineEdit(), &QLineEdit::textEdited, this, [this] { FFitZoom = TFitZoom::None; });
    connect(cboxZoom, &QComboBox::activated, this, [this] { FFitZoom = TFitZoom::None; });

    FFitTimer = new QTimer(this);
    FFitTimer->setSingleShot(true);
    FFitTimer->setInterval(FitDelayMilliseconds);
    connect(FFitTimer, &QTimer::timeout, this, [this] { RunCommand([&] { ApplyFitZoom(); }); });

    FFindBar = new TFindBar(centralWidget());
    centralWidget()->layout()->addWidget(FFindBar);
    FFindBar->OnFindNext = [this](const QString&) { RunCommand([&] { FindNext(); }); };
    FFindBar->OnClose = [this] {
        FFinder->Reset();
        scrboxVisualizar->setFocus(Qt::OtherFocusReason);
    };
    FFinder = std::make_unique<TTextFinder>(FilePreview, this);
    FPdfExport = std::make_unique<TPdfExportCommand>(FilePreview, this);
    FWatcher = std::make_unique<TReportWatcher>([this] { RunCommand([&] { ReloadReport(); }); });

    // The mark follows the page: placed again after a redraw of its page,
    // taken away when another page is shown.
    auto pageChange = FilePreview.OnPageChange;
    FilePreview.OnPageChange = [this, pageChange](TFilePreview* sender) {
        if (pageChange)
            pageChange(sender);
        QTimer::singleShot(0, this, [this] { FFinder->PageShown(); });
    };

    scrboxVisualizar->setFocusPolicy(Qt::StrongFocus);
    scrboxVisualizar->installEventFilter(this);
    scrboxVisualizar->viewport()->installEventFilter(this);
    CreateDesktopShortcuts();
}

void TfViewRel::CreateDesktopShortcuts()
{
    const struct {
        QKeySequence keys;
        std::function<void()> run;
    } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_2), [this] { sbtnPageWidth->click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_0), [this] { sbtnWholePage->click(); }},
        {QKeySequence::Print, [this] { sbtnPrint->click(); }},
        {QKeySequence::Find, [this] { OpenFindBar(); }},
        {QKeySequence::FindNext, [this] { RunCommand([&] { FindNext(); }); }},
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, k.run);
    }
}

// ---- export ----

void TfViewRel::sbtnExportPdfClick()
{
    FPdfExport->Run();
}

// ---- fit zooms ----

void TfViewRel::sbtnPageWidthClick()
{
    SetFitZoom(TFitZoom::PageWidth);
}

void TfViewRel::sbtnWholePageClick()
{
    SetFitZoom(TFitZoom::WholePage);
}

void TfViewRel::SetFitZoom(TFitZoom fit)
{
    FFitZoom = fit;
    ApplyFitZoom();
}

void TfViewRel::ApplyFitZoom()
{
    if (FFitZoom == TFitZoom::None || !FilePreview.Started())
        return;
    // The preview's own readings of -2 and -1: the fits of the page shown.
    FilePreview.SetZoomFactor(FFitZoom == TFitZoom::PageWidth ? -2 : -1);
    WriteZoomText();
}

// ---- find ----

void TfViewRel::OpenFindBar()
{
    FFindBar->Open();
}

void TfViewRel::FindNext()
{
    if (FFindBar->Text().isEmpty()) {
        FFindBar->Open();
        return;
    }
    if (!FilePreview.Started())
        return;
    const bool found = FFinder->FindNext(FFindBar->Text());
    FFindBar->ShowNotFound(!found);
}

// ---- the open report ----

void TfViewRel::ReportOpened()
{
    FWatcher->Watch(FOpenPath);
    FFinder->Reset();
    FFindBar->ShowNotFound(false);
    ApplyFitZoom();
    // The page takes the keys, so that Page Down works at once.
    scrboxVisualizar->setFocus(Qt::OtherFocusReason);
}

void TfViewRel::ReloadReport()
{
    // A report whose reload failed (caught half-written) is still watched
    // and comes back on its page with the next change.
    const QString path = FOpenPath.isEmpty() ? FWatcher->Path() : FOpenPath;
    if (path.isEmpty() || FReloading)
        return;
    struct TReloading {
        bool& Flag;
        explicit TReloading(bool& flag) : Flag(flag) { Flag = true; }
        ~TReloading() { Flag = false; }
    } reloading(FReloading);
    if (FilePreview.Started())
        FReloadPage = FilePreview.CurrentPage;
    QScrollBar* vertical = scrboxVisualizar->verticalScrollBar();
    QScrollBar* horizontal = scrboxVisualizar->horizontalScrollBar();
    const int top = vertical->value(), left = horizontal->value();
    try {
        OpenReport(path);
    } catch (...) {
        FWatcher->Watch(path);
        throw;
    }
    if (FReloadPage > 1 && FilePreview.Started())
        FilePreview.PrintPage(uint16_t(std::min(FReloadPage, FilePreview.GetPageCount())));
    vertical->setValue(top);
    horizontal->setValue(left);
}

// ---- keys and wheel ----

bool TfViewRel::DesktopEvent(QObject* watched, QEvent* event)
{
    if (scrboxVisualizar == nullptr)
        return false;
    if (watched == scrboxVisualizar && event->type() == QEvent::Resize && FFitZoom != TFitZoom::None)
        FFitTimer->start();
    if (watched == scrboxVisualizar && event->type() == QEvent::KeyPress)
        return PageKey(static_cast<const QKeyEvent&>(*event));
    if (watched == scrboxVisualizar->viewport() && event->type() == QEvent::Wheel)
        return WheelZoom(static_cast<const QWheelEvent&>(*event));
    return false;
}

// Page Up and Down and the arrows scroll the page; at its top or bottom
// they step to the page before or after it, which shows from its bottom
// or top. Home and End go to the first and the last page.
bool TfViewRel::PageKey(const QKeyEvent& event)
{
    if (!FilePreview.Started() || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QScrollBar* vertical = scrboxVisualizar->verticalScrollBar();
    QScrollBar* horizontal = scrboxVisualizar->horizontalScrollBar();
    const auto step = [&](bool forward) {
        if (forward ? FilePreview.NextPagePos <= 0 : FilePreview.PrevPagePos <= 0)
            return true;
        RunCommand([&] { forward ? FilePreview.NextPage() : FilePreview.PrevPage(); });
        vertical->setValue(forward ? vertical->minimum() : vertical->maximum());
        return true;
    };
    switch (event.key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        return vertical->value() >= vertical->maximum() && step(true);
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        return vertical->value() <= vertical->minimum() && step(false);
    case Qt::Key_Right:
        return horizontal->value() >= horizontal->maximum() && step(true);
    case Qt::Key_Left:
        return horizontal->value() <= horizontal->minimum() && step(false);
    case Qt::Key_Home:
        sbtnFirstPage->click();
        return true;
    case Qt::Key_End:
        sbtnLastPage->click();
        return true;
    default:
        return false;
    }
}

// Ctrl and the wheel zoom, a notch a zoom step; the wheel alone scrolls.
bool TfViewRel::WheelZoom(const QWheelEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    FWheelDelta += event.angleDelta().y();
    while (FWheelDelta >= WheelStep) {
        FWheelDelta -= WheelStep;
        sbtnZoomIn->click();
    }
    while (FWheelDelta <= -WheelStep) {
        FWheelDelta += WheelStep;
        sbtnZoomOut->click();
    }
    return true;
}
