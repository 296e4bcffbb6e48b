#pragma once
// Writes JPEG images for tests with libjpeg's compressor: baseline or
// progressive, greyscale, RGB, CMYK (with or without the Adobe marker) and
// YCCK. Header-only, for the test programs that link libjpeg.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

struct TJpegSpec {
    int Width = 0;
    int Height = 0;
    // JCS_GRAYSCALE (1 sample), JCS_RGB (3) or JCS_CMYK (4) per pixel.
    J_COLOR_SPACE Input = JCS_RGB;
    // Colour space inside the file: as Input, or JCS_YCbCr / JCS_YCCK.
    J_COLOR_SPACE Stored = JCS_YCbCr;
    bool Progressive = false;
    bool AdobeMarker = true;  // CMYK and YCCK only
    int Quality = 100;
    std::vector<uint8_t> Samples;  // rows top first, Width * components each
};

namespace jpegfix {

inline void ThrowOnError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw std::runtime_error(message);
}

inline std::vector<uint8_t> EncodeJpeg(const TJpegSpec& spec)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = ThrowOnError;  // test code: libjpeg here is given only valid input
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(spec.Width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.Height);
    cinfo.input_components = spec.Input == JCS_GRAYSCALE ? 1 : spec.Input == JCS_CMYK ? 4 : 3;
    cinfo.in_color_space = spec.Input;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, spec.Stored);
    if (spec.Stored == JCS_CMYK || spec.Stored == JCS_YCCK)
        cinfo.write_Adobe_marker = spec.AdobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, spec.Quality, TRUE);
    if (spec.Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(spec.Width * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(spec.Samples.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// Samples of a picture made of two solid 16 x 16 blocks side by side.
inline std::vector<uint8_t> TwoBlocks(const std::vector<uint8_t>& left,
                                      const std::vector<uint8_t>& right)
{
    std::vector<uint8_t> samples;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::vector<uint8_t>& p = x < 16 ? left : right;
            samples.insert(samples.end(), p.begin(), p.end());
        }
    return samples;
}

}  // namespace jpegfix
