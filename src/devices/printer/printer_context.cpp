/*
 * Derives the sheet geometry from capabilities and settings, and routes drawing to the document's
 * page or, before one starts, the discarding sink.
 */
#include "devices/printer/printer_context.h"

TPrinterContext::TPrinterContext(const TPrinterCapabilities& caps, const TDevMode* settings) : FCaps(caps)
{
    Reset(settings);
}

void TPrinterContext::Reset(const TDevMode* settings)
{
    FGeometry = TPageGeometry::For(FCaps, settings);
}

CanvasSink& TPrinterContext::Sink()
{
    if (Document && Document->Sink())
        return *Document->Sink();
    return FInfoSink;
}
