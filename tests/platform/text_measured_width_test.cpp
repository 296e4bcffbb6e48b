// The scaling that both the font metric model and the canvas use to turn
// advances measured at the 600-pixel height into pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/text/measured_width.h"

namespace {

// Round(units x height / 600), half to even, by integer arithmetic.
int64_t ExactScale(int64_t units, int64_t height)
{
    const int64_t n = units * height;
    int64_t q = n / 600, r = n % 600;
    if (r < 0) {
        q -= 1;
        r += 600;
    }
    if (2 * r > 600 || (2 * r == 600 && q % 2 != 0))
        q += 1;
    return q;
}

// At every resolution the point size of a whole pixel height scales as that
// height does, exact halves included; the em-height form agrees.
TEST(MeasuredWidth, PointSizeOfAWholeHeightScalesExactlyAtEveryResolution)
{
    const int32_t resolutions[] = {72, 96, 120, 144, 150, 200, 240, 300, 600, 1200};
    const int64_t unitSums[] = {0, 1, 25, 125, 175, 333, 334, 1139, 5000, 12345, 98765, 4'000'000};
    int ties = 0;
    for (int32_t ppi : resolutions)
        for (int32_t height = 1; height <= 300; ++height)
            for (int64_t units : unitSums) {
                const int64_t expected = ExactScale(units, height);
                ties += (units * height) % 600 == 300;
                ASSERT_EQ(ScaleMeasuredWidth(units, PointSizeOf(-height, ppi), ppi), expected)
                    << units << " units, height " << height << " at " << ppi;
                ASSERT_EQ(ScaleMeasuredWidth(units, PointSizeOf(height, ppi), ppi), expected);
                ASSERT_EQ(ScaleMeasuredWidth(units, double(height)), expected);
            }
    EXPECT_GT(ties, 100) << "the table must reach exact halves";
}

TEST(MeasuredWidth, FractionalSizesNegativeSumsAndSaturation)
{
    struct Case {
        int64_t Units;
        double EmPixels;
        int32_t Expected;
    } cases[] = {
        {600, 11.5, 12},     // 11.5
        {1200, 11.25, 22},   // 22.5 to even
        {600, 11.636, 12},   // a cell height's em
        {-300, 1, 0},        // -0.5 to even
        {-900, 1, -2},       // -1.5 to even
        {600, 0, 0},
        {std::numeric_limits<int64_t>::max() / 2, 16384, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int64_t>::min() / 2, 16384, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleMeasuredWidth(c.Units, c.EmPixels), c.Expected)
            << c.Units << " at " << c.EmPixels;

    // A point size that is no whole pixel height: 10 points at 96 ppi is
    // 13.33 pixels, Round(3600 x 13.33 / 600) = 80.
    EXPECT_EQ(ScaleMeasuredWidth(3600, 10.0, 96), 80);
    // A resolution of 0 gives no width rather than a conversion of NaN.
    EXPECT_EQ(ScaleMeasuredWidth(3600, PointSizeOf(-13, 0), 0), 0);
}

TEST(MeasuredWidth, AdvancesAreWholePixelsAtTheMeasuringHeight)
{
    EXPECT_EQ(MeasuredAdvance(1366, 2048), 400);  // 400.2
    EXPECT_EQ(MeasuredAdvance(1229, 2048), 360);  // 360.06
    EXPECT_EQ(MeasuredAdvance(1024, 2048), 300);
    EXPECT_EQ(MeasuredAdvance(1, 1200), 0);       // exactly 0.5, to even
    EXPECT_EQ(MeasuredAdvance(3, 1200), 2);       // exactly 1.5, to even
}

}  // namespace
