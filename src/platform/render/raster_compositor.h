#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/render/canvas_sink.h"
#include "platform/render/raster_mask.h"
#include "platform/render/raster_ops.h"

class QPainterPath;
class QPen;
class TDasher;

// The raster sink works on the image through this helper, which knows the
// visible area and applies paints with raster operations. A monochrome
// surface has every pixel it touched reduced to black and white when the
// helper goes.
class TRasterCompositor {
public:
    TRasterCompositor(QImage& image, const TDrawState& state, bool mono)
        : FImage(image), FState(state), FMono(mono)
    {
        FVisible = QRegion(image.rect());
        if (state.Clip)
            FVisible = FVisible.intersected(*state.Clip);
    }
    ~TRasterCompositor() { Reduce(); }
    TRasterCompositor(const TRasterCompositor&) = delete;
    TRasterCompositor& operator=(const TRasterCompositor&) = delete;

    const QRegion& Visible() const { return FVisible; }
    bool Nothing() const { return FImage.isNull() || FVisible.isEmpty(); }

    uint32_t* Pixel(int x, int y) { return reinterpret_cast<uint32_t*>(FImage.scanLine(y)) + x; }

    void Touch(const QRect& r) { FDirty |= r; }

    // Paints every visible pixel of a region with a paint and a pen mode.
    void PaintRegion(const QRegion& region, const TPaint& paint, TPenMode mode)
    {
        const QRegion area = region.intersected(FVisible);
        for (const QRect& r : area)
            PaintRect(r, paint, mode);
    }

    // Paints pixels of a rectangle that is inside the visible area.
    void PaintRect(const QRect& r, const TPaint& paint, TPenMode mode)
    {
        if (r.isEmpty() || mode == pmNop)
            return;
        Touch(r);
        if (paint.Kind == TPaint::Solid && mode == pmCopy) {
            const uint32_t c = paint.Color | 0xFF000000u;
            uint32_t* first = Pixel(r.left(), r.top());
            std::fill_n(first, r.width(), c);
            // The other rows copy the first: a block copy is several times
            // faster than storing pixel by pixel.
            const size_t bytes = size_t(r.width()) * sizeof(uint32_t);
            for (int y = r.top() + 1; y <= r.bottom(); ++y)
                std::memcpy(Pixel(r.left(), y), first, bytes);
            return;
        }
        if (paint.Kind == TPaint::Solid) {
            SolidRect(r, paint.Color & 0xFFFFFF, mode);
            return;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* p = Pixel(r.left(), y);
            for (int x = r.left(); x <= r.right(); ++x, ++p)
                if (auto c = paint.At(x, y))
                    *p = 0xFF000000u | ApplyPenMode(mode, *c & 0xFFFFFF, *p & 0xFFFFFF);
        }
    }

    // A solid colour in any mode, with the mode chosen once per rectangle.
    void SolidRect(const QRect& r, uint32_t c, TPenMode mode)
    {
        auto run = [&](auto op) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                uint32_t* p = Pixel(r.left(), y);
                for (int i = 0; i < r.width(); ++i)
                    p[i] = 0xFF000000u | (op(p[i]) & 0xFFFFFF);
            }
        };
        switch (mode) {
        case pmXor: run([c](uint32_t d) { return c ^ d; }); break;
        case pmNotXor: run([c](uint32_t d) { return ~(c ^ d); }); break;
        case pmNot: run([](uint32_t d) { return ~d; }); break;
        case pmMask: run([c](uint32_t d) { return c & d; }); break;
        case pmMerge: run([c](uint32_t d) { return c | d; }); break;
        default: {
            const TPenMode m = mode;
            run([c, m](uint32_t d) { return ApplyPenMode(m, c, d & 0xFFFFFF); });
            break;
        }
        }
    }

    // One pixel, if visible.
    void PaintPixel(int x, int y, const TPaint& paint, TPenMode mode)
    {
        if (x < 0 || y < 0 || x >= FImage.width() || y >= FImage.height())
            return;
        if (FState.Clip && !FVisible.contains(QPoint(x, y)))
            return;
        if (auto c = paint.At(x, y)) {
            uint32_t* p = Pixel(x, y);
            *p = 0xFF000000u | ApplyPenMode(mode, *c & 0xFFFFFF, *p & 0xFFFFFF);
            Touch(QRect(x, y, 1, 1));
        }
    }

    TRasterMask MakeMask(const QPainterPath& path, const QPen* pen)
    {
        return MakeRasterMask(path, pen, FVisible);
    }
    // Paints the pixels covered by mask and not by except.
    void PaintMask(const TRasterMask& mask, const TPaint& paint, TPenMode mode,
                   const TRasterMask* except);

    // One-pixel line from a to b without b, continuing a dash pattern;
    // gaps take the background colour when the mode is opaque. Pixel i of
    // the line is found in closed form, so only the visible stretch of a
    // long line is walked.
    void ThinLine(TPoint a, TPoint b, TDasher& dasher);

    // The outline of a path in the state's pen: one pixel wide (styled),
    // or a wide solid stroke with the pen's end caps and joins.
    QPen StrokePen() const;

    // Fills a closed path with the brush and outlines it with the pen, each
    // pixel touched once.
    void FillAndStroke(const QPainterPath& path, bool fill, bool stroke);

private:
    // A monochrome surface keeps only black and white.
    void Reduce();

    QImage& FImage;
    const TDrawState& FState;
    bool FMono;
    QRegion FVisible;
    QRect FDirty;
};
