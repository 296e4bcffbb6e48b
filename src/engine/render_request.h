#pragma once
#include <cstdint>

#include "engine/report_geometry.h"

// What drawing one page asks of a report, handed down as one value: the
// page, the target's resolution in pixels per inch and the zoom in percent.
struct TRenderRequest {
    uint16_t Page = 1;
    int32_t PixelsPerInchX = 96;
    int32_t PixelsPerInchY = 96;
    double ZoomPercent = 100;

    // The geometry of the request at the report's own scale of 100 %.
    TReportGeometry Geometry() const
    {
        return {double(PixelsPerInchX), double(PixelsPerInchY), 100, 100, ZoomPercent};
    }
};
