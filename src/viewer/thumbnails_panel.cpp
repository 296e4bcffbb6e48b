/*
 * Lists the report's pages and keeps a pool drawing the ones in sight. Scrolling, a new report and
 * the panel being shown all lead through ScheduleWanted to a timer, whose timeout runs
 * UpdateWanted; that makes the pool if there is none and hands it the pages wanted. The pool
 * reports a drawn page to the model, which has the list repaint that row. The other way round, a
 * click or a move of the current item ends in OnPageChosen, unless the panel made the move itself.
 */
#include "viewer/thumbnails_panel.h"

#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "preview/page_picture_pool.h"
#include "report/file_printer_decode_image.h"
#include "viewer/thumbnail_delegate.h"
#include "viewer/thumbnail_model.h"

namespace {

// Thumbnails drawn beyond each edge of the panel, so a short scroll finds
// them ready.
constexpr int32_t PagesAhead = 4;

} // namespace

TThumbnailsPanel::TThumbnailsPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("Miniaturas"), parent), FList(new QListView(this)),
      FModel(new TThumbnailModel(this)), FWantTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("dockMiniaturas"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    FList->setObjectName(QStringLiteral("lvMiniaturas"));
    FList->setAccessibleName(QStringLiteral("Miniaturas"));
    FList->setAccessibleDescription(QStringLiteral("Miniaturas das páginas; um clique vai para a página"));
    // One column of equal items: the view lays out a long report without
    // asking for each item.
    FList->setUniformItemSizes(true);
    FList->setViewMode(QListView::ListMode);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->setItemDelegate(new TThumbnailDelegate(PictureSide, FList));
    FList->setModel(FModel);
    FList->setMinimumWidth(PictureSide + 40);
    setWidget(FList);

    // Scrolls and resizes come in bursts; the wanted pages are worked out
    // once the burst is over.
    FWantTimer->setSingleShot(true);
    // An interval of 0 fires when control is back in the event loop, and starting a running timer
    // restarts it, so several scroll steps handled in a row give one update.
    FWantTimer->setInterval(0);
    connect(FWantTimer, &QTimer::timeout, this, [this] { UpdateWanted(); });
    connect(FList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ScheduleWanted(); });
    connect(FList->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { ScheduleWanted(); });
    // A click on another item changes the current one and also raises clicked, so OnPageChosen can
    // get the same page twice. The clicked signal is still needed for the item that is current
    // already.
    const auto choose = [this](const QModelIndex& index) {
        if (index.isValid() && !FMarking && OnPageChosen)
            OnPageChosen(index.row() + 1);
    };
    connect(FList, &QListView::clicked, this, choose);
    connect(FList, &QListView::activated, this, choose);
    // The selection model belongs to the model set above, so this connection has to follow
    // setModel.
    connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, choose);
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) { VisibilityChanged(visible); });
}

TThumbnailsPanel::~TThumbnailsPanel()
{
    // Being hidden on the way out must not reach the members that go.
    disconnect(this, &QDockWidget::visibilityChanged, this, nullptr);
    // The model is a child object, deleted only by the base class after FPool is gone, so it must
    // lose its pointer to the pool here.
    EndPool();
}

void TThumbnailsPanel::ShowReport(const QString& path, int32_t pageCount)
{
    // A pool is bound to one file name, so a new report needs a new one, which UpdateWanted makes.
    EndPool();
    FPath = path;
    FPageCount = path.isEmpty() ? 0 : pageCount;
    FCurrentPage = 0;
    FModel->Reset(FPageCount);
    ScheduleWanted();
}

void TThumbnailsPanel::SetCurrentPage(int32_t page)
{
    if (page < 1 || page > FPageCount)
        return;
    FCurrentPage = page;
    const QModelIndex index = FModel->index(page - 1);
    // setCurrentIndex emits currentChanged before it returns. Without the flag, showing a page
    // would call OnPageChosen for that same page.
    FMarking = true;
    FList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    FMarking = false;
    FList->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void TThumbnailsPanel::EndPool()
{
    // The model's bare pointer is cleared first, so a repaint cannot reach a pool that is gone.
    FModel->SetPool(nullptr, PictureSide);
    FPool.reset();
}

void TThumbnailsPanel::VisibilityChanged(bool visible)
{
    if (visible) {
        // The current page may have changed while the panel was hidden; scrolling comes first so
        // that the pages wanted are those around it.
        if (FCurrentPage >= 1)
            FList->scrollTo(FModel->index(FCurrentPage - 1), QAbstractItemView::EnsureVisible);
        ScheduleWanted();
    } else {
        // A hidden panel holds no pictures and no threads.
        EndPool();
    }
}

void TThumbnailsPanel::ScheduleWanted()
{
    if (isVisible() && FPageCount > 0)
        FWantTimer->start();
}

// The pages in sight first, then a few after and before them.
void TThumbnailsPanel::UpdateWanted()
{
    // Checked again because the panel may have been hidden, or the report dropped, after the timer
    // was started; going on would make a pool for nothing.
    if (!isVisible() || FPageCount <= 0)
        return;
    const QRect sight = FList->viewport()->rect();
    const QModelIndex top = FList->indexAt(sight.topLeft() + QPoint(1, 1));
    const QModelIndex bottom = FList->indexAt(QPoint(sight.left() + 1, sight.bottom() - 1));
    const int32_t first = top.isValid() ? top.row() + 1 : 1;
    // No item at the bottom edge means the list ends above it, so the range runs to the report's
    // last page.
    const int32_t last = bottom.isValid() ? bottom.row() + 1 : FPageCount;
    if (FPool == nullptr) {
        TPagePoolSettings settings;
        settings.FileName = QFile::encodeName(FPath).toStdString();
        settings.PixelsPerInch = std::max(1, logicalDpiY());
        settings.DevicePixelRatio = devicePixelRatioF();
        settings.DecodeImage = FilePrinterDecodeImage;
        // A couple of hundred thumbnails of pages scrolled past.
        settings.SpareBytes = std::size_t(8) << 20;
        FPool = std::make_unique<TPagePicturePool>(
            settings, [this](const TPagePictureRequest& request) { FModel->PictureReady(request.Page); });
        FModel->SetPool(FPool.get(), PictureSide);
    }
    // With pages 10 to 13 in sight of 15, the order is 10, 11, 12, 13, then 14, 9, 15, 8, 7, 6:
    // neighbours alternate outwards, and pages outside the report are left out.
    std::vector<TPagePictureRequest> wanted;
    for (int32_t page = first; page <= last; ++page)
        wanted.push_back({.Page = page, .FitSide = PictureSide, .Priority = 1});
    for (int32_t k = 1; k <= PagesAhead; ++k) {
        if (last + k <= FPageCount)
            wanted.push_back({.Page = last + k, .FitSide = PictureSide});
        if (first - k >= 1)
            wanted.push_back({.Page = first - k, .FitSide = PictureSide});
    }
    FPool->Want(wanted);
}
