#pragma once
#include <QImage>

class TStream;

// Reads a Windows BMP file image (file header, info header, palette and
// pixels) from the stream's position to its end. Raises EInvalidGraphic for
// malformed or truncated data and for images beyond our size limits; the
// checks happen before any pixel memory is allocated.
QImage ReadBmpImage(TStream& stream);
