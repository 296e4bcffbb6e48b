#pragma once
#include "platform/canvas/canvas.h"

class TRPPrinterDevice;

// The canvas of the printer device: it always draws on the device's
// current context, asking the device for it when it has none.
class TRPPrinterCanvas : public TCanvas {
public:
    explicit TRPPrinterCanvas(TRPPrinterDevice& device);

protected:
    // Without a printer context there is nothing to draw on, and the
    // canvas refuses to draw.
    void CreateHandle() override;

private:
    TRPPrinterDevice& FBoundDevice;
};
