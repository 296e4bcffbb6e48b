/*
 * Parses the variable strictly: digits must fill the whole text, so an empty value, "12x", "+5" or
 * "-1" gives no date.
 */
#include "platform/base/source_date.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

std::optional<int64_t> SourceDateEpoch()
{
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (text == nullptr)
        return std::nullopt;
    int64_t seconds = 0;
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, seconds);
    if (r.ec != std::errc() || r.ptr != end || r.ptr == text || seconds < 0)
        return std::nullopt;
    return seconds;
}
