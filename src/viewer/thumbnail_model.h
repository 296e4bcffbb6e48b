#pragma once
#include <QAbstractListModel>
#include <QImage>

#include <cstdint>
#include <memory>

class TPagePicturePool;
struct TPagePicture;

// The rows of the thumbnails panel: one per page of the report shown, its
// picture read from the page picture pool when it has been drawn. Nothing
// is done per page until a row is painted, so a long report costs nothing
// to list.
class TThumbnailModel : public QAbstractListModel {
public:
    // The picture of a row's page (a QImage, null until drawn or when the
    // page failed).
    static constexpr int PictureRole = Qt::UserRole + 1;
    // Whether the row's page could not be drawn (a bool).
    static constexpr int FailedRole = Qt::UserRole + 2;

    explicit TThumbnailModel(QObject* parent = nullptr);

    // A new report (0 pages: none) and the pool its pictures come from,
    // which may be null while the panel is hidden.
    void Reset(int32_t pageCount);
    void SetPool(const TPagePicturePool* pool, int32_t fitSide);
    // The picture of the page has been drawn.
    void PictureReady(int32_t page);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const TPagePicture> Picture(int32_t page) const;

    int32_t FPageCount = 0;
    const TPagePicturePool* FPool = nullptr;
    int32_t FFitSide = 0;
};
