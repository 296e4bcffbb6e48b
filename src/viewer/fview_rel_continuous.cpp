// The continuous view: the pages one under another in a view of their
// own, drawn by a page picture pool, in place of the single page. The
// preview stays open behind it on the page at the top of the view, so that
// the status, the go-to field, printing, find and reload read that page.
#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "viewer/command_guard.h"
#include "viewer/continuous_pages.h"
#include "viewer/continuous_view.h"
#include "viewer/fview_rel.h"
#include "viewer/page_selection.h"
#include "viewer/text_finder.h"
#include "viewer/thumbnails_panel.h"

QAction* TfViewRel::CreateContinuousView()
{
    FContinuousView = new TContinuousView(centralWidget());
    auto* layout = static_cast<QBoxLayout*>(centralWidget()->layout());
    layout->insertWidget(layout->indexOf(scrboxVisualizar) + 1, FContinuousView, 1);
    FContinuousView->hide();
    FContinuousView->installEventFilter(this);
    FContinuousView->viewport()->installEventFilter(this);
    FContinuous = std::make_unique<TContinuousPages>(*FContinuousView);
    FContinuousView->OnTopPageChange = [this](int32_t page) { ContinuousPageChange(page); };
    FContinuousView->OnWheelZoom = [this](int notches) {
        for (; notches > 0; --notches)
            sbtnZoomIn->click();
        for (; notches < 0; ++notches)
            sbtnZoomOut->click();
    };
    QWidget* sheet = FContinuousView->viewport();
    sheet->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sheet, &QWidget::customContextMenuRequested, this, [this, sheet](const QPoint& at) {
        std::unique_ptr<QMenu> menu = MakePageMenu();
        menu->exec(sheet->mapToGlobal(at));
    });
    actContinuous = MakeAction("actContinuous", QStringLiteral("Páginas &contínuas"), {QKeySequence(Qt::Key_C)},
                               [this] { ToggleContinuous(); });
    actContinuous->setCheckable(true);
    return actContinuous;
}

bool TfViewRel::ContinuousShown() const
{
    return actContinuous != nullptr && actContinuous->isChecked();
}

int32_t TfViewRel::ShownPage() const
{
    if (ContinuousShown() && FContinuous->Shown() && FContinuousView->TopPage() > 0)
        return FContinuousView->TopPage();
    return FilePreview.CurrentPage;
}

QAbstractScrollArea* TfViewRel::PageArea() const
{
    return ContinuousShown() ? static_cast<QAbstractScrollArea*>(FContinuousView)
                             : static_cast<QAbstractScrollArea*>(scrboxVisualizar);
}

void TfViewRel::ToggleContinuous()
{
    // The marks of the selection and of the find go over the view shown;
    // whatever no longer fits it (another page of the single view) goes.
    const auto marksTo = [this](TContinuousView* view) {
        FSelection->ShowIn(view);
        FFinder->ShowIn(view);
    };
    if (ContinuousShown()) {
        scrboxVisualizar->hide();
        FContinuousView->show();
        FContinuousView->setFocus(Qt::OtherFocusReason);
        // A zoom redraws the pages of the view, not the hidden page.
        FilePreview.OnZoomChange = [this](TFilePreview*) { RunCommand([&] { RefreshContinuous(); }); };
        if (FilePreview.Started()) {
            const int32_t page = FilePreview.CurrentPage;
            FContinuous->Show(FilePreview, page);
            FContinuousView->ScrollToPage(page);
        }
        marksTo(FContinuousView);
        ApplyFitZoom();
        return;
    }
    const int32_t page = ShownPage();
    FilePreview.OnZoomChange = nullptr;
    marksTo(nullptr);
    FContinuous->Stop();
    FContinuousView->hide();
    scrboxVisualizar->show();
    scrboxVisualizar->setFocus(Qt::OtherFocusReason);
    if (FilePreview.Started()) {
        // The single page at the zoom and frame chosen meanwhile.
        MovePage([&] { FilePreview.PrintPage(uint16_t(std::clamp(page, 1, 65535))); });
        ApplyFitZoom();
    }
}

// The marks are placed anew for the frame drawn (its rulers move the
// page); a selection goes with the zoom.
void TfViewRel::RefreshContinuous()
{
    if (!ContinuousShown() || !FilePreview.Started())
        return;
    FContinuous->Show(FilePreview, FContinuousView->TopPage());
    FSelection->PageShown();
    FFinder->PageShown();
}

// The page at the top of the view is the preview's page too; a page that
// cannot be read there is still the one the status names.
void TfViewRel::ContinuousPageChange(int32_t page)
{
    if (!FilePreview.Started())
        return;
    if (page != FilePreview.CurrentPage) {
        try {
            FilePreview.GotoPage(uint16_t(std::clamp(page, 1, 65535)));
        } catch (...) {
        }
    }
    UpdateStatus();
    if (FThumbnails != nullptr)
        FThumbnails->SetCurrentPage(page);
}

bool TfViewRel::ScrollContinuous(int32_t n)
{
    if (!ContinuousShown() || !FContinuous->Shown())
        return false;
    FContinuousView->ScrollToPage(std::clamp(n, 1, std::max(FilePreview.GetPageCount(), 1)));
    return true;
}
