// The open report: what follows an open, and a reload when its file
// changes.
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <algorithm>
#include <string>

#include "viewer/continuous_pages.h"
#include "viewer/continuous_view.h"
#include "viewer/find_bar.h"
#include "viewer/fview_rel.h"
#include "viewer/page_selection.h"
#include "viewer/qt_ui_services.h"
#include "viewer/quiet_ui_scope.h"
#include "viewer/report_watcher.h"
#include "viewer/text_finder.h"

void TfViewRel::ReportOpened()
{
    FWatcher->Watch(FOpenPath);
    ShowThumbnailsOf(FOpenPath);
    FFinder->Reset();
    FSelection->Reset();
    FFindBar->ShowNotFound(false);
    FFindBar->ShowCount(QString());
    if (ContinuousShown())
        FContinuous->Show(FilePreview, 1);
    ApplyFitZoom();
    // The page takes the keys, so that Page Down works at once.
    (ContinuousShown() ? static_cast<QWidget*>(FContinuousView) : scrboxVisualizar)->setFocus(Qt::OtherFocusReason);
}

// A reload runs on its own, so whatever goes wrong in it is said in the
// status bar, not in a box: a file caught half-written would otherwise
// raise one box per change. The page is kept across a reload that found
// fewer pages, so that the file's last state decides where the window is.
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
    const bool movedSince = !FReloadClamped || FilePreview.CurrentPage != FilePreview.GetPageCount();
    if (FilePreview.Started() && movedSince)
        FReloadPage = FilePreview.CurrentPage;
    QAbstractScrollArea* area = PageArea();
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* horizontal = area->horizontalScrollBar();
    const int top = vertical->value(), left = horizontal->value();
    std::string problem;
    {
        TQuietUIScope quiet;
        try {
            OpenReport(path);
            FReloadClamped = FReloadPage > FilePreview.GetPageCount();
            if (FReloadPage > 1)
                FilePreview.PrintPage(uint16_t(std::min(FReloadPage, FilePreview.GetPageCount())));
        } catch (const std::exception& error) {
            problem = error.what();
        } catch (...) {
            problem = "Erro desconhecido.";
        }
        if (!quiet.FirstMessage().empty())
            problem = quiet.FirstMessage();
    }
    if (!problem.empty()) {
        FWatcher->Watch(path);
        FStatusMessage->setText(QStringLiteral("O relatório mudou e não pôde ser lido de novo; "
                                               "nova tentativa na próxima mudança."));
        FStatusMessage->setToolTip(TQtUIServices::DisplayText(problem));
        return;
    }
    FStatusMessage->setToolTip(QString());
    vertical->setValue(top);
    horizontal->setValue(left);
}
