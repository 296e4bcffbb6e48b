/*
 * Turns byte or UTF-16 text into glyphs, advances and a width. Advances are gathered in measuring
 * units first, and PlaceAdvances converts them to pixels once, as the last step. Plain single-byte
 * text is served from the byte tables; double-byte text and text with missing bytes go through the
 * UTF-16 Layout, which hands right-to-left and joining letters to ShapedLayout. The width
 * functions either run a layout or scale the same sum of units directly.
 */
#include "platform/text/realized_font.h"

#include <algorithm>

#include "platform/text/code_page.h"
#include "platform/text/measured_width.h"

// Laying out text in a realised font: glyphs from the byte tables, and for
// characters outside them the face's own lookup or a fallback face.

int TRealizedFont::ByteOf(char32_t code) const
{
    // Symbol text keeps its byte; other text only where the byte has a glyph.
    const int byte = FCodePage->ByteOf(code);
    if (byte < 0 || FCodePage->Number() == 0)
        return byte;
    // For a byte without a glyph, -1 sends the character on to LookUp and then to a fallback face.
    return FGlyphs[size_t(byte)] != 0 ? byte : -1;
}

void TRealizedFont::LookUp(char32_t code, uint32_t& glyph, int32_t& measured) const
{
    LookUpIn(FOwnFace, code, glyph, measured);
}

int32_t TRealizedFont::ScaledWidthOf(int64_t units) const
{
    return ScaleMeasuredWidth(units, FPixelsPerEm);
}

void TRealizedFont::PlaceAdvances(TLayout& out) const
{
    // Scaling the running sum keeps rounding errors from adding up: three advances of 200 units at
    // 10 pixels per em end at exactly 10 pixels, while rounding each 3.33 to 3 would give 9.
    // Entries of 0 stay 0. It must run once per layout, since a second pass would scale pixels as
    // if they were units.
    int64_t units = 0;
    int32_t placed = 0;
    for (int32_t& advance : out.ByteAdvances) {
        units += advance;
        const int32_t next = ScaledWidthOf(units);
        advance = next - placed;
        placed = next;
    }
    out.Width = placed;
}

bool TRealizedFont::NeedsUnicodeLayout(std::string_view text) const
{
    if (!FAnyMissing)
        return false;
    return std::any_of(text.begin(), text.end(), [&](char c) { return FMissing[uint8_t(c)]; });
}

void TRealizedFont::Layout(std::string_view text, TLayout& out) const
{
    if (FCodePage->DoubleByte()) {
        LayoutDecoded(text, out);
        return;
    }
    if (NeedsUnicodeLayout(text)) {
        // Every single-byte code page maps a byte to one UTF-16 unit, so
        // the units' advances are the bytes'.
        Layout(FCodePage->ToUtf16(text), out);
        return;
    }
    // The loop below overwrites every glyph slot, so resizing is enough there; the face lists must
    // be emptied, or a reused layout would keep fallback faces from its last text.
    out.GlyphFace.clear();
    out.Faces.clear();
    out.Glyphs.resize(text.size());
    out.GlyphByte.resize(text.size());
    out.ByteAdvances.assign(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = uint8_t(text[i]);
        out.Glyphs[i] = FGlyphs[b];
        out.GlyphByte[i] = int32_t(i);
        out.ByteAdvances[i] = FMeasured[b];
    }
    PlaceAdvances(out);
}

void TRealizedFont::LayoutDecoded(std::string_view text, TLayout& out) const
{
    const std::vector<TCodePage::TChar> chars = FCodePage->DecodeText(text);
    // The UTF-16 unit where each character starts, and its first byte.
    std::u16string wide;
    // One entry per UTF-16 unit, so a surrogate pair adds its byte index twice. A one-byte
    // character followed by a two-byte one gives 0, 1.
    std::vector<int32_t> byteOfUnit;
    wide.reserve(chars.size());
    for (const TCodePage::TChar& c : chars) {
        byteOfUnit.push_back(int32_t(c.ByteIndex));
        if (c.Code >= 0x10000) {
            wide.push_back(char16_t(0xD800 + ((c.Code - 0x10000) >> 10)));
            wide.push_back(char16_t(0xDC00 + ((c.Code - 0x10000) & 0x3FF)));
            byteOfUnit.push_back(int32_t(c.ByteIndex));
        } else {
            wide.push_back(char16_t(c.Code));
        }
    }
    TLayout units;
    Layout(wide, units);
    out.Glyphs = std::move(units.Glyphs);
    out.GlyphFace = std::move(units.GlyphFace);
    out.Faces = std::move(units.Faces);
    out.GlyphByte.resize(units.GlyphByte.size());
    for (size_t g = 0; g < units.GlyphByte.size(); ++g)
        out.GlyphByte[g] = byteOfUnit[size_t(units.GlyphByte[g])];
    out.ByteAdvances.assign(text.size(), 0);
    // These advances are already pixels and are not placed again. They are added, not assigned,
    // because both units of a surrogate pair map to one byte and the second unit's 0 would wipe
    // out the first's advance.
    for (size_t u = 0; u < units.ByteAdvances.size(); ++u)
        out.ByteAdvances[size_t(byteOfUnit[u])] += units.ByteAdvances[u];
    out.Width = units.Width;
}

void TRealizedFont::Layout(std::u16string_view text, TLayout& out) const
{
    if (NeedsShaping(text)) {
        ShapedLayout(text, out);
        return;
    }
    out.Reset(text.size());
    out.Glyphs.reserve(text.size());
    out.GlyphByte.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t first = i;
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low surrogate, whose advance stays at the 0 set by Reset.
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // an unpaired surrogate
        }
        uint32_t glyph = 0;
        int32_t measured = 0;
        uint16_t face = 0;
        const int byte = ByteOf(code);
        if (byte >= 0) {
            glyph = FGlyphs[size_t(byte)];
            measured = FMeasured[size_t(byte)];
        } else {
            LookUp(code, glyph, measured);
            // Control characters and U+FFFD are not sought in fallback faces; without a glyph of
            // their own they keep glyph 0.
            if (glyph == 0 && code >= 0x20 && code != 0xFFFD)
                face = UseFallback(code, glyph, measured, out);
        }
        // The face list starts with the first fallback glyph, filled with 0 for the glyphs before
        // it: a fallback at the fourth glyph gives 0, 0, 0, 1. This must come before the glyph is
        // pushed, or the list would be one entry too long.
        if (face != 0 && out.GlyphFace.empty())
            out.GlyphFace.assign(out.Glyphs.size(), 0);
        if (!out.GlyphFace.empty())
            out.GlyphFace.push_back(face);
        out.Glyphs.push_back(glyph);
        out.GlyphByte.push_back(int32_t(first));
        out.ByteAdvances[first] = measured;
    }
    PlaceAdvances(out);
}

int64_t TRealizedFont::TextWidth(std::u16string_view text) const
{
    TLayout layout;
    Layout(text, layout);
    return layout.Width;
}

TSize TRealizedFont::TextExtent(std::u16string_view text) const
{
    const int64_t w = TextWidth(text);
    // The width is held to the 32-bit range of TSize rather than wrapping; the height is the
    // font's own, even with fallback glyphs.
    return TSize{int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX)), FMetrics.Height};
}

int64_t TRealizedFont::SpacesWidth(int64_t count) const
{
    // A double-byte code page takes the space from the face, as its
    // layout does; every space advances the same.
    int32_t measured = FMeasured[uint8_t(' ')];
    if (FCodePage->DoubleByte()) {
        uint32_t glyph = 0;
        LookUp(U' ', glyph, measured);
    }
    // The total is scaled, not one space, to match the last position PlaceAdvances would reach.
    return ScaledWidthOf(count * measured);
}

int64_t TRealizedFont::TextWidth(std::string_view text) const
{
    // Without fallback or shaping the width needs only the sum of units, so no layout is built.
    if (!FCodePage->DoubleByte() && !NeedsUnicodeLayout(text)) {
        int64_t units = 0;
        for (char c : text)
            units += FMeasured[uint8_t(c)];
        return ScaledWidthOf(units);
    }
    TLayout layout;
    Layout(text, layout);
    return layout.Width;
}

TSize TRealizedFont::TextExtent(std::string_view text) const
{
    const int64_t w = TextWidth(text);
    return TSize{int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX)), FMetrics.Height};
}
