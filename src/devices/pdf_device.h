#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "devices/base_device.h"
#include "platform/canvas/canvas.h"

class TPrintDocument;
class TSinkTape;
struct TPageGeometry;

// What a recording PDF device was asked to do since it was last taken:
// page sizes set and pages started, each page with its drawing.
struct TPdfRecording {
    struct TStep {
        bool NewSheet = false; // a page started; otherwise a page size set
        double Width = 0;
        double Height = 0;
        std::shared_ptr<const TSinkTape> Drawing; // the page's drawing
    };
    std::vector<TStep> Steps;
    // About how many bytes the drawings hold.
    std::size_t Bytes() const;
};

// The export device: draws pages into a PDF file at a chosen resolution,
// each page with the size (and so the orientation) set before it starts.
// Text stays text (glyph runs with their fonts embedded) and images keep
// their own pixels. The file is written under a temporary name beside the
// destination and put in place only when the document closes; a cancelled
// or abandoned document leaves no file behind.
//
// A recording device writes no file: it keeps what it is asked to do, so
// that pages drawn on another thread can be played in order onto the
// device that writes the document, with the same result as drawing them
// there.
class TRPPdfDevice : public TRPBaseDevice {
public:
    static constexpr int32_t DefaultDpi = 600;
    struct TRecordOnly {};

    TRPPdfDevice(std::string outputFile, int32_t dpi = DefaultDpi);
    TRPPdfDevice(TRecordOnly, int32_t dpi);
    ~TRPPdfDevice() override;

    TCanvas* GetDrawCanvas() override { return &FCanvas; }
    int32_t GetDpiX() override { return FDpi; }
    int32_t GetDpiY() override { return FDpi; }
    // In the draw canvas's font, at that font's own height and resolution.
    int32_t GetTextWidthPx(const std::string& text) override;
    // Raises EReportError when the destination cannot be written.
    void OpenDoc() override;
    void OpenDocAndPage() override;
    // Finishes the file and renames it onto the destination.
    void CloseDoc() override;
    void CancelDoc() override;
    // Starts a page of the size last set.
    void NextSheet() override;
    void StartSheet(bool output) override;

    // The size of the pages started from now on; the longer side decides
    // the orientation. A side that is not finite, not positive or beyond
    // 200 inches raises EReportError and changes nothing.
    void SetPageSizeInches(double width, double height);
    const std::string& OutputFile() const { return FOutputFile; }
    int32_t PagesStarted() const { return FPages; }

    // A recording device's steps since the last call; drawing that comes
    // before the next page starts is not kept.
    TPdfRecording TakeRecording();
    // Does again, on a device that writes, what a recording device did.
    void Play(const TPdfRecording& recording);

private:
    void StartPdfPage();
    // The page about to start, as the document sets it up.
    TPageGeometry PageGeometry() const;

    std::string FOutputFile;
    int32_t FDpi;
    double FPageWidthIn = 8.5;
    double FPageHeightIn = 11.0;
    int32_t FPages = 0;
    std::unique_ptr<TPrintDocument> FDocument;
    bool FRecording = false;
    TPdfRecording FSteps;
    std::shared_ptr<TSinkTape> FLeftover; // drawing outside a kept page
    TCanvas FCanvas;
};
