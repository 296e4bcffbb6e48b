#pragma once
// Page replay on a recording device: report files are built in memory with
// the REL writer and replayed as a print job (or as a preview, by output
// kind) at 100 pixels per inch. Text measures 10 pixels per byte, or, in
// proportional mode, half the canvas font's height per byte (summed before
// rounding down, so every pixel of height counts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devices/base_device.h"
#include "engine/base_report_fixture.h"
#include "platform/canvas/canvas.h"
#include "platform/io/memory_stream.h"
#include "platform/render/recording_sink.h"
#include "relwriter/rel_file.h"
#include "support/bmp_fixtures.h"
#include "report/file_printer.h"

class TReplayDevice : public TRPBaseDevice {
public:
    TReplayDevice() : Canvas(Sink) { InJob = true; }

    TCanvas* GetDrawCanvas() override { return &Canvas; }
    int32_t GetDpiX() override { return 100; }
    int32_t GetDpiY() override { return 100; }
    int32_t GetTextWidthPx(const std::string& text) override
    {
        MeasuredHeights.push_back(Canvas.Font.Height());
        const int64_t size = static_cast<int64_t>(text.size());
        const int64_t width = Proportional ? size * std::abs(int64_t{Canvas.Font.Height()}) / 2
                                           : size * 10;
        return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    }
    void SendRaw(const uint8_t* bytes, int32_t count) override
    {
        Pieces.emplace_back(bytes, bytes + count);
    }
    void PutOrientation(TPageOrientation orientation) override
    {
        Orientations.push_back(orientation);
        TRPBaseDevice::PutOrientation(orientation);
    }
    bool PickBin(const std::string& name, bool exact) override
    {
        Bins.push_back(name + (exact ? " (exact)" : ""));
        return true;
    }

    bool Proportional = false;
    TRecordingSink Sink;
    TCanvas Canvas;
    std::vector<std::vector<uint8_t>> Pieces;
    std::vector<int32_t> MeasuredHeights;
    std::vector<TPageOrientation> Orientations;
    std::vector<std::string> Bins;
};

class TReplayReport : public TFilePrinter {
public:
    TOutputKind OutputKind() const override { return Kind; }
    void MeasureText(const std::string& s, TPoint& size) override
    {
        size = TPoint{static_cast<int32_t>(s.size()) * 10, s.empty() ? 0 : 10};
    }
    TOutputKind Kind = okPrinter;
};

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    // The commands of page n (from 1), adding pages as needed.
    TRelBuffer& Page(size_t n = 1)
    {
        while (File.Pages.size() < n)
            File.AddPage();
        return File.Pages[n - 1].Commands;
    }

    // Builds the file, reads its header and starts a job on the device.
    void Load(TOutputKind kind = okPrinter)
    {
        if (File.Pages.empty())
            File.AddPage();
        Report.reset();
        Swap.reset();
        auto device = std::make_unique<TReplayDevice>();
        Device = device.get();
        Swap = std::make_unique<TSharedDeviceSwap>(std::move(device));
        Stream = std::make_unique<TMemoryStream>(File.Build());
        Report = std::make_unique<TReplayReport>();
        Report->Kind = kind;
        Report->SetStreamMode(smUser);
        Report->Stream = Stream.get();
        Report->StartNavigation();
        ASSERT_TRUE(Report->HeaderLoaded);
        Report->PixelsPerInchX = Report->PixelsPerInchY = 100;
        Report->ZoomPercent = 100;
        Report->Printing = 1;
        Report->Aborted = 0;
        Device->Orientations.clear();
    }

    // Loads (once) and replays page n.
    void Play(uint16_t n = 1, TOutputKind kind = okPrinter)
    {
        if (!Report)
            Load(kind);
        Report->PrintPage(n);
    }

    std::vector<std::string>& Calls() { return Device->Sink.Calls; }
    TCanvas& Canvas() { return Device->Canvas; }

    TRelFile File{2018};
    std::unique_ptr<TSharedDeviceSwap> Swap;
    TReplayDevice* Device = nullptr;
    std::unique_ptr<TMemoryStream> Stream;
    std::unique_ptr<TReplayReport> Report;
};

// A 24-bit BMP file image of solid colour 0xRRGGBB.
inline std::vector<uint8_t> SolidBmp(int32_t width, int32_t height, uint32_t rgb)
{
    TBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.BitCount = 24;
    const std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(height),
                                                  std::vector<uint32_t>(static_cast<size_t>(width), rgb));
    spec.Pixels = bmpfix::PackRows(rows, 24, true);
    return bmpfix::WriteBmp(spec);
}
