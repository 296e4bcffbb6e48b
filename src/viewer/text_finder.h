#pragma once
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "report/text_hit.h"

class QWidget;
class TContinuousView;
class TFilePreview;
class TTextSearch;

// The window's find: searches the open report from the page shown on (or
// from just after the match marked), goes to the page of the match and
// marks its box over the page picture, in the single page or in the
// continuous view, and brings it in sight. A long search shows its
// progress and Esc cancels it.
class TTextFinder {
public:
    // Searches longer than this show a progress dialog.
    static constexpr int ProgressDelayMilliseconds = 400;

    TTextFinder(TFilePreview& preview, QWidget* window);
    ~TTextFinder();

    // True when a match was found and shown. Raises the reader's errors.
    bool FindNext(const QString& text);
    // The match before the one marked, or the last one of the page shown.
    bool FindPrevious(const QString& text);
    // "n de m nesta página" for the match marked; empty when none is.
    QString CountText() const;
    // The marks of the page's other matches.
    const std::vector<QPointer<QWidget>>& OtherMarks() const { return FOtherMarks; }
    // Where the marks go: over the continuous view's page while that view
    // is shown, over the single page's picture when view is null. There
    // they stay with their page while the pages scroll.
    void ShowIn(TContinuousView* view);
    // Forgets the file searched and the match (another file, a reload).
    void Reset();
    // Puts the mark over the page again after the page was drawn anew, or
    // takes it away when another page is shown.
    void PageShown();
    const std::optional<TTextHit>& Current() const { return FCurrent; }
    // Whether the last search was cancelled.
    bool Cancelled() const { return FCancelled; }
    // The mark over the single page's picture; none while nothing is
    // marked, or while the marks go to the continuous view.
    QWidget* Mark() const { return FMark; }

private:
    bool Find(const QString& text, bool forward);
    void PlaceMark();
    void RemoveMark();
    void RemoveOtherMarks();
    static QWidget* NewMark(QWidget* label, const QString& name, const QString& style);
    QRect MarkBox(const TTextHit& hit) const;

    TFilePreview& FPreview;
    QWidget* FWindow;
    std::unique_ptr<TTextSearch> FSearch;
    std::string FSearchedFile;
    QString FText;
    std::optional<TTextHit> FCurrent;
    bool FCancelled = false;
    QPointer<QWidget> FMark;
    // Every match of the marked one's page, and their marks.
    std::vector<TTextHit> FPageHits;
    std::vector<QPointer<QWidget>> FOtherMarks;
    TContinuousView* FView = nullptr;
};
