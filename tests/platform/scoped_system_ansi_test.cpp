// An override of the system code page ends with its scope, also when the
// test that made it fails half-way.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "platform/text/code_page.h"
#include "support/scoped_system_ansi.h"

namespace {

void FailInsideAnOverride()
{
    TScopedSystemAnsi cyrillic(1251);
    ASSERT_EQ(TCodePage::SystemAnsi(), 1250) << "planted failure";
}

} // namespace

TEST(ScopedSystemAnsi, NestsAndEndsWithItsScopeEvenWhenAnAssertionFails)
{
    const int locale = TCodePage::SystemAnsi();
    {
        TScopedSystemAnsi greek(1253);
        EXPECT_EQ(TCodePage::ForCharset(1), 1253);
        {
            TScopedSystemAnsi turkish(1254);
            EXPECT_EQ(TCodePage::SystemAnsi(), 1254);
        }
        EXPECT_EQ(TCodePage::SystemAnsi(), 1253);
    }
    EXPECT_EQ(TCodePage::SystemAnsi(), locale);

    EXPECT_FATAL_FAILURE(FailInsideAnOverride(), "planted failure");
    EXPECT_EQ(TCodePage::SystemAnsi(), locale);
}
