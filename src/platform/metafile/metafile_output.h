#pragma once
#include <QImage>
#include <QRegion>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/metafile/metafile_objects.h"
#include "platform/render/gdi_codes.h"

// A pen resolved to device pixels.
struct TMfDevicePen {
    uint32_t Style = kPsSolid;  // style, end cap and join bits
    int Width = 1;
    TColor Color = clBlack;
    bool Null() const { return (Style & kPsStyleMask) == kPsNull; }
};

// A brush resolved for drawing (a pattern brush carries its pixels).
struct TMfDeviceBrush {
    int Style = kBsSolid;
    TColor Color = clWhite;
    int Hatch = 0;
    QImage Pattern;
    // Between hatch lines: the background colour when opaque.
    bool BkOpaque = true;
    TColor BkColor = clWhite;
    bool Null() const { return Style == kBsNull; }
};

// A font resolved to device pixels.
struct TMfDeviceFont {
    int Height = 0;  // negative: em height; positive: cell height
    int Width = 0;
    int Escapement = 0;  // tenths of a degree, anticlockwise on the device
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = 1;
    std::string FaceName;
};

// One text run in device pixels.
struct TMfDeviceText {
    TPoint Origin;
    std::u16string Text;
    // Wide records carry Unicode and are drawn as such; 8-bit records were
    // decoded through the font's character set and go back through it.
    bool Wide = false;
    std::vector<int> Dx;  // advance of each character; empty: the font's own
    TMfDeviceFont Font;
    uint32_t Align = 0;
    TColor Color = clBlack;
    bool Opaque = false;  // background mode
    TColor BkColor = clWhite;
    std::optional<TRect> OpaqueRect;  // filled with BkColor first
    std::optional<TRect> ClipRect;    // the text is clipped to it
};

// Where the players draw: every call is in device pixels with its state
// fully resolved, so the target needs no transforms of its own. One
// implementation draws onto a TCanvas.
class TMetafileOutput {
public:
    virtual ~TMetafileOutput() = default;

    // No clip: the whole destination.
    virtual void SetClip(const std::optional<QRegion>& clip) = 0;
    // Binary raster operation of pens and brushes (R2_COPYPEN = 13).
    virtual void SetRop2(int rop2) = 0;

    // An axis-aligned rectangle: outline with pen, inside with brush.
    virtual void Rectangle(const TRect& r, const TMfDevicePen& pen, const TMfDeviceBrush& brush) = 0;
    // An axis-aligned ellipse inscribed in r.
    virtual void Ellipse(const TRect& r, const TMfDevicePen& pen, const TMfDeviceBrush& brush) = 0;
    // Closed polygons filled together (alternate or winding) and outlined.
    virtual void Polygons(const std::vector<std::vector<TPoint>>& polygons, bool winding,
                          const TMfDevicePen& pen, const TMfDeviceBrush& brush) = 0;
    // Fills r exactly (no outline) with brush.
    virtual void FillRect(const TRect& r, const TMfDeviceBrush& brush) = 0;
    // Fills with brush from at: the area of colour (surface) or up to a
    // border of colour.
    virtual void FloodFill(TPoint at, TColor color, bool surface, const TMfDeviceBrush& brush) = 0;
    // One pixel.
    virtual void Pixel(TPoint at, TColor color) = 0;
    // An open line through the points.
    virtual void Polyline(const std::vector<TPoint>& points, const TMfDevicePen& pen) = 0;
    // Text; returns the advance of the whole run in device pixels.
    virtual int Text(const TMfDeviceText& text) = 0;
    // The src part of image stretched onto dest with a ternary raster
    // operation (SRCCOPY 0x00CC0020, SRCAND 0x008800C6, ...). A negative
    // dest width or height mirrors.
    virtual void Image(const TRect& dest, const QImage& image, const TRect& src, uint32_t rop) = 0;
};
