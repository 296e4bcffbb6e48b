// The main of the test programs: the Qt GUI application that fonts are
// realised through (off-screen without a display), made before any test.
// Never destroyed: an application object destroyed by exit handlers after
// Qt's font caches crashes, and fonts of static fixtures may outlive main.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/text/font_face.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does, while building) starts no Qt.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    PrepareFontSystem(/*offscreen=*/true);
    static int guiArgc = 1;
    static QGuiApplication* application = new QGuiApplication(guiArgc, argv);
    (void)application;
    return RUN_ALL_TESTS();
}
