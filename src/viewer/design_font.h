#pragma once
#include <QFont>
#include <QString>

// The font of a face and point size named by the window's design. The
// Windows dialog face "MS Sans Serif" stands for the system's user
// interface font, at the system's size; other faces are taken as named.
QFont DesignFont(const QString& face, int points);
