// What the engine measures through the render device is what the canvas
// draws: a text's extent, and the position of every glyph in it, equal the
// font metric model's width of the text before it, for every face, style,
// size and resolution; and a right-aligned formatted text drawn through
// the engine ends on the very pixel column it was asked to end on.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "devices/font_manager.h"
#include "devices/render_device.h"
#include "engine/base_report_fixture.h"
#include "engine/canvas_report.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/text/realized_font.h"
#include "platform/render/recording_sink.h"
#include "platform/base/rounding.h"

namespace {

// Keeps the advances of the last text run, as the sinks draw it.
class TRunSink : public TRecordingSink {
public:
    void TextOut(const TDrawState& state, const TTextRun& run) override
    {
        Advances = run.Advances;
        TRecordingSink::TextOut(state, run);
    }
    std::vector<int32_t> Advances;
};

// Columns holding anything but white.
struct TColumns {
    int Left = -1, Right = -1;
};

TColumns InkColumns(const QImage& image)
{
    TColumns ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu) {
                ink.Left = ink.Left < 0 ? x : std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

std::string Alphabet()
{
    std::string s;
    for (char c = 'a'; c <= 'z'; ++c)
        s += c;
    return s;
}

std::string LongText()
{
    std::string s;
    while (s.size() < 200)
        s += "Relat\xF3rio anual, p\xE1gina 12: R$ 1.234,56 \x96 WAVE fi ffl; ";
    s.resize(200);
    return s;
}

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = {
        Alphabet(),
        "A\xC9\xCE\xD5\xDC \xE7\xF1\xDF \x80 \x93quoted\x94 |ilj| MW 0123456789",
        LongText(),
    };
    return texts;
}

struct TFaceCase {
    const char* Face;
    TFontStyles Style;
};

struct TSizeCase {
    int32_t Height;  // the canvas font's: negative em, positive cell height
    int32_t Ppi;     // the canvas font's resolution
};

const TFaceCase kFaces[] = {
    {"Arial", 0},           {"Arial", fsBold},           {"Arial", fsItalic},
    {"Arial", fsBold | fsItalic}, {"Times New Roman", 0}, {"Times New Roman", fsBold},
    {"Times New Roman", fsItalic}, {"Courier New", 0},    {"Courier New", fsBold | fsItalic},
};

// 8, 10, 13 and 27 pixels; -13 at 96 pixels per inch is 9.75 points. At
// 120 and 150 pixels per inch a point size is not a binary fraction.
const TSizeCase kSizes[] = {
    {-8, 96}, {-10, 96}, {-13, 96}, {-27, 96}, {-100, 96},
    {-13, 120}, {-21, 150}, {13, 96}, {27, 96}, {16, 150},
};

// The font the canvas draws text in when the canvas font has the given
// height: the canvas font itself for an em height; for a cell height the
// engine's arrangement, which measures the canvas font and draws a font
// realised with that number as its em height.
std::shared_ptr<const TRealizedFont> DrawingFont(const TFont& font)
{
    TLogFont logFont = LogFontOf(font);
    logFont.Height = -std::abs(font.Height());
    return TRealizedFont::Create(logFont);
}

void SetCanvasFont(TFont& font, const TFaceCase& face, const TSizeCase& size)
{
    font.SetName(face.Face);
    font.SetStyle(face.Style);
    font.SetPixelsPerInch(size.Ppi);
    font.SetHeight(size.Height);
}

}  // namespace

class TextWidthMatch : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }
};

// Every glyph starts where the model's width of the text before it ends,
// and the run's extent is the model's width of the whole text.
TEST_F(TextWidthMatch, EveryGlyphStartsAtTheMeasuredWidthOfTheTextBeforeIt)
{
    int checked = 0;
    for (const TFaceCase& face : kFaces)
        for (const TSizeCase& size : kSizes)
            for (const std::string& text : Texts()) {
                TRunSink sink;
                TCanvas canvas(sink);
                TRPRenderDevice device;
                device.SetTargetCanvas(&canvas);
                SetCanvasFont(canvas.Font, face, size);
                canvas.SelectFont(DrawingFont(canvas.Font));
                const std::string what = std::string(face.Face) + " style " +
                                         std::to_string(face.Style) + " height " +
                                         std::to_string(size.Height) + " at " +
                                         std::to_string(size.Ppi) + ": " + text.substr(0, 12);

                ASSERT_EQ(canvas.TextExtent(text).cx, device.GetTextWidthPx(text)) << what;
                canvas.TextOut(0, 0, text);
                ASSERT_EQ(sink.Advances.size(), text.size()) << what;
                int64_t position = 0;
                for (size_t i = 0; i < text.size(); ++i) {
                    ASSERT_EQ(position, device.GetTextWidthPx(text.substr(0, i)))
                        << what << " glyph " << i;
                    position += sink.Advances[i];
                }
                ASSERT_EQ(position, device.GetTextWidthPx(text)) << what;
                ++checked;
            }
    EXPECT_EQ(checked, 9 * 10 * 3);
}

// On pixels: the opaque cell of a right-aligned text covers exactly the
// measured width before its reference column.
TEST_F(TextWidthMatch, RightAlignedCellEndsOnItsColumnAtTheMeasuredWidth)
{
    constexpr int32_t kRight = 1800;
    for (const TFaceCase& face : {kFaces[0], kFaces[5], kFaces[7]})
        for (const TSizeCase& size : {kSizes[2], kSizes[3], kSizes[6], kSizes[7]}) {
            TBitmap page(kRight + 20, 60);
            TCanvas& canvas = page.Canvas();
            TRPRenderDevice device;
            device.SetTargetCanvas(&canvas);
            SetCanvasFont(canvas.Font, face, size);
            canvas.SelectFont(DrawingFont(canvas.Font));
            const std::string& text = Texts()[2].substr(0, 100);
            canvas.SetBkMode(bkOpaque);
            canvas.SetBkColor(clRed);
            canvas.SetTextColor(clWhite);  // ink beyond the cell does not show
            canvas.SetTextAlign(TA_RIGHT | TA_TOP);
            canvas.TextOut(kRight, 5, text);
            const TColumns cell = InkColumns(page.Image());
            EXPECT_EQ(cell.Right, kRight - 1) << face.Face << " " << size.Height;
            EXPECT_EQ(cell.Right - cell.Left + 1, device.GetTextWidthPx(text))
                << face.Face << " " << size.Height;
        }
}

namespace {

class TPreviewReport : public TCanvasReport {
public:
    TOutputKind OutputKind() const override { return okPreview; }
    void Start() override {}
    void Finish() override {}
    void Execute() override {}
};

// A report drawing on a white page bitmap through a render device, as the
// preview does, at a screen resolution and zoom.
struct TPreviewPage {
    TBitmap Page{1400, 200};
    TRPRenderDevice Device;
    TPreviewReport Report;

    TPreviewPage(int32_t ppi, double zoom)
    {
        Page.Canvas().Font.SetPixelsPerInch(ppi);
        Device.SetTargetCanvas(&Page.Canvas());
        Report.RenderDevice = &Device;
        Report.PixelsPerInchX = Report.PixelsPerInchY = ppi;
        Report.ZoomPercent = zoom;
        Report.Printing = 1;
        Report.Aborted = 0;
        Report.CursorY = 1.0;
        Report.SetFontName("Arial");
        Report.SetFontHeight(13.0 / 96);
        Report.SetTextBackMode(0);  // transparent
    }
    ~TPreviewPage() { Report.Printing = 0; }
};

// The pixel columns at and right of column from.
QImage ColumnsFrom(const QImage& image, int from)
{
    return image.copy(from, 0, image.width() - from, image.height());
}

}  // namespace

// "Saldo do mes " + bold "anterior: " + italic "R$ 1.234,56" right-aligned
// at X: the pieces are placed by the widths the render device measures and
// drawn at the widths the canvas draws, so the italic piece lands exactly
// where it lands right-aligned at X on its own, and the first piece exactly
// where the whole text's measured width before X puts it.
TEST_F(TextWidthMatch, RightAlignedFormattedRunEndsExactlyOnItsX)
{
    const std::string head = "Saldo do m\xEAs ", last = "R$ 1.234,56";
    const std::string formatted = head + "\x01"
                                         "B1\x04"
                                         "anterior: \x01"
                                         "B0\x02"
                                         "I1\x04" +
                                  last;
    struct Case {
        int32_t Ppi;
        double Zoom;
        double Height;  // inches
    } cases[] = {{96, 100, 13.0 / 96}, {96, 150, 10.0 / 72}, {120, 100, 9.0 / 72}, {96, 37, 0.3}};
    for (const Case& c : cases) {
        const double x = 8.0;
        TPreviewPage whole(c.Ppi, c.Zoom), lastPiece(c.Ppi, c.Zoom), firstPiece(c.Ppi, c.Zoom);
        for (TPreviewPage* p : {&whole, &lastPiece, &firstPiece})
            p->Report.SetFontHeight(c.Height);
        whole.Report.DrawTextRight(formatted, x);
        const std::string what = std::to_string(c.Ppi) + " ppi, zoom " + std::to_string(c.Zoom);

        lastPiece.Report.SetItalic(true);
        lastPiece.Report.DrawTextRight(last, x);
        const TColumns d = InkColumns(lastPiece.Page.Image());
        ASSERT_GE(d.Left, 0) << what;
        EXPECT_EQ(ColumnsFrom(whole.Page.Image(), d.Left + (d.Right - d.Left) / 2),
                  ColumnsFrom(lastPiece.Page.Image(), d.Left + (d.Right - d.Left) / 2))
            << what << ": the italic piece is not where it ends on X";
        EXPECT_EQ(InkColumns(whole.Page.Image()).Right, d.Right) << what;

        // The run starts its measured width before X.
        const int32_t widthPx = Round(whole.Report.TextWidth(formatted) * c.Ppi);
        firstPiece.Report.DrawTextLeft(head, x - widthPx / (c.Ppi * c.Zoom / 100));
        const TColumns a = InkColumns(firstPiece.Page.Image());
        ASSERT_GE(a.Left, 0) << what;
        const int middle = a.Left + (a.Right - a.Left) / 2;
        EXPECT_EQ(whole.Page.Image().copy(0, 0, middle, 200),
                  firstPiece.Page.Image().copy(0, 0, middle, 200))
            << what << ": the first piece does not start the measured width before X";
    }
}
