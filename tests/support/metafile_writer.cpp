/*
 * Assembles EMF and WMF byte streams in memory and plays finished bytes back, as a text trace or
 * as an image. Emf and Wmf lay down a header whose totals are still zero, Record and Raw append
 * behind it, and Finish adds the end record and then writes the totals into the header at fixed
 * offsets. FRecords and FMaxRecordWords gather two of those totals while records are added. Finish
 * works on the writer's own buffer, so a second call would append another end record.
 */
#include "support/metafile_writer.h"

#include <cstring>

#include "platform/canvas/canvas.h"
#include "platform/metafile/metafile.h"
#include "platform/render/recording_sink.h"

TMetafileWriter::TPayload& TMetafileWriter::TPayload::U8(uint8_t v)
{
    FBytes.push_back(v);
    return *this;
}

TMetafileWriter::TPayload& TMetafileWriter::TPayload::U16(uint16_t v)
{
    FBytes.push_back(static_cast<uint8_t>(v));
    FBytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

TMetafileWriter::TPayload& TMetafileWriter::TPayload::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        FBytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}

// Copies the bit pattern, since a cast would convert the value instead: 1.0f becomes 0x3F800000
// and is stored as 00 00 80 3F.
TMetafileWriter::TPayload& TMetafileWriter::TPayload::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
}

TMetafileWriter::TPayload& TMetafileWriter::TPayload::Bytes(const std::vector<uint8_t>& bytes)
{
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
    return *this;
}

TMetafileWriter::TPayload& TMetafileWriter::TPayload::Utf16(const std::string& text)
{
    // Going through uint8_t stops a negative char from being sign-extended, so 0xE9 is stored as
    // E9 00 and not as E9 FF.
    for (char c : text)
        U16(static_cast<uint8_t>(c));
    return *this;
}

TMetafileWriter::TPayload& TMetafileWriter::TPayload::Pad(size_t n)
{
    // Counts from the start of this payload: five bytes padded to 4 gain three zeros, eight gain
    // none.
    while (FBytes.size() % n)
        FBytes.push_back(0);
    return *this;
}

namespace {

// Overwrites four bytes that must already be there; the buffer is not grown.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

TMetafileWriter TMetafileWriter::Emf(const TRect& frame, TPoint devicePx, TPoint millimetres,
                                     uint16_t handles)
{
    TMetafileWriter w;
    w.FEmf = true;
    TPayload h;
    // The right and bottom edges are inclusive, so 1000 pixels give 0 to 999.
    h.Rect32(TRect{0, 0, devicePx.X - 1, devicePx.Y - 1});  // bounds
    h.Rect32(frame);
    h.U32(0x464D4520).U32(0x10000).U32(0).U32(0);  // signature, version, bytes, records
    h.U16(handles).U16(0).U32(0).U32(0).U32(0);     // handles, reserved, description, palette
    h.I32(devicePx.X).I32(devicePx.Y).I32(millimetres.X).I32(millimetres.Y);
    h.U32(0).U32(0).U32(0);                               // pixel format, OpenGL
    h.I32(millimetres.X * 1000).I32(millimetres.Y * 1000);  // micrometres
    // Record puts eight bytes of type and size in front, which moves the zero totals from payload
    // offsets 40 and 44 to file offsets 48 and 52, where Finish fills them in. It also counts the
    // header as the first record.
    w.Record(1, h);
    return w;
}

TMetafileWriter TMetafileWriter::Wmf(std::optional<TRect> box, uint16_t unitsPerInch,
                                     uint16_t objects)
{
    TMetafileWriter w;
    w.FEmf = false;
    TPayload p;
    if (box) {
        p.U32(0x9AC6CDD7).U16(0);
        p.I16(int16_t(box->Left)).I16(int16_t(box->Top)).I16(int16_t(box->Right)).I16(int16_t(box->Bottom));
        p.U16(unitsPerInch).U32(0);
        uint16_t sum = 0;
        // The checksum is the XOR of the ten little-endian words before it, so it has to be
        // computed after they are all written.
        for (size_t i = 0; i < 20; i += 2)
            sum ^= static_cast<uint16_t>(p.Data()[i] | (p.Data()[i + 1] << 8));
        p.U16(sum);
    }
    // 22 behind a placeable header, otherwise 0; Finish reckons its offsets and the file size from
    // here.
    w.FHeaderAt = p.Size();
    p.U16(1).U16(9).U16(0x0300).U32(0).U16(objects).U32(0).U16(0);
    w.FBytes = p.Data();
    return w;
}

TMetafileWriter& TMetafileWriter::Record(uint32_t type, const TPayload& payload)
{
    TPayload r;
    if (FEmf) {
        TPayload body = payload;
        // Padding comes before the size is taken so that the size covers it: a 5-byte payload
        // gives an EMF size of 16 bytes, or 6 words in a WMF.
        body.Pad(4);
        r.U32(type).U32(static_cast<uint32_t>(8 + body.Size())).Bytes(body.Data());
    } else {
        TPayload body = payload;
        body.Pad(2);
        uint32_t words = static_cast<uint32_t>(3 + body.Size() / 2);
        r.U32(words).U16(static_cast<uint16_t>(type)).Bytes(body.Data());
        FMaxRecordWords = std::max(FMaxRecordWords, words);
    }
    FBytes.insert(FBytes.end(), r.Data().begin(), r.Data().end());
    ++FRecords;
    return *this;
}

// Leaves FRecords and FMaxRecordWords alone, though the bytes do count in the file size Finish
// writes.
TMetafileWriter& TMetafileWriter::Raw(const std::vector<uint8_t>& bytes)
{
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> TMetafileWriter::Finish()
{
    if (FEmf) {
        // The end record goes in first so that the totals include it. Its last field repeats its
        // own size, 8 + 12 = 20 bytes.
        Record(14, TPayload().U32(0).U32(16).U32(20));
        Put32(FBytes, 48, static_cast<uint32_t>(FBytes.size()));
        Put32(FBytes, 52, FRecords);
    } else {
        Record(0);
        Put32(FBytes, FHeaderAt + 6, static_cast<uint32_t>((FBytes.size() - FHeaderAt) / 2));
        Put32(FBytes, FHeaderAt + 12, FMaxRecordWords);
    }
    (void)Put16;
    return FBytes;
}

std::vector<uint8_t> DibInfo24(int width, int height)
{
    TMetafileWriter::TPayload p;
    p.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
    return p.Data();
}

std::vector<uint8_t> DibBits24(int width, int height, const std::vector<uint32_t>& rgb)
{
    std::vector<uint8_t> bits;
    // Rounds a row up to a multiple of four bytes: width 3 takes 9 bytes and gets a stride of 12.
    size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    for (int row = height - 1; row >= 0; --row) {
        size_t start = bits.size();
        for (int x = 0; x < width; ++x) {
            uint32_t c = rgb[size_t(row) * width + x];
            // Lowest byte first turns 0xRRGGBB into the blue, green, red order of a DIB.
            bits.push_back(static_cast<uint8_t>(c));
            bits.push_back(static_cast<uint8_t>(c >> 8));
            bits.push_back(static_cast<uint8_t>(c >> 16));
        }
        bits.resize(start + stride, 0);
    }
    return bits;
}

std::string MetafileTrace(const std::vector<uint8_t>& bytes, const TRect& dest, bool withState,
                          bool* complete)
{
    TMetafile mf;
    mf.LoadFromBytes(bytes);
    TRecordingSink sink;
    sink.LogState = withState;
    TCanvas canvas(sink);
    canvas.StretchDraw(dest, mf);
    // The flag is read after StretchDraw because that call does the playing.
    if (complete)
        *complete = mf.LastPlayComplete();
    return sink.Text();
}

QImage MetafileRaster(const std::vector<uint8_t>& bytes, int width, int height, bool* complete)
{
    TMetafile mf;
    mf.LoadFromBytes(bytes);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        auto canvas = MakeRasterCanvas(image);
        canvas->StretchDraw(Rect(0, 0, width, height), mf);
    }
    if (complete)
        *complete = mf.LastPlayComplete();
    return image;
}
