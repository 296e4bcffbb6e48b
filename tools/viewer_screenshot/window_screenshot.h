#pragma once
#include <QString>
#include <QStringList>

class TfViewRel;

// Once the window is on screen: turns the rulers and the grid on, triggers
// the window's actions named in actions (object names, in order), saves a
// picture of the window as PNG at path and closes the application (exit
// code 1 when the picture could not be saved or an action is unknown).
void ScheduleScreenshot(TfViewRel& window, const QString& path, const QStringList& actions = {});
