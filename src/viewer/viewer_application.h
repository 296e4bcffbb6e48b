#pragma once
#include <QApplication>
#include <memory>

#include "viewer/application_help.h"

class QTranslator;

// The viewer's application object: the title, Qt's own texts in Brazilian
// Portuguese where they are installed, the Qt UI services for the lower
// layers, and the help system. No exception leaves an event handler: one
// that escapes is shown in the standard error box.
class TViewerApplication : public QApplication {

public:
    TViewerApplication(int& argc, char** argv);
    ~TViewerApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    TApplicationHelp& Help() { return FHelp; }
    // Whether Qt's Portuguese texts were found and loaded.
    bool TranslationsLoaded() const { return FTranslationsLoaded; }

private:
    void LoadTranslations();

    TApplicationHelp FHelp;
    std::unique_ptr<QTranslator> FSupplement;
    std::unique_ptr<QTranslator> FTranslator;
    bool FTranslationsLoaded = false;
};
