#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/base/geometry.h"

// Builds small EMF and WMF files for tests, record by record. Payloads are
// written in little-endian order after the record's type and size, which
// the writer fills in; Finish adds the end record and patches the header.
class TMetafileWriter {
public:
    // Payload builder for one record.
    class TPayload {
    public:
        TPayload& U8(uint8_t v);
        TPayload& U16(uint16_t v);
        TPayload& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
        TPayload& U32(uint32_t v);
        TPayload& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
        TPayload& F32(float v);
        TPayload& Bytes(const std::vector<uint8_t>& bytes);
        // UTF-16 code units of an ASCII text.
        TPayload& Utf16(const std::string& text);
        // Zero bytes up to a multiple of n.
        TPayload& Pad(size_t n);
        TPayload& Rect32(const TRect& r) { return I32(r.Left).I32(r.Top).I32(r.Right).I32(r.Bottom); }
        size_t Size() const { return FBytes.size(); }
        const std::vector<uint8_t>& Data() const { return FBytes; }

    private:
        std::vector<uint8_t> FBytes;
    };

    // An enhanced metafile recorded on a reference device of devicePx
    // pixels that measures millimetres; frame in 0.01 mm.
    static TMetafileWriter Emf(const TRect& frame, TPoint devicePx = {1000, 1000},
                               TPoint millimetres = {254, 254}, uint16_t handles = 16);
    // A Windows metafile; with a bounding box it gets a placeable header.
    static TMetafileWriter Wmf(std::optional<TRect> boundingBox = std::nullopt,
                               uint16_t unitsPerInch = 1440, uint16_t objects = 16);

    // EMF: type and payload (the size is 8 + payload). WMF: function and
    // payload (the size in words is 3 + payload / 2).
    TMetafileWriter& Record(uint32_t type, const TPayload& payload = TPayload());
    // Bytes appended as they are (for lying records).
    TMetafileWriter& Raw(const std::vector<uint8_t>& bytes);
    // Adds the end record and fills in the header's totals.
    std::vector<uint8_t> Finish();
    // The bytes so far, without an end record.
    std::vector<uint8_t> Unfinished() const { return FBytes; }

private:
    bool FEmf = true;
    size_t FHeaderAt = 0;  // where the standard WMF header starts
    uint32_t FRecords = 0;
    uint32_t FMaxRecordWords = 0;
    std::vector<uint8_t> FBytes;
};

// Commonly used record numbers.
enum : uint32_t {
    kEmrPolygon16 = 86, kEmrPolyline16 = 87, kEmrSetWindowExtEx = 9, kEmrSetWindowOrgEx = 10,
    kEmrSetViewportExtEx = 11, kEmrSetViewportOrgEx = 12, kEmrSetMapMode = 17,
    kEmrSetBkMode = 18, kEmrSetPolyFillMode = 19, kEmrSetTextAlign = 22, kEmrSetTextColor = 24,
    kEmrSetBkColor = 25, kEmrMoveToEx = 27, kEmrIntersectClipRect = 30, kEmrSaveDC = 33,
    kEmrRestoreDC = 34, kEmrSetWorldTransform = 35, kEmrModifyWorldTransform = 36,
    kEmrSelectObject = 37, kEmrCreatePen = 38, kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40, kEmrEllipse = 42, kEmrRectangle = 43, kEmrLineTo = 54,
    kEmrBeginPath = 59, kEmrEndPath = 60, kEmrCloseFigure = 61, kEmrFillPath = 62,
    kEmrComment = 70, kEmrExtSelectClipRgn = 75, kEmrStretchDIBits = 81,
    kEmrExtCreateFontIndirectW = 82, kEmrExtTextOutW = 84, kEmrPolyPolygon16 = 91,
    kEmrPolyBezier16 = 85,
};
enum : uint16_t {
    kMetaSetWindowOrg = 0x020B, kMetaSetWindowExt = 0x020C, kMetaRectangle = 0x041B,
    kMetaLineTo = 0x0213, kMetaMoveTo = 0x0214, kMetaPolygon = 0x0324,
    kMetaCreateBrushIndirect = 0x02FC, kMetaCreatePenIndirect = 0x02FA,
    kMetaSelectObject = 0x012D, kMetaDeleteObject = 0x01F0, kMetaTextOut = 0x0521,
    kMetaSetTextAlign = 0x012E, kMetaStretchDib = 0x0F43, kMetaSaveDC = 0x001E,
    kMetaRestoreDC = 0x0127, kMetaCreateFontIndirect = 0x02FB,
};

// A bottom-up 24-bit DIB (info header and pixels); pixels are given top
// row first as 0xRRGGBB.
std::vector<uint8_t> DibInfo24(int width, int height);
std::vector<uint8_t> DibBits24(int width, int height, const std::vector<uint32_t>& topDownRgb);

// Plays a metafile onto a recording canvas stretched onto dest and returns
// the calls, one per line (with their state when withState). complete, when
// given, tells whether the playback reached the end.
std::string MetafileTrace(const std::vector<uint8_t>& bytes, const TRect& dest,
                          bool withState = false, bool* complete = nullptr);
// Plays a metafile onto a white width x height raster filling it.
QImage MetafileRaster(const std::vector<uint8_t>& bytes, int width, int height,
                      bool* complete = nullptr);
