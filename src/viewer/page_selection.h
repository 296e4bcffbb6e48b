#pragma once
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "report/text_selection.h"
#include "viewer/selection_overlay.h"

class TContinuousView;
class TFilePreview;
class TPageText;
class TPageTextReader;

// Text selection on a page of the report the preview shows: a drag selects
// from where it started to where the pointer is, and the selected
// characters are marked over the page's picture. The page's text is read
// from the file as the search reads it. In the single page the selection
// holds while the same page is shown at the same zoom; in the continuous
// view it stays with its page while the pages scroll, and goes with the
// zoom.
class TPageSelection {
public:
    explicit TPageSelection(TFilePreview& preview);
    ~TPageSelection();

    // Where the mark goes: over the continuous view's page while that view
    // is shown, over the single page's picture when view is null.
    void ShowIn(TContinuousView* view);
    // A selecting drag, at places of the page in inches; Move's place is
    // on the page the drag began on. Raises the reader's errors.
    void Press(int32_t page, QPointF inches);
    void Move(QPointF inches);
    // The word under a place of a page.
    void SelectWord(int32_t page, QPointF inches);
    // The whole text of a page.
    void SelectPage(int32_t page);
    void Clear();
    // Forgets the file read (another report, a reload) and the selection.
    void Reset();
    // After a drawing of the page: the mark is placed again when the same
    // page is shown at the same zoom; otherwise the selection goes.
    void PageShown();

    bool Empty() const { return FSelection.Empty(); }
    QString Text() const;
    const TTextSelection& Selection() const { return FSelection; }
    // The mark over the single page's picture; none while nothing is
    // selected, or while the marks go to the continuous view.
    TSelectionOverlay* Mark() const { return FMark; }
    // Called whenever the selection changes.
    std::function<void()> OnChanged;

private:
    std::shared_ptr<const TPageText> PageText(int32_t page);
    // Selects on a page, with its text, and notes where.
    void SelectOnPage(int32_t page, const std::function<void(std::shared_ptr<const TPageText>)>& select);
    QRegion MarkBoxes() const;
    bool Stale() const;
    void PlaceMark();
    void RemoveMark();
    void Changed();

    TFilePreview& FPreview;
    std::unique_ptr<TPageTextReader> FReader;
    std::string FReadFile;
    // The text of the page last read, kept while the page is selected on.
    std::shared_ptr<const TPageText> FText;
    int32_t FTextPage = 0;
    TTextSelection FSelection;
    // Where the selection was made: its file and zoom.
    std::string FFile;
    double FZoom = 0;
    QPointer<TSelectionOverlay> FMark;
    TContinuousView* FView = nullptr;
};
