#include "report/file_printer_decode_image.h"

#include <type_traits>

#include "engine/decode_image_event.h"
#include "platform/canvas/bitmap.h"
#include "platform/image/jpeg_decoder.h"

static_assert(std::is_convertible_v<decltype(&FilePrinterDecodeImage), TDecodeImageEvent>,
              "the handler must fit the report objects' image-decoding event");

void FilePrinterDecodeImage(TBaseReport* Sender, TStream& ImageStream, const std::string& ImageType,
                            TBitmap& Bitmap)
{
    (void)Sender;
    if (ImageType != "JPG")
        return;
    Bitmap.SetImage(DecodeJpeg(ImageStream));
}
