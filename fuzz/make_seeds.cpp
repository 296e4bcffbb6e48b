// Writes seed inputs for the fuzz targets into DIR/<target>/: report files
// built with the damaged-file tests' byte writer in every format version,
// and small valid pictures for the image loaders.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "robustness/rel_bytes.h"
#include "robustness/rel_fixtures.h"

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
    return 0;
}
