#include "report/page_index.h"

void TPageIndex::Clear()
{
    FPos.clear();
    FBackBreaks.clear();
}

void TPageIndex::NoteForward(int32_t fromPage, int64_t fromPos, int64_t pos, int32_t page,
                             int32_t prev)
{
    // Only the next entry of an unbroken chain is kept.
    if (page != fromPage + 1 || page != Count() + 1)
        return;
    if (fromPage >= 1 && At(fromPage) != fromPos)
        return;
    const bool backBroken = page >= 2 && prev != At(page - 1);
    FBackBreaks.push_back((FBackBreaks.empty() ? 0 : FBackBreaks.back()) + (backBroken ? 1 : 0));
    FPos.push_back(pos);
}

int64_t TPageIndex::Shortcut(int32_t current, int64_t currentPos, int32_t prev, int32_t next,
                             int32_t n) const
{
    if (!Indexed(n) || n == current)
        return -1;
    // The walk starts from the links of the record it stands on.
    if (current >= 1 && (!Indexed(current) || At(current) != currentPos))
        return -1;
    if (n > current) {
        // Forward: each entry's forward link is the next entry.
        return Indexed(current + 1) && next == At(current + 1) ? At(n) : -1;
    }
    // Backward: the back links of current down to n + 1 must each lead to
    // the entry before.
    if (current < 2 || prev != At(current - 1))
        return -1;
    const int32_t breaks = FBackBreaks[static_cast<std::size_t>(current - 1) - 1] -
                           FBackBreaks[static_cast<std::size_t>(n) - 1];
    return breaks == 0 ? At(n) : -1;
}
