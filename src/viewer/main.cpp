// orvel-rel-viewer [FILE]: the viewer window, opening FILE at start.
#include "viewer/fview_rel.h"
#include "viewer/viewer_application.h"

int main(int argc, char** argv)
{
    TViewerApplication app(argc, argv);
    TfViewRel window(app.Help(), app.arguments());
    window.ShowAtStart();
    return app.exec();
}
