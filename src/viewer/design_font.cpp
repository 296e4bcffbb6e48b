/*
 * Picks the system font for one face name, ignoring points, or builds the named font.
 */
#include "viewer/design_font.h"

#include <QFontDatabase>

QFont DesignFont(const QString& face, int points)
{
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    return QFont(face, points);
}
