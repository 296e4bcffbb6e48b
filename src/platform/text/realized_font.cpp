/*
 * Turns a logical font into a realised one. Create asks the thread's current scope, which hands
 * back a living equal font or runs the constructor. The constructor picks a face through the
 * scope's service, takes the scope's prototype of it, reads metrics and lastly fills tables
 * indexed by byte. FillByteTables decodes through FCodePage and tests FMetrics, so both must be
 * set before it runs.
 */
#include "platform/text/realized_font.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/text/charset_tables.h"
#include "platform/text/code_page.h"
#include "platform/text/face_prototype.h"
#include "platform/text/font_face.h"
#include "platform/text/font_service.h"
#include "platform/text/font_thread_scope.h"
#include "platform/text/measured_width.h"

namespace {

constexpr int32_t kDefaultHeight = -16;

}  // namespace

TLogFont LogFontOf(const TFont& font)
{
    TLogFont f;
    f.Height = font.Height();
    f.Width = font.Width();
    f.Escapement = font.Escapement();
    f.Orientation = font.Orientation();
    f.Weight = font.Weight();
    f.Italic = font.Italic();
    f.Underline = font.Underline();
    f.StrikeOut = font.StrikeOut();
    f.Charset = font.Charset();
    f.Pitch = font.Pitch();
    f.FaceName = font.Name();
    return f;
}

std::shared_ptr<const TRealizedFont> TRealizedFont::Create(const TLogFont& logFont)
{
    return TFontThreadScope::Current().Realize(logFont);
}

TRealizedFont::TRealizedFont(const TLogFont& logFont, TFontThreadScope& scope)
    : FLogFont(logFont)
{
    // Only this copy changes: the scope's map is keyed by the font as asked, so heights 0 and -16
    // make two entries.
    if (FLogFont.Height == 0)
        FLogFont.Height = kDefaultHeight;
    // Zero and negative weights become 400 and anything over 1000 becomes 1000, so 1200 is looked
    // up as 1000.
    const int32_t weight = FLogFont.Weight <= 0 ? 400 : std::min(FLogFont.Weight, 1000);
    const TFontFace& usual =
        scope.Service().Face(FLogFont.FaceName, weight, FLogFont.Italic, FLogFont.Pitch);
    // A face that cannot show the font's character set gives way, before
    // any glyph is taken from it, to one that can.
    const uint8_t charset = TCodePage::CharsetOf(TCodePage::ForCharset(FLogFont.Charset));
    const TFontFace* covering = scope.Service().CharsetFace(usual, FLogFont.FaceName, weight,
                                                            FLogFont.Italic, FLogFont.Pitch, charset);
    const TFontFace& face = covering ? *covering : usual;
    FFamily = face.Family;
    std::string lower = FLogFont.FaceName;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Judged by the name asked for, not by the face found, so a substitute for "Symbol" still
    // counts.
    FSymbolFace = lower == "symbol";
    // Weight 700 on a file that is not bold is emboldened; 500 never is.
    FSyntheticBold = weight >= 600 && !face.Bold;
    FSyntheticItalic = FLogFont.Italic && !face.Italic;
    // The prototype is this thread's own: loading it takes no lock.
    FPrototype = scope.Prototype(face);
    TFacePrototype& prototype = *FPrototype;
    FRawFont = prototype.Raw;
    FOwnFace.Units = prototype.Units;
    FOwnFace.Upem = prototype.Upem;

    int codePage = TCodePage::ForCharset(FLogFont.Charset);
    // Only the default charset gives way to code page 0; a set asked for explicitly keeps its own
    // page, even on a symbol face.
    if (FLogFont.Charset == DEFAULT_CHARSET && (face.Symbol || FSymbolFace))
        codePage = 0;
    FCodePage = &TCodePage::Get(codePage);
    FMetrics.CharSet = TCodePage::CharsetOf(codePage);
    FMetrics.Weight = weight;
    FMetrics.Italic = FLogFont.Italic;
    FMetrics.Underlined = FLogFont.Underline;
    FMetrics.StruckOut = FLogFont.StrikeOut;
    ReadMetrics(prototype.Os2, prototype.Hhea, prototype.Post, prototype.Upem,
                prototype.AverageUnits);
    FOwnFace.Raw = FRawFont;
    FPixelsPerEm = FEmPixels * FHorizontalScale;
    {
        // The table belongs to the prototype, so the lock is held until FillByteTables has copied
        // what it needs.
        std::lock_guard guard(prototype.Lock);
        const TFacePrototype::TTable& table = GlyphTableOf(prototype, *FCodePage, FSymbolFace);
        FillByteTables(table.Glyphs.data(), table.Advances.data(), prototype.Upem);
        FInklessSpace = table.InklessSpace;
    }
    ReadInkBounds(prototype.Head, prototype.Upem);
}

QRawFont TRealizedFont::EmbeddableRawFont() const
{
    // The prototype's lock also guards FEmbeddable, which this const method fills on first use. A
    // failed load stores FRawFont instead, so it is not tried again.
    std::lock_guard guard(FPrototype->Lock);
    if (!FEmbeddable) {
        QRawFont raw = EmbeddableRawOf(*FPrototype);
        if (raw.isValid())
            raw.setPixelSize(FEmPixels);
        FEmbeddable = raw.isValid() ? raw : FRawFont;
    }
    return *FEmbeddable;
}

void TRealizedFont::FillByteTables(const uint32_t* glyphs, const double* units, double upem)
{
    for (int b = 0; b < 256; ++b) {
        FChars[b] = FCodePage->Decode(uint8_t(b));
        FGlyphs[b] = glyphs[b];
        // For example, 1139 units at 2048 per em give 1139 x 600 / 2048 = 333.7, stored as 334.
        FMeasured[b] = MeasuredAdvance(units[b], upem);
        // Controls and undefined bytes draw nothing anyway; symbol text
        // keeps to its face.
        const char32_t c = FChars[b];
        // NeedsShaping is given a single UTF-16 unit, so a character beyond 0xFFFF is passed as
        // NUL.
        const char16_t unit = c < 0x10000 ? char16_t(c) : u'\0';
        // Glyph 0 counts as missing for U+0416, say, but not for U+0085 or U+FFFD. A character
        // that needs shaping is marked even when the face has its glyph.
        FMissing[b] = (glyphs[b] == 0 && FCodePage->Number() != 0 && c >= 0x20 &&
                       !(c >= 0x7F && c < 0xA0) && c != 0xFFFD) ||
                      NeedsShaping(std::u16string_view(&unit, 1));
        FAnyMissing = FAnyMissing || FMissing[b];
    }
    // The pitch bit is named "fixed" but set for variable-pitch faces.
    if ((FMetrics.PitchAndFamily & TMPF_FIXED_PITCH) == 0)
        FMeasured.fill(FMeasured['A']);
}
