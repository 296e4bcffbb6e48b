#pragma once
#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "preview/continuous_layout.h"
#include "viewer/page_marks.h"

// The pages of a report one under another, scrolled as one long sheet.
// The view paints the pictures it has been given and asks, whenever what
// is in sight changes, for the pages it wants next: those in sight first,
// then a few ahead and behind. It keeps only the pictures of those pages,
// so its memory follows the screen, not the report. The scroll bars run
// over the layout itself, not over a widget as tall as the report, which
// Qt could not size past a few thousand pages.
class TContinuousView : public QAbstractScrollArea {
public:
    // Pages kept beyond those in sight, after and before them.
    static constexpr int32_t PagesAhead = 3;
    static constexpr int32_t PagesBehind = 2;

    explicit TContinuousView(QWidget* parent = nullptr);

    // pageCount pages of size until their pictures tell otherwise; every
    // picture held goes. The page at the top stays at the top, as far as
    // it was scrolled into, when keepPage is one of the new pages.
    void Reset(int32_t pageCount, TPagePixels size, int32_t keepPage);
    // A page's picture, drawn for the last Reset; one the view no longer
    // wants is dropped. Its size becomes the page's size.
    void SetPicture(int32_t page, const QImage& picture);
    // A page that could not be drawn shows blank.
    void SetFailed(int32_t page);
    // No pages at all, and no marks.
    void Clear();

    // The current page: the page at the top of the view (the last page
    // once scrolled to the end).
    int32_t TopPage() const { return FTopPage; }
    // Scrolls so that the page's top (its gap above) is at the view's top.
    void ScrollToPage(int32_t page);
    const TContinuousLayout& Layout() const { return FLayout; }
    // The pages whose pictures are held, and the pages asked for last.
    std::vector<int32_t> HeldPages() const;
    // The picture held of a page; null when none is.
    QImage Picture(int32_t page) const;
    const std::vector<int32_t>& Wanted() const { return FWanted; }

    // Where a page's picture has its top-left corner, in the viewport's
    // pixels; pointer positions become points of a page's picture, and
    // marks are painted, from there.
    QPoint PageOrigin(int32_t page) const;
    // The page under a point of the viewport (a gap counts to the page
    // after it); 0 with no pages.
    int32_t PageUnder(QPoint viewportPoint) const;
    // Scrolls as little as it takes to bring a box of a page's picture in
    // sight, with margin pixels around it where there is room.
    void EnsureVisible(int32_t page, const QRect& box, int margin);
    // The highlights over the pages, in their pictures' pixels.
    const TPageMarks& Marks() const { return FMarks; }
    void SetSelectionMark(int32_t page, const QRegion& boxes);
    void SetMatchMarks(int32_t page, std::vector<QRect> others, const QRect& current);
    void SetBackground(const QColor& color)
    {
        FBackground = color;
        viewport()->update();
    }

    // The pages wanted now, by priority; the page at the top first.
    std::function<void(const std::vector<int32_t>& pages)> OnWant;
    std::function<void(int32_t page)> OnTopPageChange;
    // Ctrl and the wheel: notches in (positive) or out; the point under
    // the pointer stays there.
    std::function<void(int notches)> OnWheelZoom;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateBars();
    int32_t CurrentOfView() const;
    void KeepPointUnder(const QPointF& pointer, const std::function<void()>& change);
    void SeenChanged();
    void Want();
    int64_t ViewTop() const;
    int64_t ViewLeft() const;
    int64_t ContentWidth() const;

    TContinuousLayout FLayout;
    std::map<int32_t, QImage> FPictures;
    TPageMarks FMarks;
    std::vector<int32_t> FWanted;
    int32_t FTopPage = 0;
    // The page last scrolled to, and the scroll position that took it.
    int32_t FAskedPage = 0;
    int64_t FAskedAt = 0;
    int FWheelDelta = 0;
    QColor FBackground = Qt::darkGray;
};
