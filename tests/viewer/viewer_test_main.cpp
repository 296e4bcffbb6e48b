// The main of the window's tests: the viewer's own application object,
// made before any test (see TestApplication).
#include <gtest/gtest.h>

#include "viewer/test_application.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does, without a display) needs no window.
    if (!testing::GTEST_FLAG(list_tests))
        (void)TestApplication();
    return RUN_ALL_TESTS();
}
