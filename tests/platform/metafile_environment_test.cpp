#include <gtest/gtest.h>

#include "platform/text/font_face.h"

namespace {

// Fonts come from Qt's font database, which needs a GUI application; the
// platform makes an off-screen one, here before the first test.
class TMetafileQtEnvironment : public testing::Environment {
public:
    void SetUp() override { EnsureFontSystem(); }
};

// gtest takes ownership of the environment.
[[maybe_unused]] testing::Environment* const GMetafileQtEnvironment =
    testing::AddGlobalTestEnvironment(new TMetafileQtEnvironment);

}  // namespace
