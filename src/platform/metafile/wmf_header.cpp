/*
 * Checks the optional 22-byte placeable block and the 18-byte standard header at the start of a
 * WMF buffer, then walks the records for their first window. A failed check on either header
 * yields no result, while a missing window only leaves Window empty. RecordsOffset marks where
 * both the scan and later playback begin.
 */
#include "platform/metafile/wmf_header.h"

#include "platform/metafile/metafile_record.h"

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;

// The first window origin and extent among the records.
std::optional<TRect> FirstWindow(std::span<const uint8_t> data, size_t pos)
{
    std::optional<int32_t> orgX, orgY, extX, extY;
    while (pos + 6 <= data.size() && !(extX && orgX)) {
        TMetafileRecord head(data.subspan(pos, 6));
        uint64_t size = uint64_t(head.U32(0)) * 2;
        uint16_t fn = head.U16(4);
        // A zero size would never advance pos, so anything below the 6-byte record head ends the
        // scan.
        if (size < 6 || size > data.size() - pos || fn == 0)
            break;
        TMetafileRecord r(data.subspan(pos, static_cast<size_t>(size)));
        if (r.Has(6, 4)) {
            if (fn == kSetWindowOrg && !orgX) {
                orgY = r.I16(6);
                orgX = r.I16(8);
            } else if (fn == kSetWindowExt && !extX) {
                extY = r.I16(6);
                extX = r.I16(8);
            }
        }
        pos += static_cast<size_t>(size);
    }
    if (!extX || *extX == 0 || *extY == 0)
        return std::nullopt;
    // An extent without an origin counts from 0,0. Origin 10,20 with extent 100,-50 gives
    // 10,20,110,-30, so a flipped axis keeps its sign.
    int32_t ox = orgX.value_or(0), oy = orgY.value_or(0);
    return TRect{ox, oy, ox + *extX, oy + *extY};
}

}  // namespace

std::optional<TWmfHeader> ReadWmfHeader(std::span<const uint8_t> data)
{
    TMetafileRecord all(data);
    TWmfHeader h;
    size_t pos = 0;
    if (all.Has(0, 4) && all.U32(0) == kPlaceableKey) {
        if (!all.Has(0, kPlaceableSize))
            return std::nullopt;
        h.Placeable = true;
        h.BoundingBox = TRect{all.I16(6), all.I16(8), all.I16(10), all.I16(12)};
        h.UnitsPerInch = all.U16(14);
        pos = kPlaceableSize;
    }
    if (!all.Has(pos, 18))
        return std::nullopt;
    uint16_t type = all.U16(pos), headerWords = all.U16(pos + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return std::nullopt;
    h.Objects = all.U16(pos + 10);
    h.RecordsOffset = pos + 18;
    h.Window = FirstWindow(data, h.RecordsOffset);
    return h;
}
