#pragma once
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/font.h"

// Where the glyphs of a face come from: a font file chosen by fontconfig
// for a face name, weight, slant and pitch. Windows face names missing on
// this system are substituted (Arial → Liberation Sans, Times New Roman →
// Liberation Serif, Courier New → Liberation Mono, through fontconfig's
// metric aliases).
struct TFontFace {
    std::string Path;
    int Index = 0;        // face index within the file
    std::string Family;   // the family fontconfig chose
    bool Bold = false;    // the file itself is bold (no emboldening needed)
    bool Italic = false;  // the file itself is italic or oblique
    bool Symbol = false;  // the face has a symbol character map

    // The file's bytes, read once per path and shared.
    std::shared_ptr<const QByteArray> Data() const;
};

// Glyph loading needs a Qt GUI application object; programs and tests that
// have none get an off-screen one, made on first use on the calling thread.
// Raises EInvalidGraphic when a non-GUI application object already exists.
void EnsureFontSystem();
// Qt wants a private runtime folder; when XDG_RUNTIME_DIR is unset this
// makes one (mode 0700) and sets the variable. Call it before making any Qt
// application object; EnsureFontSystem does.
void EnsureRuntimeDirectory();

// The face for a description; the result is cached per request. Raises
// EInvalidGraphic when fontconfig knows no font at all.
const TFontFace& FindFontFace(const std::string& name, int32_t weight, bool italic,
                              TFontPitch pitch);

// The Windows character sets that a face covers, asked from fontconfig's
// language coverage, in ascending code order (what a family enumeration
// over all character sets would offer). A symbol face covers only 2.
std::vector<uint8_t> FaceCharsets(const std::string& name);

// A face with a glyph for a character that the chosen face lacks: the first
// of the system's scalable text faces, in fontconfig's order of
// preference, that covers it (as a display links fonts for scripts a face
// does not have). None when no face covers it.
const TFontFace* FallbackFaceFor(char32_t code);

// A face with a glyph for a character that the chosen face lacks,
// preferring the faces fontconfig offers for the character set's language
// (Japanese forms for Shift-JIS text, say); the choice above when the set
// has no language.
const TFontFace* FallbackFaceFor(char32_t code, uint8_t charset);

// The language fontconfig knows a Windows character set by; nullptr for
// the symbol, OEM and Macintosh sets and unknown ones.
const char* LanguageOfCharset(uint8_t charset);

// A face that can show a character set, for a request whose usual face
// cannot (an "MS Gothic" that is not installed, "Arial" asked for
// Shift-JIS): the first face, in fontconfig's order of preference for the
// request, that covers the set's language. Null when the usual face covers
// it or no face does; ANSI requests and symbol faces keep their face.
const TFontFace* CharsetFaceFor(const TFontFace& usual, const std::string& name, int32_t weight,
                                bool italic, TFontPitch pitch, uint8_t charset);
