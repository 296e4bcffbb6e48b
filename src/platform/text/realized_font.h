#pragma once
#include <QRawFont>
#include <QRectF>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/font.h"
#include "platform/text/log_font.h"
#include "platform/text/text_metrics.h"

class TCodePage;
class TFontThreadScope;
struct TFacePrototype;

// A realised font (a "font handle"): the glyphs of the chosen face at the
// pixel size, unhinted, with the text metrics and, for every byte value,
// its advance in whole pixels at the 600-pixel measuring height (the font
// metric model's unit). A text is laid out with glyph i at the scaled sum
// of the measured advances before it (ScaleMeasuredWidth), so its width is
// the model's width for the same font and every part of a run starts
// where the model says the text before it ends. Text is measured and drawn
// with the same layout, so a measured width is the drawn width.
class TRealizedFont {
public:
    // A shared realised font for a logical font, from the calling thread's
    // font scope (TFontThreadScope::Realize): equal descriptions give the
    // same object while it is alive, and a font realised on one thread is
    // used on that thread only.
    static std::shared_ptr<const TRealizedFont> Create(const TLogFont& logFont);
    static std::shared_ptr<const TRealizedFont> Create(const TFont& font)
    {
        return Create(LogFontOf(font));
    }

    // Realises a font from the scope's faces; use Create, which shares them.
    TRealizedFont(const TLogFont& logFont, TFontThreadScope& scope);

    const TLogFont& LogFont() const { return FLogFont; }
    const TTextMetrics& Metrics() const { return FMetrics; }
    const QRawFont& RawFont() const { return FRawFont; }
    // The same glyphs from a face that PDF output can embed, when Qt's font
    // database has the very face; RawFont otherwise. Made on first use.
    QRawFont EmbeddableRawFont() const;
    // Em height in pixels.
    double EmPixels() const { return FEmPixels; }
    // The resolved character set (never DEFAULT_CHARSET once realised).
    uint8_t Charset() const { return FMetrics.CharSet; }
    const TCodePage& CodePage() const { return *FCodePage; }
    const std::string& Family() const { return FFamily; }
    // Whether glyphs are emboldened by drawing (no bold file for the face).
    bool SyntheticBold() const { return FSyntheticBold; }
    bool SyntheticItalic() const { return FSyntheticItalic; }
    // A width asked for in the logical font stretches glyphs and advances
    // horizontally by this factor (1: the face's own width).
    double HorizontalScale() const { return FHorizontalScale; }

    // Unicode and glyph of a byte (single-byte code pages).
    char32_t CharOf(uint8_t byte) const { return FChars[byte]; }
    uint32_t GlyphOf(uint8_t byte) const { return FGlyphs[byte]; }
    // A byte's advance at the measuring height: the face's design advance
    // in whole pixels at a 600-pixel em. A fixed-pitch face gives every
    // byte the advance of "A", the one advance such a face is measured by.
    int32_t MeasuredAdvanceOf(uint8_t byte) const { return FMeasured[byte]; }
    // Whether text holding this byte is laid out through Unicode (ordered
    // and shaped, or with a glyph from a fallback face), so that its width
    // is not the sum of its bytes' advances.
    bool LaidOutThroughUnicode(uint8_t byte) const { return FMissing[byte]; }
    // The width in pixels of a byte drawn alone.
    int32_t AdvanceOf(uint8_t byte) const { return ScaledWidthOf(FMeasured[byte]); }
    // Units at the measuring height scaled to this font's drawing size
    // (its em height, stretched by the horizontal scale).
    int32_t ScaledWidthOf(int64_t units) const;

    // Glyphs and per-byte advances of a text: each advance is the step from
    // its glyph's position to the next one's, positions being the scaled
    // running sums of measured advances. For a double-byte code page a
    // character's advance lands on its lead byte and 0 on its trail byte.
    struct TLayout {
        std::vector<uint32_t> Glyphs;
        std::vector<int32_t> GlyphByte;  // index of each glyph's first byte
        std::vector<int32_t> ByteAdvances;
        int64_t Width = 0;
        // Unicode text only: per glyph 0 for the font's own face, n for a
        // fallback face Faces[n - 1]; empty when all glyphs are the font's.
        std::vector<uint16_t> GlyphFace;
        std::vector<QRawFont> Faces;
        // Empties the layout for a text of this many units.
        void Reset(size_t units)
        {
            GlyphFace.clear();
            Faces.clear();
            Glyphs.clear();
            GlyphByte.clear();
            ByteAdvances.assign(units, 0);
            Width = 0;
        }
    };
    void Layout(std::string_view text, TLayout& out) const;
    // The same for UTF-16 text, per code unit: a surrogate pair's advance
    // lands on its first unit. A character the byte tables also hold takes
    // their glyph and advance, so both paths measure it alike; in the
    // symbol character set U+F000 + b and b below 256 are byte b. A
    // character the face lacks comes from a fallback face at the same em
    // height (the font's ascent and descent stay).
    void Layout(std::u16string_view text, TLayout& out) const;

    // Width of a text in pixels: its scaled sum of measured advances, which
    // is the sum of its layout's advances.
    int64_t TextWidth(std::string_view text) const;
    int64_t TextWidth(std::u16string_view text) const;
    // Text extent: (width, ascent + descent).
    TSize TextExtent(std::string_view text) const;
    TSize TextExtent(std::u16string_view text) const;

    // Whether the space's glyph puts no ink on the page, so that a run of
    // spaces paints only its background, underline and strike-out.
    bool InklessSpace() const { return FInklessSpace; }
    // The width of count spaces laid out as text (TextWidth of them),
    // without laying them out.
    int64_t SpacesWidth(int64_t count) const;
    // A box around the ink of every glyph of the font's own face as drawn
    // (stretched, slanted and emboldened), relative to the glyph's pen
    // position on the baseline, y downwards, with a margin for smoothing.
    // None when the face states no bounds; then no glyph may be left out.
    const std::optional<QRectF>& InkBounds() const { return FInkBounds; }

    // Underline and strike-out: offset of the line's top from the baseline
    // (positive = below) and its thickness, in pixels.
    int32_t UnderlineOffset() const { return FUnderlineOffset; }
    int32_t UnderlineThickness() const { return FUnderlineThickness; }
    int32_t StrikeOutOffset() const { return FStrikeOutOffset; }
    int32_t StrikeOutThickness() const { return FStrikeOutThickness; }

private:
    void ReadMetrics(const QByteArray& os2, const QByteArray& hhea, const QByteArray& post,
                     double upem, double averageUnits);
    void FillByteTables(const uint32_t* glyphs, const double* units, double upem);
    void ReadInkBounds(const QByteArray& head, double upem);
    // A face as glyphs are looked up in it: its glyphs at the drawing size
    // and the same face at one em in font units, for design advances.
    struct TFaceFonts {
        QRawFont Raw;
        QRawFont Units;
        double Upem = 2048;
    };
    // Glyph and measured advance (600-pixel units) of a character outside
    // the byte tables.
    void LookUp(char32_t code, uint32_t& glyph, int32_t& measured) const;
    static void LookUpIn(const TFaceFonts& face, char32_t code, uint32_t& glyph,
                         int32_t& measured);
    // A fallback face at this font's size, for a character the face lacks
    // (null fonts when none has it).
    TFaceFonts FallbackFor(char32_t code) const;
    // Takes a character from a fallback face into a layout; returns its
    // face number there (0: no face has it, glyph and advance unchanged).
    uint16_t UseFallback(char32_t code, uint32_t& glyph, int32_t& measured, TLayout& out) const;
    // Turns the measured advances in out.ByteAdvances into the steps
    // between scaled running positions and sets out.Width.
    void PlaceAdvances(TLayout& out) const;
    // The byte that shows a character, or -1.
    int ByteOf(char32_t code) const;
    // Whether a byte text holds a character that the face lacks: such text
    // is laid out through Unicode, where fallback faces supply it.
    bool NeedsUnicodeLayout(std::string_view text) const;
    // A double-byte text laid out through Unicode, with each character's
    // glyphs and advance moved back onto its first byte.
    void LayoutDecoded(std::string_view text, TLayout& out) const;
    // Whether a text holds right-to-left or joining letters, which are
    // ordered and shaped (other text keeps the plain layout, glyph for
    // character).
    static bool NeedsShaping(std::u16string_view text);
    // Lays out such a text: bidirectional runs in visual order, each shaped
    // in the face that has its letters. Glyphs come in visual order, each
    // with the first unit of its cluster; a cluster's advance lands on that
    // unit.
    void ShapedLayout(std::u16string_view text, TLayout& out) const;

    TLogFont FLogFont;
    QRawFont FRawFont;
    TFaceFonts FOwnFace;  // FRawFont with its face in font units
    std::string FFamily;
    const TCodePage* FCodePage = nullptr;
    double FEmPixels = 0;
    bool FSyntheticBold = false;
    bool FSyntheticItalic = false;
    double FHorizontalScale = 1;
    double FPixelsPerEm = 1;  // horizontal: em height x horizontal scale
    bool FSymbolFace = false;  // asked for the classic symbol face by name
    TTextMetrics FMetrics;
    std::array<char32_t, 256> FChars{};
    std::array<uint32_t, 256> FGlyphs{};
    std::array<int32_t, 256> FMeasured{};
    // Bytes of a printable character without a glyph in the face, or of
    // one that is shaped.
    std::array<bool, 256> FMissing{};
    bool FAnyMissing = false;
    std::shared_ptr<TFacePrototype> FPrototype;  // its thread scope's
    mutable std::optional<QRawFont> FEmbeddable;
    // Fallback faces realised at this size so far, by font file.
    mutable std::mutex FFallbackLock;
    mutable std::vector<std::pair<std::string, TFaceFonts>> FFallbacks;
    bool FInklessSpace = false;
    std::optional<QRectF> FInkBounds;
    int32_t FUnderlineOffset = 1;
    int32_t FUnderlineThickness = 1;
    int32_t FStrikeOutOffset = -3;
    int32_t FStrikeOutThickness = 1;
};
