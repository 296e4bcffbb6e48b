#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "robustness/rel_bytes.h"

// Small, valid building blocks for damaged-file tests and fuzz seeds: a
// picture of each stored kind and a page that uses most of the command set,
// so that cutting or poisoning it reaches every reader.
namespace relfix {

inline void PutLe(std::vector<uint8_t>& v, uint32_t x, int n)
{
    for (int i = 0; i < n; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// A 2 x 2 24-bit BMP file image (bottom-up, rows padded to 4 bytes).
inline std::vector<uint8_t> TinyBmp()
{
    std::vector<uint8_t> v;
    const uint32_t pixels = 2 * 8;
    v.push_back('B');
    v.push_back('M');
    PutLe(v, 14 + 40 + pixels, 4);
    PutLe(v, 0, 4);
    PutLe(v, 14 + 40, 4);
    PutLe(v, 40, 4);  // info header
    PutLe(v, 2, 4);
    PutLe(v, 2, 4);
    PutLe(v, 1, 2);
    PutLe(v, 24, 2);
    PutLe(v, 0, 4);
    PutLe(v, pixels, 4);
    PutLe(v, 2835, 4);
    PutLe(v, 2835, 4);
    PutLe(v, 0, 4);
    PutLe(v, 0, 4);
    const uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    v.insert(v.end(), rows, rows + 16);
    return v;
}

// A 2 x 2 icon with one 32-bit BMP entry and its AND mask.
inline std::vector<uint8_t> TinyIcon()
{
    std::vector<uint8_t> dib;
    PutLe(dib, 40, 4);
    PutLe(dib, 2, 4);
    PutLe(dib, 4, 4);  // colour rows and mask rows
    PutLe(dib, 1, 2);
    PutLe(dib, 32, 2);
    for (int i = 0; i < 6; ++i)
        PutLe(dib, 0, 4);
    for (int i = 0; i < 4; ++i)
        PutLe(dib, 0xFF2040C0u, 4);
    for (int i = 0; i < 2; ++i)
        PutLe(dib, 0, 4);  // mask rows, 4-byte aligned
    std::vector<uint8_t> v;
    PutLe(v, 0, 2);
    PutLe(v, 1, 2);  // icon
    PutLe(v, 1, 2);  // one entry
    v.push_back(2);
    v.push_back(2);
    v.push_back(0);
    v.push_back(0);
    PutLe(v, 1, 2);
    PutLe(v, 32, 2);
    PutLe(v, uint32_t(dib.size()), 4);
    PutLe(v, 6 + 16, 4);
    v.insert(v.end(), dib.begin(), dib.end());
    return v;
}

// A graphic block with its data inline; returns the block's offset.
inline size_t GraphicInline(RelBytes& b, uint8_t kind, const std::vector<uint8_t>& data,
                            const std::string& name)
{
    size_t at = b.Byte(kind, name + ".kind");
    b.Int32(int32_t(data.size()), name + ".size");
    b.Raw(data, name + ".data");
    return at;
}

// A page that reaches most of the command set, with two pictures, raw data,
// typed image data, a named value and texts that use it.
inline void RichPageCommands(RelBytes& b)
{
    auto f = [&](float v, const std::string& n) { b.Float(v, n); };
    auto rect = [&](const std::string& n, float l, float t, float r, float bt) {
        f(l, n + ".left");
        f(t, n + ".top");
        f(r, n + ".right");
        f(bt, n + ".bottom");
    };

    b.Byte(70, "cmd70");  // pen
    b.Color(0x000000, "cmd70.color");
    b.Byte(4, "cmd70.mode");
    b.Byte(0, "cmd70.style");
    f(0.02f, "cmd70.width");
    b.Byte(40, "cmd40");  // brush, no pattern
    b.Color(0x00C0FF, "cmd40.color");
    b.Byte(0, "cmd40.style");
    b.Byte(0, "cmd40.hasBitmap");
    b.Byte(18, "cmd18");
    f(1, "cmd18.x1"), f(1, "cmd18.y1"), f(2, "cmd18.x2"), f(1.5f, "cmd18.y2");
    b.Byte(7, "cmd7");
    f(2.5f, "cmd7.x1"), f(1, "cmd7.y1"), f(3.5f, "cmd7.x2"), f(1.5f, "cmd7.y2");
    b.Byte(1, "cmd1");
    for (int i = 1; i <= 4; ++i)
        f(1.0f + 0.25f * i, "cmd1.x" + std::to_string(i)), f(2.0f + 0.1f * i, "cmd1.y" + std::to_string(i));
    b.Byte(20, "cmd20");
    f(4, "cmd20.x1"), f(1, "cmd20.y1"), f(5, "cmd20.x2"), f(1.6f, "cmd20.y2"), f(0.2f, "cmd20.x3"),
        f(0.2f, "cmd20.y3");
    b.Byte(12, "cmd12");
    f(1, "cmd12.x"), f(3, "cmd12.y");
    b.Byte(11, "cmd11");
    f(6, "cmd11.x"), f(3.2f, "cmd11.y");
    b.Byte(14, "cmd14");
    b.Int16(2, "cmd14.lastIndex");
    f(1, "cmd14.x0"), f(4, "cmd14.y0"), f(2, "cmd14.x1"), f(4, "cmd14.y1"), f(1.5f, "cmd14.x2"),
        f(4.8f, "cmd14.y2");
    b.Byte(15, "cmd15");
    b.Int16(1, "cmd15.lastIndex");
    f(3, "cmd15.x0"), f(4, "cmd15.y0"), f(4, "cmd15.x1"), f(4.5f, "cmd15.y1");
    b.Byte(41, "cmd41");
    b.Color(0xEEEEEE, "cmd41.color");
    b.Byte(19, "cmd19");
    f(5, "cmd19.x1"), f(4, "cmd19.y1"), f(6, "cmd19.x2"), f(4.5f, "cmd19.y2");
    b.Byte(10, "cmd10");
    rect("cmd10.r", 0.5f, 0.5f, 8, 10.5f);

    b.Byte(37, "cmd37");  // named value used by the texts below
    b.Text("Total", "cmd37.name");
    b.ValueText("42", 8, "cmd37.value");
    b.Byte(50, "cmd50");  // whole font
    b.Text("Arial", "cmd50.name");
    b.Color(0x000080, "cmd50.color");
    b.Byte(0, "cmd50.pitch");
    if (b.Version() >= 2018)
        b.Byte(1, "cmd50.charset");
    f(0.16f, "cmd50.height");
    b.Byte(1, "cmd50.bold");
    b.Byte(0, "cmd50.italic");
    b.Byte(0, "cmd50.underline");
    b.Byte(0, "cmd50.strikeOut");
    if (b.Version() >= 2000)
        b.Int16(0, "cmd50.rotation");
    b.Byte(24, "cmd24");
    f(5.5f, "cmd24.y");
    b.Text("Total: " + RelBytes::NamedValueMarker("Total"), "cmd24.text");
    f(1, "cmd24.x");
    b.Byte(54, "cmd54");
    f(0.14f, "cmd54.height");
    if (b.Version() >= 2000)
        f(3.0f, "cmd54.fitWidth");
    b.Byte(23, "cmd23");
    f(6, "cmd23.y");
    b.Text("Centred", "cmd23.text");
    f(4.25f, "cmd23.x");
    b.Byte(25, "cmd25");
    f(6.5f, "cmd25.y");
    b.Text("Right", "cmd25.text");
    f(7.5f, "cmd25.x");
    b.Byte(32, "cmd32");
    f(7, "cmd32.y");
    b.Text("justified words on a line", "cmd32.text");
    f(1, "cmd32.x");
    f(5, "cmd32.width");
    b.Byte(22, "cmd22");
    rect("cmd22.r", 1, 7.5f, 3, 8);
    f(1.1f, "cmd22.x"), f(7.8f, "cmd22.y");
    b.Text("clipped text in a box", "cmd22.text");
    b.Byte(83, "cmd83");
    f(0.12f, "cmd83.ascent"), f(0.03f, "cmd83.descent"), f(0.02f, "cmd83.spacing");

    b.Byte(16, "cmd16");  // bitmap, scaled
    size_t bmp = GraphicInline(b, 1, TinyBmp(), "cmd16.g");
    f(1, "cmd16.x"), f(8.5f, "cmd16.y"), f(4, "cmd16.factorX"), f(4, "cmd16.factorY");
    b.Byte(17, "cmd17");  // the same bitmap again, stored elsewhere
    b.Byte(0x81, "cmd17.g.kind");
    b.Int32(int32_t(bmp + 1), "cmd17.g.position");
    f(2, "cmd17.x1"), f(8.5f, "cmd17.y1"), f(2.5f, "cmd17.x2"), f(9, "cmd17.y2");
    b.Byte(21, "cmd21");  // icon stretched
    GraphicInline(b, 3, TinyIcon(), "cmd21.g");
    rect("cmd21.r", 3, 8.5f, 3.5f, 9);
    b.Byte(43, "cmd43");  // pattern brush from the first bitmap
    b.Byte(1, "cmd43.hasBitmap");
    b.Byte(0x81, "cmd43.g.kind");
    b.Int32(int32_t(bmp + 1), "cmd43.g.position");
    b.Byte(8, "cmd8");
    rect("cmd8.r", 4, 8.5f, 4.5f, 9);
    b.Byte(31, "cmd31");  // raw device data
    b.Int32(5, "cmd31.size");
    b.Raw("\x1b" "E123", "cmd31.data");
    b.Byte(36, "cmd36");  // typed image data no handler decodes
    b.Int32(4, "cmd36.size");
    b.Raw("abcd", "cmd36.data");
    b.Text("XYZ", "cmd36.type");
    f(5, "cmd36.x1"), f(8.5f, "cmd36.y1"), f(5.5f, "cmd36.x2"), f(9, "cmd36.y2");
    b.Byte(87, "cmd87");
    b.Byte(2, "cmd87.orientation");
}

// A whole valid file: header and pages, the first rich, the others short.
inline RelBytes RichFile(int version = 2018, int pages = 2)
{
    RelBytes b(version);
    b.Header("Damage test", int16_t(pages));
    std::vector<RelBytes::PageRecord> records;
    for (int p = 1; p <= pages; ++p) {
        records.push_back(b.Page(int16_t(p)));
        if (p == 1) {
            RichPageCommands(b);
        } else {
            b.Byte(24, "cmd24");
            b.Float(1, "cmd24.y");
            b.Text("page " + std::to_string(p), "cmd24.text");
            b.Float(1, "cmd24.x");
        }
        b.EndPage();
    }
    b.Chain(records);
    return b;
}

}  // namespace relfix
