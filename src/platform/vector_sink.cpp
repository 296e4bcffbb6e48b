/*
 * Accepts each drawing call without touching the painter or the arguments, so empty spans and
 * empty rectangles pass like the others. No state is kept between calls, and their order has no
 * effect. The constructor stores the painter's address without taking ownership, so the pointer is
 * good only while the caller's painter lives.
 */
#include "platform/vector_sink.h"

// First version: calls are accepted and not yet drawn.
TVectorSink::TVectorSink(QPainter& painter) : FPainter(&painter) {}

void TVectorSink::LineTo(const TDrawState&, TPoint, TPoint) {}
void TVectorSink::Polyline(const TDrawState&, std::span<const TPoint>) {}
void TVectorSink::Polygon(const TDrawState&, std::span<const TPoint>) {}
void TVectorSink::PolyPolygon(const TDrawState&, std::span<const TPoint>, std::span<const int32_t>) {}
void TVectorSink::Rectangle(const TDrawState&, const TRect&) {}
void TVectorSink::RoundRect(const TDrawState&, const TRect&, int32_t, int32_t) {}
void TVectorSink::Ellipse(const TDrawState&, const TRect&) {}
void TVectorSink::Arc(const TDrawState&, TArcKind, const TRect&, TPoint, TPoint) {}
void TVectorSink::FillRect(const TDrawState&, const TRect&) {}
void TVectorSink::FrameRect(const TDrawState&, const TRect&) {}
void TVectorSink::DrawFocusRect(const TDrawState&, const TRect&) {}
void TVectorSink::FloodFill(const TDrawState&, TPoint, uint32_t, TFillStyle) {}
void TVectorSink::StretchDib(const TDrawState&, const TRect&, const QImage&, const TRect&, uint32_t) {}
void TVectorSink::BrushCopy(const TDrawState&, const TRect&, const QImage&, const TRect&, uint32_t) {}
void TVectorSink::TextOut(const TDrawState&, const TTextRun&) {}
void TVectorSink::SetPixel(const TDrawState&, TPoint, uint32_t) {}
// An empty optional says that no colour is available, which a caller can tell apart from a pixel
// whose value is 0.
std::optional<uint32_t> TVectorSink::GetPixel(TPoint) const { return std::nullopt; }
