#include "devices/printer_canvas.h"

#include "devices/printer_device.h"

TRPPrinterCanvas::TRPPrinterCanvas(TRPPrinterDevice& device) : FBoundDevice(device)
{
    Font.SetPixelsPerInch(FBoundDevice.GetDpiY());
}

void TRPPrinterCanvas::CreateHandle()
{
    FBoundDevice.RequireContext(ckInfo);
    TCanvas::CreateHandle();
}
