#pragma once
#include <cstdint>

#include "engine/report_geometry.h"
#include "platform/base/rounding.h"

// What drawing one page asks of a report, handed down as one value: the
// page, the target's resolution in pixels per inch, the zoom in percent,
// where the page starts on the target, and how many device pixels the
// target's screen has per logical pixel.
struct TRenderRequest {
    uint16_t Page = 1;
    int32_t PixelsPerInchX = 96;
    int32_t PixelsPerInchY = 96;
    double ZoomPercent = 100;
    int32_t DeviceOffsetX = 0;
    int32_t DeviceOffsetY = 0;
    double DevicePixelRatio = 1;

    // The geometry of the request at the report's own scale of 100 %.
    TReportGeometry Geometry() const
    {
        return {double(PixelsPerInchX), double(PixelsPerInchY), 100, 100, ZoomPercent};
    }

    // The same request in device pixels: resolution and offsets multiplied
    // by the pixel ratio, which is then 1.
    TRenderRequest AtDevicePixels() const
    {
        TRenderRequest device = *this;
        device.PixelsPerInchX = Round(PixelsPerInchX * DevicePixelRatio);
        device.PixelsPerInchY = Round(PixelsPerInchY * DevicePixelRatio);
        device.DeviceOffsetX = Round(DeviceOffsetX * DevicePixelRatio);
        device.DeviceOffsetY = Round(DeviceOffsetY * DevicePixelRatio);
        device.DevicePixelRatio = 1;
        return device;
    }
};
