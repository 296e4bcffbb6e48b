#include "devices/base_font_handler.h"

#include <cmath>

#include "platform/rounding.h"

namespace {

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

} // namespace

int32_t TRPBaseFontHandler::Scale(int64_t units, double size, int32_t ppi)
{
    constexpr long double PixelsTimesPoints = 600.0L * 72.0L;
    const long double scaled = static_cast<long double>(units) * size * ppi / PixelsTimesPoints;
    return Round(NarrowForRounding(scaled));
}
