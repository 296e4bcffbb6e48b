// Text selection on the page: the selection tool, copy and select all,
// and the drags and keys that select.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <utility>

#include "viewer/command_guard.h"
#include "viewer/continuous_view.h"
#include "viewer/fview_rel.h"
#include "viewer/page_picture_geometry.h"
#include "viewer/page_selection.h"

QList<QAction*> TfViewRel::CreateSelectionActions()
{
    FSelection = std::make_unique<TPageSelection>(FilePreview);
    actSelectTool = MakeAction("actSelectTool", QStringLiteral("Ferramenta de &seleção de texto"),
                               {QKeySequence(Qt::CTRL | Qt::Key_T)}, [this] { ShowPointer(); });
    actSelectTool->setCheckable(true);
    actSelectTool->setToolTip(QStringLiteral("Arrastar sobre a página seleciona o texto (Ctrl+T)"));
    actCopy = MakeAction("actCopy", QStringLiteral("&Copiar"), QKeySequence::keyBindings(QKeySequence::Copy),
                         [this] { CopySelection(); });
    actCopy->setEnabled(false);
    QAction* selectAll = MakeAction("actSelectAll", QStringLiteral("Selecionar &tudo"),
                                    QKeySequence::keyBindings(QKeySequence::SelectAll),
                                    [this] { SelectWholePage(); });
    FSelection->OnChanged = [this] { actCopy->setEnabled(!FSelection->Empty()); };
    return {actSelectTool, actCopy, selectAll};
}

void TfViewRel::CopySelection()
{
    if (!FSelection->Empty())
        QApplication::clipboard()->setText(FSelection->Text());
}

// The page shown, or the page at the top of the continuous view.
void TfViewRel::SelectWholePage()
{
    FSelection->SelectPage(ShownPage());
}

// The pointer over the pages says what a drag does there.
void TfViewRel::ShowPointer()
{
    for (QWidget* viewport : {scrboxVisualizar->viewport(), FContinuousView->viewport()}) {
        if (actSelectTool->isChecked() || FSelecting)
            viewport->setCursor(Qt::IBeamCursor);
        else
            viewport->unsetCursor();
    }
}

int32_t TfViewRel::PageUnder(QPoint viewportPoint) const
{
    return ContinuousShown() ? FContinuousView->PageUnder(viewportPoint) : FilePreview.CurrentPage;
}

// The continuous view places each page's picture itself; the single
// page's picture is a label inside the scroll box.
QPointF TfViewRel::InchesOn(int32_t page, QPoint viewportPoint) const
{
    if (ContinuousShown())
        return PagePoint(FilePreview, viewportPoint - FContinuousView->PageOrigin(page));
    const QLabel* label = PictureLabel(FilePreview);
    return PagePoint(FilePreview, label ? label->mapFrom(scrboxVisualizar->viewport(), viewportPoint) : viewportPoint);
}

// A drag past the edge of the view scrolls the page on under it.
void TfViewRel::ScrollTowards(QPoint viewportPoint)
{
    QAbstractScrollArea* area = PageArea();
    const QRect inside = area->viewport()->rect();
    const auto past = [](int at, int low, int high) { return at < low ? at - low : at > high ? at - high : 0; };
    QScrollBar* horizontal = area->horizontalScrollBar();
    QScrollBar* vertical = area->verticalScrollBar();
    horizontal->setValue(horizontal->value() + past(viewportPoint.x(), inside.left(), inside.right()));
    vertical->setValue(vertical->value() + past(viewportPoint.y(), inside.top(), inside.bottom()));
}

bool TfViewRel::SelectEvent(QObject* watched, const QEvent& event)
{
    if (!FSelection)
        return false;
    const auto type = event.type();
    QAbstractScrollArea* area = PageArea();
    if (watched == area && type == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier || FSelection->Empty())
            return false;
        FSelection->Clear();
        return true;
    }
    if (watched != area->viewport() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseButtonDblClick))
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    const QPoint at = mouse.position().toPoint();
    // A double click selects the word under the pointer (a figure whole),
    // whatever a drag would do.
    if (type == QEvent::MouseButtonDblClick && mouse.button() == Qt::LeftButton && FilePreview.Started()) {
        FWordClicked = true;
        RunCommand([&] {
            const int32_t page = PageUnder(at);
            FSelection->SelectWord(page, InchesOn(page, at));
        });
        return true;
    }
    if (type == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton) {
        FClickFrom = mouse.globalPosition().toPoint();
        const Qt::KeyboardModifiers modifiers = mouse.modifiers();
        const bool selects = modifiers == Qt::ShiftModifier || (actSelectTool->isChecked() && modifiers == Qt::NoModifier);
        if (!selects || !FilePreview.Started())
            return false;
        FSelecting = true;
        ShowPointer();
        RunCommand([&] {
            const int32_t page = PageUnder(at);
            FSelection->Press(page, InchesOn(page, at));
        });
        return true;
    }
    if (type == QEvent::MouseMove && FSelecting) {
        ScrollTowards(at);
        // The drag selects on the page it began on, wherever it goes.
        RunCommand([&] { FSelection->Move(InchesOn(FSelection->Selection().Page(), at)); });
        return true;
    }
    if (type != QEvent::MouseButtonRelease || mouse.button() != Qt::LeftButton)
        return false;
    // The release of a double click keeps its word, and ends the drag or
    // the pan that its second press may have begun.
    if (std::exchange(FWordClicked, false)) {
        FSelecting = false;
        ShowPointer();
        ShareSelection();
        return false;
    }
    // A click, with no drag, lets the selection go.
    if ((mouse.globalPosition().toPoint() - FClickFrom).manhattanLength() < QApplication::startDragDistance())
        FSelection->Clear();
    if (!FSelecting)
        return false;
    FSelecting = false;
    ShowPointer();
    ShareSelection();
    return true;
}

// The desktop's own selection (pasted with the middle button) holds the
// text selected too.
void TfViewRel::ShareSelection()
{
    if (QClipboard* clipboard = QApplication::clipboard(); clipboard->supportsSelection() && !FSelection->Empty())
        clipboard->setText(FSelection->Text(), QClipboard::Selection);
}
