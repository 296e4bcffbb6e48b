// The export device: documents end in a file only when closed with pages,
// pages take the size set before them, and text is measured as drawn.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "devices/pdf_device.h"
#include "platform/base/exceptions.h"

namespace {

std::string TempPdf(const char* name)
{
    return (std::filesystem::temp_directory_path() / ("orvel-pdf-device-" + std::to_string(getpid()) + name))
        .string();
}

TEST(PdfDevice, OnlyAClosedDocumentWithPagesLeavesAFile)
{
    const std::string closed = TempPdf("-closed.pdf"), cancelled = TempPdf("-cancelled.pdf"),
                      empty = TempPdf("-empty.pdf");
    {
        TRPPdfDevice device(closed, 300);
        device.OpenDoc();
        EXPECT_THROW(device.OpenDoc(), EReportError);
        device.SetPageSizeInches(11, 8.5);
        EXPECT_EQ(device.GetOrientation(), orLandscape);
        EXPECT_EQ(device.GetPageWidthPx(), 3300);
        EXPECT_EQ(device.GetPageHeightPx(), 2550);
        device.NextSheet();
        device.GetDrawCanvas()->Rectangle(10, 10, 100, 100);
        EXPECT_FALSE(std::filesystem::exists(closed));
        device.CloseDoc();
    }
    EXPECT_GT(std::filesystem::file_size(closed), 0u);
    {
        TRPPdfDevice device(cancelled);
        device.OpenDocAndPage();
        device.CancelDoc();
        TRPPdfDevice none(empty);
        none.OpenDoc();
        none.CloseDoc();
        TRPPdfDevice abandoned(TempPdf("-abandoned.pdf"));
        abandoned.OpenDocAndPage();
    }
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    EXPECT_FALSE(std::filesystem::exists(empty));
    EXPECT_FALSE(std::filesystem::exists(TempPdf("-abandoned.pdf")));
    std::filesystem::remove(closed);
}

// A damaged page size is refused by name and leaves the size in force.
TEST(PdfDevice, DamagedPageSizesAreRefused)
{
    TRPPdfDevice device(TempPdf("-sizes.pdf"), 100);
    device.SetPageSizeInches(4, 6);
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [w, h] : {std::pair{std::nan(""), 5.0}, {5.0, -3.0}, {0.0, 5.0}, {inf, 5.0}, {1000.0, 5.0},
                        {5.0, 200.5}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_THROW(device.SetPageSizeInches(w, h), EReportError);
        EXPECT_EQ(device.GetPageWidthPx(), 400);
        EXPECT_EQ(device.GetPageHeightPx(), 600);
    }
    device.SetPageSizeInches(200, 5);
    EXPECT_EQ(device.GetPageWidthPx(), 20000);
}

} // namespace
