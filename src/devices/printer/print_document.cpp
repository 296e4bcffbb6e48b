/*
 * Writes drawn pages into PDF files, one per run. StartPage decides whether a page continues the
 * current run or needs a new one; StartRun then builds the writer, the painter and the sink on the
 * run's file, and EndRun takes them down in reverse. Finish must come before the files are sent or
 * Commit is called, because ending the painter writes the end of the PDF.
 */
#include "devices/printer/print_document.h"

#include <QDir>
#include <QPageLayout>
#include <QTemporaryFile>

#include "devices/printer/pdf_output_device.h"

#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"

namespace {

std::string Reason(const QIODevice& file)
{
    return file.errorString().toStdString();
}

// The size is given upright and the orientation swaps it. ExactMatch keeps the given millimetres
// instead of snapping to a similar standard size. Margins are zero because PageTransform accounts
// for the unprintable strips.
QPageLayout LayoutOf(const TPageGeometry& geometry)
{
    const QPageSize size(QSizeF(geometry.WidthMm, geometry.LengthMm), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, geometry.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

TPrintDocument::TPrintDocument(std::optional<std::string> outputFile) : FOutputFile(std::move(outputFile))
{
    if (!FOutputFile)
        return;
    // The output file's run is opened at once, so that a destination that
    // cannot be written is known before the document counts as open.
    auto run = std::make_unique<TRun>();
    try {
        auto file = std::make_unique<TPdfOutputDevice>(*FOutputFile);
        // The run owns the device; this pointer only lets Finish and Commit recognise it.
        FOutputDevice = file.get();
        run->File = std::move(file);
    } catch (const EWriteError& e) {
        throw EReportError(TransText("Cannot write the file " + *FOutputFile + ": " + e.Reason()));
    }
    FRuns.push_back(std::move(run));
}

TPrintDocument::~TPrintDocument()
{
    // Ending the painter writes the PDF's trailer into a file that is then
    // thrown away: temporary files remove themselves, and an uncommitted
    // output file never replaces its destination.
    FSink.reset();
    if (FPainter && FPainter->isActive())
        FPainter->end();
}

QSize TPrintDocument::PagePixels(const TPageGeometry& geometry)
{
    return LayoutOf(geometry).paintRectPixels(geometry.Dpi).size();
}

// Moves the canvas origin to the corner of the printable area: with strips of 50 pixels left and
// 40 on top, a point drawn at 0, 0 lands at 50, 40 on the sheet.
QTransform TPrintDocument::PageTransform(const TPageGeometry& geometry)
{
    return QTransform::fromTranslate(geometry.MarginsPx.Left, geometry.MarginsPx.Top);
}

void TPrintDocument::SetLayout(const TPageGeometry& geometry)
{
    FWriter->setPageLayout(LayoutOf(geometry));
}

void TPrintDocument::StartRun(const TPageGeometry& geometry)
{
    if (FOutputFile) {
        // One run: an output file has no paper source to change.
    } else {
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/orvel-print-XXXXXX.pdf");
        if (!file->open())
            throw EReportError(TransText("Cannot write the print document: " + Reason(*file)));
        auto run = std::make_unique<TRun>();
        run->File = std::move(file);
        FRuns.push_back(std::move(run));
    }
    // The output file's run was made by the constructor, the others just above; either way it is
    // the last one. Its media and source come from the page that starts it.
    TRun& run = *FRuns.back();
    run.MediaKeyword = geometry.MediaKeyword;
    run.CustomSize = geometry.CustomSize;
    run.SourceCode = geometry.SourceCode;
    run.HasSource = geometry.HasSource;
    FWriter = std::make_unique<QPdfWriter>(run.File.get());
    FWriter->setResolution(geometry.Dpi);
    FWriter->setCreator(QStringLiteral("Orvel REL Viewer"));
    if (!FTitle.empty())
        FWriter->setTitle(QString::fromStdString(FTitle));
    // The layout must be set before the painter begins, since beginning creates the first page
    // with the layout in force.
    SetLayout(geometry);
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FWriter.get()))
        throw EReportError(TransText("Cannot write the print document: " + Reason(*run.File)));
    FSink = std::make_unique<TVectorSink>(*FPainter);
}

void TPrintDocument::EndRun()
{
    // The order matters: the sink draws through the painter, and the painter must end while its
    // writer still exists.
    FSink.reset();
    if (FPainter && FPainter->isActive())
        FPainter->end();
    FPainter.reset();
    FWriter.reset();
}

void TPrintDocument::StartPage(const TPageGeometry& geometry)
{
    // An output file already has its run before the first page, so the missing writer is what
    // starts it. For printing, pages from sources 7, 7, 4, 7 give three runs of 2, 1 and 1 pages.
    const bool newRun = FRuns.empty() || !FWriter ||
                        (!FOutputFile && (geometry.SourceCode != FRuns.back()->SourceCode ||
                                          geometry.HasSource != FRuns.back()->HasSource));
    if (newRun) {
        // A PDF has its first page once painting begins: only later pages
        // are added with newPage.
        if (FWriter)
            EndRun();
        StartRun(geometry);
        // Bytes that came before the first page belong to the first run only.
        if (FRuns.size() == 1 || FOutputFile) {
            FRuns.back()->Raw.insert(FRuns.back()->Raw.end(), FPendingRaw.begin(), FPendingRaw.end());
            FPendingRaw.clear();
        }
    } else {
        // A new page takes the layout set at that moment, so the layout comes first.
        SetLayout(geometry);
        FWriter->newPage();
    }
    // Set for each page, as the strips can change with the sheet.
    FPainter->setTransform(PageTransform(geometry));
    ++FRuns.back()->Pages;
    ++FPages;
}

void TPrintDocument::AddRaw(const uint8_t* bytes, size_t count)
{
    // Before the first printed page there is no run to hold the bytes, so they wait until
    // StartPage hands them over.
    std::vector<uint8_t>& target = FRuns.empty() || (!FWriter && !FOutputFile) ? FPendingRaw : FRuns.back()->Raw;
    target.insert(target.end(), bytes, bytes + count);
}

void TPrintDocument::Finish()
{
    EndRun();
    // The output file reports its own failures when it is committed.
    for (const auto& run : FRuns) {
        if (run->File.get() == FOutputDevice)
            continue;
        // The remaining runs are temporary files, so the cast holds. Flushing forces buffered
        // bytes out, so that a full disk shows up here and not when the job is sent.
        auto& file = static_cast<QFileDevice&>(*run->File);
        if (file.error() != QFileDevice::NoError || !file.flush())
            throw EReportError(TransText("Cannot write the print document: " + Reason(file)));
    }
}

// Does nothing for a printed document, which has no output file.
void TPrintDocument::Commit()
{
    if (FOutputDevice == nullptr)
        return;
    try {
        FOutputDevice->Commit();
    } catch (const EWriteError& e) {
        throw EReportError(TransText("Cannot write the file " + FOutputFile.value_or("") + ": " + e.Reason()));
    }
}
