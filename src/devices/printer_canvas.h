#pragma once
#include "platform/canvas/canvas.h"

class TRPPrinterDevice;

// The canvas of the printer device: it always draws on the device's
// current context, asking the device for it when it has none.
class TRPPrinterCanvas : public TCanvas {
public:
    explicit TRPPrinterCanvas(TRPPrinterDevice& device);

protected:
    // Binds the canvas to the device's current context.
    void CreateHandle() override;

private:
    TRPPrinterDevice& FBoundDevice;
};
