/*
 * Draws a one-pixel line, dashed if need be, visiting only the steps that can fall in the bounding
 * box of the visible area. Steps cut off at either end are still counted by the dasher, so
 * clipping does not shift the dashes.
 */
#include "platform/render/raster_compositor.h"

#include <algorithm>
#include <cstdlib>

#include "platform/render/dasher.h"

void TRasterCompositor::ThinLine(TPoint a, TPoint b, TDasher& dasher)
{
    const TPaint ink = SolidPaint(FState.Pen.Rgb);
    const TPaint gap = SolidPaint(FState.BkColor);
    const bool paintGaps = FState.BkMode == bkOpaque;
    const int64_t dx = std::abs(int64_t(b.X) - a.X), dy = std::abs(int64_t(b.Y) - a.Y);
    const int64_t sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    const int64_t steps = std::max(dx, dy);
    if (steps == 0)
        return;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    auto at = [&](int64_t i) {
        // Rounds to the nearest pixel: major 5 and minor 2 give 0, 0, 1, 1, 2 for steps 0 to 4.
        // The product of two 32-bit distances can exceed 64 bits.
        const int64_t m = int64_t((__int128(i) * minor + major / 2) / major);
        return xMajor ? QPoint(int(a.X + sx * i), int(a.Y + sy * m))
                      : QPoint(int(a.X + sx * m), int(a.Y + sy * i));
    };
    const QRect box = FVisible.boundingRect();
    // Steps whose major coordinate lies within the box.
    const int64_t m0 = xMajor ? a.X : a.Y, ms = xMajor ? sx : sy;
    const int64_t lo = xMajor ? box.left() : box.top();
    const int64_t hi = xMajor ? box.right() : box.bottom();
    int64_t first = ms > 0 ? lo - m0 : m0 - hi, last = ms > 0 ? hi - m0 : m0 - lo;
    first = std::max<int64_t>(first, 0);
    // The end point is step number steps and is left out, so joined lines paint it once.
    last = std::min<int64_t>(last, steps - 1);
    // Narrow further by the minor coordinate, which moves monotonically.
    const int64_t n0 = xMajor ? a.Y : a.X, ns = xMajor ? sy : sx;
    const int64_t nlo = xMajor ? box.top() : box.left();
    const int64_t nhi = xMajor ? box.bottom() : box.right();
    auto minorAt = [&](int64_t i) {
        return n0 + ns * int64_t((__int128(i) * minor + major / 2) / major);
    };
    auto before = [&](int64_t i) { return ns > 0 ? minorAt(i) < nlo : minorAt(i) > nhi; };
    auto after = [&](int64_t i) { return ns > 0 ? minorAt(i) > nhi : minorAt(i) < nlo; };
    if (first <= last) {
        // Both tests change their answer only once along the line, so bisection finds the ends
        // even of very long lines quickly.
        int64_t l = first, h = last + 1;  // first index not before the box
        while (l < h) {
            const int64_t mid = l + (h - l) / 2;
            before(mid) ? l = mid + 1 : h = mid;
        }
        first = l;
        l = first, h = last + 1;  // first index after the box
        while (l < h) {
            const int64_t mid = l + (h - l) / 2;
            after(mid) ? h = mid : l = mid + 1;
        }
        last = l - 1;
    }
    if (first > last) {
        dasher.Skip(steps);
        return;
    }
    dasher.Skip(first);
    for (int64_t i = first; i <= last; ++i) {
        const QPoint p = at(i);
        if (dasher.Next())
            PaintPixel(p.x(), p.y(), ink, FState.Pen.Mode);
        else if (paintGaps)
            PaintPixel(p.x(), p.y(), gap, FState.Pen.Mode);
    }
    // Counts the cut-off tail, so a following segment continues in phase.
    dasher.Skip(steps - 1 - last);
}
