/*
 * Parses whole texts into numbers, raising EConvertError through two helpers that never return.
 * Both conversions handle the sign themselves, let std::from_chars compute the value and demand
 * that it consumes everything, so surrounding spaces are refused.
 */
#include "engine/str_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/exceptions.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void NotInteger(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void NotFloat(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

} // namespace

int32_t StrToInt(const std::string& text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    if (p < end && *p == '$') {
        base = 16;
        ++p;
    } else if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // Catches empty text, a lone sign or prefix such as "$", and a second sign as in "+-5".
    if (p == end || *p == '-' || *p == '+')
        NotInteger(text);
    uint64_t magnitude = 0;
    const auto [stop, error] = std::from_chars(p, end, magnitude, base);
    if (error != std::errc() || stop != end)
        NotInteger(text);
    // Hexadecimal texts may spell a negative value in two's complement.
    const int64_t limit = base == 16 ? 0xFFFFFFFFLL : 0x7FFFFFFFLL + (negative ? 1 : 0);
    // Decimal allows one more on the negative side, so -2147483648 passes and 2147483648 does not.
    if (magnitude > static_cast<uint64_t>(limit))
        NotInteger(text);
    int64_t value = static_cast<int64_t>(magnitude);
    // $FFFFFFFF is 4294967295 here and becomes -1.
    if (base == 16 && value > 0x7FFFFFFFLL)
        value -= 0x100000000LL;
    if (negative)
        value = -value;
    // Needed for negated hexadecimal: -$80000000 first becomes -2147483648, and its negation no
    // longer fits 32 bits.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        NotInteger(text);
    return static_cast<int32_t>(value);
}

double StrToFloat(const std::string& text, char decimalSeparator)
{
    // Check the shape first, then hand a '.'-separated copy to from_chars,
    // which does not depend on the process's C locale.
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A leading plus is dropped because from_chars does not accept one; with a comma as
        // separator, "+1,5e3" is copied as "1.5e3" and gives 1500.
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        plain += text[i++];
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == decimalSeparator) {
        plain += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            ++mantissaDigits;
        }
    }
    // Digits on either side of the separator suffice, so ".5" and "5." pass with a point as
    // separator but "." fails. This also refuses "inf" and "nan", which from_chars would read.
    if (mantissaDigits == 0)
        NotFloat(text);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            plain += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            NotFloat(text);
    }
    if (i != text.size())
        NotFloat(text);
    double value = 0;
    const auto [stop, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The shape is already valid here, so this mainly catches range errors such as 1e999.
    if (error != std::errc() || stop != plain.data() + plain.size() || !std::isfinite(value))
        NotFloat(text);
    return value;
}
