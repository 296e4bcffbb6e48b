#include <gtest/gtest.h>

#include "test_application.h"

namespace {

// The viewer's application object comes first, before fonts or images can
// make a plain GUI application.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestApplication(); }
};
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
