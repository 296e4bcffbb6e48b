/*
 * Turns drags and clicks on a page into a text selection and keeps its mark on the view that is
 * showing. SelectOnPage fetches the page's text through PageText, changes FSelection and notes the
 * file and zoom; Changed then places the mark and calls OnChanged. After each drawing, PageShown
 * compares those notes with the preview and either places the mark again or clears the selection.
 * The mark is an overlay on the single page's label, or boxes handed to the continuous view when
 * FView is set.
 */
#include "viewer/page_selection.h"

#include <QLabel>
#include <QList>

#include "preview/file_preview.h"
#include "report/file_printer_decode_image.h"
#include "report/page_text_reader.h"
#include "viewer/continuous_view.h"
#include "viewer/page_picture_geometry.h"
#include "viewer/selection_overlay.h"

TPageSelection::TPageSelection(TFilePreview& preview) : FPreview(preview) {}

TPageSelection::~TPageSelection()
{
    // The view may be gone already with the window's widgets.
    FView = nullptr;
    RemoveMark();
}

std::shared_ptr<const TPageText> TPageSelection::PageText(int32_t page)
{
    if (!FReader || FReadFile != FPreview.FileName) {
        // The text goes with the reader, as the same page number in another file has other text.
        FText.reset();
        FReader.reset();
        FReader = std::make_unique<TPageTextReader>(FPreview.FileName, FilePrinterDecodeImage);
        FReadFile = FPreview.FileName;
    }
    if (!FText || FTextPage != page) {
        // FTextPage is set after the reading, so an error leaves the previous text paired with its
        // own page number.
        FText = std::make_shared<const TPageText>(FReader->Runs(page), TPageTextReader::Dpi);
        FTextPage = page;
    }
    return FText;
}

void TPageSelection::ShowIn(TContinuousView* view)
{
    if (view == FView)
        return;
    // The mark must go before FView changes, because RemoveMark clears it from the view FView
    // points to.
    RemoveMark();
    FView = view;
    // Leaving the continuous view can make the selection stale: if it is on page 5 and the single
    // page shows page 2, it is cleared.
    PageShown();
}

void TPageSelection::SelectOnPage(int32_t page,
                                  const std::function<void(std::shared_ptr<const TPageText>)>& select)
{
    if (!FPreview.Started() || page < 1)
        return;
    select(PageText(page));
    // Noted for Stale, which drops the selection once the file or zoom differs.
    FFile = FPreview.FileName;
    FZoom = FPreview.GetZoomFactor();
    Changed();
}

void TPageSelection::Press(int32_t page, QPointF inches)
{
    SelectOnPage(page, [&](std::shared_ptr<const TPageText> text) {
        FSelection.Begin(page, std::move(text), inches.x(), inches.y());
    });
}

void TPageSelection::Move(QPointF inches)
{
    // A drag without a begun selection, or one whose page or zoom changed on the way, is ignored.
    if (FSelection.Page() == 0 || Stale())
        return;
    FSelection.ExtendTo(inches.x(), inches.y());
    Changed();
}

void TPageSelection::SelectWord(int32_t page, QPointF inches)
{
    SelectOnPage(page, [&](std::shared_ptr<const TPageText> text) {
        FSelection.SelectWord(page, std::move(text), inches.x(), inches.y());
    });
}

void TPageSelection::SelectPage(int32_t page)
{
    SelectOnPage(page, [&](std::shared_ptr<const TPageText> text) { FSelection.SelectAll(page, std::move(text)); });
}

void TPageSelection::Clear()
{
    // Read before clearing, so OnChanged is not called when there was no selection.
    const bool had = FSelection.Page() != 0;
    FSelection.Clear();
    RemoveMark();
    if (had)
        Changed();
}

void TPageSelection::Reset()
{
    // PageText compares only file names and would miss a reload under the same name; dropping the
    // reader makes it read afresh.
    FReader.reset();
    FReadFile.clear();
    FText.reset();
    FTextPage = 0;
    Clear();
}

// The continuous view shows every page, so there only the file and the
// zoom count.
bool TPageSelection::Stale() const
{
    return !FPreview.Started() || (FView == nullptr && FPreview.CurrentPage != FSelection.Page()) ||
           FPreview.FileName != FFile || FPreview.GetZoomFactor() != FZoom;
}

void TPageSelection::PageShown()
{
    if (FSelection.Page() == 0)
        return;
    if (Stale())
        Clear();
    else
        PlaceMark();
}

QString TPageSelection::Text() const
{
    return QString::fromStdU16String(FSelection.Text());
}

void TPageSelection::Changed()
{
    PlaceMark();
    if (OnChanged)
        OnChanged();
}

// Neighbouring boxes of a line become one, so that the region is made of
// a few boxes a line instead of one a character. The boxes are in the
// pixels of the page's picture, which both views draw alike.
QRegion TPageSelection::MarkBoxes() const
{
    QList<QRect> joined;
    for (const TInchBox& box : FSelection.Boxes()) {
        const QRect pixels = PictureBox(FPreview, box.Left, box.Top, box.Right, box.Bottom);
        QRect* last = joined.isEmpty() ? nullptr : &joined.last();
        // QRect's right() is the last pixel inside, hence the + 1: a box ending at 14 joins one
        // starting at 15, but not one starting at 16. Only the box before is compared, so the
        // order of the boxes matters.
        if (last && last->top() == pixels.top() && last->bottom() == pixels.bottom() &&
            pixels.left() <= last->right() + 1 && pixels.right() >= last->left())
            *last = last->united(pixels);
        else
            joined.push_back(pixels);
    }
    QRegion boxes;
    for (const QRect& box : joined)
        boxes += box;
    return boxes;
}

void TPageSelection::PlaceMark()
{
    if (FSelection.Empty()) {
        RemoveMark();
        return;
    }
    if (FView != nullptr) {
        FView->SetSelectionMark(FSelection.Page(), MarkBoxes());
        return;
    }
    QLabel* label = PictureLabel(FPreview);
    if (label == nullptr) {
        RemoveMark();
        return;
    }
    // An overlay left on another label would mark the wrong picture, so it is made anew on the
    // current one.
    if (FMark && FMark->parentWidget() != label)
        RemoveMark();
    if (!FMark)
        FMark = new TSelectionOverlay(label);
    FMark->setGeometry(label->rect());
    FMark->SetBoxes(MarkBoxes());
    FMark->show();
    FMark->raise();
}

void TPageSelection::RemoveMark()
{
    // FMark is a QPointer, so it is already null if the overlay was destroyed elsewhere, and
    // deleting null does nothing.
    delete FMark.data();
    FMark = nullptr;
    if (FView != nullptr)
        FView->SetSelectionMark(0, {});
}
