#include "viewer/viewer_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

#include "platform/base/ui_services.h"
#include "platform/text/font_face.h"
#include "viewer/command_guard.h"
#include "viewer/qt_texts_supplement.h"
#include "viewer/qt_ui_services.h"

namespace {

// Qt needs its runtime folder while the application object is made; this
// makes it first, so Qt does not warn about a missing XDG_RUNTIME_DIR.
int& WithRuntimeDirectory(int& argc)
{
    EnsureRuntimeDirectory();
    return argc;
}

} // namespace

TViewerApplication::TViewerApplication(int& argc, char** argv)
    : QApplication(WithRuntimeDirectory(argc), argv)
{
    setApplicationName(QStringLiteral("orvel-rel-viewer"));
    setApplicationDisplayName(QStringLiteral("Orvel REL Viewer"));
    // The desktop entry's name, so that a Wayland compositor finds the icon.
    setDesktopFileName(QStringLiteral("io.github.orvel.RelViewer"));
    FHelp.HelpFile.clear();
    // The system's reasons (strerror, Qt's file errors) come in English,
    // the language of the engine's messages that carry them, whatever the
    // user's locale; Qt made the locale the user's while it started.
    std::setlocale(LC_MESSAGES, "C");
    LoadTranslations();
    InstallUI(std::make_unique<TQtUIServices>());
}

TViewerApplication::~TViewerApplication()
{
    // The lower layers must not reach Qt widgets once they are gone.
    InstallUI(nullptr);
}

void TViewerApplication::LoadTranslations()
{
    FSupplement = std::make_unique<TQtTextsSupplement>();
    installTranslator(FSupplement.get());
    FTranslator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Dates, month names and sizes in Qt's dialogs follow the default
    // locale, their words the translation.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (FTranslator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        installTranslator(FTranslator.get());
        FTranslationsLoaded = true;
    }
}

bool TViewerApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
