/*
 * Encodes a picture fully in memory, by one of two encoders, before TOutputFile gets the bytes, so
 * a failed encoding leaves the output file untouched.
 */
#include "orvel_rel/picture_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <stdexcept>
#include <string_view>

#include "platform/image/png_encoder.h"
#include "platform/io/output_file.h"

void WritePicture(const QImage& image, const std::string& name, const char* format)
{
    // The match is exact and lower case; a PNG with an alpha channel takes the Qt path below.
    if (std::string_view(format) == "png" && !image.hasAlphaChannel()) {
        const std::vector<uint8_t> bytes = EncodePng(image);
        TOutputFile::WriteWhole(name, bytes.data(), bytes.size());
        return;
    }
    // Encoded in memory first, so that the file is written whole or not at all.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw std::runtime_error("cannot write \"" + name + "\": " + writer.errorString().toStdString());
    TOutputFile::WriteWhole(name, bytes.constData(), static_cast<size_t>(bytes.size()));
}
