#pragma once
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <optional>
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

// Readies a program for its Qt GUI application; main calls it before making
// the application. Makes Qt's runtime folder (EnsureRuntimeDirectory) and
// starts reading fontconfig's configuration on the look-ahead thread while
// Qt starts. With offscreen, a program that may have no display draws
// through Qt's offscreen platform unless the environment names another.
// Realising a font without a GUI application raises EFontError.
void PrepareFontSystem(bool offscreen = false);
// Qt wants a private runtime folder; when XDG_RUNTIME_DIR is unset this
// makes one (mode 0700) and sets the variable. Call it before making any Qt
// application object; PrepareFontSystem does.
void EnsureRuntimeDirectory();

// The face fontconfig picks for a description, looked up afresh. Raises
// EFontError when fontconfig knows no font at all.
TFontFace MatchFontFace(const std::string& name, int32_t weight, bool italic, TFontPitch pitch);
// The face for a description from the calling thread's font service, which
// looks each description up once. Raises EFontError as MatchFontFace does.
const TFontFace& FindFontFace(const std::string& name, int32_t weight, bool italic,
                              TFontPitch pitch);

// The Windows character sets that a face covers, asked from fontconfig's
// language coverage, in ascending code order (what a family enumeration
// over all character sets would offer). A symbol face covers only 2.
// Kept per name by the calling thread's font service.
std::vector<uint8_t> FaceCharsets(const std::string& name);
// The same, asked from fontconfig afresh for the face found for the name.
std::vector<uint8_t> ProbeFaceCharsets(const std::string& name, const TFontFace& face);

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

// Whether a request whose usual face is usual may need another face for a
// character set: not for ANSI, for sets without a language or for symbol
// faces, which keep their face.
bool CharsetMayNeedFace(const TFontFace& usual, uint8_t charset);

// A face that can show a character set, for a request whose usual face
// cannot (an "MS Gothic" that is not installed, "Arial" asked for
// Shift-JIS), looked up afresh: the first face, in fontconfig's order of
// preference for the request, that covers the set's language. None when
// the usual face covers it, no face does, or CharsetMayNeedFace says no.
// The font service (TFontService::CharsetFace) remembers the answers.
std::optional<TFontFace> MatchCharsetFace(const TFontFace& usual, const std::string& name,
                                          int32_t weight, bool italic, TFontPitch pitch,
                                          uint8_t charset);
