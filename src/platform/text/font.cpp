/*
 * Holds a font description whose setters raise FVersion only when the stored value differs, so
 * repeating a setting costs no new realised font. Size is worked out from FHeight and
 * FPixelsPerInch on each call. Assign raises the version even for an equal font.
 */
#include "platform/text/font.h"

#include <cmath>

#include "platform/base/rounding.h"
#include "platform/base/ui_services.h"

TFont::TFont()
{
    const int ppi = UI().ScreenPixelsPerInch();
    if (ppi > 0)
        FPixelsPerInch = ppi;
    // At 96 pixels per inch, 8 points give 10.67, stored as -11.
    FHeight = -Round(8.0 * FPixelsPerInch / 72.0);
}

void TFont::SetName(const std::string& name)
{
    if (name != FName) {
        FName = name;
        Changed();
    }
}

void TFont::SetHeight(int32_t height)
{
    if (height != FHeight) {
        FHeight = height;
        Changed();
    }
}

int32_t TFont::Size() const
{
    // A positive cell height comes out as a negative size.
    return -Round(double(FHeight) * 72.0 / FPixelsPerInch);
}

void TFont::SetSize(int32_t points)
{
    SetHeight(-Round(double(points) * FPixelsPerInch / 72.0));
}

void TFont::SetPixelsPerInch(int32_t ppi)
{
    // Zero must stay out, as Size divides by this value.
    if (ppi > 0 && ppi != FPixelsPerInch) {
        FPixelsPerInch = ppi;
        Changed();
    }
}

void TFont::SetColor(TColor color)
{
    if (color != FColor) {
        FColor = color;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (pitch != FPitch) {
        FPitch = pitch;
        Changed();
    }
}

void TFont::SetCharset(uint8_t charset)
{
    if (charset != FCharset) {
        FCharset = charset;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles style)
{
    // Unknown bits are dropped before the comparison, so they cannot raise the version.
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
    if (style != FStyle) {
        FStyle = style;
        Changed();
    }
}

void TFont::SetStyleFlag(TFontStyle flag, bool on)
{
    SetStyle(on ? (FStyle | flag) : (FStyle & ~flag));
}

void TFont::SetEscapement(int32_t tenths)
{
    if (tenths != FEscapement) {
        FEscapement = tenths;
        Changed();
    }
}

void TFont::SetOrientation(int32_t tenths)
{
    if (tenths != FOrientation) {
        FOrientation = tenths;
        Changed();
    }
}

int32_t TFont::Weight() const
{
    // An explicit weight wins over the bold flag, which Bold still reports unchanged.
    if (FWeight > 0)
        return FWeight;
    return Bold() ? 700 : 400;
}

void TFont::SetWeight(int32_t weight)
{
    if (weight < 0)
        weight = 0;
    if (weight > 1000)
        weight = 1000;
    if (weight != FWeight) {
        FWeight = weight;
        Changed();
    }
}

void TFont::SetWidth(int32_t width)
{
    if (width != FWidth) {
        FWidth = width;
        Changed();
    }
}

void TFont::Assign(const TFont& other)
{
    // The copy overwrites FVersion too, possibly with a number already seen for this font;
    // counting on from its own, 7 becomes 8 whatever the other held.
    const uint64_t version = FVersion;
    *this = other;
    FVersion = version + 1;
}
