#pragma once
#include <functional>
#include <string>

class TBaseReport;
class TBitmap;
class TStream;

// The owner-supplied decoder of typed image data: it reads the image of
// format ImageType from ImageStream (positioned at the start of the data)
// and fills the empty Bitmap. Sender is the report object that draws it.
using TDecodeImageEvent = std::function<void(TBaseReport* Sender, TStream& ImageStream,
                                             const std::string& ImageType, TBitmap& Bitmap)>;
