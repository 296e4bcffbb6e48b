#pragma once
#include <QString>

// Where the viewer finds its help file: installed, it lies in the data
// folder beside the program's (../share/orvel-rel-viewer/Help/); in a build
// tree, in Help/ beside the program. The installed place is tried first.
// When neither holds the file, the name beside the program is given, so
// that the help window's message names the place a build puts it.
QString HelpFileLocation(const QString& programFolder);
