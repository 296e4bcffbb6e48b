#pragma once
#include <QApplication>

// The one QApplication of a test process, made on first use (the platform
// is offscreen under CTest).
inline QApplication& TestApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "test_viewer";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
