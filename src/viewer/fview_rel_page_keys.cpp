// The page's keys and the wheel, and the events of the controls the
// window watches.
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "viewer/command_guard.h"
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
    if (watched == scrboxVisualizar && event->type() == QEvent::Resize && FFitZoom != TFitZoom::None)
        FFitTimer->start();
    if (watched == scrboxVisualizar && event->type() == QEvent::KeyPress)
        return PageKey(static_cast<const QKeyEvent&>(*event));
    if (watched == scrboxVisualizar->viewport() && event->type() == QEvent::Wheel)
        return WheelZoom(static_cast<const QWheelEvent&>(*event));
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
