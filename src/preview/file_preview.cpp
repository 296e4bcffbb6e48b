#include "preview/file_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "devices/render_device.h"
#include "engine/date_time_format.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/image/image_limits.h"
#include "platform/base/message_hook.h"
#include "platform/base/rounding.h"
#include "platform/base/ui_services.h"
#include "preview/framed_page.h"
#include "preview/preview_image.h"
#include "preview/preview_scroll_box.h"

namespace {

// A page number within the 16-bit range, the lowest being page 1.
uint16_t PageNumber(int64_t n)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(n, 1, std::numeric_limits<uint16_t>::max()));
}

int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Two lines of a plain message, joined by a carriage return.
void ShowRefusal(const std::string& first, const std::string& second)
{
    UI().MessageBox(TransText(first) + '\r' + TransText(second), "", TMsgIcon::None,
                    TMsgButtons::Ok);
}

std::string Decimal(double v)
{
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

} // namespace

TFilePreview::TFilePreview()
{
    ZoomPercent = 100;
    // The base constructors set the page metrics while OutputKind still
    // answered as a printer's; now the preview's own answer is reached.
    InitPageMetrics();
}

TFilePreview::~TFilePreview()
{
    try {
        Finish();
    } catch (...) {
    }
}

// ---- component ----

void TFilePreview::Notification(TRPComponent* component, TOperation operation)
{
    TFilePrinter::Notification(component, operation);
    if (operation == opRemove && component != nullptr && component == FScrollBox) {
        // The image went with the box that owned it.
        FScrollBox = nullptr;
        FImage = nullptr;
    }
}

TOutputKind TFilePreview::OutputKind() const
{
    return okPreview;
}

void TFilePreview::SetScrollBox(TPreviewScrollBox* box)
{
    if (box == FScrollBox)
        return;
    if (FScrollBox != nullptr)
        FScrollBox->RemoveFreeNotification(this);
    // An image stays with the box that made it.
    FImage = nullptr;
    FScrollBox = box;
    if (box != nullptr)
        box->FreeNotification(this);
}

// ---- start and finish ----

// When the reader cannot open the input, it shows its own message and
// provides no stream; Start then raises EReportError, so a caller handles
// every failing Start the same way. A Start that fails, on the header or
// on page 1, leaves the preview not started and releases all it made and
// opened: the next Start reads the file named then.
void TFilePreview::Start()
{
    if (Printing)
        return;
    if (FScrollBox == nullptr)
        RaiseError("ScrollBox must be assigned for FilePreview component");
    try {
        FRenderDevice = std::make_unique<TRPRenderDevice>();
        RenderDevice = FRenderDevice.get();
        StartDateTime = DateTimeNow();
        DoZoomChange();
        MeasureScrollBox();

        FPageBitmap = std::make_unique<TBitmap>();
        FRenderDevice->SetTargetCanvas(&FPageBitmap->Canvas());
        FPageBitmap->SetMonochrome(FMonochrome);

        ClearImage();
        FImage = FScrollBox->CreateImage();
        // The screen's resolution at the zoom chosen, from the page's corner.
        TRenderRequest screen = RenderRequest();
        screen.PixelsPerInchX = FImage ? FImage->PixelsPerInchX() : UI().ScreenPixelsPerInch();
        screen.PixelsPerInchY = FImage ? FImage->PixelsPerInchY() : UI().ScreenPixelsPerInch();
        screen.DeviceOffsetX = screen.DeviceOffsetY = 0;
        ApplyRenderRequest(screen);
        FPageBitmap->Canvas().Font.SetPixelsPerInch(PixelsPerInchY);

        LoadHeader();
        if (!HeaderLoaded)
            RaiseError("Report file \"" + FileName + "\" could not be opened.");
        StartNavigation();
        BeginJob();
        ResetReplayState();
        PrintPage(1);
    } catch (...) {
        EndJob();
        ReleaseInput();
        ReleaseDrawing();
        throw;
    }
}

void TFilePreview::Execute()
{
    Start();
}

void TFilePreview::Finish()
{
    if (!Printing)
        return;
    EndJob();
    ReleaseInput();
    ReleaseDrawing();
}

// A stream the owner supplied stays with the owner.
void TFilePreview::ReleaseInput()
{
    if (StreamMode != smUser) {
        FreeStream();
        HeaderLoaded = false;
    }
}

void TFilePreview::ReleaseDrawing()
{
    if (FPageBitmap != nullptr && FPageBitmap->HasCanvas())
        DetachBrushPattern(FPageBitmap->Canvas());
    if (FDeviceBitmap != nullptr && FDeviceBitmap->HasCanvas())
        DetachBrushPattern(FDeviceBitmap->Canvas());
    FPageBitmap.reset();
    FDeviceBitmap.reset();
    RenderDevice = nullptr;
    FRenderDevice.reset();
}

// The horizontal bar is brought up and hidden again, then the vertical one
// is brought up and hidden again; the client width it took is its width.
void TFilePreview::MeasureScrollBox()
{
    TPreviewScrollBox& box = *FScrollBox;
    box.SetHorzRange(box.ClientWidth() * 2);
    box.SetHorzRange(box.ClientWidth());
    box.SetVertRange(box.ClientHeight() * 2);
    const int32_t narrowed = box.ClientWidth();
    box.SetVertRange(box.ClientHeight());
    FVertBarWidth = box.ClientWidth() - narrowed;
    FBorderWidth = box.Width() - box.ClientWidth();
    FBorderHeight = box.Height() - box.ClientHeight();
}

// ---- pages ----

void TFilePreview::PrintPage(uint16_t n)
{
    if (!Printing)
        return;
    if (FMonochrome)
        SetShadowDepth(0);
    FRulerWidth = FrameLook().RulerWidth();
    FRulerHeight = FrameLook().RulerHeight();
    DeviceOffsetX = FRulerWidth;
    DeviceOffsetY = FRulerHeight;

    TBusyCursor busy;
    struct TPageGuard {
        TFilePreview& Preview;
        ~TPageGuard()
        {
            try {
                Preview.ClearFontCache();
                Preview.FreeLineLists();
            } catch (...) {
            }
        }
    } guard{*this};
    // A damaged command aborts the page it is on; the pages around it stay
    // reachable, so each page starts with the job running again.
    RestartPage();
    DrawPage(n);
}

void TFilePreview::DrawPage(uint16_t n)
{
    GotoPage(n);
    DoPageChange();
    int32_t horz = 0, vert = 0;
    if (FScrollBox != nullptr) {
        horz = FScrollBox->HorzPosition();
        vert = FScrollBox->VertPosition();
        FScrollBox->SetHorzPosition(0);
        FScrollBox->SetVertPosition(0);
    }
    const int32_t margin = Margin();
    SizePageBitmap();
    DrawFrame();
    const double scale = ScreenPixelScale();
    if (scale > 1) {
        ReplayAtDevicePixels(n, scale);
    } else {
        FDeviceBitmap.reset();
        TFilePrinter::PrintPage(n);
    }
    FPixelScale = scale > 1 ? scale : 1;
    PlaceImage(margin, horz, vert);
}

// Device pixels per logical pixel of the image's screen, within reason.
double TFilePreview::ScreenPixelScale() const
{
    const double ratio = FImage != nullptr ? FImage->DevicePixelRatio() : 1;
    return std::isfinite(ratio) ? std::clamp(ratio, 1.0, 4.0) : 1;
}

// The frame, drawn at the logical sizes, is enlarged onto a bitmap of
// device pixels, and the page's content is replayed onto that at the
// device's resolution, so that text is as sharp as the screen allows.
// Everything the preview reports (sizes, ranges, rulers) stays logical.
void TFilePreview::ReplayAtDevicePixels(uint16_t n, double scale)
{
    const int64_t width = Round(FPageBitmap->Width() * scale);
    const int64_t height = Round(FPageBitmap->Height() * scale);
    if (!ImageSizeAllowed(width, height))
        RaiseError("The page at zoom " + Decimal(ZoomPercent) + " needs a bitmap of " + std::to_string(width) +
                   " by " + std::to_string(height) + " device pixels, which is beyond the image limits.");
    auto device = std::make_unique<TBitmap>();
    device->SetMonochrome(FMonochrome);
    device->SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    TCanvas& canvas = device->Canvas();
    const QImage& frame = FPageBitmap->Image();
    canvas.StretchDib(TRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)}, frame,
                      TRect{0, 0, frame.width(), frame.height()}, SRCCOPY);
    // The page's content is replayed at device pixels: a second request,
    // and the logical one again afterwards, also after an error.
    const TRenderRequest logical = RenderRequest(scale);
    const TRenderRequest pixels = logical.AtDevicePixels();
    canvas.Font.SetPixelsPerInch(pixels.PixelsPerInchY);
    struct TLogicalAgain {
        TFilePreview& P;
        const TRenderRequest& Request;
        ~TLogicalAgain()
        {
            P.ApplyRenderRequest(Request);
            P.FRenderDevice->SetTargetCanvas(&P.FPageBitmap->Canvas());
        }
    } again{*this, logical};
    ApplyRenderRequest(pixels);
    FRenderDevice->SetTargetCanvas(&canvas);
    try {
        TFilePrinter::PrintPage(n);
    } catch (...) {
        DetachBrushPattern(canvas);
        throw;
    }
    if (FDeviceBitmap != nullptr && FDeviceBitmap->HasCanvas())
        DetachBrushPattern(FDeviceBitmap->Canvas());
    FDeviceBitmap = std::move(device);
}

int32_t TFilePreview::Margin() const
{
    const double m = PageWidthPx() * MarginPercent / 100;
    return Round(MarginMethod == mmScaled ? m * ZoomPercent / 100 : m);
}

TPageFrameLook TFilePreview::FrameLook() const
{
    TPageFrameLook look;
    look.Shadow = FShadowDepth;
    look.Ruler = RulerType;
    look.GridHoriz = GridHoriz;
    look.GridVert = GridVert;
    look.GridPen = FGridPen;
    look.Background = FScrollBox != nullptr ? FScrollBox->Color() : clWhite;
    return look;
}

void TFilePreview::SizePageBitmap()
{
    const TFramedPage framed(FrameLook(), PageWidth, PageHeight, Geometry());
    const int64_t width = framed.Width(), height = framed.Height();
    if (!ImageSizeAllowed(width, height))
        RaiseError("The page of " + Decimal(PageWidth) + " by " + Decimal(PageHeight) +
                   " inches at zoom " + Decimal(ZoomPercent) + " needs a bitmap of " +
                   std::to_string(width) + " by " + std::to_string(height) +
                   " pixels, which is beyond the image limits.");
    FPageBitmap->SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

void TFilePreview::DrawFrame()
{
    TFramedPage(FrameLook(), PageWidth, PageHeight, Geometry()).Draw(FPageBitmap->Canvas());
}

void TFilePreview::PlaceImage(int32_t margin, int32_t horzPosition, int32_t vertPosition)
{
    if (FScrollBox == nullptr || FImage == nullptr)
        return;
    const int32_t width = FPageBitmap->Width(), height = FPageBitmap->Height();
    FImage->SetBounds(margin, margin, width, height);
    FImage->SetPicture(FDeviceBitmap != nullptr ? *FDeviceBitmap : *FPageBitmap);
    FScrollBox->SetHorzPosition(horzPosition);
    FScrollBox->SetHorzRange(Saturate(int64_t{width} + 2 * int64_t{margin}));
    FScrollBox->SetVertPosition(vertPosition);
    FScrollBox->SetVertRange(Saturate(int64_t{height} + 2 * int64_t{margin}));
}

void TFilePreview::RedrawPage()
{
    PrintPage(static_cast<uint16_t>(CurrentPage));
}

// Steps are taken in a wider type and kept within the page numbers, so a
// step beyond the first page ends on page 1 instead of wrapping round.
void TFilePreview::PrevPage()
{
    if (PrevPagePos > 0)
        PrintPage(PageNumber(int64_t{CurrentPage} - PageInc));
}

void TFilePreview::NextPage()
{
    if (NextPagePos > 0)
        PrintPage(PageNumber(int64_t{CurrentPage} + PageInc));
}

void TFilePreview::ClearImage()
{
    if (FImage != nullptr && FScrollBox != nullptr)
        FScrollBox->DestroyImage(FImage);
    FImage = nullptr;
}

// ---- events ----

void TFilePreview::DoPageChange()
{
    if (OnPageChange)
        OnPageChange(this);
}

void TFilePreview::DoZoomChange()
{
    if (OnZoomChange)
        OnZoomChange(this);
}

// ---- zoom ----

void TFilePreview::ZoomIn()
{
    SetZoomFactor(ZoomPercent + ZoomInc);
}

void TFilePreview::ZoomOut()
{
    if (ZoomPercent > ZoomInc)
        SetZoomFactor(ZoomPercent - ZoomInc);
}

// A fit zoom is stored as computed, beyond 10..200 too; one that is not a
// positive number (a scroll box too small for the page, a page without
// width) is refused and the old zoom stays, as does a value that is no
// number at all.
void TFilePreview::SetZoomFactor(double value)
{
    if (std::isnan(value))
        return;
    double zoom;
    if (value <= -1.9)
        zoom = PageWidthZoom();
    else if (value < 0)
        zoom = WholePageZoom();
    else
        zoom = std::clamp(value, MinZoom, MaxZoom);
    if (!std::isfinite(zoom) || zoom <= 0)
        return;
    ZoomPercent = zoom;
    DoZoomChange();
    if (!OnZoomChange && Printing)
        RedrawPage();
}

double TFilePreview::PageWidthZoom()
{
    CheckPrinting();
    if (FScrollBox == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    const double Wp = PageWidthPx(), Hp = PageHeightPx(), M = MarginPercent;
    const double aw = FScrollBox->Width() - FShadowDepth - FRulerWidth;
    const double ah = FScrollBox->Height() - FShadowDepth - FRulerHeight;
    const bool scaled = MarginMethod == mmScaled;
    const double mf = Round(Wp * M / 100);
    auto scale = [&](double barWidth) {
        return scaled ? (aw - FBorderWidth - barWidth) / (Wp * (1 + M / 50))
                      : (aw - FBorderWidth - 2 * mf - barWidth) / Wp;
    };
    double s = scale(0);
    const double ms = scaled ? Round(Wp * M / 100 * s) : mf;
    // The page will need a vertical bar: leave room for it.
    if (Hp * s + 2 * ms > ah - FBorderHeight)
        s = scale(FVertBarWidth);
    return s * 100;
}

double TFilePreview::WholePageZoom()
{
    CheckPrinting();
    if (FScrollBox == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    const double Wp = PageWidthPx(), Hp = PageHeightPx(), M = MarginPercent;
    const double aw = FScrollBox->Width() - FShadowDepth - FRulerWidth - 4;
    const double ah = FScrollBox->Height() - FShadowDepth - FRulerHeight - 4;
    double sx, sy;
    if (MarginMethod == mmScaled) {
        sx = aw / (Wp * (1 + M / 50));
        sy = ah / (Hp + Wp * M / 50);
    } else {
        const double mf = Round(Wp * M / 100);
        sx = (aw - 2 * mf) / Wp;
        sy = (ah - 2 * mf) / Hp;
    }
    return 100 * (sy < sx ? sy : sx);
}

// ---- monochrome and shadow ----

void TFilePreview::SetMonochrome(bool on)
{
    if (on && FShadowDepth > 0) {
        ShowRefusal("Monochrome not allowed while shadows are in effect.",
                    "Change ShadowDepth to 0 first");
        return;
    }
    FMonochrome = on;
}

// A negative depth would shrink the bitmap and turn the shadow's
// rectangles inside out; it counts as no shadow.
void TFilePreview::SetShadowDepth(int32_t depth)
{
    if (depth > 0 && FMonochrome) {
        ShowRefusal("Shadows not allowed while monochrome in effect.",
                    "Change Monochrome to false first");
        return;
    }
    FShadowDepth = std::max(depth, 0);
}
