#pragma once
#include <QApplication>

// The one QApplication of a test process, made on first use (the platform
// is offscreen under CTest). It is never destroyed: destroying it from an
// exit handler runs after Qt's own statics are gone.
inline QApplication& TestApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "test_viewer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
