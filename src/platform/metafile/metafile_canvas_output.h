#pragma once
#include <memory>
#include <vector>
#include <optional>
#include <QRegion>

#include "platform/canvas/canvas.h"
#include "platform/metafile/metafile_output.h"

class TBitmap;
class TRealizedFont;

// Draws a metafile's device-space calls with a TCanvas. The canvas's own
// state (pen, brush, font, clip, ...) is restored when the output goes away;
// the metafile's clip is always kept inside the clip the canvas had.
class TMetafileCanvasOutput : public TMetafileOutput {
public:
    explicit TMetafileCanvasOutput(TCanvas& canvas);
    ~TMetafileCanvasOutput() override;

    void SetClip(const std::optional<QRegion>& clip) override;
    void SetRop2(int rop2) override;
    void Rectangle(const TRect& r, const TMfDevicePen& pen, const TMfDeviceBrush& brush) override;
    void Ellipse(const TRect& r, const TMfDevicePen& pen, const TMfDeviceBrush& brush) override;
    void Polygons(const std::vector<std::vector<TPoint>>& polygons, bool winding,
                  const TMfDevicePen& pen, const TMfDeviceBrush& brush) override;
    void Polyline(const std::vector<TPoint>& points, const TMfDevicePen& pen) override;
    void FillRect(const TRect& r, const TMfDeviceBrush& brush) override;
    void Pixel(TPoint at, TColor color) override;
    void FloodFill(TPoint at, TColor color, bool surface, const TMfDeviceBrush& brush) override;
    int Text(const TMfDeviceText& text) override;
    void Image(const TRect& dest, const QImage& image, const TRect& src, uint32_t rop) override;

    // Binary raster operation (R2_*) as a canvas pen mode.
    static TPenMode PenModeOf(int rop2);

private:
    void UsePen(const TMfDevicePen& pen);
    void UseBrush(const TMfDeviceBrush& brush);

    TCanvas& FCanvas;
    TCanvas::TState FSaved;
    std::optional<QRegion> FOuterClip;
    TPenMode FMode = pmCopy;
    std::unique_ptr<TBitmap> FPattern;
};
