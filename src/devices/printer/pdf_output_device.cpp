/*
 * Passes a PDF through to a TOutputFile, holding back its head only when a fixed date must replace
 * the creation stamp. A write error can't travel through the PDF writer as an exception, so
 * writeData records it and Commit raises it.
 */
#include "devices/printer/pdf_output_device.h"

#include <QDateTime>

#include "platform/base/exceptions.h"
#include "platform/base/source_date.h"

namespace {

constexpr std::string_view kStamp = "/CreationDate (D:";
constexpr size_t kStampDigits = 14; // YYYYMMDDHHMMSS
// The stamp sits in the document information, near the start.
constexpr size_t kStampWindow = 64 * 1024;

} // namespace

TPdfOutputDevice::TPdfOutputDevice(const std::string& name) : FFile(name), FEpoch(SourceDateEpoch())
{
    open(QIODevice::WriteOnly);
}

qint64 TPdfOutputDevice::writeData(const char* data, qint64 size)
{
    if (FFailed)
        return -1;
    try {
        if (!FEpoch) {
            FFile.Write(data, static_cast<size_t>(size));
            return size;
        }
        FHeld.append(data, static_cast<size_t>(size));
        // The whole held head is searched on each write, because the stamp or its digits may be
        // split between two writes.
        const size_t at = FHeld.find(kStamp);
        if (at != std::string::npos && FHeld.size() >= at + kStamp.size() + kStampDigits) {
            const QString fixed =
                QDateTime::fromSecsSinceEpoch(*FEpoch, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss"));
            // A text of another length would shift the bytes behind it and break the PDF's
            // offsets, so then the stamp stays.
            if (fixed.size() == static_cast<qsizetype>(kStampDigits))
                FHeld.replace(at + kStamp.size(), kStampDigits, fixed.toStdString());
            // With the epoch cleared, later writes go straight to the file.
            FEpoch.reset();
            Release();
        } else if (FHeld.size() > kStampWindow) {
            FEpoch.reset();
            Release();
        }
        return size;
    } catch (const EWriteError& e) {
        FFailed = true;
        FReason = e.Reason();
        setErrorString(QString::fromStdString(e.Reason()));
        return -1;
    }
}

void TPdfOutputDevice::Release()
{
    FFile.Write(FHeld.data(), FHeld.size());
    FHeld.clear();
    FHeld.shrink_to_fit();
}

void TPdfOutputDevice::Commit()
{
    if (FFailed)
        throw EWriteError(FFile.Name(), FReason);
    // A short PDF without a stamp may still be held here in full.
    Release();
    FFile.Commit();
}
