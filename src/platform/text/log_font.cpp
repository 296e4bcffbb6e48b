/*
 * Compares and hashes logical fonts so that they can key a hash map, both folding the face name
 * through LowerAscii so that equal fonts hash alike; a field may enter the hash only if the
 * comparison tests it too.
 */
#include "platform/text/log_font.h"

#include <algorithm>
#include <functional>

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

}  // namespace

bool TLogFontSameFont::operator()(const TLogFont& a, const TLogFont& b) const
{
    // The four-iterator std::equal also rejects names of different lengths. Heights 0 and -16 stay
    // different here.
    return a.Height == b.Height && a.Width == b.Width && a.Escapement == b.Escapement &&
           a.Orientation == b.Orientation && a.Weight == b.Weight && a.Italic == b.Italic &&
           a.Underline == b.Underline && a.StrikeOut == b.StrikeOut && a.Charset == b.Charset &&
           a.Pitch == b.Pitch &&
           std::equal(a.FaceName.begin(), a.FaceName.end(), b.FaceName.begin(), b.FaceName.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::size_t TLogFontHash::operator()(const TLogFont& font) const
{
    std::size_t key = 0;
    const auto mix = [&key](std::size_t v) {
        key ^= v + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2);
    };
    for (const char c : font.FaceName)
        mix(std::size_t(static_cast<unsigned char>(LowerAscii(c))));
    for (const int32_t v : {font.Height, font.Width, font.Escapement, font.Orientation, font.Weight})
        mix(std::hash<int32_t>()(v));
    // The parts don't overlap: flags in bits 0 to 2, charset in 8 to 15, pitch from 16.
    mix(std::size_t(font.Italic) | std::size_t(font.Underline) << 1 |
        std::size_t(font.StrikeOut) << 2 | std::size_t(font.Charset) << 8 |
        std::size_t(font.Pitch) << 16);
    return key;
}
