#pragma once
#include <QImage>
#include <cstdint>
#include <memory>

#include "platform/canvas/pixel_graphic.h"

class TCanvas;
class TRasterSink;

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// A bitmap: a QImage with its own canvas. Loaded pictures keep their
// decoded form (palette images stay indexed) until the canvas is first
// used, which turns the image into 32-bit pixels to draw on. A monochrome
// bitmap is drawn on in colour and every result is reduced to black and
// white, nearest first.
class TBitmap : public TPixelGraphic {
public:
    TBitmap();
    TBitmap(int32_t width, int32_t height);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int32_t Width() const override;
    int32_t Height() const override;
    bool Empty() const override;
    // New pixels are white; existing ones keep their place. Sizes beyond
    // the image limits raise EInvalidGraphic; negative sizes count as 0.
    void SetSize(int32_t width, int32_t height);
    void SetWidth(int32_t width) { SetSize(width, Height()); }
    void SetHeight(int32_t height) { SetSize(Width(), height); }

    // Switching on reduces the present pixels to black and white.
    void SetMonochrome(bool on);
    TPixelFormat PixelFormat() const;
    void SetPixelFormat(TPixelFormat format);

    // Reads a BMP file image; on failure the bitmap is left empty and
    // EInvalidGraphic passes on.
    void LoadFromStream(TStream& stream) override;
    // Stretches the bitmap onto dest with the canvas's copy mode; a
    // transparent bitmap leaves out the pixels of its bottom-left colour.
    void Draw(TCanvas& canvas, const TRect& dest) override;

    // The bitmap's own canvas (made on first use).
    TCanvas& Canvas();
    bool HasCanvas() const { return FCanvas != nullptr; }

    // Replaces the pixels (the canvas follows).
    void SetImage(QImage image);
    void Assign(const TBitmap& other);
    // Takes other's picture without copying its pixels now; they are copied
    // when either bitmap is drawn on.
    void Share(const TBitmap& other);
    // Forgets the picture.
    void Clear() { SetImage(QImage()); }

private:
    void MakeDrawable();
    // The colour of a packed picture's bottom-left pixel (the transparent one).
    uint32_t PackedBottomLeft() const;

    std::unique_ptr<TRasterSink> FSink;
    std::unique_ptr<TCanvas> FCanvas;
};
