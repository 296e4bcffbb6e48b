#include "platform/text/realized_font.h"

#include <algorithm>
#include <cmath>

#include "platform/base/rounding.h"
#include "platform/text/sfnt_table.h"

// The text metrics of a realised font, read from its face's OS/2, hhea,
// post and head tables.

namespace {

// Largest em height we realise; stored heights beyond it are drawn this
// size rather than making the rasteriser work on absurd glyphs.
constexpr double kMaxEmPixels = 16384;

// Rounds a scaled metric half away from zero, as the font system does.
int32_t Scale(double units, double em, double upem)
{
    const double v = units * em / upem;
    return Round(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

}  // namespace

void TRealizedFont::ReadMetrics(const QByteArray& os2, const QByteArray& hhea,
                                const QByteArray& post, double upem, double averageUnits)
{
    double winAscent = SfntU16(os2, 74);
    double winDescent = SfntU16(os2, 76);
    if (winAscent + winDescent <= 0) {
        winAscent = std::max<int>(SfntS16(hhea, 4), 1);
        winDescent = std::abs(SfntS16(hhea, 6));
    }
    const double cellUnits = winAscent + winDescent;

    // A negative height is the em; a positive one the cell (ascent + descent).
    const double asked = std::min(std::abs(double(FLogFont.Height)), kMaxEmPixels);
    FEmPixels = FLogFont.Height < 0 ? asked : asked * upem / cellUnits;
    FEmPixels = std::clamp(FEmPixels, 1.0, kMaxEmPixels);
    if (FRawFont.isValid())
        FRawFont.setPixelSize(FEmPixels);

    FMetrics.Ascent = Scale(winAscent, FEmPixels, upem);
    FMetrics.Descent = FLogFont.Height > 0 ? Round(asked) - FMetrics.Ascent
                                           : Scale(winDescent, FEmPixels, upem);
    FMetrics.Height = FMetrics.Ascent + FMetrics.Descent;
    FMetrics.InternalLeading = std::max(0, FMetrics.Height - Round(FEmPixels));
    const double hheaSpan = double(SfntS16(hhea, 4)) - SfntS16(hhea, 6);
    const double lineGap = SfntS16(hhea, 8);
    FMetrics.ExternalLeading =
        std::max(0, Scale(std::max(0.0, lineGap - (cellUnits - hheaSpan)), FEmPixels, upem));
    FMetrics.AveCharWidth = Scale(averageUnits, FEmPixels, upem);
    FMetrics.MaxCharWidth = Scale(SfntU16(hhea, 10), FEmPixels, upem);
    const double natural = averageUnits * FEmPixels / upem;
    if (FLogFont.Width > 0 && natural > 0) {
        FHorizontalScale = std::clamp(FLogFont.Width / natural, 1.0 / 64, 64.0);
        FMetrics.AveCharWidth = Round(std::min<double>(FLogFont.Width, natural * 64));
        FMetrics.MaxCharWidth = Round(SfntU16(hhea, 10) * FEmPixels / upem * FHorizontalScale);
    }

    const bool fixed = SfntU32(post, 12) != 0 || (os2.size() > 35 && uint8_t(os2[35]) == 9);
    const uint8_t serif = os2.size() > 33 ? uint8_t(os2[33]) : 0;
    uint8_t family = 0x20;  // sans serif
    if (fixed)
        family = 0x30;
    else if (serif >= 2 && serif <= 10)
        family = 0x10;
    FMetrics.PitchAndFamily = uint8_t(family | TMPF_TRUETYPE | TMPF_VECTOR |
                                      (fixed ? 0 : TMPF_FIXED_PITCH));
    FMetrics.Overhang = 0;

    if (post.size() >= 12) {
        FUnderlineOffset = std::max(1, -Scale(SfntS16(post, 8), FEmPixels, upem));
        FUnderlineThickness = std::max(1, Scale(SfntS16(post, 10), FEmPixels, upem));
    } else {
        FUnderlineOffset = std::max(1, FMetrics.Descent / 2);
        FUnderlineThickness = std::max(1, Round(FEmPixels / 14));
    }
    if (os2.size() >= 30) {
        FStrikeOutThickness = std::max(1, Scale(SfntS16(os2, 26), FEmPixels, upem));
        FStrikeOutOffset = -Scale(SfntS16(os2, 28), FEmPixels, upem);
    } else {
        FStrikeOutThickness = FUnderlineThickness;
        FStrikeOutOffset = -FMetrics.Ascent / 3;
    }
}

void TRealizedFont::ReadInkBounds(const QByteArray& head, double upem)
{
    // The face's bounding box of all glyphs, in font units (y up).
    const double xMin = SfntS16(head, 36), yMin = SfntS16(head, 38);
    const double xMax = SfntS16(head, 40), yMax = SfntS16(head, 42);
    if (head.size() < 44 || !(xMin < xMax && yMin < yMax))
        return;
    const double e = FEmPixels / upem;
    const double top = -yMax * e, bottom = -yMin * e;
    // Synthetic italic shears x by a fifth of y; synthetic bold draws the
    // glyphs a second time, further right.
    const double slant = FSyntheticItalic ? 0.2 * std::max(std::abs(top), std::abs(bottom)) : 0;
    const double bold = FSyntheticBold ? std::max(1.0, FEmPixels / 32) : 0;
    const double s = FHorizontalScale;
    constexpr double kSmoothing = 2;
    FInkBounds = QRectF(QPointF(s * (xMin * e - slant) - kSmoothing, top - kSmoothing),
                        QPointF(s * (xMax * e + slant + bold) + kSmoothing, bottom + kSmoothing));
}
