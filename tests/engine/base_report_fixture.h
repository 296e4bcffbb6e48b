#pragma once
// A concrete report and a configurable device for the engine-state tests.
#include <QGuiApplication>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "devices/base_device.h"
#include "devices/shared_device.h"
#include "engine/base_report.h"
#include "platform/canvas/canvas.h"
#include "platform/render/recording_sink.h"
#include "support/scripted_ui.h"
#include "platform/base/ui_services.h"

// Realising fonts needs the GUI application's font database, which the
// test program's main makes; a test that draws text stops here without it.
inline void EnsureGuiApplication()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw std::logic_error("the program's main makes no GUI application");
}

// A device with chosen resolution, margins and page size that draws on a
// recording canvas and measures text in the font selected into it, as a
// printer measures on its own context.
class TTestDevice : public TRPBaseDevice {
public:
    explicit TTestDevice(int32_t dpi = 600, TRect margins = {}, int32_t pageWidthPx = 0,
                         int32_t pageHeightPx = 0)
        : Dpi(dpi), Margins(margins), Canvas(std::make_unique<TRecordingSink>())
    {
        FPageWidthPx = pageWidthPx;
        FPageHeightPx = pageHeightPx;
        InJob = true;
    }

    TCanvas* GetDrawCanvas() override { return &Canvas; }
    int32_t GetDpiX() override { return Dpi; }
    int32_t GetDpiY() override { return Dpi; }
    TRect GetMarginsPx() override { return Margins; }
    int32_t GetTextWidthPx(const std::string& text) override
    {
        return Canvas.TextExtent(text).cx;
    }
    void PutOrientation(TPageOrientation orientation) override
    {
        ++OrientationCalls;
        TRPBaseDevice::PutOrientation(orientation);
    }
    void PutCopies(int32_t copies) override
    {
        ++CopiesCalls;
        TRPBaseDevice::PutCopies(copies);
    }
    bool PickBin(const std::string& name, bool exact) override
    {
        LastBinExact = exact;
        return TRPBaseDevice::PickBin(name, exact);
    }
    void CancelDoc() override { ++CancelCalls; }
    const std::string& BinName() const { return FBinName; }

    int32_t Dpi;
    TRect Margins;
    TCanvas Canvas;
    int OrientationCalls = 0;
    int CopiesCalls = 0;
    int CancelCalls = 0;
    bool LastBinExact = true;
};

// Puts a device in the place of the process-wide shared device for the
// lifetime of the object. A device that is not the printer device makes
// the engine treat output as going to a printer without printer services.
class TSharedDeviceSwap {
public:
    explicit TSharedDeviceSwap(std::unique_ptr<TRPBaseDevice> device)
        : FSaved(std::move(GSharedDevice))
    {
        GSharedDevice = std::move(device);
    }
    ~TSharedDeviceSwap() { GSharedDevice = std::move(FSaved); }
    TSharedDeviceSwap(const TSharedDeviceSwap&) = delete;
    TSharedDeviceSwap& operator=(const TSharedDeviceSwap&) = delete;

private:
    std::unique_ptr<TRPBaseDevice> FSaved;
};

// The engine state with the drawing operations left empty.
class TTestReport : public TBaseReport {
public:
    TOutputKind OutputKind() const override { return Kind; }
    void MeasureText(const std::string& s, TPoint& size) override
    {
        if (FakeCharWidth > 0) {
            size = TPoint{static_cast<int32_t>(s.size()) * FakeCharWidth, s.empty() ? 0 : 10};
            return;
        }
        TBaseReport::MeasureText(s, size);
    }
    void LookupNamedValue(const std::string& name, std::string& value) override
    {
        const auto found = NamedValues.find(name);
        if (found == NamedValues.end())
            TBaseReport::LookupNamedValue(name, value);
        else
            value = found->second;
    }

    void DrawTextCentered(const std::string&, double) override {}
    void DrawTextLeft(const std::string&, double) override {}
    void DrawTextRight(const std::string&, double) override {}
    void DrawTextJustified(const std::string&, double, double) override {}
    void ShadeRect(double, double, double, double) override {}
    void Arc(double, double, double, double, double, double, double, double) override {}
    void BrushCopy(const TRect&, TBitmap&, const TRect&, TColor) override {}
    void Chord(double, double, double, double, double, double, double, double) override {}
    void CopyRect(const TRect&, TCanvas&, const TRect&) override {}
    void Draw(double, double, TGraphic&) override {}
    void DrawFocusRect(const TRect&) override {}
    void Ellipse(double, double, double, double) override {}
    void FillRect(const TRect&) override {}
    void FloodFill(double, double, TColor, int32_t) override {}
    void FrameRect(const TRect&) override {}
    void LineTo(double, double) override {}
    void MoveTo(double, double) override {}
    void Pie(double, double, double, double, double, double, double, double) override {}
    void Polygon(const std::vector<TPoint>&, int32_t) override {}
    void Polyline(const std::vector<TPoint>&, int32_t) override {}
    void DrawBitmapScaled(double, double, double, double, TBitmap&) override {}
    void DrawBitmapRect(double, double, double, double, TBitmap&) override {}
    void DrawImageRect(double, double, double, double, TStream&, const std::string&) override {}
    void Rectangle(double, double, double, double) override {}
    void RoundRect(double, double, double, double, double, double) override {}
    void StretchDraw(const TRect&, TGraphic&) override {}
    void TextRect(const TRect&, double, double, const std::string&) override {}
    void SendDeviceText(const std::string&) override {}
    void SendDeviceData(TStream&, int64_t) override {}
    void Start() override {}
    void Finish() override {}
    void Execute() override {}
    void NewPage() override {}

    // Starts a job on a render device, as the preview does.
    void StartRenderJob(TRPBaseDevice& device, int32_t ppi = 600, double zoom = 100)
    {
        RenderDevice = &device;
        PixelsPerInchX = ppi;
        PixelsPerInchY = ppi;
        ZoomPercent = zoom;
        CurrentPage = 0;
        Printing = 1;
        Aborted = 0;
    }
    void EndRenderJob() { Printing = 0; }

    TOutputKind Kind = okPrinter;
    int32_t FakeCharWidth = 0; // > 0: every byte measures this many pixels
    std::map<std::string, std::string> NamedValues;
};

// Sets an environment variable for the lifetime of the object.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        setenv(name, value, 1);
    }
    ~TScopedEnv()
    {
        if (FOld)
            setenv(FName.c_str(), FOld->c_str(), 1);
        else
            unsetenv(FName.c_str());
    }

private:
    std::string FName;
    std::optional<std::string> FOld;
};
