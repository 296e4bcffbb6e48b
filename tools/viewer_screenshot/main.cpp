// orvel-viewer-screenshot [--trigger ACTION,...] OUT.png [FILE]: opens the
// viewer window as the viewer program does (with FILE, if given), turns the
// rulers and the grid on, triggers the window's actions named (by object
// name, e.g. actContinuous), saves a picture of the window to OUT.png and
// ends. For scripts/screenshot; not installed.
#include <QStringList>
#include <cstdio>

#include "viewer/fview_rel.h"
#include "viewer/viewer_application.h"
#include "viewer_screenshot/window_screenshot.h"

int main(int argc, char** argv)
{
    TViewerApplication app(argc, argv);
    QStringList arguments = app.arguments();
    QStringList actions;
    if (arguments.size() > 2 && arguments[1] == QLatin1String("--trigger")) {
        actions = arguments[2].split(QLatin1Char(','), Qt::SkipEmptyParts);
        arguments.remove(1, 2);
    }
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "usage: orvel-viewer-screenshot [--trigger ACTION,...] OUT.png [FILE]\n");
        return 2;
    }
    const QString out = arguments.takeAt(1);
    TfViewRel window(app.Help(), arguments);
    window.ShowAtStart();
    ScheduleScreenshot(window, out, actions);
    return app.exec();
}
