#pragma once
// A preview over a report file in a temporary file, shown in a headless
// scroll box at 96 pixels per inch with scripted UI services.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "engine/base_report_fixture.h"
#include "platform/canvas/bitmap.h"
#include "preview/file_preview.h"
#include "preview/headless_scroll_box.h"
#include "relwriter/rel_file.h"
#include "support/report_fixtures.h"

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    // Opens the file in a fresh preview on a fresh box (not started).
    void Open(const TRelFile& file, const THeadlessScrollBoxSettings& settings = {})
    {
        Preview.reset();
        Box = std::make_unique<THeadlessScrollBox>(settings);
        File = std::make_unique<TTempFile>(file);
        Preview = std::make_unique<TFilePreview>();
        Preview->SetStreamMode(smFile);
        Preview->FileName = File->Path();
        Preview->SetScrollBox(Box.get());
    }
    void Start(const TRelFile& file, const THeadlessScrollBoxSettings& settings = {})
    {
        Open(file, settings);
        Preview->Start();
    }

    const QImage& Picture() const { return Box->Image()->Picture; }
    int32_t PictureCount() const { return Box->Image() ? Box->Image()->PictureCount : 0; }
    // The pixel of the page bitmap as 0xRRGGBB.
    uint32_t Pixel(int x, int y) const
    {
        return Preview->PageBitmap()->Image().pixel(x, y) & 0xFFFFFFu;
    }

    TScopedScriptedUI UI;
    std::unique_ptr<TTempFile> File;
    std::unique_ptr<THeadlessScrollBox> Box;
    std::unique_ptr<TFilePreview> Preview;
};

// A report file of blank letter pages (no commands), numbered from 1.
inline TRelFile BlankPages(int pages, float width = 8.5f, float height = 11.0f)
{
    TRelFile file;
    file.Header.PageWidth = width;
    file.Header.PageHeight = height;
    for (int n = 0; n < pages; ++n)
        file.AddPage(width, height);
    return file;
}

constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Silver = 0xC0C0C0;
constexpr uint32_t Yellow = 0xFFFF80;
