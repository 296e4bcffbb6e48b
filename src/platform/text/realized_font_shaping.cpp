#include "platform/text/realized_font.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/text/face_prototype.h"
#include "platform/text/font_face.h"
#include "platform/text/measured_width.h"

// Right-to-left and joining scripts: the Unicode bidirectional algorithm
// orders the runs (FriBidi), HarfBuzz picks each run's glyphs (joined
// Arabic forms, marks) and advances in font units.

namespace {

constexpr uint8_t kHebrewCharset = 177;
constexpr uint8_t kArabicCharset = 178;

bool IsShapedUnit(char16_t u)
{
    return (u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) ||
           (u >= 0xFE70 && u <= 0xFEFF);
}

// A HarfBuzz font of a face file at one em in font units, made once per
// face and never freed: shaping with one font is safe from any thread.
hb_font_t* ShapingFont(const TFontFace& face)
{
    static auto& lock = *new std::mutex;
    static auto& fonts = *new std::map<std::pair<std::string, int>, hb_font_t*>;
    std::lock_guard guard(lock);
    hb_font_t*& font = fonts[{face.Path, face.Index}];
    if (!font) {
        // The bytes stay mapped for the process, so the blob only borrows them.
        const std::shared_ptr<const QByteArray> data = face.Data();
        hb_blob_t* blob = hb_blob_create(data->constData(), static_cast<unsigned>(data->size()),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(face.Index));
        hb_blob_destroy(blob);
        font = hb_font_create(hbFace);
        const int upem = static_cast<int>(hb_face_get_upem(hbFace));
        hb_font_set_scale(font, upem, upem);
        hb_face_destroy(hbFace);
        hb_font_make_immutable(font);
    }
    return font;
}

// One run of the same embedding level drawn in one face.
struct TShapeRun {
    size_t From = 0, To = 0;  // characters [From, To)
    FriBidiLevel Level = 0;
    const TFontFace* Face = nullptr;  // null: the font's own face
};

// Reorders runs from logical to visual order: from the highest level down
// to the lowest odd one, every stretch of runs at that level or above is
// reversed.
void ToVisualOrder(std::vector<TShapeRun>& runs)
{
    FriBidiLevel highest = 0, lowestOdd = 255;
    for (const TShapeRun& r : runs) {
        highest = std::max(highest, r.Level);
        if (r.Level % 2 == 1)
            lowestOdd = std::min(lowestOdd, r.Level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].Level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].Level >= level)
                ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

}  // namespace

bool TRealizedFont::NeedsShaping(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), IsShapedUnit);
}

void TRealizedFont::ShapedLayout(std::u16string_view text, TLayout& out) const
{
    out.Reset(text.size());

    // Characters and the unit each starts at.
    std::vector<FriBidiChar> chars;
    std::vector<int32_t> unitOf;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        unitOf.push_back(int32_t(i));
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        chars.push_back(code);
    }
    const auto length = static_cast<FriBidiStrIndex>(chars.size());

    // Text in a Hebrew or Arabic font reads from the right; other text
    // takes the direction of its first strong letter.
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    FriBidiParType base = Charset() == kHebrewCharset || Charset() == kArabicCharset
                              ? FRIBIDI_PAR_RTL
                              : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));

    // Runs of one level and one face; a mark stays with its letter's face.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<TShapeRun> runs;
    for (size_t i = 0; i < chars.size(); ++i) {
        const bool mark = hb_unicode_general_category(unicode, chars[i]) ==
                          HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
        const TFontFace* face = nullptr;
        if (mark && !runs.empty()) {
            face = runs.back().Face;
        } else {
            uint32_t glyph = 0;
            int32_t measured = 0;
            LookUp(chars[i], glyph, measured);
            if (glyph == 0 && chars[i] >= 0x20)
                face = FallbackFaceFor(chars[i], Charset());
        }
        if (runs.empty() || runs.back().Level != levels[i] || runs.back().Face != face)
            runs.push_back({i, i, levels[i], face});
        runs.back().To = i + 1;
    }
    ToVisualOrder(runs);

    hb_buffer_t* buffer = hb_buffer_create();
    for (const TShapeRun& run : runs) {
        const TFontFace& face = run.Face ? *run.Face : FPrototype->Face;
        uint16_t faceNumber = 0;
        double upem = FOwnFace.Upem;
        if (run.Face) {
            uint32_t glyph = 0;
            int32_t measured = 0;
            faceNumber = UseFallback(chars[run.From], glyph, measured, out);
            const TFaceFonts fallback = FallbackFor(chars[run.From]);
            upem = fallback.Upem;
            if (faceNumber == 0)
                continue;  // no face has it: nothing to draw
        }
        hb_buffer_clear_contents(buffer);
        // The whole text goes in as context, so that letters join across
        // the edges of runs.
        hb_buffer_add_utf32(buffer, chars.data(), int(chars.size()), unsigned(run.From),
                            int(run.To - run.From));
        hb_buffer_set_direction(buffer, run.Level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(ShapingFont(face), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            const int32_t unit = unitOf[info[g].cluster];
            if (faceNumber != 0 && out.GlyphFace.empty())
                out.GlyphFace.assign(out.Glyphs.size(), 0);
            if (!out.GlyphFace.empty())
                out.GlyphFace.push_back(faceNumber);
            out.Glyphs.push_back(info[g].codepoint);
            out.GlyphByte.push_back(unit);
            out.ByteAdvances[size_t(unit)] += MeasuredAdvance(pos[g].x_advance, upem);
        }
    }
    hb_buffer_destroy(buffer);
    PlaceAdvances(out);
}
