#include "devices/printer_canvas.h"

#include "devices/printer_device.h"

TRPPrinterCanvas::TRPPrinterCanvas(TRPPrinterDevice& device) : FBoundDevice(device)
{
    Font.SetPixelsPerInch(FBoundDevice.GetDpiY());
}

void TRPPrinterCanvas::CreateHandle()
{
    // The device's current context: the measuring one between documents,
    // the document's page during one. Without a printer there is none and
    // the canvas refuses to draw.
    SetSink(FBoundDevice.ContextSink());
}
