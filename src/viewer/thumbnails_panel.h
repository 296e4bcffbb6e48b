#pragma once
#include <QDockWidget>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QListView;
class QTimer;
class TPagePicturePool;
class TThumbnailModel;

// The "Miniaturas" panel: small pictures of the report's pages, one under
// another, drawn on the page picture pool's threads as they come into
// sight (and a few ahead). A click on one, or moving the mark with the
// keys, goes to its page; the current page is marked and kept in sight. While the panel is hidden, or no report
// is shown, no pool exists and nothing is drawn.
class TThumbnailsPanel : public QDockWidget {
public:
    // The longer side of a page's picture, in logical pixels.
    static constexpr int PictureSide = 112;

    explicit TThumbnailsPanel(QWidget* parent = nullptr);
    ~TThumbnailsPanel() override;

    // The report shown now (an empty path and 0 pages: none); the pictures
    // of the one before go.
    void ShowReport(const QString& path, int32_t pageCount);
    void SetCurrentPage(int32_t page);
    // Called with the page clicked.
    std::function<void(int32_t page)> OnPageChosen;

    QListView* List() const { return FList; }
    // The pool drawing the pictures now; null while there is none.
    const TPagePicturePool* Pool() const { return FPool.get(); }

private:
    void ScheduleWanted();
    void UpdateWanted();
    void EndPool();
    void VisibilityChanged(bool visible);

    QListView* FList;
    TThumbnailModel* FModel;
    QTimer* FWantTimer;
    std::unique_ptr<TPagePicturePool> FPool;
    QString FPath;
    int32_t FPageCount = 0;
    int32_t FCurrentPage = 0;
    // The mark is being moved to the page shown, not by the user.
    bool FMarking = false;
};
