/*
 * Turns an icon file into one picture with transparency. The whole file is read into memory, each
 * directory entry is described from its own payload, and the best candidate within the size limits
 * goes to the PNG or the DIB decoder. Candidates only point into the file's bytes, so that buffer
 * has to live until decoding is over.
 */
#include "platform/image/ico_reader.h"

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/image/bmp_reader.h"
#include "platform/base/exceptions.h"
#include "platform/image/image_limits.h"
#include "platform/base/message_hook.h"
#include "platform/io/byte_reader.h"
#include "platform/io/stream.h"

namespace {

using TBytes = std::span<const uint8_t>;

constexpr size_t kDirHeaderSize = 6;
constexpr size_t kDirEntrySize = 16;
constexpr int kStandardIconSize = 32;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void Refuse(const std::string& why)
{
    throw EInvalidGraphic(TransText("Invalid icon (" + why + ")"));
}

bool IsPng(TBytes payload)
{
    return payload.size() >= sizeof kPngSignature &&
           std::equal(std::begin(kPngSignature), std::end(kPngSignature), payload.begin());
}

// An entry's picture as its own data describes it (the directory's bytes
// are often zero or wrong).
struct TCandidate {
    TBytes Payload;
    int64_t Width = 0;
    int64_t Height = 0;
    int BitCount = 0;
};

// Reads header fields only and decodes nothing; each branch checks the payload's size before it
// reads. An empty result makes ChooseEntry pass over the entry.
std::optional<TCandidate> Describe(TBytes payload)
{
    TCandidate c{payload};
    const TByteReader<> in(payload);
    if (IsPng(payload)) {
        // The IHDR chunk comes first: length, type, width, height, depth, colour type.
        if (payload.size() < 26 || std::string(payload.begin() + 12, payload.begin() + 16) != "IHDR")
            return std::nullopt;
        c.Width = in.BigU32(16);
        c.Height = in.BigU32(20);
        // Bits per pixel are depth times channels: depth 8 gives 32 for colour type 6 and 24 for
        // type 2, while other types count as one channel. The number serves only to rank entries.
        c.BitCount = payload[24] * (payload[25] == 6 ? 4 : payload[25] == 2 ? 3 : 1);
        return c;
    }
    if (payload.size() < 16)
        return std::nullopt;
    const uint32_t size = in.U32(0);
    if (size == 12) {
        c.Width = in.U16(4);
        c.Height = in.U16(6) / 2;
        c.BitCount = static_cast<int>(in.U16(10));
    } else if (size >= 40 && payload.size() >= 40) {
        c.Width = static_cast<int32_t>(in.U32(4));
        // The stored height covers the colour rows and the AND mask, so 64 means a picture 32
        // high. It is negative for top-down rows; widening to 64 bits before abs keeps the lowest
        // 32-bit value from overflowing.
        c.Height = std::abs(static_cast<int64_t>(static_cast<int32_t>(in.U32(8)))) / 2;
        c.BitCount = static_cast<int>(in.U16(14));
    } else {
        return std::nullopt;
    }
    return c;
}

// Closer to the standard size first, then more colours, then larger.
bool Better(const TCandidate& a, const TCandidate& b)
{
    auto distance = [](const TCandidate& c) {
        return std::abs(c.Width - kStandardIconSize) + std::abs(c.Height - kStandardIconSize);
    };
    // 48 x 48 and 16 x 16 are both 32 away from the standard size, so the bit count decides
    // between them; if that is equal too, 48 x 48 wins.
    if (distance(a) != distance(b))
        return distance(a) < distance(b);
    if (a.BitCount != b.BitCount)
        return a.BitCount > b.BitCount;
    return a.Width * a.Height > b.Width * b.Height;
}

TCandidate ChooseEntry(TBytes data)
{
    const TByteReader<> in(data);
    if (data.size() < kDirHeaderSize || in.U16(0) != 0 || in.U16(2) != 1)
        Refuse("not an icon file");
    const size_t count = in.U16(4);
    if (count == 0 || kDirHeaderSize + count * kDirEntrySize > data.size())
        Refuse("the directory is empty or truncated");
    std::optional<TCandidate> best;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kDirHeaderSize + i * kDirEntrySize;
        // Held in 64 bits so that the sum below cannot wrap to a small number and pass the range
        // check.
        const uint64_t bytes = in.U32(at + 8);
        const uint64_t offset = in.U32(at + 12);
        if (offset + bytes > data.size())
            continue;  // an entry outside the data is skipped
        const std::optional<TCandidate> c = Describe(data.subspan(offset, bytes));
        // The limits are checked before any decoding, so an oversized entry is passed over and
        // another can still be chosen. Better is strict: of two equal candidates the earlier one
        // stays.
        if (c && ImageSizeAllowed(c->Width, c->Height) && (!best || Better(*c, *best)))
            best = c;
    }
    if (!best)
        Refuse("no entry holds a usable picture");
    return *best;
}

QImage DecodePng(const TCandidate& c)
{
    QImage image;
    if (!image.loadFromData(c.Payload.data(), static_cast<int>(c.Payload.size()), "PNG"))
        Refuse("the PNG picture cannot be decoded");
    if (image.width() != c.Width || image.height() != c.Height)
        Refuse("the PNG picture does not match its header");
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A DIB entry: the colour rows, then a one-bit AND mask whose set bits are
// transparent. A 32-bit entry whose alpha channel is used needs no mask.
QImage DecodeDibEntry(const TCandidate& c)
{
    TDibOptions options;
    options.IconEntry = true;
    const TDibImage dib = DecodeDib(c.Payload, options);
    QImage image = dib.Image.convertToFormat(QImage::Format_ARGB32);
    if (dib.Image.format() == QImage::Format_ARGB32)
        return image;
    const int width = image.width();
    const int height = image.height();
    // Mask rows are padded to 32 bits: width 48 gives 79 / 32 * 4 = 8 bytes, though 6 would hold
    // the bits.
    const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t maskStart = dib.PixelEnd;
    // Testing maskStart first keeps the subtraction from wrapping below zero.
    if (maskStart > c.Payload.size() ||
        stride * static_cast<size_t>(height) > c.Payload.size() - maskStart)
        Refuse("the AND mask is missing or truncated");
    for (int row = 0; row < height; ++row) {
        const uint8_t* mask = c.Payload.data() + maskStart + static_cast<size_t>(row) * stride;
        // Mask rows run in the same direction as the colour rows, so in a bottom-up DIB the first
        // mask row belongs to the picture's bottom line.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(dib.TopDown ? row : height - 1 - row));
        for (int x = 0; x < width; ++x)
            if (mask[x / 8] & (0x80 >> (x % 8)))
                line[x] = 0;  // transparent; GDI would invert the screen where colour is set
    }
    return image;
}

}  // namespace

QImage ReadIcoImage(TStream& stream)
{
    // No icon within our limits is larger than this.
    constexpr int64_t kMaxFileSize = kMaxImagePixels * 5 + (int64_t(1) << 20);
    const int64_t remaining = stream.Remaining();
    if (remaining > kMaxFileSize)
        Refuse("the file is larger than any icon we accept");
    std::vector<uint8_t> data(static_cast<size_t>(remaining));
    stream.ReadBuffer(data.data(), data.size());
    const TCandidate chosen = ChooseEntry(data);
    return IsPng(chosen.Payload) ? DecodePng(chosen) : DecodeDibEntry(chosen);
}
