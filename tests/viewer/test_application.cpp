#include <gtest/gtest.h>

#include <cstdlib>

#include "test_application.h"

namespace {

// The viewer's application object comes first, before fonts or images can
// make a plain GUI application. The window's report objects look for
// printers; without a scheduler of the tests' own they find none rather
// than the machine's.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("CUPS_SERVER", "/nonexistent/orvel-viewer-tests/cups.sock", 0);
        TestApplication();
    }
};
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
