#pragma once
#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/canvas_sink.h"

// Geometry that every sink derives the same way from a drawing call, so
// that raster and vector output agree pixel for pixel where they can.

// The rectangle with its corners sorted and kept within +-2^29.
QRect Normalized(const TRect& r);
// Columns l..r-1 and rows t..b-1; empty when inverted.
QRect Span(int64_t l, int64_t t, int64_t r, int64_t b);

// Dash lengths of one-pixel styled pens (on, off, ...); empty for solid.
std::vector<int> DashPattern(TPenStyle style);
// Whether the pen draws dashes (only one-pixel pens do).
bool Dashed(const TSinkPen& pen);
// End cap and join of a wide pen as Qt styles; the miter limit is the one
// a device context starts with (a miter at most 10 pen widths long, which
// Qt counts from the join point, in half widths).
Qt::PenCapStyle CapStyleOf(const TSinkPen& pen);
Qt::PenJoinStyle JoinStyleOf(const TSinkPen& pen);
constexpr double kMiterLimit = 5;

// Where Rectangle puts its frame and its fill: the frame covers Outer minus
// Inner, the brush fills Inner; without a pen only Fill is painted.
struct TRectangleParts {
    QRect Outer;
    QRect Inner;
    QRect Fill;  // the brush area when the pen is clear
    bool NoPen = false;
};
TRectangleParts RectangleParts(const TRect& rect, const TSinkPen& pen);

// The outline path through pixel centres of an ellipse-like shape inside
// rect, pulled in for wide inside-frame pens.
QRectF CentreBox(const QRect& rect, const TSinkPen& pen);
QPainterPath EllipsePath(const QRect& rect, const TSinkPen& pen);
QPainterPath RoundRectPath(const QRect& rect, const TSinkPen& pen, int32_t width,
                           int32_t height);
// Arc, chord or pie from the radial through start counter-clockwise to the
// radial through end.
QPainterPath ArcPath(TArcKind kind, const QRect& rect, const TSinkPen& pen, TPoint start,
                     TPoint end);

// The part of a text run that can put paint on an area of the surface:
// nothing at all (Any false: the run is measured, not drawn), or its
// background and lines and those glyphs whose pen position along the
// baseline lies in [From, To]. Worked out from the face's ink bounds, so
// that leaving the rest out changes no pixel; a run whose ink bounds are
// unknown (or that takes glyphs from fallback faces) reaches everywhere.
// Transparent spaces without lines reach nowhere.
struct TRunReach {
    bool Any = true;
    double From = -HUGE_VAL;
    double To = HUGE_VAL;
};
TRunReach RunReach(const TTextRun& run, const QRect& area, bool opaque);

// The glyphs of a text run as one glyph run per face, placed at their
// integer advances along the baseline; stretch divides the positions for
// drawing in a horizontally scaled system. With embeddable, the font's own
// glyphs come from the face that PDF output can embed. Only glyphs whose pen
// position lies in [from, to] are taken.
QList<QGlyphRun> GlyphRunsOf(const TTextRun& run, double stretch, bool embeddable = false,
                             double from = -HUGE_VAL, double to = HUGE_VAL);
