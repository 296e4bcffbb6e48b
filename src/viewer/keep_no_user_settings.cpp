#include "viewer/keep_no_user_settings.h"

#include <QSettings>

// Qt's file dialogs keep their history and folders in a settings file of
// the user's; the viewer keeps no files of its own, so settings of the
// user's scope go nowhere.
void KeepNoUserSettings()
{
    static const bool done = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/orvel-keeps-no-settings"));
        return true;
    }();
    (void)done;
}
