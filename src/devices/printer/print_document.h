#pragma once
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/printer/page_geometry.h"
#include "platform/render/vector_sink.h"

// The document of an output context: a PDF at the printer's resolution,
// each page made with the sheet in force when it starts. The canvas draws
// in printable-area pixels, so the painter is shifted by the unprintable
// left and top strips onto the whole sheet that a PDF page is.
//
// Printed documents go to temporary files, a new one (a run) whenever the
// paper source changes between pages, because a CUPS job has one source.
// A document with an output file is one run, written as a TOutputFile and
// put in place by Commit. Destroying the document before that leaves no
// file behind.
class TPdfOutputDevice;

class TPrintDocument {
public:
    struct TRun {
        std::unique_ptr<QIODevice> File;
        std::string MediaKeyword;
        bool CustomSize = false;
        uint16_t SourceCode = 0;
        bool HasSource = false;
        int32_t Pages = 0;
        std::vector<uint8_t> Raw; // pass-through bytes sent with the run
    };

    // Raises EReportError when the file cannot be made.
    explicit TPrintDocument(std::optional<std::string> outputFile);
    ~TPrintDocument();
    TPrintDocument(const TPrintDocument&) = delete;
    TPrintDocument& operator=(const TPrintDocument&) = delete;

    // The title the PDF files carry, UTF-8; set before the first page.
    void SetTitle(std::string title) { FTitle = std::move(title); }
    void StartPage(const TPageGeometry& geometry);
    // The device pixels of a page of geometry, and how its drawing is
    // placed on them, as StartPage sets its page up.
    static QSize PagePixels(const TPageGeometry& geometry);
    static QTransform PageTransform(const TPageGeometry& geometry);
    // The sink of the page being drawn; none before the first page.
    CanvasSink* Sink() { return FSink.get(); }
    // Bytes for the printer, kept with the run they arrive in.
    void AddRaw(const uint8_t* bytes, size_t count);
    int32_t PageCount() const { return FPages; }

    // Ends the PDF files; raises EReportError when one could not be written.
    void Finish();
    std::vector<std::unique_ptr<TRun>>& Runs() { return FRuns; }
    // With an output file: puts the finished file in place, or raises.
    void Commit();

private:
    void StartRun(const TPageGeometry& geometry);
    void EndRun();
    void SetLayout(const TPageGeometry& geometry);

    std::optional<std::string> FOutputFile;
    std::string FTitle;
    std::vector<std::unique_ptr<TRun>> FRuns;
    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TVectorSink> FSink;
    TPdfOutputDevice* FOutputDevice = nullptr; // the output file's run, when there is one
    std::vector<uint8_t> FPendingRaw; // bytes sent before the first page
    int32_t FPages = 0;
};
