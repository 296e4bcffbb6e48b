/*
 * Walks the records of a WMF stream and turns their 16-bit parameters into calls on the shared
 * drawing base class. Play cuts out one record at a time, and PlayRecord offers it to the state,
 * object, shape and bitmap handlers until one accepts it. FState carries the window, colours,
 * position and selected objects from record to record, so records must be played in file order.
 * Object numbers are implied by the creations and deletions played before, so a creation that took
 * no slot would shift the meaning of later selections. Parameters start at byte 6, and coordinates
 * are mostly stored in the reverse of the drawing call's order, y before x.
 */
#include "platform/metafile/wmf_player.h"

#include <algorithm>
#include <cmath>

#include "platform/text/code_page.h"
#include "platform/metafile/metafile_dib.h"
#include "platform/metafile/metafile_record.h"

namespace {

// Record functions.
enum : uint16_t {
    META_EOF = 0x0000, META_SAVEDC = 0x001E, META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106, META_RESTOREDC = 0x0127, META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F, META_LINETO = 0x0213,
    META_MOVETO = 0x0214, META_OFFSETCLIPRGN = 0x0220, META_FILLREGION = 0x0228,
    META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324, META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410, META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F, META_FLOODFILL = 0x0419, META_EXTFLOODFILL = 0x0548, META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D, META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817, META_PIE = 0x081A, META_CHORD = 0x0830, META_BITBLT = 0x0922,
    META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32, META_STRETCHBLT = 0x0B23,
    META_DIBSTRETCHBLT = 0x0B41, META_SETDIBTODEV = 0x0D33, META_STRETCHDIB = 0x0F43,
};


std::vector<TMfPoint> Points(const TMetafileRecord& r, size_t at, uint64_t count)
{
    // This raises before anything is reserved, so a count larger than the record can hold costs no
    // memory.
    r.NeedItems(at, count, 4);
    std::vector<TMfPoint> pts;
    pts.reserve(static_cast<size_t>(count));
    for (size_t i = 0; i < count; ++i)
        pts.push_back(TMfPoint{double(r.I16(at + 4 * i)), double(r.I16(at + 4 * i + 2))});
    return pts;
}

// The rectangles of a region object: its scans, each a band from top to
// bottom with pairs of left and right edges. A region without usable scans
// is its bounding box.
std::vector<TRect> RegionRects(const TMetafileRecord& r)
{
    // Written files keep every header field of the region in 16 bits:
    // next in chain, type, object count, size, scan count, largest scan,
    // bounding box, then the scans.
    TRect box{r.I16(18), r.I16(20), r.I16(22), r.I16(24)};
    uint16_t scans = r.U16(14);
    std::vector<TRect> rects;
    size_t at = 26;
    for (uint16_t i = 0; i < scans && r.Has(at, 6); ++i) {
        uint16_t count = r.U16(at);
        int16_t top = r.I16(at + 2), bottom = r.I16(at + 4);
        // count is the number of edge values, two for each rectangle, so an odd one is malformed.
        // The extra two bytes are the word that closes a scan. A bad scan ends the list but keeps
        // the rectangles of the scans before it.
        if (count % 2 || !r.HasItems(at + 6, count / 2, 4) || !r.Has(at + 6 + size_t(count) * 2, 2))
            break;
        for (size_t k = 0; k < count / 2; ++k)
            rects.push_back(TRect{r.I16(at + 6 + 4 * k), top, r.I16(at + 8 + 4 * k), bottom});
        // A scan with count 4 holds two rectangles and takes 6 + 8 + 2 = 16 bytes.
        at += 6 + size_t(count) * 2 + 2;
    }
    if (rects.empty())
        rects.push_back(box);
    return rects;
}

}  // namespace

// Chooses the window that will fill dest: the placeable box if neither side is zero, else the
// first window found in the records, else one the size of dest, which gives a scale of 1. The 1
// standing in for an empty side keeps the extent usable as a divisor. Window records met during
// playback overwrite this choice.
TWmfPlayer::TWmfPlayer(TMetafileOutput& output, std::span<const uint8_t> data,
                       const TWmfHeader& header, const TRect& dest)
    : TMetafilePlayer(output), FData(data), FHeader(header), FDest(dest)
{
    TRect window;
    if (header.Placeable && header.BoundingBox.Width() != 0 && header.BoundingBox.Height() != 0)
        window = header.BoundingBox;
    else if (header.Window)
        window = *header.Window;
    else
        window = TRect{0, 0, dest.Width() ? dest.Width() : 1, dest.Height() ? dest.Height() : 1};
    FState.WinOrgX = window.Left;
    FState.WinOrgY = window.Top;
    FState.WinExtX = window.Width();
    FState.WinExtY = window.Height();
}

TMfTransform TWmfPlayer::PageTransform() const
{
    // The window the records set is stretched onto the destination; the
    // records' own viewport and mapping mode give way to it.
    const TMfState& s = FState;
    // With window origin 100, extent 200 and a destination 400 wide at left 0, sx is 2 and the
    // offset -200, so x = 150 lands on 100. A negative extent gives a negative scale and mirrors
    // that axis.
    double sx = s.WinExtX != 0 ? FDest.Width() / s.WinExtX : 1;
    double sy = s.WinExtY != 0 ? FDest.Height() / s.WinExtY : 1;
    TMfTransform t = TMfTransform::Scale(sx, sy, FDest.Left - s.WinOrgX * sx, FDest.Top - s.WinOrgY * sy);
    // Repeated extent scaling can drive the values out of range; the identity then stands in, so
    // no infinity or NaN reaches the device coordinates.
    return t.Finite() ? t : TMfTransform{};
}

// Returns true when the end record is met or the data runs out between records, and false when a
// record's size or contents do not fit. Shapes drawn before a failure stay on the output.
bool TWmfPlayer::Play()
{
    size_t pos = FHeader.RecordsOffset;
    while (pos + 6 <= FData.size()) {
        TMetafileRecord head(FData.subspan(pos, 6));
        uint64_t size = uint64_t(head.U32(0)) * 2;
        uint16_t function = head.U16(4);
        // Tested before the size, so an end record finishes the playback whatever length it
        // states.
        if (function == META_EOF)
            return true;
        // Sizes are stored in 16-bit words and were doubled in 64 bits, so they cannot wrap. The
        // lower limit also guarantees that pos moves forward.
        if (size < 6 || size > FData.size() - pos)
            return false;
        try {
            PlayRecord(function, TMetafileRecord(FData.subspan(pos, static_cast<size_t>(size))));
        } catch (const EMetafileRecordError&) {
            return false;
        }
        pos += static_cast<size_t>(size);
    }
    return true;
}

void TWmfPlayer::PlayRecord(uint16_t function, const TMetafileRecord& r)
{
    // The handlers return false only for functions they do not know, so the chain stops at the one
    // that owns the record. What PlayBitmap returns is not needed: an unknown record is simply
    // passed over.
    if (PlayState(function, r) || PlayObject(function, r) || PlayShape(function, r))
        return;
    PlayBitmap(function, r);
}

// Handles records that change FState or the clip and draw nothing themselves. Records that have no
// effect here are still accepted, which keeps them from being offered to the other handlers.
bool TWmfPlayer::PlayState(uint16_t function, const TMetafileRecord& r)
{
    TMfState& s = FState;
    switch (function) {
    case META_SETBKMODE: s.BkOpaque = r.U16(6) == 2; break;
    case META_SETMAPMODE: break;  // the window always maps onto the destination
    case META_SETROP2: SetRop2(r.U16(6)); break;
    case META_SETPOLYFILLMODE: s.Winding = r.U16(6) == 2; break;
    case META_SETTEXTALIGN: s.TextAlign = r.U16(6); break;
    case META_SETBKCOLOR: s.BkColor = ReadColor(r, 6); break;
    case META_SETTEXTCOLOR: s.TextColor = ReadColor(r, 6); break;
    case META_SETWINDOWORG:
        s.WinOrgY = r.I16(6);
        s.WinOrgX = r.I16(8);
        break;
    case META_SETWINDOWEXT:
        // A zero extent cannot be mapped, so the previous window extent stays in force for both
        // axes.
        if (r.I16(6) != 0 && r.I16(8) != 0) {
            s.WinExtY = r.I16(6);
            s.WinExtX = r.I16(8);
        }
        break;
    case META_OFFSETWINDOWORG:
        s.WinOrgY += r.I16(6);
        s.WinOrgX += r.I16(8);
        break;
    case META_SCALEWINDOWEXT: {
        // Each axis stores its divisor before its multiplier, y first. An extent of 200 with xn =
        // 3 and xd = 2 becomes 300. A single zero among the four leaves both axes unchanged.
        double yd = r.I16(6), yn = r.I16(8), xd = r.I16(10), xn = r.I16(12);
        if (yd != 0 && yn != 0 && xd != 0 && xn != 0) {
            s.WinExtX = s.WinExtX * xn / xd;
            s.WinExtY = s.WinExtY * yn / yd;
        }
        break;
    }
    case META_SETVIEWPORTORG: case META_SETVIEWPORTEXT: break;
    case META_MOVETO: MoveTo(r.I16(8), r.I16(6)); break;
    case META_SAVEDC: SaveDC(); break;
    case META_RESTOREDC: RestoreDC(r.I16(6)); break;
    case META_INTERSECTCLIPRECT:
        // The stored order is bottom, right, top, left, so reading from byte 12 down to 6 gives
        // left, top, right, bottom.
        IntersectClip(DeviceBox(r.I16(12), r.I16(10), r.I16(8), r.I16(6)));
        break;
    case META_EXCLUDECLIPRECT:
        ExcludeClip(DeviceBox(r.I16(12), r.I16(10), r.I16(8), r.I16(6)));
        break;
    case META_OFFSETCLIPRGN: {
        // An offset is a distance, not a position, so the mapped origin is subtracted to cancel
        // the translation. With scale 2 and offset -200, a shift of 5 maps to -190 against -200,
        // which is 10 pixels.
        TPoint o = ToDevice(0, 0), d = ToDevice(r.I16(8), r.I16(6));
        OffsetClip(d.X - o.X, d.Y - o.Y);
        break;
    }
    case META_SELECTCLIPREGION: {
        // A region clips as its bounding box; region 0 clears the clip.
        uint16_t index = r.U16(6);
        const TMfObject* o = Object(index);
        if (o && o->Kind == TMfObject::TKind::Region) {
            QRegion region;
            // Uniting rectangles one by one gets costly for large regions, so above kMaxClipRects
            // only their common bounding box is built. Smaller regions keep their exact shape.
            // Either way the rectangles are mapped with the transform in force now, not the one at
            // creation.
            if (o->Region.size() > static_cast<size_t>(kMaxClipRects)) {
                QRect box;
                for (const TRect& b : o->Region)
                    box = box.united(RegionOf(DeviceBox(b.Left, b.Top, b.Right, b.Bottom)).boundingRect());
                region = QRegion(box);
            } else {
                for (const TRect& b : o->Region)
                    region = region.united(RegionOf(DeviceBox(b.Left, b.Top, b.Right, b.Bottom)));
            }
            // The region replaces the current clip instead of being combined with it.
            SetClip(region);
        } else if (index == 0) {
            SetClip(std::nullopt);
        }
        break;
    }
    default:
        return false;
    }
    return true;
}

// Creation records fill o and leave the switch to be stored at the end; selection and deletion
// return early because they must not take a slot.
bool TWmfPlayer::PlayObject(uint16_t function, const TMetafileRecord& r)
{
    TMfObject o;
    switch (function) {
    case META_SELECTOBJECT: SelectSlot(r.U16(6)); return true;
    case META_DELETEOBJECT: DeleteObject(r.U16(6)); return true;
    case META_CREATEPENINDIRECT:
        o.Kind = TMfObject::TKind::Pen;
        o.Pen.Style = r.U16(6);
        // The sign of a stored width carries no meaning for drawing, so only its size is kept.
        o.Pen.Width = std::abs(r.I16(8));
        o.Pen.Color = ReadColor(r, 12);
        break;
    case META_CREATEBRUSHINDIRECT:
        o.Kind = TMfObject::TKind::Brush;
        o.Brush.Style = r.U16(6);
        o.Brush.Color = ReadColor(r, 8);
        o.Brush.Hatch = r.U16(12);
        // The remaining styles need a bitmap that this record does not carry, so they are drawn in
        // the plain colour, as are hatch numbers above 5 below.
        if (o.Brush.Style != kBsSolid && o.Brush.Style != kBsNull && o.Brush.Style != kBsHatched)
            o.Brush.Style = kBsSolid;
        if (o.Brush.Style == kBsHatched && o.Brush.Hatch > 5)
            o.Brush.Style = kBsSolid;
        break;
    case META_CREATEFONTINDIRECT: {
        o.Kind = TMfObject::TKind::Font;
        TMfLogFont& f = o.Font;
        f.Height = r.I16(6);
        f.Width = r.I16(8);
        f.Escapement = r.I16(10);
        f.Weight = r.I16(14);
        f.Italic = r.U8(16) != 0;
        f.Underline = r.U8(17) != 0;
        f.StrikeOut = r.U8(18) != 0;
        f.CharSet = r.U8(19);
        std::span<const uint8_t> name = r.Tail(24);
        // The face name fills at most 32 bytes, but a shorter record may end sooner, so the length
        // is the smaller of the two.
        name = name.first(std::min<size_t>(name.size(), 32));
        std::u16string face = Decode(name);
        size_t end = face.find(u'\0');
        if (end != std::u16string::npos)
            face.resize(end);
        // FaceName holds narrow characters, so each character outside ASCII becomes a question
        // mark.
        for (char16_t c : face)
            f.FaceName.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        o.Kind = TMfObject::TKind::Brush;
        TMfDib dib = DecodePackedDib(r.Tail(10));
        // A bitmap that cannot serve as a pattern still yields a grey brush, so the slot is taken
        // and later object numbers stay right.
        if (!PatternAllowed(dib)) {
            o.Brush.Color = clGray;
        } else {
            o.Brush.Style = kBsDibPatternPt;
            o.Brush.Pattern = dib.Image.convertToFormat(QImage::Format_RGB32);  // keeps its colours
        }
        break;
    }
    case META_CREATEPATTERNBRUSH: {
        // An old device-dependent bitmap: its header with a pointer and
        // reserved bytes, then the rows.
        o.Kind = TMfObject::TKind::Brush;
        TMfDib old = DecodeBitmap16(r.Tail(6), 32);
        if (!PatternAllowed(old)) {
            o.Brush.Color = clGray;
        } else {
            o.Brush.Style = kBsPattern;
            o.Brush.Pattern = old.Image;
        }
        break;
    }
    case META_CREATEREGION:
        o.Kind = TMfObject::TKind::Region;
        o.Region = RegionRects(r);
        break;
    case META_CREATEPALETTE:
        // The palette's contents are not used, but it must occupy a slot, or objects created after
        // it would be numbered one too low.
        o.Kind = TMfObject::TKind::Other;
        break;
    default:
        return false;
    }
    // Every created object takes the lowest free slot of the table.
    StoreObject(FreeSlot(), std::move(o));
    return true;
}

bool TWmfPlayer::PlayShape(uint16_t function, const TMetafileRecord& r)
{
    switch (function) {
    case META_LINETO: LineTo(r.I16(8), r.I16(6)); break;
    case META_POLYGON: Polygons({Points(r, 8, r.U16(6))}); break;
    case META_POLYLINE: Polyline(Points(r, 8, r.U16(6))); break;
    case META_POLYPOLYGON: {
        uint16_t polys = r.U16(6);
        // All counts come first and the points of all polygons follow. The count table is checked
        // here, before the loop reads it.
        r.NeedItems(8, polys, 2);
        uint64_t total = 0;
        for (uint16_t i = 0; i < polys; ++i)
            total += r.U16(8 + 2 * i);
        // Counts 3 and 4 give a total of 7 points starting at byte 12. Because Points checks the
        // whole total, the slices 0 to 3 and 3 to 7 cut below stay inside the vector.
        std::vector<TMfPoint> all = Points(r, 8 + size_t(polys) * 2, total);
        std::vector<std::vector<TMfPoint>> list;
        size_t used = 0;
        for (uint16_t i = 0; i < polys; ++i) {
            size_t n = r.U16(8 + 2 * i);
            list.emplace_back(all.begin() + used, all.begin() + used + n);
            used += n;
        }
        Polygons(list);
        break;
    }
    case META_RECTANGLE: Rectangle(r.I16(12), r.I16(10), r.I16(8), r.I16(6)); break;
    case META_ELLIPSE: Ellipse(r.I16(12), r.I16(10), r.I16(8), r.I16(6)); break;
    case META_ROUNDRECT:
        RoundRect(r.I16(16), r.I16(14), r.I16(12), r.I16(10), r.I16(8), r.I16(6));
        break;
    case META_ARC: case META_PIE: case META_CHORD: {
        TArcKind kind = function == META_ARC ? akArc
                        : function == META_PIE ? akPie
                                               : akChord;
        // From the end of the record backwards come the bounding box, the start point and the end
        // point of the arc.
        ArcShape(kind, r.I16(20), r.I16(18), r.I16(16), r.I16(14), r.I16(12), r.I16(10), r.I16(8),
                 r.I16(6));
        break;
    }
    case META_SETPIXEL: SetPixel(r.I16(12), r.I16(10), ReadColor(r, 6)); break;
    case META_FLOODFILL: FloodFill(r.I16(12), r.I16(10), ReadColor(r, 6), false); break;
    case META_EXTFLOODFILL: FloodFill(r.I16(14), r.I16(12), ReadColor(r, 8), r.U16(6) == 1); break;
    case META_TEXTOUT: TextOut(r); break;
    case META_EXTTEXTOUT: ExtTextOut(r); break;
    case META_FILLREGION: FillRegion(r.U16(6), r.U16(8)); break;
    // A brush of -1 tells FillRegion to keep the brush that is currently selected.
    case META_PAINTREGION: FillRegion(r.U16(6), -1); break;
    case META_PATBLT: PatBlt(r.I16(16), r.I16(14), r.I16(12), r.I16(10), r.U32(6)); break;
    default:
        return false;
    }
    return true;
}

// Each case reads its own layout into one set of source and destination values. Old
// device-dependent bitmaps and blits without a source are finished inside their case; the others
// leave dibAt at the packed bitmap and share the drawing at the end.
bool TWmfPlayer::PlayBitmap(uint16_t function, const TMetafileRecord& r)
{
    double x, y, w, h;
    int32_t sx, sy, sw, sh;
    uint32_t rop = SRCCOPY;
    size_t dibAt;
    bool bottomUpSource = false;
    switch (function) {
    case META_STRETCHDIB:
        rop = r.U32(6);
        sh = r.I16(12); sw = r.I16(14); sy = r.I16(16); sx = r.I16(18);
        h = r.I16(20); w = r.I16(22); y = r.I16(24); x = r.I16(26);
        dibAt = 28;
        bottomUpSource = true;
        break;
    case META_SETDIBTODEV:
        sy = r.I16(12); sx = r.I16(14); sh = r.I16(16); sw = r.I16(18);
        y = r.I16(20); x = r.I16(22);
        // This record has no destination size of its own, so the picture is drawn unscaled in
        // logical units.
        h = sh; w = sw;
        dibAt = 24;
        bottomUpSource = true;
        break;
    case META_DIBSTRETCHBLT:
    case META_STRETCHBLT: {
        rop = r.U32(6);
        // Without a bitmap the record carries one reserved word more.
        bool noBitmap = r.Size() == 28;
        size_t p = noBitmap ? 12 : 10;
        sh = r.I16(p); sw = r.I16(p + 2); sy = r.I16(p + 4); sx = r.I16(p + 6);
        h = r.I16(p + 8); w = r.I16(p + 10); y = r.I16(p + 12); x = r.I16(p + 14);
        if (noBitmap) {
            PatBlt(x, y, w, h, rop);
            return true;
        }
        if (function == META_STRETCHBLT) {
            // The rows start 10 bytes into this bitmap, unlike the 32 bytes of a pattern brush
            // record.
            TMfDib old = DecodeBitmap16(r.Tail(26), 10);
            if (!old.Image.isNull())
                DrawImage(x, y, w, h, old.Image, TRect{sx, sy, sx + sw, sy + sh}, rop);
            return true;
        }
        dibAt = 26;
        break;
    }
    case META_DIBBITBLT:
    case META_BITBLT: {
        rop = r.U32(6);
        // The same test with six coordinates: 6 + 4 + 2 + 12 = 24 bytes.
        bool noBitmap = r.Size() == 24;
        size_t p = noBitmap ? 12 : 10;
        sy = r.I16(p); sx = r.I16(p + 2); h = r.I16(p + 4); w = r.I16(p + 6);
        y = r.I16(p + 8); x = r.I16(p + 10);
        // A plain blit does not stretch, so the source takes the size of the destination.
        sw = static_cast<int32_t>(w);
        sh = static_cast<int32_t>(h);
        if (noBitmap) {
            PatBlt(x, y, w, h, rop);
            return true;
        }
        if (function == META_BITBLT) {
            TMfDib old = DecodeBitmap16(r.Tail(22), 10);
            if (!old.Image.isNull())
                DrawImage(x, y, w, h, old.Image, TRect{sx, sy, sx + sw, sy + sh}, rop);
            return true;
        }
        dibAt = 22;
        break;
    }
    default:
        return false;  // not a record we play
    }
    TMfDib dib = DecodePackedDib(r.Tail(dibAt));
    if (dib.Image.isNull())
        return true;
    // These two records count source rows from the bottom of a bottom-up bitmap, while the image
    // counts from the top. With height 100, sy 10 and sh 20 the source starts at row 70.
    if (bottomUpSource && !dib.TopDown)
        sy = dib.Image.height() - sy - sh;
    DrawImage(x, y, w, h, dib.Image, TRect{sx, sy, sx + sw, sy + sh}, rop);
    return true;
}

// The same bytes can decode differently after a font selection, because the code page follows the
// character set of the font selected in FState.
std::u16string TWmfPlayer::Decode(std::span<const uint8_t> bytes) const
{
    const TCodePage& cp = TCodePage::Get(TCodePage::ForCharset(FState.Font.CharSet));
    return cp.ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TWmfPlayer::TextOut(const TMetafileRecord& r)
{
    uint16_t count = r.U16(6);
    // Text is padded to an even length before the position: 5 characters take 6 bytes, which puts
    // y at byte 14 and x at 16.
    size_t padded = (size_t(count) + 1) & ~size_t(1);
    std::span<const uint8_t> bytes = r.Slice(8, count);
    double y = r.I16(8 + padded), x = r.I16(10 + padded);
    TMetafilePlayer::TextOut(x, y, Decode(bytes), {}, 0, std::nullopt, std::nullopt);
}

void TWmfPlayer::ExtTextOut(const TMetafileRecord& r)
{
    constexpr uint16_t ETO_OPAQUE = 2, ETO_CLIPPED = 4;
    double y = r.I16(6), x = r.I16(8);
    uint16_t count = r.U16(10), options = r.U16(12);
    size_t at = 14;
    std::optional<TMfPoint> tl, br;
    // The rectangle is present only when one of these options is set; otherwise the text starts
    // right at byte 14.
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
        tl = TMfPoint{double(r.I16(14)), double(r.I16(16))};
        br = TMfPoint{double(r.I16(18)), double(r.I16(20))};
        at = 22;
    }
    std::span<const uint8_t> bytes = r.Slice(at, count);
    size_t dxAt = at + ((size_t(count) + 1) & ~size_t(1));
    std::vector<double> dx;
    // The advances are optional, so their absence is tested instead of raising an error. With 3
    // characters and no rectangle they start at 14 + 4 = 18.
    if (count > 0 && r.HasItems(dxAt, count, 2)) {
        for (size_t i = 0; i < count; ++i)
            dx.push_back(r.I16(dxAt + 2 * i));
    }
    std::u16string text = Decode(bytes);
    if (text.size() != dx.size())
        dx.clear();  // double-byte text: advances per byte do not fit
    TMetafilePlayer::TextOut(x, y, text, dx, options, tl, br);
}

// Fills a region's rectangles with the given brush slot, or with the selected brush when brush is
// negative. A slot that holds no region draws nothing, and an empty brush slot leaves the current
// brush in use.
void TWmfPlayer::FillRegion(int region, int brush)
{
    const TMfObject* o = Object(region);
    if (!o || o->Kind != TMfObject::TKind::Region)
        return;
    const std::vector<TRect> rects = o->Region;
    // The brush applies to this record alone, so the selection is saved here and put back after
    // the fill. The pen is included because SelectSlot acts on whatever object the slot holds.
    TMfLogBrush savedBrush = FState.Brush;
    TMfLogPen savedPen = FState.Pen;
    if (brush >= 0)
        SelectSlot(brush);
    for (const TRect& b : rects)
        FillLogicalRect(b.Left, b.Top, b.Right, b.Bottom);
    FState.Brush = savedBrush;
    FState.Pen = savedPen;
}
