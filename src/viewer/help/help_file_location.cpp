/*
 * Picks the help file's path: for a program in /usr/bin, /usr/share/orvel-rel-viewer/Help is
 * tested first, and the fallback is returned untested.
 */
#include "viewer/help/help_file_location.h"

#include <QDir>
#include <QFileInfo>

QString HelpFileLocation(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString installed = QDir::cleanPath(
        folder.filePath(QStringLiteral("../share/orvel-rel-viewer/Help/ORVELRELVIEWER.CHM")));
    if (QFileInfo(installed).isFile())
        return installed;
    return folder.filePath(QStringLiteral("Help/ORVELRELVIEWER.CHM"));
}
