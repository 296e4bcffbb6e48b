#pragma once
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "report/text_selection.h"
#include "viewer/selection_overlay.h"

class TFilePreview;
class TPageText;
class TPageTextReader;

// Text selection on the page the preview shows: a drag over the picture
// selects from where it started to where the pointer is, and the selected
// characters are marked over the picture. The page's text is read from the
// file as the search reads it. The selection holds while the same page is
// shown at the same zoom, and goes when either changes.
class TPageSelection {
public:
    explicit TPageSelection(TFilePreview& preview);
    ~TPageSelection();

    // A selecting drag, at points of the picture's pixels. Raises the
    // reader's errors.
    void Press(QPoint at);
    void Move(QPoint at);
    // The word under a point of the picture.
    void SelectWord(QPoint at);
    // The whole text of the page shown.
    void SelectPage();
    void Clear();
    // Forgets the file read (another report, a reload) and the selection.
    void Reset();
    // After a drawing of the page: the mark is placed again when the same
    // page is shown at the same zoom; otherwise the selection goes.
    void PageShown();

    bool Empty() const { return FSelection.Empty(); }
    QString Text() const;
    const TTextSelection& Selection() const { return FSelection; }
    // The mark over the picture; none while nothing is selected.
    TSelectionOverlay* Mark() const { return FMark; }
    // Called whenever the selection changes.
    std::function<void()> OnChanged;

private:
    std::shared_ptr<const TPageText> PageText(int32_t page);
    // Selects on the page shown, with its text, and notes where.
    void SelectOnPage(const std::function<void(int32_t, std::shared_ptr<const TPageText>)>& select);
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
};
