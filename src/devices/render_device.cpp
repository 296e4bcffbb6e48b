/*
 * Keeps FTargetCanvas pointing at either a bitmap the device owns or a caller's canvas, so text
 * measurement has a font to work with from construction on.
 */
#include "devices/render_device.h"

#include "devices/font_manager.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"

TRPRenderDevice::TRPRenderDevice()
{
    ResetPageSize();
    InJob = true;
    MakeOwnBitmap();
}

TRPRenderDevice::~TRPRenderDevice() = default;

void TRPRenderDevice::MakeOwnBitmap()
{
    FOwnBitmap = std::make_unique<TBitmap>();
    FTargetCanvas = &FOwnBitmap->Canvas();
}

void TRPRenderDevice::SetTargetCanvas(TCanvas* canvas)
{
    // Passing nullptr while the own bitmap exists changes nothing.
    if (canvas) {
        FOwnBitmap.reset();
        FTargetCanvas = canvas;
    } else if (!FOwnBitmap) {
        MakeOwnBitmap();
    }
}

int32_t TRPRenderDevice::GetTextWidthPx(const std::string& text)
{
    return GFontManager.MeasureWidth(FTargetCanvas->Font, text);
}
