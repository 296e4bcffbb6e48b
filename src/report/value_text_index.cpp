/*
 * Keeps chain ends in a hash map by position, filled by Note and read by Find.
 */
#include "report/value_text_index.h"

int64_t TValueTextIndex::Find(int64_t pos) const
{
    const auto it = FEnd.find(pos);
    return it == FEnd.end() ? -1 : it->second;
}

void TValueTextIndex::Note(const std::vector<int64_t>& passed, int64_t end)
{
    for (const int64_t pos : passed)
        FEnd[pos] = end;
}
