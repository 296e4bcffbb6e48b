#pragma once
#include <cstdint>
#include <string>

#include "report/file_printer.h"

class TCanvas;

// A report file replayed away from the window, as the preview reads it:
// drawings meant for the printer only are left out, those for the preview
// are drawn, and the device-name macros name the preview. Pages are
// replayed one at a time onto whatever device the caller gives, at the
// resolution chosen when the pages begin; export and search use it.
class TOffscreenReport : public TFilePrinter {
public:
    TOutputKind OutputKind() const override { return okPreview; }

    // Opens the file and reads its header; raises EReportError when it
    // cannot be read or holds no pages.
    void Open(const std::string& fileName);
    // Starts the replay job at dpi pixels per inch.
    void BeginPages(int32_t dpi);
    void EndPages();
    // Moves to page n (reading its record, so PageWidth and PageHeight are
    // its size) and answers the page number reached.
    int32_t Locate(int32_t n);
    // Replays page n onto the device, whose canvas is canvas. After an
    // error the engine is ready for the next page again.
    void Replay(int32_t n, TRPBaseDevice& device, TCanvas& canvas);
};
