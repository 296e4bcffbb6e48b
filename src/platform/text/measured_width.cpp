#include "platform/text/measured_width.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/base/rounding.h"

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
// Pixel heights up to this are scaled exactly; a font is never realised
// anywhere near it.
constexpr long double kLargestExactHeight = 1099511627776.0L;  // 2^40

// Narrows to double for Round without creating a false tie: a value just
// off a half that becomes an exact half in double is moved to the
// neighbouring double on its own side.
double NarrowForRounding(long double value)
{
    double narrow = static_cast<double>(value);
    if (!std::isfinite(narrow) || static_cast<long double>(narrow) == value)
        return narrow;
    if (narrow - std::floor(narrow) == 0.5)
        narrow = std::nextafter(narrow, value < narrow ? -INFINITY : INFINITY);
    return narrow;
}

int32_t Saturate(__int128 value)
{
    if (value < kInt32Min)
        return kInt32Min;
    if (value > kInt32Max)
        return kInt32Max;
    return static_cast<int32_t>(value);
}

// Round(units x pixels / 600) in integers, half to even.
int32_t ScaleExactly(int64_t units, int64_t pixels)
{
    __int128 q = 0, r = 0;
    // The common case (a line of text at a drawing size) fits 64 bits.
    if (std::llabs(units) < (int64_t(1) << 40) && pixels < (int64_t(1) << 22)) {
        const int64_t n = units * pixels;
        q = n / kMeasureHeight;
        r = n % kMeasureHeight;
    } else {
        const __int128 n = static_cast<__int128>(units) * pixels;
        q = n / kMeasureHeight;
        r = n % kMeasureHeight;
    }
    if (r < 0) {  // floor division
        q -= 1;
        r += kMeasureHeight;
    }
    if (2 * r > kMeasureHeight || (2 * r == kMeasureHeight && (q & 1) != 0))
        q += 1;
    return Saturate(q);
}

// The whole pixel height that pixels stands for, or -1 when it is not one.
int64_t WholeHeight(long double pixels)
{
    if (!std::isfinite(pixels) || pixels < 0 || pixels > kLargestExactHeight)
        return -1;
    // floor(x + 0.5) rather than nearbyint, which saves and restores the
    // floating-point environment: this runs for every measured text.
    const long double whole = std::floor(pixels + 0.5L);
    if (std::fabs(pixels - whole) > whole * 1e-12L)
        return -1;
    return static_cast<int64_t>(whole);
}

}  // namespace

int32_t MeasuredAdvance(double designUnits, double unitsPerEm)
{
    return Round(designUnits * kMeasureHeight / unitsPerEm);
}

double PointSizeOf(int32_t height, int32_t ppi)
{
    const int64_t points72 = std::llabs(static_cast<int64_t>(height)) * 72;
    return static_cast<double>(points72) / ppi;
}

int32_t ScaleMeasuredWidth(int64_t units, double size, int32_t ppi)
{
    constexpr long double PixelsTimesPoints = 600.0L * 72.0L;
    const int64_t whole = WholeHeight(static_cast<long double>(size) * ppi / 72.0L);
    if (whole >= 0)
        return ScaleExactly(units, whole);
    const long double scaled = static_cast<long double>(units) * size * ppi / PixelsTimesPoints;
    return Round(NarrowForRounding(scaled));
}

int32_t ScaleMeasuredWidth(int64_t units, double emPixels)
{
    if (emPixels >= 0 && emPixels <= double(kLargestExactHeight) && emPixels == std::floor(emPixels))
        return ScaleExactly(units, static_cast<int64_t>(emPixels));
    const long double scaled = static_cast<long double>(units) * emPixels / kMeasureHeight;
    return Round(NarrowForRounding(scaled));
}
