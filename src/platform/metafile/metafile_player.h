#pragma once
#include <QImage>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/metafile/metafile_output.h"
#include "platform/metafile/metafile_path.h"
#include "platform/metafile/metafile_state.h"

// What EMF and WMF playback share: the device-context state with its save
// stack, the object table, the mapping from logical units to device pixels
// and the drawing of every shape family onto a TMetafileOutput. Shapes are
// transformed here, so rotated or sheared coordinate systems come out as
// polygons; paths collect the same shapes instead of drawing them.
class TMetafilePlayer {
public:
    explicit TMetafilePlayer(TMetafileOutput& output);
    virtual ~TMetafilePlayer() = default;
    TMetafilePlayer(const TMetafilePlayer&) = delete;
    TMetafilePlayer& operator=(const TMetafilePlayer&) = delete;

    // Deepest SaveDC nesting kept; deeper saves are ignored.
    static constexpr size_t kMaxSaveDepth = 1024;
    // Largest object table a metafile may ask for.
    static constexpr size_t kMaxObjects = 65536;
    // Device coordinates are held within +-kCoordLimit so that no sink
    // overflows in its own arithmetic.
    static constexpr double kCoordLimit = 1 << 24;
    // Largest font height in device pixels.
    static constexpr double kMaxFontPixels = 16384;

protected:
    // Logical to device pixels: world, page (window/viewport), then the
    // mapping onto the destination.
    virtual TMfTransform PageTransform() const = 0;
    // Sets the extents a fixed mapping mode implies (after SetMapMode).
    virtual void ApplyMapModeExtents() {}
    TMfTransform DeviceTransform() const;
    TPoint ToDevice(double x, double y) const;
    TPoint ToDevice(const TMfPoint& p) const { return ToDevice(p.X, p.Y); }
    TMfPoint ToDeviceD(double x, double y) const;
    // Device bounding box of a logical rectangle.
    TRect DeviceBox(double l, double t, double r, double b) const;

    // Object table. Only slots in use take memory, so a header that
    // announces a huge table costs nothing.
    // Index of the lowest free slot, or -1 when the table is full.
    int FreeSlot();
    // The object in a slot; none for an empty or unknown slot.
    const TMfObject* Object(int index) const;
    void StoreObject(int index, TMfObject object);
    void DeleteObject(int index);
    // Selects the object of a slot; unknown or empty slots are ignored.
    void SelectSlot(int index);

    // State.
    void SaveDC();
    void RestoreDC(int relative);
    void SetMapMode(int mode);
    void SetClip(const std::optional<QRegion>& clip);
    void IntersectClip(const TRect& deviceRect);
    void ExcludeClip(const TRect& deviceRect);
    // Combines a region with the clip: RGN_AND 1, RGN_OR 2, RGN_XOR 3,
    // RGN_DIFF 4, RGN_COPY 5.
    void CombineClip(const QRegion& region, uint32_t mode);
    void OffsetClip(int32_t dx, int32_t dy);
    // A device rectangle as a region (an empty one for an inverted rectangle).
    static QRegion RegionOf(const TRect& deviceRect);
    // Regions with more rectangles than this are kept as their bounding box.
    static constexpr int kMaxClipRects = 4096;
    void SetRop2(int rop2);

    // Shapes (logical coordinates).
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Polyline(const std::vector<TMfPoint>& points);
    void PolylineTo(const std::vector<TMfPoint>& points);
    void PolyBezier(const std::vector<TMfPoint>& points, bool fromCurrent);
    void PolyDraw(const std::vector<TMfPoint>& points, std::span<const uint8_t> types);
    void Polygons(const std::vector<std::vector<TMfPoint>>& polygons);
    void Rectangle(double l, double t, double r, double b);
    void RoundRect(double l, double t, double r, double b, double w, double h);
    void Ellipse(double l, double t, double r, double b);
    void ArcShape(TArcKind kind, double l, double t, double r, double b, double xs, double ys,
                  double xe, double ye);
    void AngleArc(double x, double y, double radius, double start, double sweep);
    void SetPixel(double x, double y, TColor color);
    void FloodFill(double x, double y, TColor color, bool surface);
    // Fills a logical rectangle with the brush, without an outline.
    void FillLogicalRect(double l, double t, double r, double b);

    // Text at a logical reference point. dx: logical advances (may be
    // empty). wide: the record stored Unicode rather than 8-bit text.
    void TextOut(double x, double y, const std::u16string& text, const std::vector<double>& dx,
                 uint32_t options, const std::optional<TMfPoint>& rectTopLeft,
                 const std::optional<TMfPoint>& rectBottomRight, bool wide = false);

    // A picture onto the logical destination rectangle.
    void DrawImage(double x, double y, double w, double h, const QImage& image, const TRect& src,
                   uint32_t rop);
    // A pattern operation without a source (PatBlt and source-less blits).
    void PatBlt(double x, double y, double w, double h, uint32_t rop);

    // Paths.
    void BeginPath();
    void EndPath() { FInPath = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath(bool fill, bool stroke);
    void SelectClipPath();

    TMfDevicePen DevicePen() const;
    TMfDeviceBrush DeviceBrush() const;
    TMfDeviceFont DeviceFont() const;

    TMfState FState;
    TMetafileOutput& FOutput;

private:
    void DrawPolygonsDevice(const std::vector<std::vector<TMfPoint>>& polygons, bool fill,
                            bool stroke);
    void DrawPolylineDevice(const std::vector<TMfPoint>& points);
    std::vector<TMfPoint> EllipsePoints(double l, double t, double r, double b) const;
    std::vector<TMfPoint> ArcPoints(double l, double t, double r, double b, double xs, double ys,
                                    double xe, double ye) const;
    static TPoint RoundPoint(const TMfPoint& p);
    QImage TurnedImage(const QImage& image, const TRect& src, double x, double y, double w, double h,
                       const TRect& box) const;

    std::map<int, TMfObject> FObjects;
    int FNeverUsed = 0;        // slots from here on were never taken
    std::set<int> FFreed;      // freed slots below FNeverUsed
    std::vector<TMfState> FSaved;
    bool FInPath = false;
    TMfPath FPath;
};
