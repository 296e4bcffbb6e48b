#pragma once
#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class TFilePrinter;

// "Propriedades do documento": every field of the open report's header in
// words, one line each, for reading and copying.
class TDocumentProperties : public QDialog {
public:
    // report: the preview with the report open, its header read; path: the
    // report's file as the window shows it.
    TDocumentProperties(TFilePrinter& report, const QString& path, QWidget* parent = nullptr);

    // The lines shown: a caption and its value.
    static std::vector<std::pair<QString, QString>> Lines(TFilePrinter& report, const QString& path);
};
