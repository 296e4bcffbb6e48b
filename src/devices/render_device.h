#pragma once
#include <memory>

#include "devices/base_device.h"

class TBitmap;

// The device of the preview: draws on a canvas handed to it, or on a
// bitmap of its own while it has none, claims 600 pixels per inch and
// ignores documents and pages. It is always "in a job".
class TRPRenderDevice : public TRPBaseDevice {
public:
    static constexpr int32_t Dpi = 600;

    TRPRenderDevice();
    // Frees the own bitmap; a canvas handed in stays with its owner.
    ~TRPRenderDevice() override;

    TCanvas* GetDrawCanvas() override { return FTargetCanvas; }
    int32_t GetDpiX() override { return Dpi; }
    int32_t GetDpiY() override { return Dpi; }
    // In the draw canvas's font, at that font's own height and resolution.
    int32_t GetTextWidthPx(const std::string& text) override;
    bool MeasuresFontDescriptions() override { return true; }

    // Draws on the given canvas, which the caller keeps, and drops the own
    // bitmap; nullptr goes back to an own bitmap (a fresh one if needed).
    void SetTargetCanvas(TCanvas* canvas);
    // Whether the device draws on a bitmap of its own.
    bool HasOwnBitmap() const { return FOwnBitmap != nullptr; }

private:
    void MakeOwnBitmap();

    std::unique_ptr<TBitmap> FOwnBitmap;
    TCanvas* FTargetCanvas = nullptr;
};
