// orvel-rel-viewer [FILE]: the viewer window, opening FILE at start.
#include <QString>

#include "viewer/fview_rel.h"
#include "viewer/viewer_application.h"
#include "viewer/window_screenshot.h"

int main(int argc, char** argv)
{
    TViewerApplication app(argc, argv);
    TfViewRel window(app.Help(), app.arguments());
    window.ShowAtStart();
    // scripts/screenshot only: photograph the window with rulers and grid on.
    const QString screenshot = qEnvironmentVariable("ORVEL_VIEWER_SCREENSHOT");
    if (!screenshot.isEmpty())
        ScheduleScreenshot(window, screenshot);
    return app.exec();
}
