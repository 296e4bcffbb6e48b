// The export device: documents end in a file only when closed with pages,
// pages take the size set before them, text is measured as drawn, and
// pages recorded on another thread play back into the same file.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "devices/pdf_device.h"
#include "platform/base/exceptions.h"
#include "platform/canvas/bitmap.h"
#include "platform/text/font_thread_scope.h"

namespace {

// The process id keeps test programs running at the same time apart; the name keeps the files of
// one process apart.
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
        // The refused second opening leaves the open document usable, as the steps below go on
        // with it.
        EXPECT_THROW(device.OpenDoc(), EReportError);
        // 11 x 300 = 3300 and 8.5 x 300 = 2550; a page wider than tall reports landscape.
        device.SetPageSizeInches(11, 8.5);
        EXPECT_EQ(device.GetOrientation(), orLandscape);
        EXPECT_EQ(device.GetPageWidthPx(), 3300);
        EXPECT_EQ(device.GetPageHeightPx(), 2550);
        device.NextSheet();
        device.GetDrawCanvas()->Rectangle(10, 10, 100, 100);
        // Even with a page drawn, nothing stands under the final name until CloseDoc.
        EXPECT_FALSE(std::filesystem::exists(closed));
        device.CloseDoc();
    }
    EXPECT_GT(std::filesystem::file_size(closed), 0u);
    {
        // The inner scope destroys all three devices before the files are looked for, so their
        // destructors are tested too.
        TRPPdfDevice device(cancelled);
        device.OpenDocAndPage();
        device.CancelDoc();
        TRPPdfDevice none(empty);
        // Closed properly but without a page, which leaves no file either.
        none.OpenDoc();
        none.CloseDoc();
        TRPPdfDevice abandoned(TempPdf("-abandoned.pdf"));
        // Neither closed nor cancelled: the destructor alone ends this document and must leave no
        // file.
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
    // At 100 pixels per inch this is 400 x 600, the size each refusal below must leave in force.
    device.SetPageSizeInches(4, 6);
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs its own case because every ordered comparison with it is false, so a plain range
    // test could let it through. The other pairs cover negative, zero, infinite and too large, on
    // either side.
    for (auto [w, h] : {std::pair{std::nan(""), 5.0}, {5.0, -3.0}, {0.0, 5.0}, {inf, 5.0}, {1000.0, 5.0},
                        {5.0, 200.5}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_THROW(device.SetPageSizeInches(w, h), EReportError);
        EXPECT_EQ(device.GetPageWidthPx(), 400);
        EXPECT_EQ(device.GetPageHeightPx(), 600);
    }
    // Exactly 200 inches is accepted, where 200.5 was refused above.
    device.SetPageSizeInches(200, 5);
    EXPECT_EQ(device.GetPageWidthPx(), 20000);
}

// Two pages: text whose East Asian part comes from a fallback face, a
// pattern brush used twice, a clipped picture.
void DrawTwoPages(TRPPdfDevice& device)
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    pattern.fill(0xFF336699);
    TBitmap brush;
    brush.SetImage(pattern);
    for (int page = 1; page <= 2; ++page) {
        // The second page is the first turned on its side, so a page size lost or applied late in
        // the recording would change the output.
        device.SetPageSizeInches(page == 1 ? 8.5 : 11, page == 1 ? 11 : 8.5);
        device.NextSheet();
        TCanvas& canvas = *device.GetDrawCanvas();
        canvas.Font.SetName("Arial");
        // The height doubles on page 2, giving each page its own font size.
        canvas.Font.SetHeight(-100 * page);
        canvas.TextOut(600, 600, std::u16string_view(u"Orvel \u0416\u0436 \u65e5\u672c"));
        canvas.Brush.Bitmap = &brush;
        canvas.FillRect({100, 1000, 900, 1400});
        canvas.FillRect({1000, 1000, 1900, 1400});
        // The canvas was given the address of a local bitmap and belongs to the device, which
        // outlives this function, so the brush is cleared.
        canvas.Brush.Bitmap = nullptr;
        canvas.StretchDraw({200, 2000, 1200, 2600}, brush);
    }
}

// A file that cannot be opened gives an empty string; the caller's size check keeps two missing
// files from passing as equal.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Draws the same pages once directly and once through a recording made on another thread, then
// compares the two files byte by byte.
TEST(PdfDevice, PagesRecordedOnAnotherThreadPlayIntoTheSameFile)
{
    // Fixes the time stamps written into the files, which would otherwise differ between two
    // documents made at different moments. It must cover both devices.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    const std::string drawn = TempPdf("-drawn.pdf"), played = TempPdf("-played.pdf");
    {
        TRPPdfDevice device(drawn, 600);
        device.OpenDoc();
        DrawTwoPages(device);
        device.CloseDoc();
    }
    TPdfRecording recording;
    // Joined at once, so the recording is complete and no longer shared when this thread reads it.
    std::thread([&] {
        // The thread's fonts end with it, before the pages are played.
        const TFontThreadScope fonts;
        // This device has no file path. Its resolution must match the other two, since the drawing
        // is in pixels.
        TRPPdfDevice recorder(TRPPdfDevice::TRecordOnly{}, 600);
        recorder.OpenDoc();
        DrawTwoPages(recorder);
        // Taken while the document is still open, and kept outside the thread so that it outlives
        // the recorder.
        recording = recorder.TakeRecording();
        recorder.CloseDoc();
    }).join();
    EXPECT_EQ(recording.Steps.size(), 4u);
    {
        TRPPdfDevice device(played, 600);
        device.OpenDoc();
        device.Play(recording);
        device.CloseDoc();
    }
    unsetenv("SOURCE_DATE_EPOCH");
    const std::string expected = Bytes(drawn);
    EXPECT_GT(expected.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(Bytes(played) == expected) << "the played pages differ from the drawn ones";
    std::filesystem::remove(drawn);
    std::filesystem::remove(played);
}

} // namespace
