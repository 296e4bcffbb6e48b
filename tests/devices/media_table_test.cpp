// Paper sources under the names a PPD gives them (also the PPDs CUPS makes
// for driverless queues) and under their IPP keywords find the same code.
#include <gtest/gtest.h>

#include "devices/printer/media_table.h"

TEST(MediaTable, PpdNamesAndIppKeywordsOfASourceShareItsCode)
{
    struct Case {
        const char* ppd;
        const char* ipp;
        uint16_t code;
    };
    const Case cases[] = {
        {"ByPassTray", "by-pass-tray", 4}, {"ManualEnvelope", "manual-envelope", 6},
        {"Tray3", "tray-3", 3},            {"Main", "main", 1},
        {"LargeCapacity", "large-capacity", 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMediaTable::BinCodeForKeyword(c.ppd), c.code) << c.ppd;
        EXPECT_EQ(TMediaTable::BinCodeForKeyword(c.ipp), c.code) << c.ipp;
    }
    EXPECT_EQ(TMediaTable::BinCodeForKeyword("BYPASSTRAY"), 4) << "case does not matter";
    EXPECT_EQ(TMediaTable::BinCodeForKeyword("by-pass"), std::nullopt) << "a part of a name is none";
    EXPECT_EQ(TMediaTable::BinCodeForKeyword("Tray7"), std::nullopt);
}
