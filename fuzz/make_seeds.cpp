// Writes seed inputs for the fuzz targets into DIR/<target>/: report files
// built with the damaged-file tests' byte writer in every format version,
// small valid pictures for the image loaders and JPEGs of each colour space.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "robustness/rel_bytes.h"
#include "robustness/rel_fixtures.h"

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

void Save(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& bytes,
          const std::vector<uint8_t>& prefix = {})
{
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(prefix.data()), std::streamsize(prefix.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void ReportSeeds(const fs::path& dir)
{
    for (int version : {1101, 1999, 2000, 2009, 2010, 2016, 2018}) {
        RelBytes file = relfix::RichFile(version, version == 2018 ? 3 : 1);
        Save(dir, "rich-" + std::to_string(version) + ".rel", file.Bytes());
    }
    RelBytes empty(2018);
    empty.Header("", 0);
    Save(dir, "no-pages.rel", empty.Bytes());
}

void ImageSeeds(const fs::path& dir)
{
    std::vector<uint8_t> bmp = relfix::TinyBmp();
    Save(dir, "bmp.bin", bmp, {0});
    // The DIB decoder starts at the info header, after the 14-byte file header.
    std::vector<uint8_t> dib(bmp.begin() + 14, bmp.end());
    Save(dir, "dib.bin", dib, {1});
    std::vector<uint8_t> icon = relfix::TinyIcon();
    std::vector<uint8_t> iconDib(icon.begin() + 22, icon.end());
    Save(dir, "icon-dib.bin", iconDib, {2});
    Save(dir, "icon.bin", icon, {3});
}

// A small JPEG of the given colour space written by libjpeg itself.
std::vector<uint8_t> Jpeg(J_COLOR_SPACE space, int components, bool progressive)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 16;
    c.image_height = 12;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(16 * components);
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE((i * 37 + c.next_scanline * 11) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

void JpegSeeds(const fs::path& dir)
{
    Save(dir, "rgb.jpg", Jpeg(JCS_RGB, 3, false));
    Save(dir, "progressive.jpg", Jpeg(JCS_RGB, 3, true));
    Save(dir, "grey.jpg", Jpeg(JCS_GRAYSCALE, 1, false));
    Save(dir, "cmyk.jpg", Jpeg(JCS_CMYK, 4, false));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    fs::path root = argv[1];
    ReportSeeds(root / "report");
    ImageSeeds(root / "images");
    JpegSeeds(root / "jpeg");
    return 0;
}
