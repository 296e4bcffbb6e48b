#pragma once
#include <QApplication>

#include "viewer/viewer_application.h"

// The one application object of a test process, the viewer's own, made by
// the test main (the platform is offscreen under CTest). Tests install their
// scripted UI services over the Qt ones it brings. It is never destroyed:
// destroying it from an exit handler runs after Qt's own statics are gone.
inline QApplication& TestApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "test_viewer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new TViewerApplication(argc, argv);
    return *app;
}
