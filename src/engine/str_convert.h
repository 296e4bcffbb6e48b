#pragma once
#include <cstdint>
#include <string>

// Text to number conversions of the report texts. Both raise
// EConvertError for a text that is not wholly a number of their kind or
// that is out of range.

// Decimal with an optional sign, or hexadecimal written $FF or 0xFF.
int32_t StrToInt(const std::string& text);

// Decimal number with an optional sign, fraction and exponent, using the
// given decimal separator; the result is finite.
double StrToFloat(const std::string& text, char decimalSeparator);
