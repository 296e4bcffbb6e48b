#pragma once
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class TFilePreview;

// "Exportar PDF": asks where to save, writes the open report's pages into
// that PDF with its progress shown (Esc cancels, and then nothing is
// written), and names the pages that could not be drawn, which stay blank
// in their places.
class TPdfExportCommand {
public:
    // The file to write and the pages to put into it.
    struct TChoice {
        QString File; // empty: the user gave up
        int32_t FirstPage = 1;
        int32_t LastPage = 0; // 0: the last page
    };
    // Asks for the file to write, suggesting one, and for the pages of the
    // report (all of them, or a range of 1..pageCount).
    using TChooseFile = std::function<TChoice(QWidget* parent, const QString& suggested, int32_t pageCount)>;

    TPdfExportCommand(TFilePreview& preview, QWidget* window);

    // Does nothing while no report is open. Raises on errors, which leave
    // no file behind.
    void Run();

    TChooseFile ChooseFile;
    // Told what became of an export that ran: the file written, or that
    // it was cancelled.
    std::function<void(const QString& message)> OnFinished;

private:
    TFilePreview& FPreview;
    QWidget* FWindow;
};
