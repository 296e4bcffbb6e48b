/*
 * Draws through a canvas that passes its calls to a QPainter, once onto an image whose pixels can
 * be checked and once onto a PDF page. The image tests confirm that outlines and lines cover the
 * same pixels as on a bitmap, and what happens to operations that would need to read the page
 * back. The PDF tests write a page, close it, and then look into the bytes or extract the text
 * with an external tool. Drawing must be complete before the first look at the result, because
 * reading the image ends the painter.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/canvas/system_colors.h"

namespace {

// The vector sink through a painter on an image, so its geometry can be
// probed; a PDF page goes through the same calls.
struct TVectorSurface {
    // The order of these members matters: they are destroyed in reverse, so the canvas goes before
    // the painter it uses and the painter before the image it paints on.
    QImage Image{60, 60, QImage::Format_RGB32};
    QPainter Painter;
    std::unique_ptr<TCanvas> Canvas;
    TVectorSurface()
    {
        Image.fill(Qt::white);
        Painter.begin(&Image);
        // The painter is already active on the image when the canvas is made over it.
        Canvas = MakeVectorCanvas(Painter);
    }
    TColor At(int x, int y)
    {
        // Ending the painter completes the drawing before the image is read. After the first call
        // nothing more can be drawn, so a test makes all its drawing calls first.
        if (Painter.isActive())
            Painter.end();
        return QRgbToColor(Image.pixel(x, y));
    }
};

TEST(VectorSink, RectanglesAndLinesKeepTheGdiPixels)
{
    TVectorSurface s;
    s.Canvas->Pen.Width = 3;
    s.Canvas->Brush.Color = clRed;
    s.Canvas->Rectangle(10, 10, 30, 30);
    s.Canvas->Pen.Width = 1;
    s.Canvas->MoveTo(40, 5);
    s.Canvas->LineTo(50, 5);
    EXPECT_EQ(s.At(9, 20), clBlack);   // wide frame centred on column 10
    EXPECT_EQ(s.At(8, 20), clWhite);
    // The right edge 30 is left out, so the side is centred on column 29 and covers 28..30. The
    // left side covers 9..11.
    EXPECT_EQ(s.At(30, 20), clBlack);  // and on column 29
    EXPECT_EQ(s.At(31, 20), clWhite);
    EXPECT_EQ(s.At(20, 20), clRed);
    EXPECT_EQ(s.At(40, 5), clBlack);
    EXPECT_EQ(s.At(49, 5), clBlack);
    EXPECT_EQ(s.At(50, 5), clWhite);  // the end pixel is left out
}

TEST(VectorSink, ReadBackOperationsDoWhatAPrinterDoes)
{
    TVectorSurface s;
    s.Canvas->Brush.Color = clBlue;
    s.Canvas->FloodFill(5, 5, clWhite, fsSurface);  // nothing
    s.Canvas->Pen.Mode = pmXor;
    s.Canvas->Pen.Color = clBlack;  // XOR with black leaves white paper white
    s.Canvas->MoveTo(0, 20);
    s.Canvas->LineTo(60, 20);
    s.Canvas->Pen.Mode = pmNot;  // inverting white paper gives black
    s.Canvas->MoveTo(0, 30);
    s.Canvas->LineTo(60, 30);
    // Asked while the painter is still active; the At calls that follow end it.
    EXPECT_EQ(s.Canvas->Pixel(5, 5), TColor(-1)) << "no read-back";
    EXPECT_EQ(s.At(5, 5), clWhite);
    EXPECT_EQ(s.At(10, 20), clWhite);
    EXPECT_EQ(s.At(10, 30), clBlack);
}

TEST(VectorSink, AndTransferMultiplies)
{
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, 0xFF000000);
    source.setPixel(1, 0, 0xFFFFFFFF);
    TVectorSurface s;
    s.Canvas->Brush.Color = TColor(0x3070B0);
    s.Canvas->FillRect(Rect(0, 0, 60, 60));
    // AND is done as a multiplication: black times the page gives 0, white times the page leaves
    // it as it was.
    s.Canvas->StretchDib(Rect(0, 0, 20, 10), source, Rect(0, 0, 2, 1), SRCAND);
    // A source rectangle far outside the image draws only what exists.
    s.Canvas->StretchDib(Rect(0, 40, 60, 50), source, Rect(0, 0, 2000000000, 1), SRCCOPY);
    EXPECT_EQ(s.At(5, 5), clBlack);
    EXPECT_EQ(s.At(15, 5), TColor(0x3070B0));
    // Two real pixels out of 2000000000 stretched over 60 columns take up far less than one
    // column, so column 30 keeps the page colour.
    EXPECT_EQ(s.At(30, 45), TColor(0x3070B0));
}

TEST(VectorSink, PdfPageCarriesShapesAndText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    {
        // The block ends the canvas, the painter and then the writer, which finishes the PDF
        // before it is opened below.
        QPdfWriter writer(path);
        writer.setResolution(600);
        QPainter painter(&writer);
        auto canvas = MakeVectorCanvas(painter);
        // At 600 dots per inch a height of 100 is 100 / 600 * 72 = 12 points.
        canvas->Font.SetHeight(-100);
        canvas->SetBkMode(bkTransparent);
        canvas->TextOut(600, 600, "Orvel 123");
        canvas->Rectangle(600, 1200, 1800, 1800);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // FontFile2 is the PDF key under which a TrueType font program is embedded.
    EXPECT_TRUE(pdf.contains("/FontFile2")) << "the face is embedded";
    const std::string command = "pdftotext -q '" + path.toStdString() + "' - 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256] = {};
        // At most 255 bytes are read, enough for one short line, and n gives the real length for
        // the string.
        const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
        pclose(pipe);
        EXPECT_NE(std::string(buffer, n).find("Orvel 123"), std::string::npos)
            << std::string(buffer, n);
    }
}

// Unicode text reaches the page as text, its East Asian part in the
// fallback face, so a reader of the page gets the characters back.
TEST(VectorSink, PdfPageCarriesUnicodeTextInEveryFace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        QPainter painter(&writer);
        auto canvas = MakeVectorCanvas(painter);
        canvas->Font.SetHeight(-100);
        canvas->SetBkMode(bkTransparent);
        // Two Cyrillic letters, a space and two East Asian ones: the line needs more than one
        // face.
        canvas->TextOut(600, 600, std::u16string_view(u"\u0416\u0436 \u65e5\u672c"));
    }
    // UTF-8 output is requested so that the extracted bytes can be compared with the string
    // literals below.
    const std::string command = "pdftotext -q -enc UTF-8 '" + path.toStdString() + "' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        GTEST_SKIP() << "pdftotext not available";
    char buffer[256] = {};
    const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    const std::string text(buffer, n);
    // The two scripts are looked up separately, so the spacing the extractor puts between them
    // does not matter.
    EXPECT_NE(text.find("\u0416\u0436"), std::string::npos) << text;
    EXPECT_NE(text.find("\u65e5\u672c"), std::string::npos) << text;
}

}  // namespace
