#pragma once
#include <cstdint>
#include <string>

#include "platform/base/geometry.h"

enum TFontPitch : uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// Style flags, combined into TFontStyles.
enum TFontStyle : uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using TFontStyles = uint8_t;

// Character set codes of stored fonts.
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint8_t RUSSIAN_CHARSET = 204;

// A font description as the canvas holds it. The height is in device
// pixels: negative is the em height (character height without internal
// leading), positive the cell height. Size is in points and is tied to the
// height through PixelsPerInch: Size = -Height * 72 / PixelsPerInch.
// Every change bumps Version, which is how the canvas notices that its
// realised font is stale.
class TFont {
public:
    // PixelsPerInch starts at the screen's.
    TFont();

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);

    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t height);
    // Size in points, rounded; setting it gives a negative (em) height.
    int32_t Size() const;
    void SetSize(int32_t points);

    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    // Keeps the height in pixels; a resolution of 0 or less is ignored.
    void SetPixelsPerInch(int32_t ppi);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);

    uint8_t Charset() const { return FCharset; }
    void SetCharset(uint8_t charset);

    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    bool Bold() const { return FStyle & fsBold; }
    bool Italic() const { return FStyle & fsItalic; }
    bool Underline() const { return FStyle & fsUnderline; }
    bool StrikeOut() const { return FStyle & fsStrikeOut; }
    void SetStyleFlag(TFontStyle flag, bool on);

    // Tenths of a degree, counter-clockwise.
    int32_t Escapement() const { return FEscapement; }
    void SetEscapement(int32_t tenths);
    int32_t Orientation() const { return FOrientation; }
    void SetOrientation(int32_t tenths);

    // 1..1000; 0 means "from the style": 700 when bold, else 400.
    int32_t Weight() const;
    void SetWeight(int32_t weight);

    // Average character width in pixels; 0 = the face's own.
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t width);

    void Assign(const TFont& other);
    uint64_t Version() const { return FVersion; }

private:
    void Changed() { ++FVersion; }

    std::string FName = "Arial";
    int32_t FHeight = -13;
    int32_t FPixelsPerInch = 96;
    TColor FColor = clBlack;
    TFontPitch FPitch = fpDefault;
    uint8_t FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle = 0;
    int32_t FEscapement = 0;
    int32_t FOrientation = 0;
    int32_t FWeight = 0;
    int32_t FWidth = 0;
    uint64_t FVersion = 1;
};
