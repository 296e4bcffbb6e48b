#pragma once
#include <cstdint>

// Text widths are measured once per face at a character (em) height of
// 600 pixels, in whole pixels per character, and scaled to the size they
// are drawn at. The font metric model measures a text with these
// functions and the canvas places every glyph of a run with them (glyph i
// at the scaled sum of the advances before it), so the width the model
// measures is the width that is drawn, at every size.

// The em height in pixels at which advances are measured.
constexpr int32_t kMeasureHeight = 600;

// An advance of designUnits in a face of unitsPerEm units per em, in
// whole pixels at the measuring height.
int32_t MeasuredAdvance(double designUnits, double unitsPerEm);

// The point size of a pixel height at a resolution: the integer
// |height| x 72 over ppi in floating point.
double PointSizeOf(int32_t height, int32_t ppi);

// Round(units x size x ppi / 43200): units measured at the 600-pixel
// height, scaled to a font of size points shown at ppi pixels per inch
// (43200 = 600 x 72). The products are formed left to right in extended
// precision. When size is the point size of a whole pixel height h (as
// PointSizeOf gives it), the result is exactly Round(units x h / 600), at
// any resolution: floating point would otherwise turn an exact half into a
// value just beside it where h x 72 / ppi is not a binary fraction.
// Round is half to even and saturates.
int32_t ScaleMeasuredWidth(int64_t units, double size, int32_t ppi);

// Round(units x emPixels / 600) for an em height in pixels (whole or not);
// exact for a whole em height, so it agrees with the scaling above.
int32_t ScaleMeasuredWidth(int64_t units, double emPixels);
