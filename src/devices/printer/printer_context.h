#pragma once
#include <memory>

#include "platform/render/discard_sink.h"
#include "devices/printer/page_geometry.h"
#include "devices/printer/print_document.h"
#include "devices/printer/printer_capabilities.h"

struct TDevMode;

// A context on the selected printer, made from its capabilities and a
// settings record: the sheet geometry it reports and, on an output
// context, the document being printed. Resetting it with a record changes
// the sheet from the next page on.
class TPrinterContext {
public:
    TPrinterContext(const TPrinterCapabilities& caps, const TDevMode* settings);

    void Reset(const TDevMode* settings);
    const TPageGeometry& Geometry() const { return FGeometry; }
    // Colours the context shows: 2 on a printer without colour, otherwise
    // -1 (more than a palette holds).
    int32_t ColorCount() const { return FCaps.Colour ? -1 : 2; }
    const TPrinterCapabilities& Capabilities() const { return FCaps; }
    // Where the canvas draws: the document's page, or nowhere.
    CanvasSink& Sink();

    // Set on output contexts.
    std::unique_ptr<TPrintDocument> Document;

private:
    TPrinterCapabilities FCaps;
    TPageGeometry FGeometry;
    TDiscardSink FInfoSink;  // an information context: drawing leaves no trace
};
