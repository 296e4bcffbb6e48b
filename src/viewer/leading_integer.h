#pragma once
#include <cstdint>
#include <string_view>

// Reads the integer at the start of a text, the tolerant way the zoom box
// reads what the user typed: leading blanks are skipped, a sign may come
// first, then decimal digits, or hexadecimal ones after "$" or "0x".
// Reading stops at the first character that does not fit and the digits
// read so far count; no digits give 0. Values beyond 32 bits saturate.
int32_t LeadingInteger(std::string_view text);
