/*
 * Runs LeadingInteger over a table: blanks and a sign may lead, "$" and "0x" start hexadecimal,
 * reading stops at the first character that does not fit, no digits give 0 and overflow stops at
 * the int32_t limits.
 */
#include <gtest/gtest.h>

#include "viewer/leading_integer.h"

TEST(LeadingInteger, ReadsWhatFitsAndStopsAtTheRest)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    for (const Case& c : {Case{"75", 75}, Case{"150%", 150}, Case{"  100", 100}, Case{"+20", 20},
                          Case{"-5", -5}, Case{"", 0}, Case{"abc", 0}, Case{"%150", 0},
                          Case{"12 34", 12}, Case{"1.5", 1}, Case{"$C8", 200}, Case{"0x64", 100},
                          Case{"0X1fz", 31}, Case{"0x", 0}, Case{"$", 0}, Case{"-", 0},
                          Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}})
        EXPECT_EQ(LeadingInteger(c.text), c.value) << c.text;
}
