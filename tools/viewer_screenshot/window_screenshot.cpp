#include "viewer_screenshot/window_screenshot.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "viewer/fview_rel.h"

namespace {

// The picture goes to a temporary file beside path that replaces it only
// once complete, and only when path is a regular file or does not exist.
bool SavePicture(const QPixmap& picture, const QString& path)
{
    const QFileInfo target(path);
    if (target.exists() && (!target.isFile() || target.isSymLink()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
}

} // namespace

void ScheduleScreenshot(TfViewRel& window, const QString& path, const QStringList& actions)
{
    QTimer::singleShot(800, &window, [&window, path, actions] {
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
        for (const QString& name : actions) {
            auto* action = window.findChild<QAction*>(name);
            if (action == nullptr) {
                std::fprintf(stderr, "screenshot failed: the window has no action %s\n", name.toLocal8Bit().constData());
                QCoreApplication::exit(1);
                return;
            }
            action->trigger();
        }
        QTimer::singleShot(1500, &window, [&window, path] {
            QScreen* screen = window.screen();
            QPixmap picture = screen != nullptr ? screen->grabWindow(window.winId()) : QPixmap();
            if (picture.isNull())
                picture = window.grab();
            const bool saved = !picture.isNull() && SavePicture(picture, path);
            std::fprintf(saved ? stdout : stderr, "%s %s\n",
                         saved ? "screenshot saved:" : "screenshot failed:",
                         path.toLocal8Bit().constData());
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}
