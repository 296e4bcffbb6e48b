#include "platform/base/rounding.h"

#include <cmath>
#include <limits>

int32_t Round(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (value <= lo)
        return std::numeric_limits<int32_t>::min();
    if (value >= hi)
        return std::numeric_limits<int32_t>::max();
    // nearbyint honours the default rounding mode, which is half to even.
    double r = std::nearbyint(value);
    return static_cast<int32_t>(r);
}
