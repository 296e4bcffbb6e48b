// A replaced CUPS library file holds only for its scope, also when the
// test that replaced it fails half-way.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "devices/printer/cups_library.h"
#include "support/scoped_cups_library.h"

namespace {

void FailInsideAnOverride()
{
    TScopedCupsLibrary missing("/nonexistent/libcups.so.2");
    ASSERT_TRUE(Cups().Loaded()) << "planted failure";
}

} // namespace

TEST(ScopedCupsLibrary, EndsWithItsScopeEvenWhenAnAssertionFails)
{
    ASSERT_TRUE(Cups().Loaded()) << Cups().Problem();
    {
        TScopedCupsLibrary missing("/nonexistent/libcups.so.2");
        EXPECT_FALSE(Cups().Loaded());
        EXPECT_NE(Cups().Problem().find("/nonexistent/libcups.so.2"), std::string::npos);
    }
    EXPECT_TRUE(Cups().Loaded()) << Cups().Problem();

    EXPECT_FATAL_FAILURE(FailInsideAnOverride(), "planted failure");
    EXPECT_TRUE(Cups().Loaded()) << Cups().Problem();
}
