#pragma once
#include <cstdint>
#include <vector>

class QImage;

// PNG for rendered pages, written for speed: rows unfiltered and deflated
// at a low level, in grey when every pixel is grey. Pages of text are
// mostly flat white, which such a stream compresses about as well as the
// slow adaptive filters do, several times faster. The picture must be
// opaque (any format without an alpha channel); its dots per metre are
// kept.
std::vector<uint8_t> EncodePng(const QImage& image);
