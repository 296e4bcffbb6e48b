/*
 * Turns bitmaps found in metafile records into images, either from separate info and pixel blocks
 * joined into one buffer or from a single packed block. Both routes end in Decode, which answers
 * EInvalidGraphic and EReadError with a default TMfDib instead of letting them escape.
 */
#include "platform/metafile_dib.h"

#include <cstring>
#include <vector>

#include "platform/bmp_reader.h"
#include "platform/exceptions.h"

namespace {

TMfDib Decode(std::span<const uint8_t> dib, const TDibOptions& options)
{
    try {
        TDibImage d = DecodeDib(dib, options);
        return TMfDib{d.Image, d.TopDown};
    } catch (const EInvalidGraphic&) {
        return TMfDib{};
    } catch (const EReadError&) {
        return TMfDib{};
    }
}

}  // namespace

TMfDib DecodeMetafileDib(std::span<const uint8_t> info, std::span<const uint8_t> bits)
{
    if (info.empty())
        return TMfDib{};
    std::vector<uint8_t> joined(info.size() + bits.size());
    std::memcpy(joined.data(), info.data(), info.size());
    if (!bits.empty())
        std::memcpy(joined.data() + info.size(), bits.data(), bits.size());
    TDibOptions options;
    // The pixels start right after the info block: 40 bytes of info give offset 40.
    options.PixelOffset = info.size();
    return Decode(joined, options);
}

TMfDib DecodePackedDib(std::span<const uint8_t> dib)
{
    if (dib.empty())
        return TMfDib{};
    return Decode(dib, TDibOptions{});
}
