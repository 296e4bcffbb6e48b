// The page's keys and the wheel, and the events of the controls the
// window watches.
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "viewer/command_guard.h"
#include "viewer/continuous_view.h"
#include "viewer/fview_rel.h"

namespace {

// A wheel's notch, in eighths of a degree.
constexpr int WheelStep = 120;

} // namespace

bool TfViewRel::DesktopEvent(QObject* watched, QEvent* event)
{
    if (scrboxVisualizar == nullptr)
        return false;
    if (watched == pnlsbtn && event->type() == QEvent::Resize)
        ArrangeToolbar();
    const bool page = watched == scrboxVisualizar || watched == FContinuousView;
    if (page && event->type() == QEvent::Resize && FFitZoom != TFitZoom::None)
        FFitTimer->start();
    if (SelectEvent(watched, *event))
        return true;
    if (watched == scrboxVisualizar && event->type() == QEvent::KeyPress)
        return PageKey(static_cast<const QKeyEvent&>(*event));
    if (watched == scrboxVisualizar->viewport() && event->type() == QEvent::Wheel)
        return WheelZoom(static_cast<const QWheelEvent&>(*event));
    if (watched == scrboxVisualizar->viewport())
        return PanEvent(*scrboxVisualizar, *event);
    if (FContinuousView != nullptr && watched == FContinuousView->viewport())
        return PanEvent(*FContinuousView, *event);
    return false;
}

// Dragging the page with the left button moves it with the pointer, as a
// hand would move a sheet.
bool TfViewRel::PanEvent(QAbstractScrollArea& area, const QEvent& event)
{
    QWidget* viewport = area.viewport();
    const auto type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    QScrollBar* horizontal = area.horizontalScrollBar();
    QScrollBar* vertical = area.verticalScrollBar();
    if (type == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton && mouse.modifiers() == Qt::NoModifier) {
        FPanning = true;
        FPanFrom = mouse.globalPosition().toPoint();
        FPanScroll = QPoint(horizontal->value(), vertical->value());
        viewport->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    if (!FPanning)
        return false;
    if (type == QEvent::MouseMove) {
        const QPoint moved = mouse.globalPosition().toPoint() - FPanFrom;
        horizontal->setValue(FPanScroll.x() - moved.x());
        vertical->setValue(FPanScroll.y() - moved.y());
        return true;
    }
    if (mouse.button() == Qt::LeftButton) {
        FPanning = false;
        viewport->unsetCursor();
        return true;
    }
    return false;
}

// Page Up and Down, Space and the arrows scroll the page; at its top or bottom
// they step to the page before or after it, which shows from its bottom
// or top. Home and End go to the first and the last page.
bool TfViewRel::PageKey(const QKeyEvent& event)
{
    if (!FilePreview.Started())
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    QScrollBar* vertical = scrboxVisualizar->verticalScrollBar();
    QScrollBar* horizontal = scrboxVisualizar->horizontalScrollBar();
    const auto step = [&](bool forward) {
        if (forward ? FilePreview.NextPagePos <= 0 : FilePreview.PrevPagePos <= 0)
            return true;
        RunCommand([&] { MovePage([&] { forward ? FilePreview.NextPage() : FilePreview.PrevPage(); }); });
        vertical->setValue(forward ? vertical->minimum() : vertical->maximum());
        return true;
    };
    // Space and Shift+Space read on: a screen down or up, then on to the
    // next or the previous page.
    if (event.key() == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        const bool forward = modifiers == Qt::NoModifier;
        if (forward ? vertical->value() >= vertical->maximum() : vertical->value() <= vertical->minimum())
            return step(forward);
        vertical->setValue(vertical->value() + (forward ? vertical->pageStep() : -vertical->pageStep()));
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        return vertical->value() >= vertical->maximum() && step(true);
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        return vertical->value() <= vertical->minimum() && step(false);
    case Qt::Key_Right:
        return horizontal->value() >= horizontal->maximum() && step(true);
    case Qt::Key_Left:
        return horizontal->value() <= horizontal->minimum() && step(false);
    case Qt::Key_Home:
        sbtnFirstPage->click();
        return true;
    case Qt::Key_End:
        sbtnLastPage->click();
        return true;
    default:
        return false;
    }
}

// Ctrl and the wheel zoom, a notch a zoom step; the wheel alone scrolls.
bool TfViewRel::WheelZoom(const QWheelEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    // The point of the page under the pointer stays under it: its place on
    // the page, past the rulers, as a share of the page drawn.
    QScrollBar* horizontal = scrboxVisualizar->horizontalScrollBar();
    QScrollBar* vertical = scrboxVisualizar->verticalScrollBar();
    const QPointF pointer = event.position();
    const QWidget* content = scrboxVisualizar->widget();
    const auto share = [&](double at, double ruler, double extent) {
        return extent > ruler ? (at - ruler) / (extent - ruler) : 0.0;
    };
    const double zoom = FilePreview.GetZoomFactor();
    const double shareX = content ? share(pointer.x() + horizontal->value(), FilePreview.RulerWidth(), content->width()) : 0;
    const double shareY = content ? share(pointer.y() + vertical->value(), FilePreview.RulerHeight(), content->height()) : 0;
    struct TKeepPointer {
        TfViewRel& Window;
        double Zoom, X, Y;
        QPointF Pointer;
        ~TKeepPointer()
        {
            const QWidget* content = Window.scrboxVisualizar->widget();
            if (content == nullptr || Window.FilePreview.GetZoomFactor() == Zoom)
                return;
            const double rulerX = Window.FilePreview.RulerWidth(), rulerY = Window.FilePreview.RulerHeight();
            Window.scrboxVisualizar->horizontalScrollBar()->setValue(
                int(std::lround(rulerX + X * (content->width() - rulerX) - Pointer.x())));
            Window.scrboxVisualizar->verticalScrollBar()->setValue(
                int(std::lround(rulerY + Y * (content->height() - rulerY) - Pointer.y())));
        }
    } keep{*this, zoom, shareX, shareY, pointer};
    FWheelDelta += event.angleDelta().y();
    while (FWheelDelta >= WheelStep) {
        FWheelDelta -= WheelStep;
        sbtnZoomIn->click();
    }
    while (FWheelDelta <= -WheelStep) {
        FWheelDelta += WheelStep;
        sbtnZoomOut->click();
    }
    return true;
}
