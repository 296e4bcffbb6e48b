/*
 * Answers the list's questions about each page without keeping pictures: every picture or failure
 * is looked up in the pool when asked for, and dataChanged tells the view when to ask again. Rows
 * count from 0 and pages from 1, and the model converts between them.
 */
#include "viewer/thumbnail_model.h"

#include "preview/page_picture_pool.h"

TThumbnailModel::TThumbnailModel(QObject* parent) : QAbstractListModel(parent) {}

void TThumbnailModel::Reset(int32_t pageCount)
{
    beginResetModel();
    FPageCount = std::max(0, pageCount);
    endResetModel();
}

void TThumbnailModel::SetPool(const TPagePicturePool* pool, int32_t fitSide)
{
    FPool = pool;
    FFitSide = fitSide;
    // Without rows there is no valid last index to announce.
    if (FPageCount > 0)
        emit dataChanged(index(0), index(FPageCount - 1), {PictureRole});
}

void TThumbnailModel::PictureReady(int32_t page)
{
    // Page 1 is row 0; a page outside the report has no row and is ignored.
    if (page >= 1 && page <= FPageCount)
        emit dataChanged(index(page - 1), index(page - 1), {PictureRole});
}

int TThumbnailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FPageCount;
}

std::shared_ptr<const TPagePicture> TThumbnailModel::Picture(int32_t page) const
{
    // Callers take null as not drawn yet, so the pages are still listed while there is no pool.
    return FPool != nullptr ? FPool->Picture({.Page = page, .FitSide = FFitSide}) : nullptr;
}

QVariant TThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FPageCount)
        return {};
    const int32_t page = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(page);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
        const auto picture = Picture(page);
        return picture != nullptr && picture->Failed()
                   ? QStringLiteral("Página %1: não pôde ser desenhada").arg(page)
                   : QStringLiteral("Página %1").arg(page);
    }
    case PictureRole: {
        const auto picture = Picture(page);
        // The null image makes the delegate paint its blank sheet.
        return picture != nullptr ? picture->Image : QImage();
    }
    case FailedRole: {
        const auto picture = Picture(page);
        return picture != nullptr && picture->Failed();
    }
    default:
        return {};
    }
}
