#pragma once
#include <QString>
#include <functional>

class QWidget;
class TFilePreview;

// "Exportar PDF": asks where to save, writes the open report's pages into
// that PDF with its progress shown (Esc cancels, and then nothing is
// written), and names the pages that could not be drawn, which stay blank
// in their places.
class TPdfExportCommand {
public:
    // Asks for the file to write, suggesting one; empty: the user gave up.
    using TChooseFile = std::function<QString(QWidget* parent, const QString& suggested)>;

    TPdfExportCommand(TFilePreview& preview, QWidget* window);

    // Does nothing while no report is open. Raises on errors, which leave
    // no file behind.
    void Run();

    TChooseFile ChooseFile;

private:
    TFilePreview& FPreview;
    QWidget* FWindow;
};
