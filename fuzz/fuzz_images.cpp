// Stored bitmaps and icons: the BMP file loader, the DIB decoder behind
// icon entries and the icon file loader. The first byte picks the loader, the rest is the image.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "platform/image/bmp_reader.h"
#include "platform/io/memory_stream.h"
#if __has_include("platform/image/ico_reader.h")
#include "platform/image/ico_reader.h"
#define ORVEL_FUZZ_ICON 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t pick = data[0] % 4;
    std::span<const uint8_t> image(data + 1, size - 1);
    try {
        switch (pick) {
        case 0: {
            TMemoryStream stream(std::vector<uint8_t>(image.begin(), image.end()));
            QImage decoded = ReadBmpImage(stream);
            (void)decoded.width();
            break;
        }
        case 1:
        case 2: {
            TDibOptions options;
            options.IconEntry = pick == 2;
            TDibImage dib = DecodeDib(image, options);
            (void)dib.PixelEnd;
            break;
        }
        default: {
#ifdef ORVEL_FUZZ_ICON
            TMemoryStream stream(std::vector<uint8_t>(image.begin(), image.end()));
            QImage decoded = ReadIcoImage(stream);
            (void)decoded.width();
#endif
            break;
        }
        }
    } catch (const std::exception&) {
        // Refusing bad data with an exception is the expected outcome.
    }
    return 0;
}
