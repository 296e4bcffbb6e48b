/*
 * Searches a report by rebuilding the lines of a page from its drawn runs and matching the text
 * within each line. Find and FindPrevious walk the pages as a ring and leave the matching to
 * PageMatches, which numbers a page's hits from 0 and caches the last result. Those numbers link
 * the calls: the index of a hit, or one past it, tells the next search where to go on.
 */
#include "report/text_search.h"

#include <QString>
#include <algorithm>

#include "report/page_text_reader.h"
#include "report/text_lines.h"

TTextSearch::TTextSearch(const std::string& fileName, TDecodeImageEvent decodeImage)
    : FReader(std::make_unique<TPageTextReader>(fileName, std::move(decodeImage)))
{
    FPageCount = FReader->PageCount();
}

// Defined here, where TPageTextReader is complete, because the unique_ptr must be able to delete
// it.
TTextSearch::~TTextSearch() = default;

std::vector<TTextHit> TTextSearch::PageMatches(const std::u16string& text, int32_t page)
{
    if (page == FCachedPage && text == FCachedText)
        return FCachedHits;
    std::vector<TTextHit> hits;
    const QString needle = QString::fromStdU16String(text);
    std::vector<TTextRunBox> runs;
    // An empty needle reads no runs and so gives no lines; the match loop advances by the needle's
    // length and would otherwise stand still.
    if (!needle.isEmpty())
        runs = FReader->Runs(page);
    const TTextLines lines(runs);
    for (size_t line = 0; line < lines.Lines().size(); ++line) {
        const QString haystack = QString::fromStdU16String(lines.Lines()[line]);
        // QString keeps the UTF-16 units, so positions fit the line's own indices. Matches do not
        // overlap: "aa" in "aaaa" is found at 0 and 2.
        for (qsizetype at = haystack.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = haystack.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
            const TRect box = lines.BoundsOf(line, static_cast<size_t>(at), static_cast<size_t>(needle.size()));
            TTextHit hit;
            hit.Page = page;
            hit.Index = static_cast<int32_t>(hits.size());
            constexpr double dpi = TPageTextReader::Dpi;
            hit.Left = box.Left / dpi;
            hit.Top = box.Top / dpi;
            hit.Right = box.Right / dpi;
            hit.Bottom = box.Bottom / dpi;
            hits.push_back(hit);
        }
    }
    FCachedPage = page;
    FCachedText = text;
    FCachedHits = hits;
    return hits;
}

std::optional<TTextHit> TTextSearch::Find(const std::u16string& text, int32_t fromPage, int32_t fromIndex,
                                          const TSearchProgress& progress)
{
    FCancelled = false;
    // The page count test also guards the clamp and the remainder below, which need at least one
    // page.
    if (text.empty() || FPageCount <= 0)
        return std::nullopt;
    const int32_t start = std::clamp(fromPage, 1, FPageCount);
    fromIndex = std::max(fromIndex, 0);
    // Every page once from the start page on, then the start page's
    // matches before fromIndex.
    for (int32_t step = 0; step <= FPageCount; ++step) {
        // With 5 pages and start 4 the order is 4, 5, 1, 2, 3 and 4 again.
        const int32_t page = (start - 1 + step) % FPageCount + 1;
        const std::vector<TTextHit> hits = PageMatches(text, page);
        for (const TTextHit& hit : hits) {
            const bool first = step == 0, again = step == FPageCount;
            // With fromIndex 2 the first visit to the start page takes hits from 2 on, and the
            // second takes only 0 and 1, so no hit is offered twice.
            if ((first && hit.Index < fromIndex) || (again && hit.Index >= fromIndex))
                continue;
            return hit;
        }
        // The second visit to the start page would count one page too many, hence the min.
        if (progress && !progress(std::min(step + 1, FPageCount), FPageCount)) {
            FCancelled = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<TTextHit> TTextSearch::FindPrevious(const std::u16string& text, int32_t fromPage,
                                                  int32_t beforeIndex, const TSearchProgress& progress)
{
    FCancelled = false;
    if (text.empty() || FPageCount <= 0)
        return std::nullopt;
    const int32_t start = std::clamp(fromPage, 1, FPageCount);
    // Every page once from the start page back, then the start page's
    // matches from beforeIndex on.
    for (int32_t step = 0; step <= FPageCount; ++step) {
        // A C++ remainder keeps the sign, so the count is added before the second one: from page 1
        // of 5, step 1 gives -1, then 4, which is page 5.
        const int32_t page = ((start - 1 - step) % FPageCount + FPageCount) % FPageCount + 1;
        const std::vector<TTextHit> hits = PageMatches(text, page);
        for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
            const bool first = step == 0, again = step == FPageCount;
            // With beforeIndex 0 the first visit takes nothing and the search moves to the page
            // before; the start page's hits come last, highest index first.
            if ((first && hit->Index >= beforeIndex) || (again && hit->Index < beforeIndex))
                continue;
            return *hit;
        }
        if (progress && !progress(std::min(step + 1, FPageCount), FPageCount)) {
            FCancelled = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}
