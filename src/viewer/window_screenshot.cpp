/*
 * Saves a picture of the window as PNG from the running event loop, then ends the application with
 * the outcome as its exit code. A first timer sizes the window and clicks two buttons; a second,
 * started inside it, leaves time to repaint before the grab. The window is the context of both, so
 * neither fires once it is destroyed.
 */
#include "viewer/window_screenshot.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "viewer/fview_rel.h"

void ScheduleScreenshot(TfViewRel& window, const QString& path)
{
    QTimer::singleShot(800, &window, [&window, path] {
        // Without a window manager nothing maximizes the window: fill the
        // screen as a maximized window does.
        if (window.screen() != nullptr) {
            window.showNormal();
            window.setGeometry(window.screen()->availableGeometry());
        }
        for (const char* name : {"sbtnRuler", "sbtnGrid"}) {
            if (auto* button = window.findChild<QToolButton*>(QString::fromLatin1(name)))
                button->click();
        }
        QTimer::singleShot(500, &window, [&window, path] {
            QScreen* screen = window.screen();
            QPixmap picture = screen != nullptr ? screen->grabWindow(window.winId()) : QPixmap();
            // Without a screen, or where the platform refuses the grab, the widget renders itself
            // instead.
            if (picture.isNull())
                picture = window.grab();
            const bool saved = picture.save(path, "PNG");
            std::fprintf(saved ? stdout : stderr, "%s %s\n",
                         saved ? "screenshot saved:" : "screenshot failed:",
                         path.toLocal8Bit().constData());
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}
