#pragma once
#include <QImage>

class TStream;

// Decodes the JPEG image held from the stream's position to its end
// (baseline or progressive; greyscale, YCbCr/RGB, or CMYK/YCCK including
// the inverted CMYK of files with an Adobe marker) into Format_RGB32.
// Raises EInvalidGraphic for data libjpeg refuses, for data that ends
// before the picture does, and for pictures beyond the image size limits,
// which are checked before any pixel memory is allocated. The decoder is
// released on every path.
QImage DecodeJpeg(TStream& stream);
