/*
 * Replays the records of an enhanced metafile as drawing calls of the base player, fitted into a
 * destination rectangle. The constructor works out FFinal, the map from reference-device pixels to
 * the destination. Play then walks the records in file order, and PlayRecord passes each to a
 * handler for state, objects, text, bitmaps, regions, gradients or shapes. State and object
 * records change what later drawing records use, so the order of the file must be kept. The
 * handlers read fields at fixed byte offsets from the start of the record, and an
 * EMetafileRecordError raised on the way ends the playback.
 */
#include "platform/metafile/emf_player.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/text/code_page.h"
#include "platform/base/exceptions.h"
#include "platform/metafile/metafile_dib.h"
#include "platform/metafile/metafile_record.h"
#include "platform/base/rounding.h"

namespace {

// Record types.
enum : uint32_t {
    EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14,
    EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25,
    EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31, EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ANGLEARC = 41, EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
    EMR_LINETO = 54, EMR_ARCTO = 55, EMR_POLYDRAW = 56, EMR_SETARCDIRECTION = 57,
    EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64, EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68, EMR_FILLRGN = 71, EMR_PAINTRGN = 74, EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91,
    EMR_POLYDRAW16 = 92, EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95, EMR_POLYTEXTOUTA = 96, EMR_POLYTEXTOUTW = 97, EMR_SMALLTEXTOUT = 108,
    EMR_EXTFLOODFILL = 53, EMR_MASKBLT = 78, EMR_ALPHABLEND = 114,
    EMR_TRANSPARENTBLT = 116, EMR_GRADIENTFILL = 118,
};

// An object index with this bit set names a built-in stock object; without it, the index is a slot
// filled by an earlier create record.
constexpr uint32_t kStockFlag = 0x80000000;

std::vector<TMfPoint> Points32(const TMetafileRecord& r, size_t at, uint64_t count)
{
    // The count comes from the file, so it is checked against the record before memory is reserved
    // for it.
    r.NeedItems(at, count, 8);
    std::vector<TMfPoint> pts;
    pts.reserve(static_cast<size_t>(count));
    for (size_t i = 0; i < count; ++i)
        pts.push_back(TMfPoint{double(r.I32(at + 8 * i)), double(r.I32(at + 8 * i + 4))});
    return pts;
}

// The compact form of Points32: two signed 16-bit values make 4 bytes a point, so the third point
// starts at at + 8.
std::vector<TMfPoint> Points16(const TMetafileRecord& r, size_t at, uint64_t count)
{
    r.NeedItems(at, count, 4);
    std::vector<TMfPoint> pts;
    pts.reserve(static_cast<size_t>(count));
    for (size_t i = 0; i < count; ++i)
        pts.push_back(TMfPoint{double(r.I16(at + 4 * i)), double(r.I16(at + 4 * i + 2))});
    return pts;
}

// The point lists of a poly-polygon or poly-polyline record: counts at 32,
// points after them.
std::vector<std::vector<TMfPoint>> PolyPoints(const TMetafileRecord& r, bool small)
{
    // For two lists of 3 and 4 points, total is 7, the counts take bytes 32 to 39 and the points
    // start at 40.
    uint32_t polys = r.U32(24), total = r.U32(28);
    r.NeedItems(32, polys, 4);
    size_t at = 32 + size_t(polys) * 4;
    std::vector<TMfPoint> all = small ? Points16(r, at, total) : Points32(r, at, total);
    std::vector<std::vector<TMfPoint>> out;
    size_t used = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        uint32_t n = r.U32(32 + 4 * i);
        // Comparing with the points still unused keeps the iterators below inside all. Counts that
        // add up to less than total leave the last points out.
        if (n > all.size() - used)
            throw EMetafileRecordError();
        out.emplace_back(all.begin() + used, all.begin() + used + n);
        used += n;
    }
    return out;
}

TMfTransform ReadXForm(const TMetafileRecord& r, size_t at)
{
    // The six floats are taken as stored, so NaN or infinity can come through; callers test Finite
    // before they use the result.
    return TMfTransform{r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16),
                        r.F32(at + 20)};
}

std::string Utf16ToUtf8(std::span<const uint8_t> bytes)
{
    std::u16string s;
    const TMetafileRecord in(bytes);
    // Stops at a zero unit or at the end of the bytes, whichever comes first; an odd last byte is
    // ignored, since i + 1 must stay below the size.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t c = static_cast<char16_t>(in.U16(i));
        if (c == 0)
            break;
        s.push_back(c);
    }
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// Region rectangles (RGNDATA) at offset at, cb bytes long.
std::vector<TRect> RegionRects(const TMetafileRecord& r, size_t at, uint32_t cb, TRect& bound)
{
    std::vector<TRect> rects;
    // Too short for the region header, so it counts as an empty region and bound stays as the
    // caller set it. PlayRegion relies on this to reset the clip.
    if (cb < 32)
        return rects;
    r.Need(at, cb);
    uint32_t count = r.U32(at + 8);
    bound = TRect{r.I32(at + 16), r.I32(at + 20), r.I32(at + 24), r.I32(at + 28)};
    // The rectangles start after the header, whose size is stored in its first field. Taking at
    // least 32 keeps them from overlapping the fields read above.
    uint32_t headerSize = std::max<uint32_t>(32, r.U32(at));
    if (headerSize > cb)
        throw EMetafileRecordError();
    // Reading through this slice holds the rectangle count to the region's own length, not to that
    // of the whole record.
    TMetafileRecord data(r.Slice(at + headerSize, cb - headerSize));
    data.NeedItems(0, count, 16);
    rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        rects.push_back(TRect{data.I32(16 * i), data.I32(16 * i + 4), data.I32(16 * i + 8),
                              data.I32(16 * i + 12)});
    return rects;
}

// The picture of an AlphaBlend record: the blend function (in the place of
// the raster operation) gives a constant opacity and whether the 32-bit
// pixels carry their own premultiplied alpha, which the decoded image does
// not keep.
QImage AlphaImage(const QImage& image, std::span<const uint8_t> info, std::span<const uint8_t> bits,
                  uint32_t blend, bool topDown)
{
    constexpr uint32_t kSourceAlpha = 0x01;
    // The constant opacity is in bits 16 to 23 and the format in bits 24 to 31: 0x01800000 means
    // an opacity of 128 with source alpha.
    uint32_t constant = (blend >> 16) & 0xFF, format = (blend >> 24) & 0xFF;
    TMetafileRecord header(info);
    // Offsets 14 and 16 of the bitmap header hold the bits per pixel and the compression. Own
    // alpha is taken from uncompressed 32-bit pixels alone; otherwise the alpha of the decoded
    // image is used.
    bool ownAlpha = (format & kSourceAlpha) && header.Has(14, 2) && header.U16(14) == 32 &&
                    header.Has(16, 4) && header.U32(16) == 0;
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    size_t stride = size_t(out.width()) * 4;
    // The loop reads the raw rows directly, so bits must cover the full height at 4 bytes per
    // pixel. If it does not, the decoded image is used instead.
    if (ownAlpha && bits.size() < stride * size_t(out.height()))
        ownAlpha = false;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Image rows run from the top, but a bottom-up bitmap stores its last row first: at a
        // height of 10, row 0 is read from source row 9.
        const uint8_t* src = ownAlpha ? bits.data() + stride * size_t(topDown ? y : out.height() - 1 - y) : nullptr;
        for (int x = 0; x < out.width(); ++x) {
            // The source bytes come as blue, green, red, alpha and are packed here with red
            // highest, the layout QRgb uses.
            uint32_t c = src ? (src[4 * x + 2] << 16) | (src[4 * x + 1] << 8) | src[4 * x] : line[x] & 0xFFFFFF;
            uint32_t a = src ? src[4 * x + 3] : qAlpha(line[x]);
            // Premultiplied (own alpha) or opaque colours, both scaled by
            // the constant opacity.
            uint32_t r = ((c >> 16) & 0xFF) * constant / 255, g = ((c >> 8) & 0xFF) * constant / 255,
                     b = (c & 0xFF) * constant / 255;
            uint32_t alpha = a * constant / 255;
            // In a premultiplied format no colour may exceed its alpha, so the channels are
            // capped: red 120 with alpha 100 at full opacity becomes red 100.
            line[x] = qRgba(std::min(r, alpha), std::min(g, alpha), std::min(b, alpha), alpha);
        }
    }
    return out;
}

}  // namespace

// Picks a source rectangle in reference-device pixels, the frame when it is usable and else the
// bounds, and builds FFinal to stretch it over dest. The two axes are scaled separately, so the
// picture's proportions follow dest.
TEmfPlayer::TEmfPlayer(TMetafileOutput& output, std::span<const uint8_t> data,
                       const TEmfHeader& header, const TRect& dest)
    : TMetafilePlayer(output), FData(data), FHeader(header)
{
    double l, t, r, b;
    FHeader.FrameInDevicePixels(l, t, r, b);
    // The bounds hold what the records really drew (inclusive pixels).
    const TRect& bounds = FHeader.Bounds;
    double bl = bounds.Left, bt = bounds.Top, br = double(bounds.Right) + 1,
           bb = double(bounds.Bottom) + 1;
    // The edges are inclusive, hence the + 1 above. Bounds that are inverted or just one pixel
    // wide or high are no basis for a scale.
    bool boundsUsable = br - bl > 1 && bb - bt > 1;
    bool frameUsable = r - l > 0 && b - t > 0;
    if (frameUsable && boundsUsable) {
        // Some writers store a frame of the right size that misses the
        // drawing (the picture lies above the origin); the bounds of the
        // same size place it then.
        double ix = std::min(r, br) - std::max(l, bl), iy = std::min(b, bb) - std::max(t, bt);
        double inside = (ix > 0 && iy > 0) ? ix * iy : 0;
        // Lengths within a factor of 1.25 count as alike: 100 and 120 do, 100 and 130 do not.
        auto similar = [](double a, double b) { return a <= 1.25 * b && b <= 1.25 * a; };
        bool shifted = similar(r - l, br - bl) && similar(b - t, bb - bt);
        // The frame is given up when it is like the bounds in size yet covers less than half of
        // their area. A frame from 0 to 100 and bounds from -100 to 0 do not overlap at all, so
        // the bounds take over. A frame of a clearly different size is kept, since it may be a
        // deliberate margin or crop.
        frameUsable = !shifted || inside >= 0.5 * (br - bl) * (bb - bt);
    }
    if (!frameUsable && boundsUsable) {
        l = bl;
        t = bt;
        r = br;
        b = bb;
    }
    // A source rectangle without width or height keeps a scale of 1 instead of dividing by zero.
    double sx = (r - l > 0) ? dest.Width() / (r - l) : 1;
    double sy = (b - t > 0) ? dest.Height() / (b - t) : 1;
    if (!std::isfinite(sx) || !std::isfinite(sy))
        sx = sy = 1;
    // The offsets carry the source corner to the corner of dest: with l = 50, sx = 2 and dest.Left
    // = 10 the offset is -90, and x = 50 lands on 10.
    FFinal = TMfTransform::Scale(sx, sy, dest.Left - l * sx, dest.Top - t * sy);
}

// Maps page units through the window and viewport to reference-device pixels, and from there
// through FFinal to the destination. The world transform in FState is not part of the result.
TMfTransform TEmfPlayer::PageTransform() const
{
    const TMfState& s = FState;
    double sx = s.WinExtX != 0 ? s.VpExtX / s.WinExtX : 1;
    double sy = s.WinExtY != 0 ? s.VpExtY / s.WinExtY : 1;
    // Isotropic mode wants units of equal length on both axes. The smaller scale wins and each
    // axis keeps its direction: 2 and -0.5 become 0.5 and -0.5.
    if (s.MapMode == kMmIsotropic) {
        double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
    }
    // The window origin must land on the viewport origin: with WinOrgX = 200, sx = 0.5 and VpOrgX
    // = 0 the offset is -100, and x = 200 gives 0.
    TMfTransform page = TMfTransform::Scale(sx, sy, s.VpOrgX - s.WinOrgX * sx, s.VpOrgY - s.WinOrgY * sy);
    TMfTransform t = page.Then(FFinal);
    // Extreme extents or origins can overflow the product; the page mapping is then dropped and
    // FFinal is used alone.
    return t.Finite() ? t : FFinal;
}

// Sets the extents that the current map mode implies, for PageTransform to divide. The metric and
// English modes need the density of the reference device, so they depend on FHeader.
void TEmfPlayer::ApplyMapModeExtents()
{
    double unitsPerMm;
    switch (FState.MapMode) {
    case kMmText:
        FState.WinExtX = FState.WinExtY = FState.VpExtX = FState.VpExtY = 1;
        return;
    // Logical units in a millimetre: 10 for tenths of a millimetre, 100 / 25.4 for hundredths of
    // an inch, 1440 / 25.4 for twips.
    case kMmLoMetric: unitsPerMm = 10; break;
    case kMmHiMetric: unitsPerMm = 100; break;
    case kMmLoEnglish: unitsPerMm = 100 / 25.4; break;
    case kMmHiEnglish: unitsPerMm = 1000 / 25.4; break;
    case kMmTwips: unitsPerMm = 1440 / 25.4; break;
    default: return;  // isotropic and anisotropic keep the extents they have
    }
    // Logical units grow upwards in the metric and English modes.
    FState.WinExtX = FState.WinExtY = 1000 * unitsPerMm;
    // Window and viewport both describe 1000 mm. In kMmLoMetric the window spans 10000 units and,
    // at 4 pixels per mm, the viewport 4000 pixels, a scale of 0.4. The minus sign on y turns the
    // axis upwards.
    FState.VpExtX = 1000 * FHeader.PixelsPerMmX();
    FState.VpExtY = -1000 * FHeader.PixelsPerMmY();
}

// Starts just after the header record. False means that a record was malformed, and what was drawn
// before it stays drawn. Data that ends without an EMR_EOF record still counts as played, and
// fewer than 8 bytes at the end are ignored.
bool TEmfPlayer::Play()
{
    size_t pos = FHeader.RecordSize;
    while (pos + 8 <= FData.size()) {
        TMetafileRecord head(FData.subspan(pos, 8));
        uint32_t type = head.U32(0), size = head.U32(4);
        // A size of 0 would keep the loop on the same record for good, and less than 8 cannot hold
        // the type and size themselves. The second test keeps the subspan below inside the data.
        if (size < 8 || size > FData.size() - pos)
            return false;
        if (type == EMR_EOF)
            return true;
        try {
            PlayRecord(type, TMetafileRecord(FData.subspan(pos, size)));
        } catch (const EMetafileRecordError&) {
            return false;
        }
        pos += size;
    }
    return true;
}

// Groups the record types by handler. A type that PlayState, PlayObject or another handler knows
// must be listed here as well, or it ends up in PlayShape and does nothing.
void TEmfPlayer::PlayRecord(uint32_t type, const TMetafileRecord& r)
{
    switch (type) {
    case EMR_SETWINDOWEXTEX: case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX: case EMR_SETMAPMODE: case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE: case EMR_SETROP2: case EMR_SETTEXTALIGN: case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR: case EMR_MOVETOEX: case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: case EMR_SAVEDC: case EMR_RESTOREDC:
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: case EMR_SETARCDIRECTION:
    case EMR_BEGINPATH: case EMR_ENDPATH: case EMR_CLOSEFIGURE: case EMR_ABORTPATH:
    case EMR_FILLPATH: case EMR_STROKEANDFILLPATH: case EMR_STROKEPATH:
    case EMR_SELECTCLIPPATH:
        PlayState(type, r);
        break;
    case EMR_SELECTOBJECT: case EMR_CREATEPEN: case EMR_CREATEBRUSHINDIRECT:
    case EMR_DELETEOBJECT: case EMR_EXTCREATEFONTINDIRECTW: case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: case EMR_EXTCREATEPEN:
        PlayObject(type, r);
        break;
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: case EMR_SMALLTEXTOUT: case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW:
        PlayText(type, r);
        break;
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS:
    case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: case EMR_MASKBLT:
        PlayBitmap(type, r);
        break;
    case EMR_OFFSETCLIPRGN: case EMR_EXCLUDECLIPRECT: case EMR_INTERSECTCLIPRECT:
    case EMR_FILLRGN: case EMR_PAINTRGN: case EMR_EXTSELECTCLIPRGN:
        PlayRegion(type, r);
        break;
    case EMR_GRADIENTFILL:
        GradientFill(r);
        break;
    default:
        PlayShape(type, r);  // shapes, or a record we skip
        break;
    }
}

void TEmfPlayer::PlayState(uint32_t type, const TMetafileRecord& r)
{
    TMfState& s = FState;
    // In the other map modes the mode itself fixes the scale, so records that set or scale the
    // extents have no effect.
    bool scalable = s.MapMode == kMmIsotropic || s.MapMode == kMmAnisotropic;
    switch (type) {
    case EMR_SETWINDOWEXTEX:
        // A zero on either axis rejects the whole record, so the two extents change together or
        // not at all.
        if (scalable && r.I32(8) != 0 && r.I32(12) != 0) {
            s.WinExtX = r.I32(8);
            s.WinExtY = r.I32(12);
        }
        break;
    case EMR_SETVIEWPORTEXTEX:
        if (scalable && r.I32(8) != 0 && r.I32(12) != 0) {
            s.VpExtX = r.I32(8);
            s.VpExtY = r.I32(12);
        }
        break;
    case EMR_SETWINDOWORGEX:
        s.WinOrgX = r.I32(8);
        s.WinOrgY = r.I32(12);
        break;
    case EMR_SETVIEWPORTORGEX:
        s.VpOrgX = r.I32(8);
        s.VpOrgY = r.I32(12);
        break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        // Each axis has a multiplier and a divisor: 3 and 2 turn an extent of 100 into 150. A zero
        // among the four leaves both axes alone.
        double xn = r.I32(8), xd = r.I32(12), yn = r.I32(16), yd = r.I32(20);
        if (!scalable || xn == 0 || xd == 0 || yn == 0 || yd == 0)
            break;
        // References let one piece of code serve both records; they point straight into FState, so
        // the assignments below change the state.
        double& ex = type == EMR_SCALEVIEWPORTEXTEX ? s.VpExtX : s.WinExtX;
        double& ey = type == EMR_SCALEVIEWPORTEXTEX ? s.VpExtY : s.WinExtY;
        ex = ex * xn / xd;
        ey = ey * yn / yd;
        break;
    }
    case EMR_SETMAPMODE: SetMapMode(r.I32(8)); break;
    // In this record 2 means an opaque background, in the next one the winding fill rule; other
    // values give a transparent background and the alternate rule.
    case EMR_SETBKMODE: s.BkOpaque = r.U32(8) == 2; break;
    case EMR_SETPOLYFILLMODE: s.Winding = r.U32(8) == 2; break;
    case EMR_SETROP2: SetRop2(r.I32(8)); break;
    case EMR_SETTEXTALIGN: s.TextAlign = r.U32(8); break;
    case EMR_SETTEXTCOLOR: s.TextColor = ReadColor(r, 8); break;
    case EMR_SETBKCOLOR: s.BkColor = ReadColor(r, 8); break;
    case EMR_MOVETOEX: MoveTo(r.I32(8), r.I32(12)); break;
    case EMR_SAVEDC: SaveDC(); break;
    case EMR_RESTOREDC: RestoreDC(r.I32(8)); break;
    case EMR_SETWORLDTRANSFORM: {
        TMfTransform x = ReadXForm(r, 8);
        // A zero determinant would flatten the drawing to a line or a point, so such a matrix is
        // ignored and the earlier one stays.
        if (x.Finite() && x.Determinant() != 0)
            s.World = x;
        break;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        TMfTransform x = ReadXForm(r, 8);
        uint32_t mode = r.U32(32);
        TMfTransform result = s.World;
        // Mode 1 resets the matrix, 2 applies the new one before the current, 3 after it, and 4
        // replaces it; an unknown mode changes nothing. The order matters: with a current shift of
        // 10 and a new scale of 2, x = 5 becomes 20 in mode 2 and 30 in mode 3.
        if (mode == 1)
            result = TMfTransform{};
        else if (mode == 2)
            result = x.Then(s.World);
        else if (mode == 3)
            result = s.World.Then(x);
        else if (mode == 4)
            result = x;
        if (result.Finite() && result.Determinant() != 0)
            s.World = result;
        break;
    }
    case EMR_SETARCDIRECTION: s.Clockwise = r.U32(8) == 2; break;
    case EMR_BEGINPATH: BeginPath(); break;
    case EMR_ENDPATH: EndPath(); break;
    case EMR_CLOSEFIGURE: CloseFigure(); break;
    case EMR_ABORTPATH: AbortPath(); break;
    // The first flag asks for a fill and the second for a stroke; the three path records differ in
    // nothing else.
    case EMR_FILLPATH: FillPath(true, false); break;
    case EMR_STROKEANDFILLPATH: FillPath(true, true); break;
    case EMR_STROKEPATH: FillPath(false, true); break;
    case EMR_SELECTCLIPPATH: SelectClipPath(); break;
    }
}

// Makes an object current. Slot numbers go to SelectSlot, while stock objects are written straight
// into FState and need no create record. An unknown stock number leaves the selection as it is.
void TEmfPlayer::SelectObject(uint32_t index)
{
    if (!(index & kStockFlag)) {
        SelectSlot(static_cast<int>(std::min<uint32_t>(index, 0x7FFFFFFF)));
        return;
    }
    TMfState& s = FState;
    auto brush = [&](int style, TColor c) {
        // Starting from a fresh brush drops the hatch or pattern of the one selected before; the
        // pen helper below does the same for width and style.
        s.Brush = TMfLogBrush{};
        s.Brush.Style = style;
        s.Brush.Color = c;
    };
    auto pen = [&](uint32_t style, TColor c) {
        s.Pen = TMfLogPen{};
        s.Pen.Style = style;
        s.Pen.Color = c;
    };
    switch (index & ~kStockFlag) {
    case 0: brush(kBsSolid, clWhite); break;
    case 1: brush(kBsSolid, 0xC0C0C0); break;
    case 2: brush(kBsSolid, 0x808080); break;
    case 3: brush(kBsSolid, 0x404040); break;
    case 4: brush(kBsSolid, clBlack); break;
    case 5: brush(kBsNull, clBlack); break;
    case 6: pen(kPsSolid, clWhite); break;
    case 7: pen(kPsSolid, clBlack); break;
    case 8: pen(kPsNull, clBlack); break;
    // The stock fonts all become the default TMfLogFont, so differences between them, such as a
    // fixed pitch, are lost.
    case 10: case 11: case 12: case 13: case 14: case 16: case 17:
        s.Font = TMfLogFont{};
        break;
    // The device context's own brush and pen, taken in their initial colours, white and black.
    case 18: brush(kBsSolid, clWhite); break;
    case 19: pen(kPsSolid, clBlack); break;
    default: break;
    }
}

// Handles selecting and deleting first, then the create records, which share the index at offset
// 8. A created object is stored under that index and takes effect once a select record names it.
void TEmfPlayer::PlayObject(uint32_t type, const TMetafileRecord& r)
{
    if (type == EMR_SELECTOBJECT) {
        SelectObject(r.U32(8));
        return;
    }
    uint32_t index = r.U32(8);
    if (type == EMR_DELETEOBJECT) {
        if (!(index & kStockFlag))
            DeleteObject(static_cast<int>(std::min<uint32_t>(index, 0x7FFFFFFF)));
        return;
    }
    // A created object cannot take a stock number, and indices from kMaxObjects on are skipped,
    // which bounds the slots a file can ask for. Playback goes on with the next record.
    if (index & kStockFlag || index >= kMaxObjects)
        return;
    TMfObject o;
    switch (type) {
    case EMR_CREATEPEN:
        o.Kind = TMfObject::TKind::Pen;
        o.Pen.Style = r.U32(12);
        // The width is stored as an x, y pair at 16 and 20, of which x alone counts; that is why
        // the colour follows at 24.
        o.Pen.Width = std::abs(double(r.I32(16)));
        o.Pen.Color = ReadColor(r, 24);
        break;
    case EMR_EXTCREATEPEN: {
        o.Kind = TMfObject::TKind::Pen;
        o.Pen.Style = r.U32(28);
        // A geometric pen has its width in logical units and grows with the drawing, while a
        // cosmetic pen is measured in device units.
        o.Pen.Geometric = (o.Pen.Style & kPsGeometric) != 0;
        o.Pen.Width = r.U32(32);
        o.Pen.Color = ReadColor(r, 40);
        // An extended pen has a brush style of its own. A null brush paints nothing, so the pen
        // becomes a null pen, and the style bits outside kPsStyleMask are kept.
        if (r.U32(36) == kBsNull)
            o.Pen.Style = (o.Pen.Style & ~kPsStyleMask) | kPsNull;
        break;
    }
    case EMR_CREATEBRUSHINDIRECT:
        o.Kind = TMfObject::TKind::Brush;
        o.Brush.Style = static_cast<int>(r.U32(12));
        o.Brush.Color = ReadColor(r, 16);
        o.Brush.Hatch = static_cast<int>(r.U32(20));
        // The remaining styles need a pattern, which this record does not carry, so the brush
        // falls back to its plain colour. Hatch numbers outside 0 to 5 end the same way.
        if (o.Brush.Style != kBsSolid && o.Brush.Style != kBsNull && o.Brush.Style != kBsHatched)
            o.Brush.Style = kBsSolid;
        if (o.Brush.Style == kBsHatched && (o.Brush.Hatch < 0 || o.Brush.Hatch > 5))
            o.Brush.Style = kBsSolid;
        break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        uint32_t offBmi = r.U32(16), cbBmi = r.U32(20), offBits = r.U32(24), cbBits = r.U32(28);
        // Header and pixels lie apart in the record, each with its own offset and length, and both
        // offsets count from the start of the record.
        TMfDib dib = DecodeMetafileDib(r.Slice(offBmi, cbBmi), r.Slice(offBits, cbBits));
        o.Kind = TMfObject::TKind::Brush;
        // A refused pattern still yields a brush, in solid grey, so that a later select record
        // finds an object at this index and does not go on painting with the previous brush.
        if (!PatternAllowed(dib)) {
            o.Brush.Style = kBsSolid;
            o.Brush.Color = clGray;
        } else {
            o.Brush.Style = kBsDibPatternPt;
            // A DIB pattern keeps its own colours, even with one bit per
            // pixel; only a monochrome brush takes the text and background
            // colours.
            o.Brush.Monochrome = type == EMR_CREATEMONOBRUSH;
            o.Brush.Pattern = o.Brush.Monochrome ? dib.Image : dib.Image.convertToFormat(QImage::Format_RGB32);
        }
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        o.Kind = TMfObject::TKind::Font;
        TMfLogFont& f = o.Font;
        f.Height = r.I32(12);
        f.Width = r.I32(16);
        f.Escapement = r.I32(20);
        f.Weight = r.I32(28);
        f.Italic = r.U8(32) != 0;
        f.Underline = r.U8(33) != 0;
        f.StrikeOut = r.U8(34) != 0;
        // ExtTextOut later uses this value to choose the code page for 8-bit text.
        f.CharSet = r.U8(35);
        // The name field holds up to 32 UTF-16 units, or 64 bytes. The minimum is needed because
        // first must not ask for more than the span has.
        f.FaceName = Utf16ToUtf8(r.Tail(40).first(std::min<size_t>(64, r.Tail(40).size())));
        break;
    }
    default:
        return;
    }
    StoreObject(static_cast<int>(index), std::move(o));
}

// Draws the shape records and ignores types it does not know. In the simple point lists the count
// is at 24 and the points start at 28; the bounds stored at 8 are not used. The flag passed to
// PolyBezier marks the forms that continue from the current position.
void TEmfPlayer::PlayShape(uint32_t type, const TMetafileRecord& r)
{
    switch (type) {
    case EMR_POLYBEZIER: PolyBezier(Points32(r, 28, r.U32(24)), false); break;
    case EMR_POLYBEZIER16: PolyBezier(Points16(r, 28, r.U32(24)), false); break;
    case EMR_POLYBEZIERTO: PolyBezier(Points32(r, 28, r.U32(24)), true); break;
    case EMR_POLYBEZIERTO16: PolyBezier(Points16(r, 28, r.U32(24)), true); break;
    case EMR_POLYGON: Polygons({Points32(r, 28, r.U32(24))}); break;
    case EMR_POLYGON16: Polygons({Points16(r, 28, r.U32(24))}); break;
    case EMR_POLYLINE: Polyline(Points32(r, 28, r.U32(24))); break;
    case EMR_POLYLINE16: Polyline(Points16(r, 28, r.U32(24))); break;
    case EMR_POLYLINETO: PolylineTo(Points32(r, 28, r.U32(24))); break;
    case EMR_POLYLINETO16: PolylineTo(Points16(r, 28, r.U32(24))); break;
    // The polygons go out in one call because they form a single figure, in which overlaps follow
    // the fill mode; a poly-polyline has no interior and is drawn line by line.
    case EMR_POLYPOLYGON: Polygons(PolyPoints(r, false)); break;
    case EMR_POLYPOLYGON16: Polygons(PolyPoints(r, true)); break;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
        for (const auto& line : PolyPoints(r, type == EMR_POLYPOLYLINE16))
            Polyline(line);
        break;
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16: {
        uint32_t n = r.U32(24);
        bool small = type == EMR_POLYDRAW16;
        std::vector<TMfPoint> pts = small ? Points16(r, 28, n) : Points32(r, 28, n);
        // One type byte per point follows the points themselves: 5 small points take 20 bytes, so
        // their types start at 48.
        PolyDraw(pts, r.Slice(28 + size_t(n) * (small ? 4 : 8), n));
        break;
    }
    case EMR_LINETO: LineTo(r.I32(8), r.I32(12)); break;
    case EMR_RECTANGLE: Rectangle(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case EMR_ELLIPSE: Ellipse(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case EMR_ROUNDRECT:
        RoundRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20), r.I32(24), r.I32(28));
        break;
    case EMR_ARC: case EMR_ARCTO: case EMR_CHORD: case EMR_PIE: {
        TArcKind kind = type == EMR_ARC ? akArc
                        : type == EMR_ARCTO ? akArcTo
                        : type == EMR_CHORD ? akChord
                                            : akPie;
        // The bounding box comes first, then two points that give the directions in which the arc
        // starts and ends.
        ArcShape(kind, r.I32(8), r.I32(12), r.I32(16), r.I32(20), r.I32(24), r.I32(28), r.I32(32),
                 r.I32(36));
        break;
    }
    case EMR_ANGLEARC:
        AngleArc(r.I32(8), r.I32(12), r.U32(16), r.F32(20), r.F32(24));
        break;
    case EMR_SETPIXELV: SetPixel(r.I32(8), r.I32(12), ReadColor(r, 16)); break;
    // Mode 1 fills the area that has the given colour; otherwise the colour is the border at which
    // the fill stops.
    case EMR_EXTFLOODFILL: FloodFill(r.I32(8), r.I32(12), ReadColor(r, 16), r.U32(20) == 1); break;
    default: break;  // comments (EMF+ included), palettes, colour spaces ...
    }
}

// A text item takes 40 bytes. The single-string records have theirs at 36; the poly records have
// the number of strings at 36 and the items from 40 on, so the second item is at 80.
void TEmfPlayer::PlayText(uint32_t type, const TMetafileRecord& r)
{
    if (type == EMR_SMALLTEXTOUT) {
        SmallTextOut(r);
    } else if (type == EMR_POLYTEXTOUTA || type == EMR_POLYTEXTOUTW) {
        uint32_t strings = r.U32(36);
        r.NeedItems(40, strings, 40);
        for (uint32_t i = 0; i < strings; ++i)
            ExtTextOut(r, 40 + size_t(i) * 40, type == EMR_POLYTEXTOUTW);
    } else {
        ExtTextOut(r, 36, type == EMR_EXTTEXTOUTW);
    }
}

// Draws the text item at offset at. The string and spacing offsets inside the item count from the
// start of the record, not of the item, so they are used without adding at.
void TEmfPlayer::ExtTextOut(const TMetafileRecord& r, size_t at, bool wide)
{
    double x = r.I32(at), y = r.I32(at + 4);
    uint32_t count = r.U32(at + 8), offString = r.U32(at + 12), options = r.U32(at + 16);
    TMfPoint tl{double(r.I32(at + 20)), double(r.I32(at + 24))};
    TMfPoint br{double(r.I32(at + 28)), double(r.I32(at + 32))};
    uint32_t offDx = r.U32(at + 36);
    std::u16string text;
    if (count > 0) {
        std::span<const uint8_t> bytes = r.Slice(offString, size_t(count) * (wide ? 2 : 1));
        // Wide text is copied unit by unit. Eight-bit text is decoded by the character set of the
        // current font, so it depends on the font selected before this record.
        if (wide) {
            text.reserve(count);
            for (size_t i = 0; i < count; ++i)
                text.push_back(static_cast<char16_t>(r.U16(offString + 2 * i)));
        } else {
            const TCodePage& cp = TCodePage::Get(TCodePage::ForCharset(FState.Font.CharSet));
            text = cp.ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
    }
    std::vector<double> dx;
    // The spacing list has one entry per stored character. When decoding changes the length, as
    // with 4 bytes that become 2 double-byte characters, entries and characters no longer match
    // and the list is left out.
    if (offDx != 0 && count > 0 && text.size() == count) {
        // With ETO_PDY an entry is an x, y pair of 8 bytes, of which the x advance alone is used.
        size_t step = (options & ETO_PDY) ? 8 : 4;
        r.NeedItems(offDx, count, step);
        dx.reserve(count);
        for (size_t i = 0; i < count; ++i)
            dx.push_back(r.I32(offDx + step * i));
    }
    if (options & ETO_GLYPH_INDEX)
        text.clear();  // glyph numbers of a font we do not have
    // A rectangle without width or height counts as none given.
    bool hasRect = br.X != tl.X && br.Y != tl.Y;
    // Called even when the text is empty, since the options may ask for the rectangle to be
    // filled. The spacing goes along only with text it belongs to.
    TextOut(x, y, text, text.empty() ? std::vector<double>{} : dx, options,
            hasRect ? std::optional(tl) : std::nullopt, hasRect ? std::optional(br) : std::nullopt,
            wide);
}

void TEmfPlayer::SmallTextOut(const TMetafileRecord& r)
{
    double x = r.I32(8), y = r.I32(12);
    uint32_t count = r.U32(16), options = r.U32(20);
    // The characters start at 36, unless a rectangle takes bytes 36 to 51 and moves them to 52.
    size_t at = 36;
    std::optional<TMfPoint> tl, br;
    if (!(options & ETO_NO_RECT)) {
        tl = TMfPoint{double(r.I32(36)), double(r.I32(40))};
        br = TMfPoint{double(r.I32(44)), double(r.I32(48))};
        at = 52;
    }
    bool small = options & ETO_SMALL_CHARS;
    std::span<const uint8_t> bytes = r.Slice(at, size_t(count) * (small ? 1 : 2));
    std::u16string text;
    for (size_t i = 0; i < count; ++i)
        text.push_back(small ? char16_t(bytes[i]) : char16_t(r.U16(at + 2 * i)));
    if (options & ETO_GLYPH_INDEX)
        text.clear();
    // Small characters are the low bytes of Unicode text, not code page bytes.
    TextOut(x, y, text, {}, options, tl, br, true);
}

// Reads two record layouts into one set of variables. The DIB records have the source size at 40
// and 44 and the bitmap offsets from 48; the others have the raster operation at 40 and the
// offsets from 84. Decoding and drawing are then shared.
void TEmfPlayer::PlayBitmap(uint32_t type, const TMetafileRecord& r)
{
    double x, y, w, h;
    int32_t sx, sy, sw, sh;
    uint32_t rop, offBmi, cbBmi, offBits, cbBits;
    if (type == EMR_STRETCHDIBITS || type == EMR_SETDIBITSTODEVICE) {
        x = r.I32(24);
        y = r.I32(28);
        sx = r.I32(32);
        sy = r.I32(36);
        sw = r.I32(40);
        sh = r.I32(44);
        offBmi = r.U32(48);
        cbBmi = r.U32(52);
        offBits = r.U32(56);
        cbBits = r.U32(60);
        if (type == EMR_STRETCHDIBITS) {
            rop = r.U32(68);
            w = r.I32(72);
            h = r.I32(76);
        } else {
            // This record has no raster operation and no target size, so it is a plain copy at the
            // size of the source.
            rop = SRCCOPY;
            w = sw;
            h = sh;
        }
    } else {
        x = r.I32(24);
        y = r.I32(28);
        w = r.I32(32);
        h = r.I32(36);
        rop = r.U32(40);
        sx = r.I32(44);
        sy = r.I32(48);
        offBmi = r.U32(84);
        cbBmi = r.U32(88);
        offBits = r.U32(92);
        cbBits = r.U32(96);
        // A plain or masked copy does not scale, so its source is as large as its target. The
        // other kinds replace these values below from offsets 100 and 104.
        sw = static_cast<int32_t>(w);
        sh = static_cast<int32_t>(h);
        if (type == EMR_MASKBLT)
            rop = SRCCOPY;  // the mask is not applied: the whole source is copied
        if (type != EMR_BITBLT && type != EMR_MASKBLT) {
            sw = r.I32(100);
            sh = r.I32(104);
        }
        // Without a bitmap, the two basic kinds can still paint with the brush through PatBlt. The
        // masked, transparent and alpha kinds need a source, so they draw nothing.
        if (cbBmi == 0 || cbBits == 0) {
            if (type == EMR_BITBLT || type == EMR_STRETCHBLT)
                PatBlt(x, y, w, h, rop);
            return;
        }
    }
    TMfDib dib = DecodeMetafileDib(r.Slice(offBmi, cbBmi), r.Slice(offBits, cbBits));
    // A bitmap that gives no image is skipped without an error, and playback goes on with the next
    // record.
    if (dib.Image.isNull())
        return;
    QImage image = dib.Image;
    // Rows are counted from the top from here on: with 100 rows, sy = 10 and sh = 20 in a
    // bottom-up bitmap, the part starts at row 70.
    if (type == EMR_STRETCHDIBITS || type == EMR_SETDIBITSTODEVICE) {
        // The source origin of a bottom-up DIB counts from its last row.
        if (!dib.TopDown)
            sy = static_cast<int32_t>(std::clamp<int64_t>(int64_t(image.height()) - sy - sh, INT32_MIN, INT32_MAX));
    }
    // In these two kinds rop does not hold a raster operation but the blend function or the
    // transparent colour. Once that has been worked into the alpha of the image, rop must become
    // SRCCOPY before DrawImage sees it.
    if (type == EMR_ALPHABLEND) {
        image = AlphaImage(image, r.Slice(offBmi, cbBmi), r.Slice(offBits, cbBits), rop, dib.TopDown);
        rop = SRCCOPY;
    } else if (type == EMR_TRANSPARENTBLT) {
        // Pixels of the transparent colour are left out.
        TColor key = static_cast<TColor>(rop & 0xFFFFFF);
        // TColor has red in its lowest byte and QRgb in its third, so the channels are swapped
        // over: a key of 0x0000FF matches pixels of 0xFF0000.
        QRgb k = qRgb(key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF);
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            // The comparison leaves out the alpha byte, and 0 makes a matching pixel fully
            // transparent.
            for (int col = 0; col < image.width(); ++col)
                if ((line[col] & 0xFFFFFF) == (k & 0xFFFFFF))
                    line[col] = 0;
        }
        rop = SRCCOPY;
    }
    // The sums are made in 64 bits and clamped, since sx + sw can leave the 32-bit range. A
    // negative size stays visible as a right or bottom edge before the left or top one.
    TRect src{sx, sy, static_cast<int32_t>(std::clamp<int64_t>(int64_t(sx) + sw, INT32_MIN, INT32_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(int64_t(sy) + sh, INT32_MIN, INT32_MAX))};
    DrawImage(x, y, w, h, image, src, rop);
}

void TEmfPlayer::PlayRegion(uint32_t type, const TMetafileRecord& r)
{
    switch (type) {
    case EMR_INTERSECTCLIPRECT:
        IntersectClip(DeviceBox(r.I32(8), r.I32(12), r.I32(16), r.I32(20)));
        break;
    case EMR_EXCLUDECLIPRECT:
        ExcludeClip(DeviceBox(r.I32(8), r.I32(12), r.I32(16), r.I32(20)));
        break;
    case EMR_OFFSETCLIPRGN: {
        // An offset is a distance, not a point. Mapping the origin too and subtracting it removes
        // the translation: if 0 maps to 100 and 5 to 110, the clip moves by 10.
        TPoint o = ToDevice(0, 0), d = ToDevice(r.I32(8), r.I32(12));
        auto diff = [](int32_t a, int32_t b) {
            return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) - b, INT32_MIN, INT32_MAX));
        };
        OffsetClip(diff(d.X, o.X), diff(d.Y, o.Y));
        break;
    }
    case EMR_EXTSELECTCLIPRGN: {
        // The region's rectangles are in reference-device pixels.
        uint32_t cb = r.U32(8), mode = r.U32(12);
        TRect bound;
        std::vector<TRect> rects = RegionRects(r, 16, cb, bound);
        // Mode 5 replaces the clip. Without a region to put in its place, clipping is switched
        // off; in other modes an empty region still goes to CombineClip.
        if (mode == 5 && rects.empty()) {
            SetClip(std::nullopt);
            break;
        }
        // FFinal alone is applied, because the window, viewport and world settings do not act on
        // device pixels. The corners are put in order again, and the clamp keeps the values within
        // what Round can return.
        auto toDest = [&](const TRect& q) {
            double l, t, rr, b;
            FFinal.Apply(q.Left, q.Top, l, t);
            FFinal.Apply(q.Right, q.Bottom, rr, b);
            auto c = [](double v) { return Round(std::clamp(v, -kCoordLimit, kCoordLimit)); };
            return TRect{c(std::min(l, rr)), c(std::min(t, b)), c(std::max(l, rr)), c(std::max(t, b))};
        };
        QRegion region;
        // Above kMaxClipRects the bounding rectangle replaces the union, which saves the cost of
        // many united calls but can let more show through than the exact region.
        if (rects.size() > static_cast<size_t>(kMaxClipRects))
            region = RegionOf(toDest(bound));
        else
            for (const TRect& q : rects)
                region = region.united(RegionOf(toDest(q)));
        CombineClip(region, mode);
        break;
    }
    case EMR_FILLRGN:
    case EMR_PAINTRGN: {
        uint32_t cb = r.U32(24);
        // EMR_FILLRGN brings its own brush for this one record. The index might name a pen as
        // well, so both are saved here and put back after the fill.
        TMfLogBrush saved = FState.Brush;
        TMfLogPen savedPen = FState.Pen;
        size_t at = 28;
        if (type == EMR_FILLRGN) {
            SelectObject(r.U32(28));
            // The brush index takes bytes 28 to 31, so the region follows at 32; EMR_PAINTRGN has
            // no such index and uses the current brush.
            at = 32;
        }
        TRect bound;
        // Unlike the clip region above, these rectangles are in logical units and go through the
        // current transforms. bound is not used here.
        for (const TRect& q : RegionRects(r, at, cb, bound))
            FillLogicalRect(q.Left, q.Top, q.Right, q.Bottom);
        FState.Brush = saved;
        FState.Pen = savedPen;
        break;
    }
    }
}

void TEmfPlayer::GradientFill(const TMetafileRecord& r)
{
    // Approximated: each rectangle or triangle is filled with the mean of
    // its vertex colours.
    uint32_t nVer = r.U32(24), nTri = r.U32(28), mode = r.U32(32);
    r.NeedItems(36, nVer, 16);
    // A vertex takes 16 bytes, so with 4 of them the mesh starts at 100. An entry is a list of
    // vertex numbers, three for a triangle in mode 2 and two for a rectangle otherwise.
    size_t meshAt = 36 + size_t(nVer) * 16;
    size_t per = mode == 2 ? 3 : 2;
    r.NeedItems(meshAt, nTri, 4 * per);
    TMfLogBrush brush = FState.Brush;
    TMfLogPen pen = FState.Pen;
    // Without this, Polygons would outline the triangles with the current pen and leave visible
    // seams across the gradient.
    FState.Pen.Style = kPsNull;
    for (uint32_t i = 0; i < nTri; ++i) {
        std::vector<TMfPoint> pts;
        int rs = 0, gs = 0, bs = 0;
        for (size_t k = 0; k < per; ++k) {
            uint32_t v = r.U32(meshAt + (i * per + k) * 4);
            // A vertex number out of range ends this loop early, and the size test after it then
            // skips the shape; the rest of the mesh is still drawn.
            if (v >= nVer)
                break;
            size_t at = 36 + size_t(v) * 16;
            pts.push_back(TMfPoint{double(r.I32(at)), double(r.I32(at + 4))});
            // The channels have 16 bits with the main value in the high byte, so 0xFF00 becomes
            // 255.
            rs += r.U16(at + 8) >> 8;
            gs += r.U16(at + 10) >> 8;
            bs += r.U16(at + 12) >> 8;
        }
        if (pts.size() != per)
            continue;
        int n = static_cast<int>(per);
        FState.Brush = TMfLogBrush{};
        // The means are packed with red lowest, as TColor expects: two vertices with red 255 and 0
        // and green 100 and 200 give red 127 and green 150.
        FState.Brush.Color = (rs / n) | ((gs / n) << 8) | ((bs / n) << 16);
        // Two vertices are opposite corners of a rectangle.
        if (per == 2)
            FillLogicalRect(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
        else
            Polygons({pts});
    }
    // Later records must find the brush and pen that were selected before the gradient.
    FState.Brush = brush;
    FState.Pen = pen;
}
