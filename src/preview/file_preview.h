#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/render/pen.h"
#include "preview/margin_method.h"
#include "preview/page_frame_look.h"
#include "preview/ruler_type.h"
#include "report/file_printer.h"

class TBitmap;
class TFilePreview;
class TPreviewImage;
class TPreviewScrollBox;
class TRPRenderDevice;

// The preview's notification events; the sender is the preview.
using TPreviewEvent = std::function<void(TFilePreview* Sender)>;

// Shows one page of a report file at a time: the page is replayed into an
// off-screen bitmap at the zoom, framed by rulers, a shadow and a grid,
// and handed as one picture to an image control inside the scroll box.
// Scrolling only moves the image. The preview is started while the
// engine's Printing flag is set.
class TFilePreview : public TFilePrinter {
public:
    static constexpr double MinZoom = 10;
    static constexpr double MaxZoom = 200;

    TFilePreview();
    ~TFilePreview() override;

    // ---- virtual operations, in slot order ----
    void Notification(TRPComponent* component, TOperation operation) override;
    TOutputKind OutputKind() const override;
    void Start() override;
    void Finish() override;
    void Execute() override;
    void PrintPage(uint16_t n) override;
    virtual void DoPageChange();
    virtual void DoZoomChange();

    void RedrawPage();
    void PrevPage();
    void NextPage();
    void ZoomIn();
    void ZoomOut();
    // Destroys the image control and forgets it.
    void ClearImage();
    // Zooms that fit the page width or the whole page into the scroll box;
    // the preview must be started.
    double PageWidthZoom();
    double WholePageZoom();

    // ---- properties ----
    TPreviewScrollBox* GetScrollBox() const { return FScrollBox; }
    void SetScrollBox(TPreviewScrollBox* box);
    double GetZoomFactor() const { return ZoomPercent; }
    // Clamped to 10..200; -2 (or less) fits the page width, -1 the whole page.
    void SetZoomFactor(double value);
    bool GetMonochrome() const { return FMonochrome; }
    void SetMonochrome(bool on);
    int32_t GetShadowDepth() const { return FShadowDepth; }
    void SetShadowDepth(int32_t depth);
    const TPen& GetGridPen() const { return FGridPen; }
    // The shadow, rulers, grid and surrounding colour, as one value.
    TPageFrameLook FrameLook() const;
    void SetGridPen(const TPen& pen) { FGridPen.Assign(pen); }

    int32_t ZoomInc = 10;
    TMarginMethod MarginMethod = mmFixed;
    double MarginPercent = 0;
    TRulerType RulerType = rtNone;
    double GridHoriz = 0; // inches between horizontal grid lines; 0 or less: none
    double GridVert = 0;
    int32_t PageInc = 1;
    TPreviewEvent OnZoomChange;
    TPreviewEvent OnPageChange;

    // ---- state for the window and tests ----
    bool Started() const { return Printing != 0; }
    TPreviewImage* Image() const { return FImage; }
    // The bitmap of the page last drawn; none while not started. On a
    // screen with more device pixels than logical ones the page is drawn
    // again at device pixels into DeviceBitmap, which the image shows.
    const TBitmap* PageBitmap() const { return FPageBitmap.get(); }
    const TBitmap* DeviceBitmap() const { return FDeviceBitmap.get(); }
    // Device pixels per logical pixel the last page was drawn at.
    double PixelScale() const { return FPixelScale; }
    int32_t RulerWidth() const { return FRulerWidth; }
    int32_t RulerHeight() const { return FRulerHeight; }
    int32_t VertBarWidth() const { return FVertBarWidth; }
    int32_t BorderWidth() const { return FBorderWidth; }
    int32_t BorderHeight() const { return FBorderHeight; }

private:
    void MeasureScrollBox();
    void ReleaseInput();
    void ReleaseDrawing();
    void DrawPage(uint16_t n);
    int32_t Margin() const;
    void SizePageBitmap();
    void DrawFrame();
    void PlaceImage(int32_t margin, int32_t horzPosition, int32_t vertPosition);
    double ScreenPixelScale() const;
    void ReplayAtDevicePixels(uint16_t n, double scale);
    // The page's size in pixels at 100 %.
    double PageWidthPx() const { return PixelsPerInchX * PageWidth; }
    double PageHeightPx() const { return PixelsPerInchY * PageHeight; }

    TPreviewScrollBox* FScrollBox = nullptr;   // not owned
    TPreviewImage* FImage = nullptr;           // owned by the scroll box
    std::unique_ptr<TBitmap> FPageBitmap;
    std::unique_ptr<TBitmap> FDeviceBitmap; // at device pixels, when they differ
    double FPixelScale = 1;
    std::unique_ptr<TRPRenderDevice> FRenderDevice;
    bool FMonochrome = false;
    int32_t FShadowDepth = 0;
    TPen FGridPen;
    int32_t FVertBarWidth = 0;
    int32_t FBorderWidth = 0;
    int32_t FBorderHeight = 0;
    int32_t FRulerWidth = 0;
    int32_t FRulerHeight = 0;
};
