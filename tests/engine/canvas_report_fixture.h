#pragma once
// A canvas report on a recording device whose text measures 10 pixels per
// byte, so that text positions can be expected exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/base_device.h"
#include "engine/base_report_fixture.h"
#include "engine/canvas_report.h"
#include "platform/canvas/canvas.h"
#include "platform/render/recording_sink.h"

constexpr int32_t FixedCharWidth = 10;

// Records raw data pieces; draws on a recording canvas.
class TCanvasTestDevice : public TRPBaseDevice {
public:
    explicit TCanvasTestDevice(int32_t dpi = 100) : Dpi(dpi), Canvas(Sink) { InJob = true; }

    TCanvas* GetDrawCanvas() override { return &Canvas; }
    int32_t GetDpiX() override { return Dpi; }
    int32_t GetDpiY() override { return Dpi; }
    int32_t GetTextWidthPx(const std::string& text) override
    {
        return static_cast<int32_t>(text.size()) * FixedCharWidth;
    }
    void SendRaw(const uint8_t* bytes, int32_t count) override
    {
        Pieces.emplace_back(bytes, bytes + count);
    }

    int32_t Dpi;
    TRecordingSink Sink;
    TCanvas Canvas;
    std::vector<std::vector<uint8_t>> Pieces;
};

class TCanvasTestReport : public TCanvasReport {
public:
    TOutputKind OutputKind() const override { return Kind; }
    void MeasureText(const std::string& s, TPoint& size) override
    {
        size = TPoint{static_cast<int32_t>(s.size()) * FixedCharWidth, s.empty() ? 0 : 10};
    }
    void Start() override {}
    void Finish() override {}
    void Execute() override {}

    TOutputKind Kind = okPrinter;
};

// A running job on the test device at 100 pixels per inch.
class CanvasReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        StartJob(100, 100);
    }

    void StartJob(int32_t ppi, double zoom)
    {
        Device.Dpi = ppi;
        Report.RenderDevice = &Device;
        Report.PixelsPerInchX = Report.PixelsPerInchY = ppi;
        Report.ZoomPercent = zoom;
        Report.Printing = 1;
        Report.Aborted = 0;
    }

    std::vector<std::string>& Calls() { return Device.Sink.Calls; }
    // The recorded calls whose text starts with prefix.
    std::vector<std::string> CallsOf(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    TCanvasTestDevice Device;
    TCanvasTestReport Report;
};
