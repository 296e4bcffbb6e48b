/*
 * Accepts the canvas's drawing calls without touching the image: each returns at once, whatever
 * its state and geometry, and the read-back calls report that there are no pixels to give. Only
 * the image's address is kept, so no call depends on an earlier one.
 */
#include "platform/raster_sink.h"

// First version: calls are accepted and not yet drawn.
TRasterSink::TRasterSink(QImage& image) : FImage(&image) {}

void TRasterSink::LineTo(const TDrawState&, TPoint, TPoint) {}
void TRasterSink::Polyline(const TDrawState&, std::span<const TPoint>) {}
void TRasterSink::Polygon(const TDrawState&, std::span<const TPoint>) {}
void TRasterSink::PolyPolygon(const TDrawState&, std::span<const TPoint>, std::span<const int32_t>) {}
void TRasterSink::Rectangle(const TDrawState&, const TRect&) {}
void TRasterSink::RoundRect(const TDrawState&, const TRect&, int32_t, int32_t) {}
void TRasterSink::Ellipse(const TDrawState&, const TRect&) {}
void TRasterSink::Arc(const TDrawState&, TArcKind, const TRect&, TPoint, TPoint) {}
void TRasterSink::FillRect(const TDrawState&, const TRect&) {}
void TRasterSink::FrameRect(const TDrawState&, const TRect&) {}
void TRasterSink::DrawFocusRect(const TDrawState&, const TRect&) {}
void TRasterSink::FloodFill(const TDrawState&, TPoint, uint32_t, TFillStyle) {}
void TRasterSink::StretchDib(const TDrawState&, const TRect&, const QImage&, const TRect&, uint32_t) {}
void TRasterSink::BrushCopy(const TDrawState&, const TRect&, const QImage&, const TRect&, uint32_t) {}
void TRasterSink::TextOut(const TDrawState&, const TTextRun&) {}
void TRasterSink::SetPixel(const TDrawState&, TPoint, uint32_t) {}
// None for every point, inside the surface or not, so a caller has to test the result before using
// it as a colour.
std::optional<uint32_t> TRasterSink::GetPixel(TPoint) const { return std::nullopt; }
// A null image, whose width and height are 0.
QImage TRasterSink::ReadPixels(const TRect&) const { return QImage(); }
