#pragma once
#include <QImage>

class TStream;

// Reads a Windows icon file image from the stream's position to its end and
// returns the one picture that is shown for the icon, as Format_ARGB32:
// transparent where the entry's AND mask (or, for 32-bit and PNG entries,
// its alpha channel) says so.
//
// The picture chosen is the entry closest to the standard 32 x 32 icon
// size, and among equally close ones the one with the most colours, then
// the larger one. Entries may hold a DIB (colour rows and AND mask) or a
// PNG image. Raises EInvalidGraphic for malformed or truncated data and for
// pictures beyond our size limits, before allocating their pixels.
QImage ReadIcoImage(TStream& stream);
