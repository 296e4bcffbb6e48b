#pragma once
#include <cstdint>
#include <string>

// Pages First..Last as --pages gives them: "A-B", "A-" (to the end) or "N".
// Last is 0 for "to the end".
struct TPageRange {
    int32_t First = 1;
    int32_t Last = 0;
};

// Raises std::runtime_error on anything else, or on B < A.
TPageRange ParsePageRange(const std::string& text);
