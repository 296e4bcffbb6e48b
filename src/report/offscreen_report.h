#pragma once
#include <cstdint>
#include <string>

#include "devices/base_device.h"
#include "report/file_printer.h"

class TCanvas;

// The device a report away from the window stands on while no page is
// drawn: held in a base of its own so that it exists before the report.
struct TOffscreenIdleDevice {
    TRPBaseDevice IdleDevice;
};

// A report file replayed away from the window, as the preview reads it:
// drawings meant for the printer only are left out, those for the preview
// are drawn, and the device-name macros name the preview. Pages are
// replayed one at a time onto whatever device the caller gives, at the
// resolution chosen when the pages begin; export and search use it.
// It is render output from its creation on: the header is read as the
// preview reads it, so the printer's settings are neither asked for nor
// changed, and nothing about printing is asked.
class TOffscreenReport : private TOffscreenIdleDevice, public TFilePrinter {
public:
    TOffscreenReport() : TFilePrinter(&IdleDevice) {}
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
