#pragma once
#include <QTranslator>

// Portuguese for the few texts of Qt's file dialogs that Qt's own
// catalogue leaves in English (the type names of the file list). Installed
// before Qt's catalogue, so that the catalogue's own answer comes first.
class TQtTextsSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
