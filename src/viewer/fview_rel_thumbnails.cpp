// The thumbnails panel of the window: docked at the left, hidden at start,
// toggled from the Exibir menu, following the report and the page shown.
#include <QAction>
#include <QMenu>
#include <QDockWidget>

#include "viewer/command_guard.h"
#include "viewer/fview_rel.h"
#include "viewer/thumbnails_panel.h"

void TfViewRel::CreateThumbnails(QMenu* view)
{
    FThumbnails = new TThumbnailsPanel(this);
    addDockWidget(Qt::LeftDockWidgetArea, FThumbnails);
    FThumbnails->hide();
    // The panel first opens as narrow as its pictures, leaving the page
    // the room; afterwards it keeps the width the user gives it.
    connect(FThumbnails, &QDockWidget::visibilityChanged, this, [this, sized = false](bool visible) mutable {
        if (visible && !sized && !FThumbnails->isFloating()) {
            resizeDocks({FThumbnails}, {FThumbnails->widget()->minimumWidth()}, Qt::Horizontal);
            sized = true;
        }
    });
    FThumbnails->OnPageChosen = [this](int32_t page) {
        RunCommand([&] {
            if (FilePreview.Started() && page != FilePreview.CurrentPage)
                MovePage([&] { FilePreview.PrintPage(uint16_t(page)); });
        });
    };
    // The dock's own toggle, so that its check mark follows the panel
    // however it is closed.
    QAction* toggle = FThumbnails->toggleViewAction();
    toggle->setObjectName(QStringLiteral("actThumbnails"));
    toggle->setText(QStringLiteral("&Miniaturas"));
    toggle->setToolTip(QStringLiteral("Miniaturas"));
    toggle->setShortcut(QKeySequence(Qt::Key_F9));
    toggle->setShortcutContext(Qt::WindowShortcut);
    addAction(toggle);
    view->addAction(toggle);
}

void TfViewRel::ShowThumbnailsOf(const QString& path)
{
    if (FThumbnails == nullptr)
        return;
    FThumbnails->ShowReport(path, path.isEmpty() ? 0 : FilePreview.GetPageCount());
    if (!path.isEmpty())
        FThumbnails->SetCurrentPage(FilePreview.CurrentPage);
}
