// orvel-rel-viewer [-p N] [FILE]: the viewer window, opening FILE at start.
#include <QString>
#include <iostream>

#include "viewer/fview_rel.h"
#include "viewer/viewer_application.h"
#include "viewer/viewer_options.h"

int main(int argc, char** argv)
{
    // These options are answered before the application object is built, so they return without
    // constructing it.
    if (const std::optional<int> answered = AnswerInfoOptions(argc, argv))
        return *answered;
    TViewerApplication app(argc, argv);
    // Qt's own options are gone from the application's arguments.
    QStringList line = app.arguments();
    std::vector<std::string> rest;
    // Starts at 1 to pass over the program name.
    for (qsizetype i = 1; i < line.size(); ++i)
        rest.push_back(line.at(i).toStdString());
    const TViewerOptions options = ParseViewerOptions(rest);
    if (options.Action == TViewerOptions::TAction::Error) {
        std::cerr << "orvel-rel-viewer: " << options.Error << "\n";
        WriteViewerUsage(std::cerr);
        return 2;
    }
    // The window gets the program name and at most the file, so "prog -p 3 a.rel" reaches it as
    // "prog a.rel"; the page goes separately below.
    line.resize(1);
    if (!options.File.empty())
        line << QString::fromStdString(options.File);
    TfViewRel window(app.Help(), line);
    if (options.StartPage > 0)
        window.ShowStartPage(options.StartPage);
    window.ShowAtStart();
    return app.exec();
}
