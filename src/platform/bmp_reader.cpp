/*
 * Reads the rest of the stream into memory and lets Qt decode it as BMP. The 14-byte minimum is
 * the size of a BMP file header and guarantees that both signature bytes exist before they are
 * tested.
 */
#include "platform/bmp_reader.h"

#include <vector>

#include "platform/exceptions.h"
#include "platform/message_hook.h"
#include "platform/stream.h"

QImage ReadBmpImage(TStream& stream)
{
    const int64_t remaining = stream.Remaining();
    if (remaining < 14 || remaining > (int64_t(1) << 31))
        throw EInvalidGraphic(TransText("Bitmap image is not valid"));
    std::vector<uint8_t> data(static_cast<size_t>(remaining));
    stream.ReadBuffer(data.data(), data.size());
    if (data[0] != 'B' || data[1] != 'M')
        throw EInvalidGraphic(TransText("Bitmap image is not valid"));
    QImage image;
    if (!image.loadFromData(data.data(), static_cast<int>(data.size()), "BMP"))
        throw EInvalidGraphic(TransText("Bitmap image is not valid"));
    return image;
}
