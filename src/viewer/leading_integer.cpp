/*
 * Parses in one pass: blanks, sign, base prefix, then digits gathered in 64 bits and clamped at
 * each step, so that long input cannot overflow.
 */
#include "viewer/leading_integer.h"

#include <limits>

namespace {

int DigitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // A letter is no digit in base 10, so "12a" stops after 12.
    return v < base ? v : -1;
}

} // namespace

int32_t LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
               && DigitValue(i + 2 < text.size() ? text[i + 2] : ' ', 16) >= 0) {
        // Only a "0x" with a hexadecimal digit after it counts as a prefix; "0xg" reads as 0.
        base = 16;
        i += 2;
    }
    // One above the 32-bit maximum, so that -2147483648 is reached exactly; without the sign the
    // same digits give 2147483647.
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0)
            break;
        value = value * base + d;
        if (value > limit)
            value = limit;
    }
    if (negative)
        return int32_t(-value);
    return value >= limit ? std::numeric_limits<int32_t>::max() : int32_t(value);
}
