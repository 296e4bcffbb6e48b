#pragma once
#include <QIODevice>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/io/output_file.h"

// The device a PDF writer writes an output file through: a TOutputFile,
// so the file appears whole or not at all. Qt stamps the PDF with the
// current time; with SOURCE_DATE_EPOCH set, that stamp is replaced by the
// fixed moment (same length, so offsets hold), making two runs identical.
class TPdfOutputDevice : public QIODevice {
public:
    // Raises EWriteError when the destination cannot be opened.
    explicit TPdfOutputDevice(const std::string& name);

    bool isSequential() const override { return true; }
    // Puts the file in place; raises EWriteError.
    void Commit();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Writes what is held back, once the stamp is found or cannot come.
    void Release();

    TOutputFile FFile;
    std::optional<int64_t> FEpoch;
    std::string FHeld; // the head of the file while the stamp is looked for
    bool FFailed = false;
    std::string FReason;
};
