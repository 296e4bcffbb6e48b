#pragma once
#include <string>

class TBaseReport;
class TBitmap;
class TStream;

// The image-decoding event of the report objects (a
// TDecodeImageEvent). Image type "JPG", exactly and in that case, is
// decoded from the stream as JPEG and the picture becomes the bitmap's;
// any other type leaves the bitmap and the stream untouched. Damaged JPEG
// data raises EInvalidGraphic and leaves the bitmap as it was.
void FilePrinterDecodeImage(TBaseReport* Sender, TStream& ImageStream, const std::string& ImageType,
                            TBitmap& Bitmap);
