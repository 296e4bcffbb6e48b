/*
 * Builds and caches, for one face, the glyph index and design advance of each of the 256 bytes of
 * a code page. GlyphTableOf decodes the bytes to characters, asks the face for their glyphs in one
 * call, then retries those left without a glyph at other code points. Once the glyphs are settled
 * it fetches the advances, from the font's own table through DesignAdvances or else from Qt, and
 * lastly notes whether the space draws ink. The result stays in p.Tables for later calls with the
 * same code page and symbolFace.
 */
#include "platform/text/charset_tables.h"

#include <QChar>
#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <array>

#include "platform/text/code_page.h"
#include "platform/text/sfnt_table.h"

namespace {

// The standard encoding of the classic symbol face, bytes 0x20..0xFF to
// Unicode (0: undefined). Its substitutes here are Unicode-mapped, so a
// symbol-charset byte finds its glyph through this table.
constexpr char16_t kSymbolEncoding[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    0x0000, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0x0000, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,
};

}  // namespace

// The design advances of the glyphs, read from the face's horizontal
// metrics table: what FreeType reports unhinted at one em in font units,
// without loading 256 glyphs for it. False when the face has no usable
// table.
namespace {

// Both false returns come before the first write to out, so the caller can fill the same array
// another way.
bool DesignAdvances(const TFacePrototype& p, const quint32* glyphs, std::array<double, 256>& out)
{
    const int metrics = SfntU16(p.Hhea, 34);
    const QByteArray hmtx = p.Raw.fontTable("hmtx");
    // A full hmtx entry takes four bytes with the advance in the first two, so glyph 5 has its
    // advance at offset 20. The size check keeps every entry up to metrics - 1 inside the table.
    if (metrics == 0 || hmtx.size() < metrics * 4)
        return false;
    for (int b = 0; b < 256; ++b) {
        // Glyphs past the last full entry share its advance.
        const int entry = std::min<int>(static_cast<int>(glyphs[b]), metrics - 1);
        out[b] = SfntU16(hmtx, entry * 4);
    }
    return true;
}

// Neither an outline nor a bitmap pixel: the glyph draws nothing.
bool Inkless(const QRawFont& raw, quint32 glyph)
{
    if (!raw.pathForGlyph(glyph).isEmpty())
        return false;
    // A glyph without an outline may still be a bitmap, so its rendered coverage decides. Alpha8
    // gives one byte per pixel, which the row scan relies on; an image without rows counts as
    // inkless.
    const QImage alpha = raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing)
                             .convertToFormat(QImage::Format_Alpha8);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* line = alpha.constScanLine(y);
        if (std::any_of(line, line + alpha.width(), [](uchar a) { return a != 0; }))
            return false;
    }
    return true;
}

}  // namespace

const TFacePrototype::TTable& GlyphTableOf(TFacePrototype& p, const TCodePage& codePage,
                                           bool symbolFace)
{
    auto [it, made] = p.Tables.try_emplace({codePage.Number(), symbolFace});
    TFacePrototype::TTable& table = it->second;
    // An invalid face leaves its new entry as first constructed, and later calls return that same
    // entry without trying again.
    if (!made || !p.Raw.isValid())
        return table;
    QChar chars[256];
    for (int b = 0; b < 256; ++b) {
        const char32_t code = codePage.Decode(uint8_t(b));
        // One QChar per byte keeps glyphs[b] lined up with byte b; a surrogate pair would shift
        // all that follow.
        chars[b] = QChar(code < 0x10000 ? char16_t(code) : char16_t(0xFFFD));
    }
    int count = 256;
    quint32 glyphs[256] = {};
    p.Raw.glyphIndexesForChars(chars, 256, glyphs, &count);
    for (int b = 0; b < 256; ++b) {
        if (glyphs[b] != 0)
            continue;
        const char32_t code = codePage.Decode(uint8_t(b));
        char16_t others[3] = {0, 0, 0};
        // Symbol byte 0x61 decodes to U+F061, so the retries are U+0061 and, for a symbol face,
        // entry 0x41 of the table, U+03B1. The table starts at 0x20, hence the lower bound before
        // indexing.
        if (code >= 0xF000 && code <= 0xF0FF) {
            others[0] = char16_t(code - 0xF000);
            if (symbolFace && others[0] >= 0x20)
                others[1] = kSymbolEncoding[others[0] - 0x20];
        } else if (code < 0x100) {
            others[0] = char16_t(0xF000 + code);
        }
        for (char16_t other : others) {
            // Zero marks an unused slot, and the first candidate that has a glyph wins.
            if (!other || glyphs[b] != 0)
                continue;
            QChar alt(other);
            quint32 g = 0;
            int n = 1;
            p.Raw.glyphIndexesForChars(&alt, 1, &g, &n);
            glyphs[b] = g;
        }
    }
    for (int b = 0; b < 256; ++b)
        table.Glyphs[b] = glyphs[b];
    if (!DesignAdvances(p, glyphs, table.Advances)) {
        QPointF advances[256];
        {
            // p.Units is queried under UnitsLock, in addition to the p.Lock that the caller holds.
            std::lock_guard guard(UnitsLock());
            p.Units.advancesForGlyphIndexes(glyphs, advances, 256,
                                            QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
        }
        for (int b = 0; b < 256; ++b)
            table.Advances[b] = advances[b].x();
    }
    table.InklessSpace = Inkless(p.Raw, glyphs[uint8_t(' ')]);
    return table;
}
