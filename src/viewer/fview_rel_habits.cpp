// The window's desktop habits: the export, fit and find controls, the
// keys that reach them, and the events of the page they watch.
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include "viewer/command_guard.h"
#include "viewer/find_bar.h"
#include "viewer/fview_rel.h"
#include "viewer/keep_no_user_settings.h"
#include "viewer/page_selection.h"
#include "viewer/pdf_export_command.h"
#include "viewer/report_watcher.h"
#include "viewer/text_finder.h"
#include "viewer/toolbar_glyphs.h"

namespace {

// Resizing settles before a fit zoom is drawn again.
constexpr int FitDelayMilliseconds = 60;

} // namespace

void TfViewRel::CreateDesktopHabits(QWidget* panel)
{
    KeepNoUserSettings();
    sbtnExportPdf = SpeedButton(panel, "sbtnExportPdf", 52, QStringLiteral("Exportar PDF"),
                                ToolbarGlyph(tgExportPdf));
    sbtnPageWidth = SpeedButton(panel, "sbtnPageWidth", 600, QStringLiteral("Largura da página (Ctrl+2)"),
                                ToolbarGlyph(tgPageWidth));
    sbtnWholePage = SpeedButton(panel, "sbtnWholePage", 625, QStringLiteral("Página inteira (Ctrl+1)"),
                                ToolbarGlyph(tgWholePage));
    sbtnExportPdf->setToolTip(QStringLiteral("Exportar PDF"));
    connect(cboxZoom->lineEdit(), &QLineEdit::textEdited, this, [this] { FFitZoom = TFitZoom::None; });
    connect(cboxZoom, &QComboBox::activated, this, [this] { FFitZoom = TFitZoom::None; });

    FFitTimer = new QTimer(this);
    FFitTimer->setSingleShot(true);
    FFitTimer->setInterval(FitDelayMilliseconds);
    connect(FFitTimer, &QTimer::timeout, this, [this] { RunCommand([&] { ApplyFitZoom(); }); });

    FFindBar = new TFindBar(centralWidget());
    centralWidget()->layout()->addWidget(FFindBar);
    FFindBar->OnFindNext = [this](const QString&) { RunCommand([&] { FindNext(); }); };
    FFindBar->OnFindPrevious = [this](const QString&) { RunCommand([&] { FindPrevious(); }); };
    CreateToolbarOverflow();
    FFindBar->OnClose = [this] {
        FFinder->Reset();
        PageArea()->setFocus(Qt::OtherFocusReason);
    };
    FFinder = std::make_unique<TTextFinder>(FilePreview, this);
    FPdfExport = std::make_unique<TPdfExportCommand>(FilePreview, this);
    FPdfExport->OnFinished = [this](const QString& message) { FStatusMessage->setText(message); };
    FWatcher = std::make_unique<TReportWatcher>([this] { RunCommand([&] { ReloadReport(); }); });

    // The marks follow the page: placed again after a redraw of its page,
    // taken away when another page is shown. A selection goes at once
    // with its page or its zoom.
    auto pageChange = FilePreview.OnPageChange;
    FilePreview.OnPageChange = [this, pageChange](TFilePreview* sender) {
        if (pageChange)
            pageChange(sender);
        if (FSelection)
            FSelection->PageShown();
        QTimer::singleShot(0, this, [this] {
            FFinder->PageShown();
            FSelection->PageShown();
            RunCommand([&] { RefitAfterChange(); });
        });
    };

    scrboxVisualizar->setFocusPolicy(Qt::StrongFocus);
    scrboxVisualizar->installEventFilter(this);
    scrboxVisualizar->viewport()->installEventFilter(this);
}
