/*
 * Checks and decodes the header record of an enhanced metafile and derives the pixel density of
 * its reference device. ReadEmfHeader refuses data whose type, signature or size does not fit. The
 * density methods then let FrameInDevicePixels convert the frame.
 */
#include "platform/metafile/emf_header.h"

#include <algorithm>
#include <cmath>

#include "platform/metafile/metafile_record.h"

namespace {

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr double kDefaultPixelsPerMm = 96 / 25.4;

TRect ReadRect(const TMetafileRecord& r, size_t at)
{
    return TRect{r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)};
}

double Ratio(double pixels, double mm)
{
    // A zero size gives infinity or NaN, which isfinite turns away: 1024 pixels over 320 mm give
    // 3.2, 0 over 0 gives the default.
    double v = pixels / mm;
    return (std::isfinite(v) && v > 0.01 && v < 1e5) ? v : kDefaultPixelsPerMm;
}

}  // namespace

double TEmfHeader::PixelsPerMmX() const { return Ratio(DevicePixelsX, MillimetersX); }
double TEmfHeader::PixelsPerMmY() const { return Ratio(DevicePixelsY, MillimetersY); }

void TEmfHeader::FrameInDevicePixels(double& l, double& t, double& r, double& b) const
{
    // Divided by 100 for the frame's unit: at 4 pixels per mm, a right edge of 2540 lands on
    // 101.6.
    double px = PixelsPerMmX() / 100, py = PixelsPerMmY() / 100;
    l = Frame.Left * px;
    t = Frame.Top * py;
    r = Frame.Right * px;
    b = Frame.Bottom * py;
}

std::optional<TEmfHeader> ReadEmfHeader(std::span<const uint8_t> data)
{
    if (data.size() < 88)
        return std::nullopt;
    TMetafileRecord all(data);
    uint32_t size = all.U32(4);
    if (all.U32(0) != kEmrHeader || all.U32(40) != kEmfSignature || size < 88 || size > data.size())
        return std::nullopt;
    TMetafileRecord r(data.subspan(0, size));
    TEmfHeader h;
    h.RecordSize = size;
    h.Bounds = ReadRect(r, 8);
    h.Frame = ReadRect(r, 24);
    h.Handles = r.U16(56);
    h.DevicePixelsX = r.I32(72);
    h.DevicePixelsY = r.I32(76);
    h.MillimetersX = r.I32(80);
    h.MillimetersY = r.I32(84);
    // Later headers give the size in micrometres as well, which is finer.
    // The fixed part ends where the description starts, if there is one.
    uint32_t nDescription = r.U32(60), offDescription = r.U32(64);
    // A description that starts at offset 88 makes this 88, so its text is not mistaken for the
    // micrometre fields at 100 and 104.
    uint32_t fixedSize = (nDescription == 0 || offDescription == 0) ? size : std::min(size, offDescription);
    if (fixedSize >= 108) {
        double umX = r.I32(100) / 1000.0, umY = r.I32(104) / 1000.0;
        // Only a value that agrees with the millimetres is believed.
        auto agrees = [](double fine, double coarse) {
            // For 320 mm the tolerance is 1 + 3.2, so 323.5 is taken and 330 is not.
            return fine > 0 && (coarse <= 0 || std::fabs(fine - coarse) <= 1 + coarse * 0.01);
        };
        if (agrees(umX, h.MillimetersX) && agrees(umY, h.MillimetersY)) {
            h.MillimetersX = umX;
            h.MillimetersY = umY;
        }
    }
    return h;
}
