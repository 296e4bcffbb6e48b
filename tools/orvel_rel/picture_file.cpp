/*
 * Opaque PNG pictures are encoded in memory and written in one go, while everything else, PNG with
 * alpha included, goes through QImageWriter. Both paths report failure by throwing.
 */
#include "orvel_rel/picture_file.h"

#include <QImage>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/image/png_encoder.h"

namespace {

void WriteBytes(const std::vector<uint8_t>& bytes, const std::string& name)
{
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write \"" + name + "\": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose can overwrite errno, so the reason for a short write is saved first.
    const int writeError = errno;
    // Buffered bytes may reach the disk only in fclose, so its failure counts as a failed write
    // too, and the partial file is removed.
    if (std::fclose(file) != 0 || !written) {
        const int error = written ? errno : writeError;
        std::remove(name.c_str());
        throw std::runtime_error("cannot write \"" + name + "\": " + std::strerror(error));
    }
}

} // namespace

void WritePicture(const QImage& image, const std::string& name, const char* format)
{
    if (std::string_view(format) == "png" && !image.hasAlphaChannel()) {
        WriteBytes(EncodePng(image), name);
        return;
    }
    QImageWriter writer(QString::fromStdString(name), format);
    if (!writer.write(image))
        throw std::runtime_error("cannot write \"" + name + "\": " + writer.errorString().toStdString());
}
