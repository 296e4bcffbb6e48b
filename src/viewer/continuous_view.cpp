#include "viewer/continuous_view.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// A wheel's notch, in eighths of a degree.
constexpr int WheelStep = 120;
// One arrow key or a wheel line scrolls this far.
constexpr int LineStep = 20;

int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX));
}

} // namespace

TContinuousView::TContinuousView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("scrboxContinuo"));
    setFocusPolicy(Qt::StrongFocus);
    // The bar stays, so that the width a fit is measured in does not
    // change as pages come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(LineStep);
    horizontalScrollBar()->setSingleStep(LineStep);
}

void TContinuousView::Reset(int32_t pageCount, TPagePixels size, int32_t keepPage)
{
    // Where the kept page was: into it as a share of its height, or in
    // the gap above it, which keeps its size.
    double share = 0;
    int64_t above = 0;
    if (keepPage >= 1 && keepPage <= FLayout.PageCount() && FLayout.Size(keepPage).Height > 0) {
        const int64_t into = ViewTop() - FLayout.Top(keepPage);
        if (into >= 0)
            share = double(into) / FLayout.Size(keepPage).Height;
        else
            above = std::max<int64_t>(into, -TContinuousLayout::Gap);
    }
    FPictures.clear();
    FLayout.Reset(pageCount, size);
    FTopPage = 0;
    FAskedPage = 0;
    // Every page is wanted anew, the same numbers too.
    FWanted.clear();
    UpdateBars();
    if (keepPage >= 1 && keepPage <= pageCount) {
        const int64_t top = FLayout.Top(keepPage) + above + int64_t(share * FLayout.Size(keepPage).Height);
        verticalScrollBar()->setValue(ClampToInt(top));
    }
    SeenChanged();
    viewport()->update();
}

void TContinuousView::Clear()
{
    FMarks.ClearSelection();
    FMarks.ClearMatches();
    Reset(0, {}, 0);
}

QPoint TContinuousView::PageOrigin(int32_t page) const
{
    if (page < 1 || page > FLayout.PageCount())
        return {};
    return QPoint(int(FLayout.Left(page, ContentWidth()) - ViewLeft()), int(FLayout.Top(page) - ViewTop()));
}

int32_t TContinuousView::PageUnder(QPoint viewportPoint) const
{
    return FLayout.PageAt(ViewTop() + viewportPoint.y());
}

void TContinuousView::EnsureVisible(int32_t page, const QRect& box, int margin)
{
    if (page < 1 || page > FLayout.PageCount())
        return;
    // The box in the layout's pixels, and the scroll that shows it: the
    // bar moves only when the box lies outside what is in sight.
    const int64_t left = FLayout.Left(page, ContentWidth()) + box.left();
    const int64_t top = FLayout.Top(page) + box.top();
    const auto bring = [margin](QScrollBar* bar, int64_t from, int64_t extent, int64_t seen) {
        const int64_t at = bar->value();
        if (from - margin < at)
            bar->setValue(ClampToInt(from - margin));
        else if (from + extent + margin > at + seen)
            bar->setValue(ClampToInt(std::min(from - margin, from + extent + margin - seen)));
    };
    bring(verticalScrollBar(), top, box.height(), viewport()->height());
    bring(horizontalScrollBar(), left, box.width(), viewport()->width());
}

void TContinuousView::SetSelectionMark(int32_t page, const QRegion& boxes)
{
    FMarks.SetSelection(page, boxes);
    viewport()->update();
}

void TContinuousView::SetMatchMarks(int32_t page, std::vector<QRect> others, const QRect& current)
{
    FMarks.SetMatches(page, std::move(others), current);
    viewport()->update();
}

void TContinuousView::SetPicture(int32_t page, const QImage& picture)
{
    if (std::find(FWanted.begin(), FWanted.end(), page) == FWanted.end())
        return;
    FPictures[page] = picture;
    // A page of another size than assumed moves the pages after it; the
    // page at the top keeps its place on screen.
    const int32_t top = FTopPage;
    const int64_t before = FLayout.Top(top);
    const QSizeF logical = picture.deviceIndependentSize();
    if (FLayout.SetPageSize(page, {int32_t(std::lround(logical.width())), int32_t(std::lround(logical.height()))})) {
        UpdateBars();
        if (page < top)
            verticalScrollBar()->setValue(ClampToInt(ViewTop() + FLayout.Top(top) - before));
        SeenChanged();
    }
    viewport()->update();
}

void TContinuousView::SetFailed(int32_t page)
{
    FPictures.erase(page);
    viewport()->update();
}

std::vector<int32_t> TContinuousView::HeldPages() const
{
    std::vector<int32_t> pages;
    for (const auto& [page, picture] : FPictures)
        pages.push_back(page);
    return pages;
}

QImage TContinuousView::Picture(int32_t page) const
{
    const auto found = FPictures.find(page);
    return found != FPictures.end() ? found->second : QImage();
}

void TContinuousView::ScrollToPage(int32_t page)
{
    if (FLayout.PageCount() == 0)
        return;
    page = std::clamp(page, 1, FLayout.PageCount());
    verticalScrollBar()->setValue(ClampToInt(FLayout.Top(page) - TContinuousLayout::Gap));
    // Near the end of the bar the page cannot come to the top; it is the
    // page asked for all the same, while the view stays where it went.
    FAskedPage = page;
    FAskedAt = ViewTop();
    SeenChanged();
}

int64_t TContinuousView::ViewTop() const
{
    return verticalScrollBar()->value();
}

int64_t TContinuousView::ViewLeft() const
{
    return horizontalScrollBar()->value();
}

// The width the pages are centred in: the viewport's, or the widest
// page's with its gaps when that is wider.
int64_t TContinuousView::ContentWidth() const
{
    return std::max<int64_t>(viewport()->width(), FLayout.Width());
}

void TContinuousView::UpdateBars()
{
    const QSize client = viewport()->size();
    verticalScrollBar()->setRange(0, ClampToInt(FLayout.Height() - client.height()));
    verticalScrollBar()->setPageStep(std::max(client.height() - LineStep, LineStep));
    horizontalScrollBar()->setRange(0, ClampToInt(FLayout.Width() - client.width()));
    horizontalScrollBar()->setPageStep(std::max(client.width() - LineStep, LineStep));
}

// The current page: the page at the top, or the last in sight once the
// view is scrolled to its end, so that the end of the report is its last
// page; a page asked for keeps counting while the view has not moved.
int32_t TContinuousView::CurrentOfView() const
{
    QScrollBar* bar = verticalScrollBar();
    const int64_t top = ViewTop();
    if (FAskedPage > 0 && top == FAskedAt && FAskedPage <= FLayout.PageCount())
        return FAskedPage;
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        return FLayout.LastPageIn(top, top + viewport()->height());
    return FLayout.PageAt(top);
}

// After a scroll or a resize: the current page and the pages wanted.
void TContinuousView::SeenChanged()
{
    const int32_t top = CurrentOfView();
    Want();
    if (top != FTopPage) {
        FTopPage = top;
        if (OnTopPageChange && top > 0)
            OnTopPageChange(top);
    }
}

// The pages in sight from the top down, then those ahead, then those
// behind; pictures of any other page go.
void TContinuousView::Want()
{
    std::vector<int32_t> wanted;
    const int32_t count = FLayout.PageCount();
    if (count > 0) {
        const int32_t first = FLayout.PageAt(ViewTop());
        const int32_t last = FLayout.LastPageIn(ViewTop(), ViewTop() + viewport()->height());
        for (int32_t p = first; p <= last; ++p)
            wanted.push_back(p);
        for (int32_t p = last + 1; p <= std::min(count, last + PagesAhead); ++p)
            wanted.push_back(p);
        for (int32_t p = first - 1; p >= std::max(1, first - PagesBehind); --p)
            wanted.push_back(p);
    }
    for (auto it = FPictures.begin(); it != FPictures.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end())
            it = FPictures.erase(it);
        else
            ++it;
    }
    if (wanted == FWanted)
        return;
    FWanted = std::move(wanted);
    if (OnWant)
        OnWant(FWanted);
}

void TContinuousView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), FBackground);
    if (FLayout.PageCount() == 0)
        return;
    const int64_t top = ViewTop();
    const int32_t first = FLayout.PageAt(top + event->rect().top());
    const int32_t last = FLayout.LastPageIn(top + event->rect().top(), top + event->rect().bottom() + 1);
    for (int32_t p = first; p <= last; ++p) {
        const TPagePixels size = FLayout.Size(p);
        const QRect place(PageOrigin(p), QSize(size.Width, size.Height));
        const auto found = FPictures.find(p);
        if (found != FPictures.end()) {
            painter.drawImage(place.topLeft(), found->second);
        } else {
            // Not drawn yet: a blank sheet where it will be.
            painter.fillRect(place, Qt::white);
            painter.setPen(Qt::black);
            painter.drawRect(place.adjusted(0, 0, -1, -1));
        }
        FMarks.Paint(painter, p, place.topLeft(), palette());
    }
}

void TContinuousView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
    SeenChanged();
}

void TContinuousView::scrollContentsBy(int, int)
{
    SeenChanged();
    viewport()->update();
}

// Space and Shift+Space read on a screen at a time; Home and End go to
// the first and the last page. Page Up and Down and the arrows are the
// scroll area's own.
void TContinuousView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QScrollBar* bar = verticalScrollBar();
    if (event->key() == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        bar->triggerAction(modifiers == Qt::NoModifier ? QAbstractSlider::SliderPageStepAdd
                                                       : QAbstractSlider::SliderPageStepSub);
        return;
    }
    if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        bar->triggerAction(event->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                        : QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TContinuousView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    FWheelDelta += event->angleDelta().y();
    const int notches = FWheelDelta / WheelStep;
    FWheelDelta -= notches * WheelStep;
    if (notches != 0 && OnWheelZoom)
        KeepPointUnder(event->position(), [&] { OnWheelZoom(notches); });
    event->accept();
}

// The point of the page under the pointer stays under it: its place on its
// page, as a share of the page's size, before and after the change.
void TContinuousView::KeepPointUnder(const QPointF& pointer, const std::function<void()>& change)
{
    const int64_t y = ViewTop() + int64_t(pointer.y());
    const int32_t page = FLayout.PageAt(y);
    if (page == 0) {
        change();
        return;
    }
    const auto width = [&] { return ContentWidth(); };
    const TPagePixels before = FLayout.Size(page);
    const double shareY = before.Height > 0 ? double(y - FLayout.Top(page)) / before.Height : 0;
    const double shareX =
        before.Width > 0 ? double(ViewLeft() + pointer.x() - FLayout.Left(page, width())) / before.Width : 0;
    change();
    if (page > FLayout.PageCount())
        return;
    const TPagePixels after = FLayout.Size(page);
    horizontalScrollBar()->setValue(
        ClampToInt(FLayout.Left(page, width()) + std::llround(shareX * after.Width - pointer.x())));
    verticalScrollBar()->setValue(ClampToInt(FLayout.Top(page) + std::llround(shareY * after.Height - pointer.y())));
}
