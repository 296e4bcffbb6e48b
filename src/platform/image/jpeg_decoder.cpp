#include "platform/image/jpeg_decoder.h"

#include <csetjmp>
#include <new>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/base/exceptions.h"
#include "platform/image/image_limits.h"
#include "platform/base/message_hook.h"
#include "platform/io/stream.h"

// libjpeg reports fatal errors through error_exit, which by default ends
// the process. Ours jumps back to the guarded decoding routine instead.
// That routine keeps only plain data in its frame, so the jump skips no
// destructor; everything with a destructor lives in the caller's frame.

namespace {

// No compressed JPEG within our limits is larger than this.
constexpr int64_t kMaxJpegSize = kMaxImagePixels * 4;
// Cap on libjpeg's own working memory (progressive coefficient buffers).
constexpr long kMaxDecoderMemory = 1L << 30;

struct TJpegError {
    jpeg_error_mgr Manager;  // first, so libjpeg's pointer is ours
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

extern "C" void JpegErrorExit(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->Message);
    std::longjmp(error->Jump, 1);
}

// Warnings about damaged entropy data are passed over, as decoders do, but
// data that ends before the picture is complete is an error: libjpeg
// would otherwise fill the rest in grey and report success.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(cinfo);
}

extern "C" void JpegOutputMessage(j_common_ptr) {}

enum class TOutcome { Decoded, LibraryError, TooLarge, MoreThanTheData, OutOfMemory };

// Even the most compressible real JPEG spends a bit or more on every 8 x 8
// block of a component, so it cannot hold more than about 512 pixels per
// byte. A frame that claims far more than its data can hold is refused
// before the picture is allocated; the slack keeps every honest file in.
bool DataCanHold(JDIMENSION width, JDIMENSION height, size_t dataSize)
{
    constexpr uint64_t kPixelsPerByte = 4096;
    constexpr uint64_t kSlackPixels = uint64_t{4} << 20;
    return uint64_t{width} * height <= kPixelsPerByte * dataSize + kSlackPixels;
}

// What the guarded routine fills in; owned by the caller.
struct TJpegTarget {
    QImage Image;
    bool Allocate(JDIMENSION width, JDIMENSION height)
    {
        Image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
        return !Image.isNull();
    }
};

// Turns one decoded row of grey or CMYK samples into 32-bit pixels.
void ConvertRow(const JSAMPLE* src, QRgb* dest, JDIMENSION width, J_COLOR_SPACE space, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x) {
        if (space == JCS_GRAYSCALE) {
            dest[x] = qRgb(src[x], src[x], src[x]);
            continue;
        }
        const JSAMPLE* p = src + 4 * x;
        // Remaining light per channel: (1 - c)(1 - k). Adobe files store
        // the inks inverted, which gives the light directly.
        auto light = [&](int ink) {
            const int c = inverted ? p[ink] : 255 - p[ink];
            const int k = inverted ? p[3] : 255 - p[3];
            return (c * k + 127) / 255;
        };
        dest[x] = qRgb(light(0), light(1), light(2));
    }
}

TOutcome DecodeGuarded(jpeg_decompress_struct* cinfo, TJpegError* error, const uint8_t* data,
                       size_t size, TJpegTarget* target)
{
    if (setjmp(error->Jump))
        return TOutcome::LibraryError;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (!ImageSizeAllowed(cinfo->image_width, cinfo->image_height))
        return TOutcome::TooLarge;
    if (!DataCanHold(cinfo->image_width, cinfo->image_height, size))
        return TOutcome::MoreThanTheData;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && cinfo->saw_Adobe_marker;
    if (cmyk)
        cinfo->out_color_space = JCS_CMYK;
    else if (cinfo->jpeg_color_space == JCS_GRAYSCALE)
        cinfo->out_color_space = JCS_GRAYSCALE;
    else
        cinfo->out_color_space = JCS_EXT_BGRA;  // RGB32's byte order, alpha filled in
    jpeg_start_decompress(cinfo);
    if (!target->Allocate(cinfo->output_width, cinfo->output_height))
        return TOutcome::OutOfMemory;
    const bool direct = cinfo->out_color_space == JCS_EXT_BGRA;
    JSAMPARRAY scratch = direct ? nullptr
        : (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                       cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components), 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        auto* line = reinterpret_cast<QRgb*>(target->Image.scanLine(static_cast<int>(cinfo->output_scanline)));
        JSAMPROW row = direct ? reinterpret_cast<JSAMPROW>(line) : scratch[0];
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return TOutcome::LibraryError;  // cannot happen with an in-memory source
        if (!direct)
            ConvertRow(row, line, cinfo->output_width, cinfo->out_color_space, inverted);
    }
    jpeg_finish_decompress(cinfo);
    return TOutcome::Decoded;
}

// The decompressor and its error manager, destroyed on every path.
class TJpegSession {
public:
    TJpegSession()
    {
        cinfo.err = jpeg_std_error(&error.Manager);
        error.Manager.error_exit = JpegErrorExit;
        error.Manager.emit_message = JpegEmitMessage;
        error.Manager.output_message = JpegOutputMessage;
        error.Message[0] = '\0';
    }
    ~TJpegSession() { jpeg_destroy_decompress(&cinfo); }
    TJpegSession(const TJpegSession&) = delete;
    TJpegSession& operator=(const TJpegSession&) = delete;

    jpeg_decompress_struct cinfo{};
    TJpegError error{};
};

[[noreturn]] void Refuse(const std::string& why)
{
    throw EInvalidGraphic(TransText("JPEG image is not valid (" + why + ")"));
}

}  // namespace

QImage DecodeJpeg(TStream& stream)
{
    const int64_t remaining = stream.Remaining();
    if (remaining == 0)
        Refuse("no data");
    if (remaining > kMaxJpegSize)
        Refuse("the data is larger than any image we accept");
    std::vector<uint8_t> data(static_cast<size_t>(remaining));
    stream.ReadBuffer(data.data(), data.size());

    TJpegTarget target;
    TOutcome outcome;
    std::string message;
    {
        TJpegSession session;
        outcome = DecodeGuarded(&session.cinfo, &session.error, data.data(), data.size(), &target);
        message = session.error.Message;
    }
    switch (outcome) {
    case TOutcome::Decoded:
        return std::move(target.Image);
    case TOutcome::LibraryError:
        Refuse(message);
    case TOutcome::MoreThanTheData:
        Refuse("its frame claims more pixels than its data can hold");
    case TOutcome::TooLarge:
        Refuse("its size is beyond the limit");
    case TOutcome::OutOfMemory:
        throw std::bad_alloc();
    }
    Refuse("unknown outcome");
}
