#include "viewer/viewer_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/base/ui_services.h"
#include "platform/text/font_face.h"
#include "viewer/command_guard.h"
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
    FTranslator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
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
