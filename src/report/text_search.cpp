#include "report/text_search.h"

#include <QString>
#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/canvas/canvas.h"
#include "platform/render/text_run_sink.h"
#include "report/page_session.h"
#include "report/text_lines.h"

TTextSearch::TTextSearch(const std::string& fileName, TDecodeImageEvent decodeImage)
    : FSink(std::make_unique<TTextRunSink>()),
      FCanvas(std::make_unique<TCanvas>(*FSink)),
      FSession(std::make_unique<TPageSession>(
          fileName, TRenderRequest{.PixelsPerInchX = Dpi, .PixelsPerInchY = Dpi}, std::move(decodeImage)))
{
    FPageCount = FSession->PageCount();
}

TTextSearch::~TTextSearch() = default;

std::vector<TTextHit> TTextSearch::PageMatches(const std::u16string& text, int32_t page)
{
    if (page == FCachedPage && text == FCachedText)
        return FCachedHits;
    std::vector<TTextHit> hits;
    FSink->Runs.clear();
    bool drawn = false;
    try {
        FSession->Draw(page, *FCanvas);
        drawn = true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // A page that cannot be drawn shows nothing, so nothing is found on it.
    }
    const QString needle = QString::fromStdU16String(text);
    if (!drawn || needle.isEmpty())
        FSink->Runs.clear();
    const TTextLines lines(FSink->Runs);
    for (size_t line = 0; line < lines.Lines().size(); ++line) {
        const QString haystack = QString::fromStdU16String(lines.Lines()[line]);
        for (qsizetype at = haystack.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = haystack.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
            const TRect box = lines.BoundsOf(line, static_cast<size_t>(at), static_cast<size_t>(needle.size()));
            TTextHit hit;
            hit.Page = page;
            hit.Index = static_cast<int32_t>(hits.size());
            hit.Left = double(box.Left) / Dpi;
            hit.Top = double(box.Top) / Dpi;
            hit.Right = double(box.Right) / Dpi;
            hit.Bottom = double(box.Bottom) / Dpi;
            hits.push_back(hit);
        }
    }
    FSink->Runs.clear();
    FCachedPage = page;
    FCachedText = text;
    FCachedHits = hits;
    return hits;
}

std::optional<TTextHit> TTextSearch::Find(const std::u16string& text, int32_t fromPage, int32_t fromIndex,
                                          const TSearchProgress& progress)
{
    FCancelled = false;
    if (text.empty() || FPageCount <= 0)
        return std::nullopt;
    const int32_t start = std::clamp(fromPage, 1, FPageCount);
    fromIndex = std::max(fromIndex, 0);
    // Every page once from the start page on, then the start page's
    // matches before fromIndex.
    for (int32_t step = 0; step <= FPageCount; ++step) {
        const int32_t page = (start - 1 + step) % FPageCount + 1;
        const std::vector<TTextHit> hits = PageMatches(text, page);
        for (const TTextHit& hit : hits) {
            const bool first = step == 0, again = step == FPageCount;
            if ((first && hit.Index < fromIndex) || (again && hit.Index >= fromIndex))
                continue;
            return hit;
        }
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
        const int32_t page = ((start - 1 - step) % FPageCount + FPageCount) % FPageCount + 1;
        const std::vector<TTextHit> hits = PageMatches(text, page);
        for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
            const bool first = step == 0, again = step == FPageCount;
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
