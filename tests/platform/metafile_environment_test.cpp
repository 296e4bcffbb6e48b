#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace {

// Text in metafiles needs Qt's font database, which needs a GUI
// application; the tests run it on the offscreen platform.
class TMetafileQtEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
            FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
        }
    }
    void TearDown() override { FApp.reset(); }

private:
    int FArgc = 1;
    char FName[16] = "test_platform";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QGuiApplication> FApp;
};

[[maybe_unused]] testing::Environment* const GMetafileQtEnvironment =
    testing::AddGlobalTestEnvironment(new TMetafileQtEnvironment);

}  // namespace
