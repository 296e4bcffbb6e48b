/*
 * Turns BMP data into pictures and raises EInvalidGraphic for what it cannot accept. DecodeDib
 * works on a block that begins at the info header: ReadHeader checks the size and format,
 * PlaceTable finds the colour table and the pixels, and a decoder for run-length, palette or
 * direct-colour data fills the image. Each step relies on the checks before it, so their order
 * must stay. ReadBmpImage and ReadBmpPicture first take the file header off; ReadBmpPicture also
 * keeps large run-length pictures packed. Positions in the block count from the info header, not
 * from the start of the file.
 */
#include "platform/image/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <new>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/image/image_limits.h"
#include "platform/image/packed_dib.h"
#include "platform/image/rle_walker.h"
#include "platform/base/message_hook.h"
#include "platform/io/byte_reader.h"
#include "platform/io/stream.h"

// The decoder is our own rather than Qt's BMP reader: it has to refuse lying
// headers before allocating, stop RLE data cleanly where it ends, and read
// the odd header versions and palettes that stored reports carry.

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiJpeg = 4;
constexpr uint32_t kBiPng = 5;
constexpr uint32_t kBiAlphaBitfields = 6;

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;

using TBytes = std::span<const uint8_t>;

// Being noreturn, it lets a switch case end in a refusal without a break, and code after a check
// may count on the check having passed.
[[noreturn]] void Refuse(const std::string& why)
{
    RefuseBitmap(why);
}

// What the info header says, already checked for sense and limits.
struct TDibHeader {
    size_t HeaderSize = 0;
    // The sizes are 64-bit so that negating the lowest 32-bit height and products such as Width *
    // BitCount do not overflow.
    int64_t Width = 0;
    int64_t Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = kBiRgb;
    uint32_t ColorsUsed = 0;
    // A mask of 0 means that the pixels have no such channel.
    uint32_t Masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    size_t PaletteStart = 0;
    size_t PaletteEntrySize = 4;
};

// The smallest size let through is 12 and the next is 40, so once ReadHeader has seen that the
// header is complete, the fixed fields of either kind can be read without further checks. Of the
// 108 and 124 byte headers nothing beyond the four masks is used.
bool KnownHeaderSize(uint32_t size)
{
    switch (size) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124:
        return true;
    default:
        return false;
    }
}

// Width and height are unsigned 16-bit values here, so such a picture is never top-down.
// Compression and ColorsUsed keep their defaults of 0, and a palette entry is three bytes, without
// the fourth that info headers have.
void ReadCoreHeader(TBytes dib, TDibHeader& h)
{
    const TByteReader<> in(dib);
    h.Width = in.U16(4);
    h.Height = in.U16(6);
    h.BitCount = in.U16(10);
    h.PaletteEntrySize = 3;
    h.PaletteStart = kCoreHeaderSize;
}

// Width and height are read as signed values: a negative height marks top-down rows, which
// ReadHeader turns into a flag. A negative width stays negative for the size check there.
void ReadInfoHeader(TBytes dib, TDibHeader& h)
{
    const TByteReader<> in(dib);
    h.Width = static_cast<int32_t>(in.U32(4));
    h.Height = static_cast<int32_t>(in.U32(8));
    h.BitCount = in.U16(14);
    h.Compression = in.U32(16);
    h.ColorsUsed = in.U32(32);
    // The 64-byte OS/2 header reuses codes 3 and 4 for its own compressions.
    if (h.HeaderSize == 64 && (h.Compression == 3 || h.Compression == 4))
        Refuse("OS/2 compression is not supported");
    h.PaletteStart = h.HeaderSize;
    const bool bitfields = h.Compression == kBiBitfields || h.Compression == kBiAlphaBitfields;
    if (h.HeaderSize >= 52 && h.HeaderSize != 64) {
        for (int i = 0; i < 3; ++i)
            h.Masks[i] = in.U32(40 + 4 * i);
        if (h.HeaderSize >= 56)
            h.Masks[3] = in.U32(52);
    } else if (h.HeaderSize == kInfoHeaderSize && bitfields) {
        // The masks follow a plain info header, before the colour table.
        const size_t count = h.Compression == kBiAlphaBitfields ? 4 : 3;
        // Only the 40 header bytes are known to be present at this point, so the 12 or 16 bytes of
        // masks need their own check.
        if (dib.size() < kInfoHeaderSize + 4 * count)
            Refuse("the colour masks are missing");
        for (size_t i = 0; i < count; ++i)
            h.Masks[i] = in.U32(kInfoHeaderSize + 4 * i);
        // The colour table, or the pixels if there is none, begins behind the masks: at 52 with
        // three masks, at 56 with four.
        h.PaletteStart = kInfoHeaderSize + 4 * count;
    }
    if (!bitfields)  // GDI ignores masks of uncompressed pixels
        std::fill(std::begin(h.Masks), std::end(h.Masks), 0);
}

// Later code counts on the bit counts let through here: ReadPalette shifts by them, and
// DecodeDirect divides them by 8 to get whole bytes per pixel.
void CheckFormat(const TDibHeader& h)
{
    const int bpp = h.BitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        Refuse("unsupported bit count " + std::to_string(bpp));
    switch (h.Compression) {
    case kBiRgb:
        break;
    case kBiRle8:
    case kBiRle4:
        if (bpp != (h.Compression == kBiRle8 ? 8 : 4))
            Refuse("RLE compression does not match the bit count");
        // DecodeRle always flips the rows, which is right only for bottom-up data.
        if (h.TopDown)
            Refuse("RLE images cannot be top-down");
        break;
    case kBiBitfields:
    case kBiAlphaBitfields:
        if (bpp != 16 && bpp != 32)
            Refuse("bit fields need 16 or 32 bits per pixel");
        break;
    case kBiJpeg:
    case kBiPng:
        Refuse("embedded JPEG or PNG data is not supported");
    default:
        Refuse("unknown compression " + std::to_string(h.Compression));
    }
}

TDibHeader ReadHeader(TBytes dib, bool iconEntry)
{
    if (dib.size() < 4)
        Refuse("the info header is missing");
    TDibHeader h;
    const uint32_t size = TByteReader<>(dib).U32(0);
    if (!KnownHeaderSize(size))
        Refuse("unknown header size " + std::to_string(size));
    if (size > dib.size())
        Refuse("the info header is truncated");
    h.HeaderSize = size;
    if (size == kCoreHeaderSize)
        ReadCoreHeader(dib, h);
    else
        ReadInfoHeader(dib, h);
    // An icon's height counts the rows of its mask as well as those of the picture: 64 stands for
    // a picture of 32 rows. The halving has to come before the limit check and before any row is
    // counted.
    if (iconEntry)
        h.Height /= 2;
    if (h.Height < 0) {
        h.TopDown = true;
        h.Height = -h.Height;
    }
    // This also keeps out zero sizes, which DecodeDib needs when it computes Height - 1 as an
    // unsigned number.
    if (!ImageSizeAllowed(h.Width, h.Height))
        Refuse("size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
               " is empty or beyond the limit");
    CheckFormat(h);
    return h;
}

// Where the pixels start and how many palette entries are really there.
struct TLayout {
    size_t PixelStart = 0;
    // 0 makes ReadPalette build a grey ramp. The number can exceed the possible indexes, as with
    // 300 colours at 8 bits; ReadPalette ignores the surplus.
    size_t PaletteEntries = 0;
};

TLayout PlaceTable(TBytes dib, const TDibHeader& h, const TDibOptions& options)
{
    uint64_t wanted = h.ColorsUsed;
    // Without a stated count the table is taken as full: 16 entries for 4 bits, 256 for 8. Above 8
    // bits no table is implied.
    if (h.HeaderSize == kCoreHeaderSize || (wanted == 0 && h.BitCount <= 8))
        wanted = h.BitCount <= 8 ? uint64_t(1) << h.BitCount : 0;
    // A count that the data cannot hold is a lie; an implied full table that
    // the pixel offset cuts short is merely a short (or missing) palette.
    const uint64_t checked = options.PixelOffset ? h.ColorsUsed : wanted;
    // The first test keeps the subtraction in the second from wrapping round.
    if (h.PaletteStart > dib.size() ||
        checked * h.PaletteEntrySize > dib.size() - h.PaletteStart)
        Refuse("the colour count " + std::to_string(checked) + " is beyond the data");
    TLayout layout;
    // Used only when no pixel offset is given. With an offset, an implied full table was not
    // checked against the data, so this position may lie beyond its end.
    const size_t tableEnd = h.PaletteStart + wanted * h.PaletteEntrySize;
    if (!options.PixelOffset) {
        layout.PixelStart = tableEnd;
        layout.PaletteEntries = wanted;
    } else {
        const size_t offset = *options.PixelOffset;
        // The upper bound lets DecodeDib subtract PixelStart from the data size without wrapping;
        // the lower one does the same for the palette count below. With a 40-byte header, 8 bits
        // and an offset of 104, (104 - 40) / 4 leaves 16 of the 256 entries.
        if (offset < h.PaletteStart || offset > dib.size())
            Refuse("the pixel offset lies outside the data");
        layout.PixelStart = offset;
        // A pixel offset inside the table leaves a short palette.
        layout.PaletteEntries =
            std::min<uint64_t>(wanted, (offset - h.PaletteStart) / h.PaletteEntrySize);
    }
    // Direct-colour pictures may carry a table too. It is stepped over when the pixel start is
    // worked out, but its colours are not used.
    if (h.BitCount > 8)
        layout.PaletteEntries = 0;
    return layout;
}

// The colour table with one entry per possible index. A missing table
// becomes a grey ramp (black and white for one bit); entries a short table
// lacks are black.
QList<QRgb> ReadPalette(TBytes dib, const TDibHeader& h, size_t entries)
{
    const size_t size = size_t(1) << h.BitCount;
    QList<QRgb> table(static_cast<qsizetype>(size), qRgb(0, 0, 0));
    if (entries == 0) {
        for (size_t i = 0; i < size; ++i) {
            // For 4 bits the steps are 255 / 15 = 17, so index 3 becomes grey 51; for one bit the
            // two entries are 0 and 255.
            const int grey = static_cast<int>(i * 255 / (size - 1));
            table[static_cast<qsizetype>(i)] = qRgb(grey, grey, grey);
        }
        return table;
    }
    for (size_t i = 0; i < std::min(entries, size); ++i) {
        const size_t at = h.PaletteStart + i * h.PaletteEntrySize;
        // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
        // PlaceTable has made sure that the counted entries lie within the data.
        table[static_cast<qsizetype>(i)] = qRgb(dib[at + 2], dib[at + 1], dib[at]);
    }
    return table;
}

// QImage reports a failed allocation only by being null, which is turned into an exception here.
// The new pixels are uninitialised, so the caller has to write every one or fill the image first.
QImage NewImage(int64_t width, int64_t height, QImage::Format format)
{
    QImage image(static_cast<int>(width), static_cast<int>(height), format);
    if (image.isNull())
        throw EOutOfPictureMemory(width, height);
    return image;
}

// One colour channel of a bit-field pixel, scaled to 0..255.
struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    uint64_t Max = 0;

    explicit TChannel(uint32_t mask) : Mask(mask)
    {
        if (mask == 0)
            return;
        Shift = std::countr_zero(mask);
        // The largest value the channel can hold: mask 0xF800 gives Shift 11 and Max 31. A mask of
        // all 32 bits needs the 64-bit shift.
        Max = (uint64_t(1) << std::bit_width(mask >> Shift)) - 1;
    }
    int operator()(uint32_t pixel) const
    {
        if (Max == 0)
            return 0;
        // Adding Max / 2 rounds to the nearest value: with Max 31, a 16 becomes (4080 + 15) / 31 =
        // 132, and 31 becomes exactly 255.
        return static_cast<int>((uint64_t((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
    }
};

// Applies only if all three colour masks are 0; a single one that is set keeps them all as they
// are. For 24 bits the masks are filled in but not used, as DecodeDirect takes those bytes
// directly.
void DefaultMasks(TDibHeader& h, bool iconEntry)
{
    if (h.Masks[0] || h.Masks[1] || h.Masks[2])
        return;
    if (h.BitCount == 16) {
        h.Masks[0] = 0x7C00;
        h.Masks[1] = 0x03E0;
        h.Masks[2] = 0x001F;
    } else {
        h.Masks[0] = 0x00FF0000;
        h.Masks[1] = 0x0000FF00;
        h.Masks[2] = 0x000000FF;
        // Icons keep the alpha byte of plain 32-bit pixels.
        if (iconEntry && h.BitCount == 32)
            h.Masks[3] = 0xFF000000;
    }
}

// Direct-colour rows (16, 24, 32 bits). An alpha channel that is all zero
// carries nothing and the picture stays opaque.
QImage DecodeDirect(TBytes dib, TDibHeader h, size_t start, size_t stride, bool iconEntry)
{
    DefaultMasks(h, iconEntry);
    const TChannel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]), alpha(h.Masks[3]);
    QImage image = NewImage(h.Width, h.Height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    const size_t bytesPerPixel = static_cast<size_t>(h.BitCount / 8);
    for (int64_t row = 0; row < h.Height; ++row) {
        const uint8_t* src = dib.data() + start + static_cast<size_t>(row) * stride;
        auto* dest = reinterpret_cast<QRgb*>(
            image.scanLine(static_cast<int>(h.TopDown ? row : h.Height - 1 - row)));
        for (int64_t x = 0; x < h.Width; ++x, src += bytesPerPixel) {
            if (h.BitCount == 24) {
                dest[x] = qRgb(src[2], src[1], src[0]);
                continue;
            }
            const TByteReader<> in(TBytes(src, bytesPerPixel));
            const uint32_t pixel = h.BitCount == 16 ? in.U16(0) : in.U32(0);
            const int a = alpha.Mask ? alpha(pixel) : 255;
            anyAlpha = anyAlpha || (alpha.Mask && a != 0);
            dest[x] = qRgba(red(pixel), green(pixel), blue(pixel), a);
        }
    }
    // Pictures of 24 bits never set anyAlpha and so also leave as RGB32 below.
    if (anyAlpha)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    // RGB32 expects the top byte of each pixel to be 0xFF, so the loop above has to run before the
    // format is changed.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

QImage DecodePaletted(TBytes dib, const TDibHeader& h, size_t start, size_t stride,
                      const QList<QRgb>& palette)
{
    const bool mono = h.BitCount == 1;
    QImage image = NewImage(h.Width, h.Height, mono ? QImage::Format_Mono : QImage::Format_Indexed8);
    image.setColorTable(palette);
    // Only the bytes that hold pixels are copied, not the whole stride, because the padding of the
    // last row may be missing from the data.
    const size_t rowBytes = static_cast<size_t>((h.Width * h.BitCount + 7) / 8);
    for (int64_t row = 0; row < h.Height; ++row) {
        const uint8_t* src = dib.data() + start + static_cast<size_t>(row) * stride;
        uchar* dest = image.scanLine(static_cast<int>(h.TopDown ? row : h.Height - 1 - row));
        if (h.BitCount != 4) {  // one bit (MSB first) and eight bits match Qt's layout
            std::copy(src, src + rowBytes, dest);
            continue;
        }
        // Four-bit pixels are spread to one byte each, the high half being the left pixel: 0x3A
        // gives the indexes 3 and 10.
        for (int64_t x = 0; x < h.Width; ++x)
            dest[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
    }
    return image;
}

// Run-length rows, bottom-up; pixels the data never reaches keep index 0.
QImage DecodeRle(TBytes dib, const TDibHeader& h, size_t pos, const QList<QRgb>& palette,
                 size_t& end)
{
    QImage image = NewImage(h.Width, h.Height, QImage::Format_Indexed8);
    image.setColorTable(palette);
    image.fill(0);
    end = WalkRle(dib, pos, h.Width, h.Height, h.BitCount == 4,
                  [&](int64_t x, int64_t y, uint8_t index) {
                      // The walker counts rows from the bottom, while the image counts them from
                      // the top.
                      image.scanLine(static_cast<int>(h.Height - 1 - y))[x] = index;
                  });
    return image;
}

bool RunLength(const TDibHeader& h)
{
    return h.Compression == kBiRle8 || h.Compression == kBiRle4;
}

}  // namespace

void RefuseBitmap(const std::string& why)
{
    throw EInvalidGraphic(TransText("Bitmap image is not valid (" + why + ")"));
}

TDibImage DecodeDib(std::span<const uint8_t> dib, const TDibOptions& options)
{
    const TDibHeader h = ReadHeader(dib, options.IconEntry);
    const TLayout layout = PlaceTable(dib, h, options);
    TDibImage result;
    result.BitCount = h.BitCount;
    result.TopDown = h.TopDown;
    QList<QRgb> palette;
    if (h.BitCount <= 8)
        palette = ReadPalette(dib, h, layout.PaletteEntries);
    // Run-length rows have no fixed length, so this branch leaves before the stride and size
    // checks, and the walk itself tells where the data ends.
    if (RunLength(h)) {
        result.Image = DecodeRle(dib, h, layout.PixelStart, palette, result.PixelEnd);
        return result;
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 15 bytes, stored in 16.
    // Three such rows need at least 2 * 16 + 15 = 47 bytes.
    const uint64_t stride = static_cast<uint64_t>((h.Width * h.BitCount + 31) / 32 * 4);
    // The last row's padding may be missing; its pixels may not.
    const uint64_t needed =
        stride * static_cast<uint64_t>(h.Height - 1) + static_cast<uint64_t>((h.Width * h.BitCount + 7) / 8);
    if (needed > dib.size() - layout.PixelStart)
        Refuse("the pixel data is shorter than the header says");
    result.PixelEnd = static_cast<size_t>(
        std::min<uint64_t>(layout.PixelStart + stride * static_cast<uint64_t>(h.Height), dib.size()));
    result.Image = h.BitCount <= 8
        ? DecodePaletted(dib, h, layout.PixelStart, stride, palette)
        : DecodeDirect(dib, h, layout.PixelStart, stride, options.IconEntry);
    return result;
}

namespace {

// A BMP file's bytes and where its pixels start.
struct TBmpFile {
    std::vector<uint8_t> Data;
    TDibOptions Options;
    // The span points into Data, so it must not outlive this object. ReadBmpFile refuses anything
    // shorter than the file header and the smallest info header, so the header can be cut off.
    TBytes Dib() const { return TBytes(Data).subspan(kFileHeaderSize); }
};

// Takes everything from the stream's position to its end. The length is checked at both ends
// before the buffer is allocated.
TBmpFile ReadBmpFile(TStream& stream)
{
    // No valid BMP within our limits is larger than this.
    constexpr int64_t kMaxFileSize = kMaxImagePixels * 4 + (int64_t(1) << 20);
    const int64_t remaining = stream.Remaining();
    if (remaining < static_cast<int64_t>(kFileHeaderSize + kCoreHeaderSize))
        Refuse("the file is too short");
    if (remaining > kMaxFileSize)
        Refuse("the file is larger than any image we accept");
    TBmpFile file;
    file.Data.resize(static_cast<size_t>(remaining));
    stream.ReadBuffer(file.Data.data(), file.Data.size());
    if (file.Data[0] != 'B' || file.Data[1] != 'M')
        Refuse("no BM signature");
    const uint32_t offBits = TByteReader<>(TBytes(file.Data)).U32(10);
    // An offset of 0 counts as not given, and the pixels are then expected right behind the colour
    // table. Others are moved to count from the info header: 54 becomes 40.
    if (offBits != 0) {
        if (offBits < kFileHeaderSize)
            Refuse("the pixel offset lies outside the data");
        file.Options.PixelOffset = offBits - kFileHeaderSize;
    }
    return file;
}

}  // namespace

QImage ReadBmpImage(TStream& stream)
{
    const TBmpFile file = ReadBmpFile(stream);
    return DecodeDib(file.Dib(), file.Options).Image;
}

// Returns either a decoded image with no packed picture, or a null image with a packed one. Only
// run-length pictures of more than kPackedPicturePixels pixels stay packed.
TBmpPicture ReadBmpPicture(TStream& stream)
{
    const TBmpFile file = ReadBmpFile(stream);
    const TBytes dib = file.Dib();
    const TDibHeader h = ReadHeader(dib, false);
    if (!RunLength(h) || h.Width * h.Height <= kPackedPicturePixels)
        return {DecodeDib(dib, file.Options).Image, nullptr};
    // DecodeDib is not called on this path, so the table is placed and the palette read here, with
    // the same checks.
    const TLayout layout = PlaceTable(dib, h, file.Options);
    // Walked once now, so that damaged data is refused on loading, as for
    // any other picture.
    WalkRle(dib, layout.PixelStart, h.Width, h.Height, h.BitCount == 4,
            [](int64_t, int64_t, uint8_t) {});
    return {QImage(), std::make_shared<const TPackedDib>(dib, layout.PixelStart, int(h.Width),
                                                          int(h.Height), h.BitCount == 4,
                                                          ReadPalette(dib, h, layout.PaletteEntries))};
}
