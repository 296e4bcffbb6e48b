#pragma once
#include <cstdint>
#include <memory>

#include "preview/headless_image.h"
#include "preview/preview_scroll_box.h"
#include "preview/scroll_bar_layout.h"
#include "platform/canvas/system_colors.h"

// Settings of a scroll box without a screen.
struct THeadlessScrollBoxSettings {
    int32_t Width = 800;
    int32_t Height = 600;
    // Outer minus client size without bars (both sides together).
    int32_t Border = 4;
    int32_t BarExtent = 16;
    TColor Color = clBtnFace;
    // Pixels per inch of the image controls it makes; 0: the screen's.
    int32_t PixelsPerInch = 0;
    // Device pixels per logical pixel of the screen the images stand for.
    double DevicePixelRatio = 1;
};

// A scroll box without a screen, for the command-line tool and tests: the
// ranges, positions and bars behave as on screen, the image keeps the
// picture it is given.
class THeadlessScrollBox : public TPreviewScrollBox {
public:
    explicit THeadlessScrollBox(const THeadlessScrollBoxSettings& settings = {});
    ~THeadlessScrollBox() override;

    int32_t Width() const override { return FSettings.Width; }
    int32_t Height() const override { return FSettings.Height; }
    int32_t ClientWidth() const override { return Layout().ClientWidth; }
    int32_t ClientHeight() const override { return Layout().ClientHeight; }

    int32_t HorzRange() const override { return FHorzRange; }
    void SetHorzRange(int32_t range) override;
    int32_t VertRange() const override { return FVertRange; }
    void SetVertRange(int32_t range) override;
    int32_t HorzPosition() const override { return FHorzPosition; }
    void SetHorzPosition(int32_t position) override;
    int32_t VertPosition() const override { return FVertPosition; }
    void SetVertPosition(int32_t position) override;

    TColor Color() const override { return FSettings.Color; }

    TPreviewImage* CreateImage() override;
    void DestroyImage(TPreviewImage* image) override;

    // Changes the outer size; positions keep what the new client allows.
    void Resize(int32_t width, int32_t height);
    TScrollBarLayout Layout() const;
    // The image control now shown, or none.
    THeadlessImage* Image() const { return FImage.get(); }

private:
    void ClampPositions();

    THeadlessScrollBoxSettings FSettings;
    int32_t FHorzRange = 0;
    int32_t FVertRange = 0;
    int32_t FHorzPosition = 0;
    int32_t FVertPosition = 0;
    std::unique_ptr<THeadlessImage> FImage;
};
