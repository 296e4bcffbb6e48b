// Typed image data of type "JPG": the image-decoding handler of the report
// objects, which runs libjpeg under our error manager.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/io/memory_stream.h"
#include "report/file_printer_decode_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    TBitmap bitmap;
    try {
        FilePrinterDecodeImage(nullptr, stream, "JPG", bitmap);
        (void)bitmap.Width();
    } catch (const std::exception&) {
        // Damaged JPEG data is refused with an exception; that is expected.
    }
    return 0;
}
