/*
 * Resolves one character at a time: UseFallback gets a face from FallbackFor, has LookUpIn find
 * the glyph and its measured advance there, and numbers the face within the layout. FFallbackLock
 * is held while a face is searched for or built, and the prototype's own lock is taken inside it,
 * so code that needs both must keep that order. LookUpIn runs after both are released.
 */
#include "platform/text/realized_font.h"

#include "platform/text/face_prototype.h"
#include "platform/text/font_face.h"
#include "platform/text/font_thread_scope.h"
#include "platform/text/measured_width.h"

// Characters the font's face lacks: looked up in a fallback face realised at
// the font's em height, once per font file.

void TRealizedFont::LookUpIn(const TFaceFonts& face, char32_t code, uint32_t& glyph,
                             int32_t& measured)
{
    glyph = 0;
    measured = 0;
    if (!face.Raw.isValid())
        return;
    QChar ch[2];
    int length = 1;
    // A character above U+FFFF goes in as a surrogate pair: U+1F600 leaves 0xF600, which gives
    // 0xD83D and 0xDE00.
    if (code >= 0x10000) {
        ch[0] = QChar(char16_t(0xD800 + ((code - 0x10000) >> 10)));
        ch[1] = QChar(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        length = 2;
    } else {
        ch[0] = QChar(char16_t(code));
    }
    quint32 glyphs[2] = {};
    int n = 2;
    face.Raw.glyphIndexesForChars(ch, length, glyphs, &n);
    glyph = glyphs[0];
    if (!face.Units.isValid())
        return;
    QPointF a;
    {
        std::lock_guard guard(UnitsLock());
        face.Units.advancesForGlyphIndexes(&glyph, &a, 1,
                                           QRawFont::SeparateAdvances |
                                               QRawFont::UseDesignMetrics);
    }
    measured = MeasuredAdvance(a.x(), face.Upem);
}

TRealizedFont::TFaceFonts TRealizedFont::FallbackFor(char32_t code) const
{
    const TFontFace* face = FallbackFaceFor(code, Charset());
    if (!face)
        return TFaceFonts();
    std::lock_guard guard(FFallbackLock);
    for (const auto& [path, fonts] : FFallbacks)
        if (path == face->Path)
            return fonts;
    TFaceFonts fonts;
    {
        // Declared before the guard below, so the prototype outlives the lock held on it.
        const std::shared_ptr<TFacePrototype> held = TFontThreadScope::Current().Prototype(*face);
        TFacePrototype& prototype = *held;
        std::lock_guard guard(prototype.Lock);
        // Fallback glyphs are rare; they come from the embeddable face at
        // once, so that both outputs draw them from one font.
        fonts.Raw = EmbeddableRawOf(prototype);
        fonts.Units = prototype.Units;
        fonts.Upem = prototype.Upem;
    }
    if (fonts.Raw.isValid())
        fonts.Raw.setPixelSize(FEmPixels);
    // Stored even when Raw is invalid: the file is then not tried again, and LookUpIn reports
    // glyph 0 for it.
    FFallbacks.emplace_back(face->Path, fonts);
    return fonts;
}

uint16_t TRealizedFont::UseFallback(char32_t code, uint32_t& glyph, int32_t& measured,
                                    TLayout& out) const
{
    const TFaceFonts fallback = FallbackFor(code);
    uint32_t g = 0;
    int32_t m = 0;
    LookUpIn(fallback, code, g, m);
    if (g == 0)
        return 0;
    glyph = g;
    measured = m;
    // Numbers start at 1 because 0 stands for the font's own face; the second distinct fallback
    // face of a layout gets 2.
    for (size_t i = 0; i < out.Faces.size(); ++i)
        if (out.Faces[i] == fallback.Raw)
            return uint16_t(i + 1);
    out.Faces.push_back(fallback.Raw);
    return uint16_t(out.Faces.size());
}
