/*
 * Keeps the first page seen at each record position and one repeat to warn about.
 */
#include "report/repeated_record.h"

void TRepeatedRecord::Note(int32_t page, int64_t position)
{
    // emplace leaves a known position as it is: pages 1, 2 and 3 at 10, 50 and 50 give FPage 3 and
    // FOf 2.
    const auto [it, added] = FFirstPages.emplace(position, page);
    if (!added && FPage == 0) {
        FPage = page;
        FOf = it->second;
    }
}

void TRepeatedRecord::Merge(const TRepeatedRecord& other)
{
    if (other.FPage != 0 && (FPage == 0 || other.FPage < FPage)) {
        FPage = other.FPage;
        FOf = other.FOf;
    }
}

std::string TRepeatedRecord::Warning() const
{
    if (FPage == 0)
        return "";
    return "page " + std::to_string(FPage) + " has the page record of page " + std::to_string(FOf) +
           "; the file holds fewer pages than its header counts";
}
