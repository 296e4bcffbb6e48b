#pragma once
#include <cstdint>
#include <map>
#include <string>

// The page records a walk over a report's pages lands on, and the first
// page that lands on a record an earlier page had: a header that counts
// more pages than the file links gives the last record again and again.
class TRepeatedRecord {
public:
    // Notes that page was found at the record at position.
    void Note(int32_t page, int64_t position);
    // Takes in what another walk over the same pages found (a thread of
    // its own): the earlier repeated page is the one to tell.
    void Merge(const TRepeatedRecord& other);

    // The first page found at an earlier page's record, and that earlier
    // page; 0 when none.
    int32_t Page() const { return FPage; }
    int32_t Of() const { return FOf; }
    // The warning to show, without its "warning: "; empty when none.
    std::string Warning() const;

private:
    std::map<int64_t, int32_t> FFirstPages;  // record position -> first page
    int32_t FPage = 0;
    int32_t FOf = 0;
};
