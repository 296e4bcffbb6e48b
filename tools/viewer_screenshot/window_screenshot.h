#pragma once
#include <QString>

class TfViewRel;

// Once the window is on screen: turns the rulers and the grid on, saves a
// picture of the window as PNG at path and closes the application (exit
// code 1 when the picture could not be saved).
void ScheduleScreenshot(TfViewRel& window, const QString& path);
