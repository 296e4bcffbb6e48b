/*
 * Writes an opaque picture as a PNG file in memory. The picture is brought to 32-bit pixels and
 * scanned once to choose between grey and RGB samples; then each row is laid out in a reused line
 * buffer and passed to the compressor, which appends IDAT chunks to the output as its own buffer
 * fills. Header and resolution have to be written before the first row, and nothing else may be
 * appended until the compressor is finished, since PNG wants the IDAT chunks in one run.
 */
#include "platform/image/png_encoder.h"

#include <QImage>
#include <stdexcept>
#include <string_view>
#include <zlib.h>

namespace {

// zlib's level 2: of the fast levels the best for text pages.
constexpr int DeflateLevel = 2;

// PNG stores its numbers with the high byte first: 11811 dots per metre (300 dpi) becomes 00 00 2E
// 23.
void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The length counts the data alone, while the CRC covers type and data, which is why start is
// taken after the length is written. A 13-byte header thus makes a chunk of 25 bytes.
void PutChunk(std::vector<uint8_t>& out, std::string_view type, const uint8_t* data, size_t size)
{
    PutBig32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    PutBig32(out, uint32_t(crc));
}

// Reads pixels as QRgb, so the image must already be in a 32-bit format. Stops at the first
// coloured pixel; only a picture that is grey throughout is scanned to the end.
bool AllGrey(const QImage& image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x]))
                return false;
    }
    return true;
}

// The deflated scan lines as IDAT chunks of at most ChunkSize bytes, fed
// one row at a time, so that no copy of a whole large page is held.
class TImageData {
public:
    static constexpr size_t ChunkSize = 1 << 18;

    explicit TImageData(std::vector<uint8_t>& out) : FOut(out), FBuffer(ChunkSize)
    {
        // FStream is zero-initialised, which makes zlib use its default allocator and start
        // without input.
        if (deflateInit(&FStream, DeflateLevel) != Z_OK)
            throw std::runtime_error("the PNG compressor cannot start");
        FStream.next_out = FBuffer.data();
        FStream.avail_out = uInt(FBuffer.size());
    }
    ~TImageData() { deflateEnd(&FStream); }
    // zlib's internal state points back to its z_stream, so a copied object would not work and
    // would free the state twice.
    TImageData(const TImageData&) = delete;
    TImageData& operator=(const TImageData&) = delete;

    void Add(const std::vector<uint8_t>& line) { Feed(line.data(), line.size(), Z_NO_FLUSH); }
    void Finish() { Feed(nullptr, 0, Z_FINISH); }

private:
    // Calls deflate until it has taken all the input or, with Z_FINISH, until it reports the end
    // of the stream. A full buffer is emitted at once to make room; a partly filled one is kept
    // for the next row and written only at the finish. Output for a row may therefore appear
    // during a later call.
    void Feed(const uint8_t* data, size_t size, int flush)
    {
        FStream.next_in = const_cast<Bytef*>(data);
        FStream.avail_in = uInt(size);
        for (;;) {
            const int status = deflate(&FStream, flush);
            if (status == Z_STREAM_ERROR)
                throw std::runtime_error("the PNG compressor failed");
            const bool done = flush == Z_FINISH ? status == Z_STREAM_END : FStream.avail_in == 0;
            if (FStream.avail_out == 0 || (done && flush == Z_FINISH))
                Emit();
            if (done)
                return;
        }
    }
    void Emit()
    {
        const size_t used = FBuffer.size() - FStream.avail_out;
        // Nothing pending means no chunk, so no empty IDAT is written.
        if (used > 0)
            PutChunk(FOut, "IDAT", FBuffer.data(), used);
        FStream.next_out = FBuffer.data();
        FStream.avail_out = uInt(FBuffer.size());
    }

    std::vector<uint8_t>& FOut;
    std::vector<uint8_t> FBuffer;
    z_stream FStream{};
};

// Row y as a PNG scan line: filter byte 0 (none), then the samples.
void ScanLine(const QImage& image, int y, bool grey, std::vector<uint8_t>& line)
{
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    uint8_t* out = line.data();
    *out++ = 0;
    for (int x = 0; x < width; ++x) {
        *out++ = uint8_t(qRed(row[x]));
        if (!grey) {
            *out++ = uint8_t(qGreen(row[x]));
            *out++ = uint8_t(qBlue(row[x]));
        }
    }
}

} // namespace

std::vector<uint8_t> EncodePng(const QImage& source)
{
    if (source.isNull() || source.hasAlphaChannel())
        throw std::invalid_argument("EncodePng needs an opaque picture");
    const QImage image = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const bool grey = AllGrey(image);

    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<uint8_t> header;
    PutBig32(header, uint32_t(image.width()));
    PutBig32(header, uint32_t(image.height()));
    // 8 bits; grey (0) or RGB (2); deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, uint8_t(grey ? 0 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", header.data(), header.size());
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::vector<uint8_t> physical;
        PutBig32(physical, uint32_t(image.dotsPerMeterX()));
        PutBig32(physical, uint32_t(image.dotsPerMeterY()));
        physical.push_back(1); // the unit is the metre
        PutChunk(out, "pHYs", physical.data(), physical.size());
    }
    TImageData data(out);
    // One filter byte plus the samples: a row 1000 pixels wide takes 1001 bytes in grey and 3001
    // in RGB. ScanLine relies on this size and does not check it.
    std::vector<uint8_t> line(1 + size_t(grey ? 1 : 3) * size_t(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        ScanLine(image, y, grey, line);
        data.Add(line);
    }
    data.Finish();
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}
