/*
 * Searches the open report for a text and keeps the marks of the result on screen. FindNext and
 * FindPrevious both go through Find, which makes the search object when the file name differs,
 * picks where to start, and on a hit stores the match and its page's matches before PlaceMark
 * shows them. The marks are child widgets of the page picture's label, or boxes handed to FView
 * when that is set. PageShown and ShowIn place them again from the stored match, without a new
 * search.
 */
#include "viewer/text_finder.h"

#include <QLabel>
#include <QProgressDialog>
#include <QScrollArea>
#include <limits>
#include <utility>

#include "platform/base/exceptions.h"
#include "preview/file_preview.h"
#include "report/text_search.h"
#include "report/file_printer_decode_image.h"
#include "viewer/continuous_view.h"
#include "viewer/page_marks.h"
#include "viewer/page_picture_geometry.h"
#include "viewer/qt_preview_scroll_box.h"

TTextFinder::TTextFinder(TFilePreview& preview, QWidget* window) : FPreview(preview), FWindow(window) {}

namespace {

// Room kept around a match brought in sight.
constexpr int SightMargin = 40;

QString Css(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace

TTextFinder::~TTextFinder()
{
    // The view may be gone already with the window's widgets.
    FView = nullptr;
    // The label owns the mark widgets as their parent. A QPointer turns null when its widget is
    // deleted, so marks that went with the label are not deleted twice.
    RemoveMark();
}

void TTextFinder::ShowIn(TContinuousView* view)
{
    if (view == FView)
        return;
    // Clears the marks where they are now, so it has to come before FView changes; PageShown then
    // places them in the new target.
    RemoveMark();
    FView = view;
    PageShown();
}

void TTextFinder::Reset()
{
    // FText may stay as it is: Find compares it only while FCurrent holds a match.
    FSearch.reset();
    FSearchedFile.clear();
    FCurrent.reset();
    FPageHits.clear();
    RemoveMark();
}

bool TTextFinder::FindNext(const QString& text)
{
    return Find(text, true);
}

bool TTextFinder::FindPrevious(const QString& text)
{
    return Find(text, false);
}

bool TTextFinder::Find(const QString& text, bool forward)
{
    if (!FPreview.Started() || text.isEmpty())
        return false;
    // Only the name is compared, so a file reloaded under the same name needs a call to Reset
    // first.
    if (!FSearch || FSearchedFile != FPreview.FileName) {
        Reset();
        FSearch = std::make_unique<TTextSearch>(FPreview.FileName, FilePrinterDecodeImage);
        FSearchedFile = FPreview.FileName;
    }
    // Round from just after (or before) the match marked when it is still
    // on the page shown, otherwise from the start (or the end) of the page
    // shown.
    const int32_t fromPage = FPreview.CurrentPage;
    // Typing "total" after "Total" still continues from the mark, since case is ignored here.
    const bool fromMatch =
        FCurrent && text.compare(FText, Qt::CaseInsensitive) == 0 && FCurrent->Page == FPreview.CurrentPage;
    int32_t fromIndex = forward ? 0 : std::numeric_limits<int32_t>::max();
    // With match 2 marked, a forward search passes 3 and a backward one passes 2.
    if (fromMatch)
        fromIndex = forward ? FCurrent->Index + 1 : FCurrent->Index;
    FText = text;

    QProgressDialog progress(QStringLiteral("Localizando \"%1\"...").arg(text), QStringLiteral("Cancelar"), 0,
                             FSearch->PageCount(), FWindow);
    progress.setWindowTitle(QStringLiteral("Localizar"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelayMilliseconds);
    // Otherwise the dialog would reset itself on reaching the page count; it is reset below, once
    // the search has returned.
    progress.setAutoReset(false);
    // Esc closes the dialog as a rejection; it cancels, as the button does.
    QObject::connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    progress.setValue(0);
    const auto shown = [&](int32_t searched, int32_t) {
        // For a window-modal dialog setValue also processes events, which lets Esc and the button
        // take effect while the search is running.
        progress.setValue(searched);
        return !progress.wasCanceled();
    };
    const std::u16string needle = text.toStdU16String();
    const auto hit = forward ? FSearch->Find(needle, fromPage, fromIndex, shown)
                             : FSearch->FindPrevious(needle, fromPage, fromIndex, shown);
    progress.reset();
    FCancelled = FSearch->Cancelled();
    if (!hit) {
        // Dropping the former match empties CountText and makes the next search start from the
        // page shown.
        FCurrent.reset();
        FPageHits.clear();
        RemoveMark();
        return false;
    }
    // Stored before the page changes, so a PageShown call made during the change would already
    // find the new match.
    FCurrent = hit;
    FPageHits = FSearch->PageMatches(needle, hit->Page);
    if (FPreview.CurrentPage != hit->Page)
        FPreview.PrintPage(static_cast<uint16_t>(hit->Page));
    PlaceMark();
    if (FView != nullptr)
        FView->EnsureVisible(hit->Page, MarkBox(*hit), SightMargin);
    return true;
}

QString TTextFinder::CountText() const
{
    if (!FCurrent || FPageHits.empty())
        return {};
    // Index counts from 0: index 2 among 5 hits reads "3 de 5 nesta página".
    return QStringLiteral("%1 de %2 nesta página").arg(FCurrent->Index + 1).arg(FPageHits.size());
}

void TTextFinder::PageShown()
{
    // The continuous view keeps marks with their page, so there the match may be on a page other
    // than the current one.
    if (FCurrent && FPreview.Started() && (FView != nullptr || FPreview.CurrentPage == FCurrent->Page))
        PlaceMark();
    else
        RemoveMark();
}

void TTextFinder::PlaceMark()
{
    if (FView != nullptr && FCurrent) {
        std::vector<QRect> others;
        for (const TTextHit& hit : FPageHits) {
            if (hit.Index != FCurrent->Index)
                others.push_back(MarkBox(hit));
        }
        FView->SetMatchMarks(FCurrent->Page, std::move(others), MarkBox(*FCurrent));
        return;
    }
    QLabel* label = PictureLabel(FPreview);
    if (!label || !FCurrent) {
        RemoveMark();
        return;
    }
    // The current mark is reused while the label stays the same; the others are made anew each
    // time, as their number varies.
    if (!FMark || FMark->parentWidget() != label)
        RemoveMark();
    RemoveOtherMarks();
    // The other matches of the page in a paler mark, under the current one.
    for (const TTextHit& hit : FPageHits) {
        if (hit.Index == FCurrent->Index)
            continue;
        QWidget* other = NewMark(label, QStringLiteral("FindMarkOther"),
                                 QStringLiteral("background-color: %1;").arg(Css(TPageMarks::OtherMatchColor())));
        other->setGeometry(MarkBox(hit));
        other->show();
        FOtherMarks.push_back(other);
    }
    if (!FMark)
        FMark = NewMark(label, QStringLiteral("FindMark"),
                        QStringLiteral("background-color: %1;border: 1px solid %2;")
                            .arg(Css(TPageMarks::MatchColor()), Css(TPageMarks::MatchBorderColor())));
    FMark->setGeometry(MarkBox(*FCurrent));
    FMark->show();
    // The other marks were just created and would lie above a reused FMark.
    FMark->raise();
    // In the single page every placing scrolls to the mark; in the continuous view only Find does,
    // through EnsureVisible.
    if (auto* box = dynamic_cast<TQtPreviewScrollBox*>(FPreview.GetScrollBox()); box && box->Area())
        box->Area()->ensureWidgetVisible(FMark, 40, 40);
}

QWidget* TTextFinder::NewMark(QWidget* label, const QString& name, const QString& style)
{
    auto* mark = new QWidget(label);
    mark->setObjectName(name);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setStyleSheet(style);
    return mark;
}

// The matched characters' pixels, with a pixel of room on each side.
QRect TTextFinder::MarkBox(const TTextHit& hit) const
{
    return PictureBox(FPreview, hit.Left, hit.Top, hit.Right, hit.Bottom, 1);
}

void TTextFinder::RemoveMark()
{
    delete FMark.data();
    FMark = nullptr;
    RemoveOtherMarks();
    if (FView != nullptr)
        FView->SetMatchMarks(0, {}, {});
}

void TTextFinder::RemoveOtherMarks()
{
    for (const QPointer<QWidget>& other : FOtherMarks)
        delete other.data();
    FOtherMarks.clear();
}
