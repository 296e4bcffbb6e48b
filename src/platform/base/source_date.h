#pragma once
#include <cstdint>
#include <optional>

// SOURCE_DATE_EPOCH, when it holds a whole number of seconds since 1970
// (UTC): the moment that dated output (date and time macros, a PDF's
// creation date) uses instead of now, so that two runs give the same bytes.
std::optional<int64_t> SourceDateEpoch();
