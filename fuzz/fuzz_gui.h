#pragma once
// The Qt GUI application of a fuzz target that draws text, made in its
// LLVMFuzzerInitialize on the headless platform, whatever the environment
// says. Never destroyed: a fuzzer ends through exit(), and
// an application object destroyed by exit handlers after Qt's font caches
// crashes.
#include <QGuiApplication>
#include <cstdlib>

#include "platform/text/font_face.h"

inline void MakeFuzzGuiApplication()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PrepareFontSystem(/*offscreen=*/true);
    static int argc = 1;
    static char name[] = "orvel-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}
