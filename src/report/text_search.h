#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/decode_image_event.h"
#include "report/text_hit.h"

class TPageTextReader;

// Called after each page searched with the pages searched and the pages
// there are; answering false cancels the search.
using TSearchProgress = std::function<bool(int32_t searched, int32_t total)>;

// Finds texts in the pages of a report file as they are drawn, macros
// expanded, as the page text reader reads them. Letters match regardless of case; the texts of a line
// are joined in reading order, gaps as spaces, so a phrase drawn in pieces
// is found. Opens the file for itself, next to the preview.
class TTextSearch {
public:
    // Raises EReportError when the file cannot be read or has no pages.
    explicit TTextSearch(const std::string& fileName, TDecodeImageEvent decodeImage = {});
    ~TTextSearch();

    // The first match at or after match `fromIndex` of page `fromPage`, in
    // page order, going round to the first page after the last; none when
    // the report lacks the text or the search was cancelled. Pages that
    // cannot be drawn are passed over.
    std::optional<TTextHit> Find(const std::u16string& text, int32_t fromPage, int32_t fromIndex = 0,
                                 const TSearchProgress& progress = {});
    // The last match before match `beforeIndex` of page `fromPage`, going
    // back page by page and round to the last page after the first.
    std::optional<TTextHit> FindPrevious(const std::u16string& text, int32_t fromPage, int32_t beforeIndex,
                                         const TSearchProgress& progress = {});
    bool Cancelled() const { return FCancelled; }
    int32_t PageCount() const { return FPageCount; }

    // The matches of the text on one page, in reading order; empty also
    // when the page cannot be drawn.
    std::vector<TTextHit> PageMatches(const std::u16string& text, int32_t page);

private:
    std::unique_ptr<TPageTextReader> FReader;
    int32_t FPageCount = 0;
    bool FCancelled = false;
    // The last page searched, so that the next match on it costs no replay.
    int32_t FCachedPage = 0;
    std::u16string FCachedText;
    std::vector<TTextHit> FCachedHits;
};
