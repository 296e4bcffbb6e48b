// Replaying one page of a report file: every command of the page's stream
// is read in file order and carried out on the engine, until the
// end-of-page command.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "platform/base/rounding.h"
#include "report/command_table.h"
#include "report/file_printer.h"

namespace {

// The text whose width the font-height command fits.
constexpr const char* FitSample =
    "abcdefg hijklmnop qrstuv wxyz ABCDEFG HIJKLMNOP QRSTUV WXYZ 0123456789";

// Each fitting step takes one device pixel off the height, so a font
// never needs more steps than this; the bound stops a damaged height of
// millions of pixels from shrinking one pixel at a time.
constexpr int MaxFitSteps = 4096;

constexpr uint8_t DefaultCharset = 1;

// Carries out the commands of one page on a report object.
class TPageReplay {
public:
    explicit TPageReplay(TFilePrinter& report) : R(report) {}

    // Carries out the command of code; false once the page has ended.
    bool Execute(uint8_t code);

private:
    std::array<double, 8> ReadFloats(int count);
    std::vector<TPoint> ReadPoints(int32_t lastIndex);
    std::unique_ptr<TGraphic> ReadGraphic();
    static TBitmap& AsBitmap(TGraphic& graphic);
    int32_t ReadSize();

    void Shape(uint8_t code);
    void CopyRect();
    void GraphicCommand(uint8_t code);
    void Poly(uint8_t code);
    void TextCommand(uint8_t code);
    void DeviceData();
    void ImageRect();
    void Brush();
    void BrushColor();
    void BrushPatternCommand();
    void LoadBrushPattern();
    void WholeFont();
    void FontHeight();
    void FitFontHeight(double height, double fitWidth);
    double SampleWidth();
    void FontCommand(uint8_t code);
    void PenCommand(uint8_t code);
    int32_t PenWidth(double width) const;
    [[noreturn]] void Unexpected();

    TFilePrinter& R;
};

bool TPageReplay::Execute(uint8_t code)
{
    switch (code) {
    case 1: case 3: case 7: case 13: case 18: case 19: case 20: case 11: case 12:
    case 6: case 8: case 10: case 9:
        Shape(code);
        break;
    case 4: CopyRect(); break;
    case 2: case 5: case 16: case 17: case 21: GraphicCommand(code); break;
    case 14: case 15: Poly(code); break;
    case 22: case 23: case 24: case 25: case 30: case 32: case 33: TextCommand(code); break;
    case 26: R.SetTextBackMode(R.ReadByte()); break;
    case 27: R.SetTextBackColor(R.ReadInt32()); break;
    case 28: case 29: R.ReadFloat(); break;
    case 31: DeviceData(); break;
    case 34: R.TransparentImages = R.ReadByte(); break;
    case 35: R.SetFrameMode(static_cast<TFrameMode>(R.ReadByte())); break;
    case 36: ImageRect(); break;
    case 37: {
        const std::string name = R.ReadText();
        R.SetNamedValue(name, R.ReadValueText());
        break;
    }
    case 40: Brush(); break;
    case 41: BrushColor(); break;
    case 42: R.GetCanvas().Brush.Style = static_cast<TBrushStyle>(R.ReadByte()); break;
    case 43: BrushPatternCommand(); break;
    case 50: WholeFont(); break;
    case 54: FontHeight(); break;
    case 51: case 52: case 53: case 55: case 56: case 57: case 58: case 59: case 60:
    case 61: case 62: case 63:
        FontCommand(code);
        break;
    case 70: case 71: case 72: case 73: case 74: PenCommand(code); break;
    case EndPageCode: return false;
    case 83: {
        const auto v = ReadFloats(3);
        R.LineAscent = v[0];
        R.LineDescent = v[1];
        R.LineSpacing = v[2];
        break;
    }
    case 84: R.SetPreviewOnly(); break;
    case 85: R.SetPrinterOnly(); break;
    case 86: R.SetAllOutputs(); break;
    case 87: R.PendingOrientation = static_cast<TPageOrientation>(R.ReadByte()); break;
    case 88: R.ChoosePaperSource(R.ReadText()); break;
    default: Unexpected();
    }
    return true;
}

void TPageReplay::Unexpected()
{
    R.AbortJob();
    R.RaiseError("Unexpected code found in report file.");
}

// ---------------------------------------------------------------- operands

std::array<double, 8> TPageReplay::ReadFloats(int count)
{
    // One after another: the operands' order in the file is fixed.
    std::array<double, 8> v{};
    for (int i = 0; i < count; ++i)
        v[i] = R.ReadFloat();
    return v;
}

std::vector<TPoint> TPageReplay::ReadPoints(int32_t lastIndex)
{
    if (lastIndex < -1)
        R.RaiseError("Invalid point count " + std::to_string(lastIndex) +
                     " in report file.");
    const int64_t count = static_cast<int64_t>(lastIndex) + 1;
    // Each point is two floats; refuse before allocating what cannot follow.
    if (count * 8 > R.Stream->Remaining())
        throw EReadError();
    std::vector<TPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        const double x = R.ReadFloat();
        const double y = R.ReadFloat();
        points.push_back(TPoint{R.UnitToPixelX(x), R.UnitToPixelY(y)});
    }
    return points;
}

std::unique_ptr<TGraphic> TPageReplay::ReadGraphic()
{
    // The reader refuses kinds other than bitmap, metafile and icon.
    std::unique_ptr<TGraphic> graphic = R.ReadGraphic();
    if (!graphic)
        R.RaiseError("Unknown graphic kind in report file.");
    return graphic;
}

TBitmap& TPageReplay::AsBitmap(TGraphic& graphic)
{
    auto* bitmap = dynamic_cast<TBitmap*>(&graphic);
    if (bitmap == nullptr)
        throw EInvalidCast();
    return *bitmap;
}

int32_t TPageReplay::ReadSize()
{
    const int32_t size = R.ReadInt32();
    if (size < 0)
        R.RaiseError("Invalid data size " + std::to_string(size) + " in report file.");
    return size;
}

// ---------------------------------------------------------------- shapes

void TPageReplay::Shape(uint8_t code)
{
    switch (code) {
    case 1: case 3: case 13: {
        const auto v = ReadFloats(8);
        if (code == 1)
            R.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        else if (code == 3)
            R.Chord(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        else
            R.Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
    }
    case 7: case 18: case 19: {
        const auto v = ReadFloats(4);
        if (code == 7)
            R.Ellipse(v[0], v[1], v[2], v[3]);
        else if (code == 18)
            R.Rectangle(v[0], v[1], v[2], v[3]);
        else
            R.ShadeRect(v[0], v[1], v[2], v[3]);
        break;
    }
    case 20: {
        const auto v = ReadFloats(6);
        R.RoundRect(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case 11: case 12: {
        const auto v = ReadFloats(2);
        if (code == 11)
            R.LineTo(v[0], v[1]);
        else
            R.MoveTo(v[0], v[1]);
        break;
    }
    case 6: R.DrawFocusRect(R.ReadRect()); break;
    case 8: R.FillRect(R.ReadRect()); break;
    case 10: R.FrameRect(R.ReadRect()); break;
    case 9: {
        const auto v = ReadFloats(2);
        const TColor color = R.ReadInt32();
        const int32_t fillStyle = R.ReadInt32();
        R.FloodFill(v[0], v[1], color, fillStyle);
        break;
    }
    }
}

void TPageReplay::CopyRect()
{
    // The source canvas was a reference that meant something only while
    // the file was written; nothing can be copied from it.
    R.ReadRect();
    R.ReadInt32();
    R.ReadRect();
}

void TPageReplay::Poly(uint8_t code)
{
    const int32_t lastIndex = R.ReadInt16();
    const std::vector<TPoint> points = ReadPoints(lastIndex);
    if (code == 14)
        R.Polygon(points, lastIndex);
    else
        R.Polyline(points, lastIndex);
}

// ---------------------------------------------------------------- images

void TPageReplay::GraphicCommand(uint8_t code)
{
    const std::unique_ptr<TGraphic> graphic = ReadGraphic();
    switch (code) {
    case 2: {
        const TRect dest = R.ReadRect();
        const TRect source = R.ReadRect();
        const TColor color = R.ReadInt32();
        R.BrushCopy(dest, AsBitmap(*graphic), source, color);
        break;
    }
    case 5: {
        const auto v = ReadFloats(2);
        R.Draw(v[0], v[1], *graphic);
        break;
    }
    case 16: {
        const auto v = ReadFloats(4);
        R.DrawBitmapScaled(v[0], v[1], v[2], v[3], AsBitmap(*graphic));
        break;
    }
    case 17: {
        const auto v = ReadFloats(4);
        R.DrawBitmapRect(v[0], v[1], v[2], v[3], AsBitmap(*graphic));
        break;
    }
    case 21: R.StretchDraw(R.ReadRect(), *graphic); break;
    }
}

void TPageReplay::ImageRect()
{
    const int32_t size = ReadSize();
    TMemoryStream image(R.ReadBytes(size));
    const std::string imageType = R.ReadText();
    const auto v = ReadFloats(4);
    image.Seek(0);
    R.DrawImageRect(v[0], v[1], v[2], v[3], image, imageType);
}

void TPageReplay::DeviceData()
{
    const int32_t size = ReadSize();
    TStream& in = *R.Stream;
    // The data is consumed in every case, so that the next command is read
    // after it; a size beyond the file ends the page before anything is sent.
    if (size > in.Remaining()) {
        in.Seek(in.Size());
        throw EReadError();
    }
    if (size == 0)
        return;
    if (R.OutputSuppressed()) {
        in.Seek(in.Position() + size);
        return;
    }
    R.SendDeviceData(in, size);
}

// ---------------------------------------------------------------- text

void TPageReplay::TextCommand(uint8_t code)
{
    if (code == 22) {
        const TRect rect = R.ReadRect();
        const auto v = ReadFloats(2);
        R.TextRect(rect, v[0], v[1], R.ReadText());
        return;
    }
    if (code == 30) {
        R.SendDeviceText(R.ReadText());
        return;
    }
    const double y = R.ReadFloat();
    const std::string text = R.ReadText();
    const double x = R.ReadFloat();
    if (code == 32 || code == 33) {
        const double width = R.ReadFloat();
        R.CursorY = y;
        R.DrawTextJustified(text, x, width);
        return;
    }
    R.CursorY = y;
    if (code == 23)
        R.DrawTextCentered(text, x);
    else if (code == 24)
        R.DrawTextLeft(text, x);
    else
        R.DrawTextRight(text, x);
}

// ---------------------------------------------------------------- brush

void TPageReplay::Brush()
{
    const TColor color = R.ReadInt32();
    const uint8_t style = R.ReadByte();
    const uint8_t hasBitmap = R.ReadByte();
    TBrush& brush = R.GetCanvas().Brush;
    brush.Color = color;
    brush.Style = static_cast<TBrushStyle>(style);
    if (hasBitmap != 0)
        LoadBrushPattern();
}

void TPageReplay::BrushColor()
{
    const TColor color = R.ReadInt32();
    TBrush& brush = R.GetCanvas().Brush;
    if (brush.Bitmap != nullptr) {
        if (brush.Bitmap == R.BrushPattern.get())
            R.BrushPattern.reset();
        brush.Bitmap = nullptr;
    }
    brush.Color = color;
}

void TPageReplay::BrushPatternCommand()
{
    if (R.ReadByte() != 0)
        LoadBrushPattern();
}

void TPageReplay::LoadBrushPattern()
{
    TBrush& brush = R.GetCanvas().Brush;
    // The brush gets the report's own pattern bitmap when it has none (or
    // one that is not ours, which the replay must not overwrite).
    if (brush.Bitmap == nullptr || brush.Bitmap != R.BrushPattern.get()) {
        if (!R.BrushPattern)
            R.BrushPattern = std::make_unique<TBitmap>();
        brush.Bitmap = R.BrushPattern.get();
    }
    R.ReadBitmapInto(*R.BrushPattern);
}

// ---------------------------------------------------------------- fonts

void TPageReplay::WholeFont()
{
    TFontSpec spec = R.CurrentFont;
    spec.Name = R.ReadText().substr(0, MaxFontNameLength);
    spec.Color = R.ReadInt32();
    spec.Pitch = R.ReadByte();
    spec.Charset = R.FileVersion >= 2018 ? R.ReadByte() : DefaultCharset;
    const double height = R.ReadFloat();
    spec.HeightInches = height;
    spec.SizePoints = height * 72;
    spec.Bold = R.ReadByte() != 0;
    spec.Italic = R.ReadByte() != 0;
    spec.Underline = R.ReadByte() != 0;
    spec.StrikeOut = R.ReadByte() != 0;
    spec.Rotation = R.FileVersion >= 2000 ? R.ReadInt16() : 0;
    R.ApplyFontSpec(spec);
    R.SyncFontFromCanvas(&R);
}

void TPageReplay::FontHeight()
{
    const double height = R.ReadFloat();
    if (R.FileVersion >= 2000) {
        const double fitWidth = R.ReadFloat();
        FitFontHeight(height, fitWidth);
    } else {
        R.SetFontHeight(height);
    }
    R.SyncFontFromCanvas(&R);
}

double TPageReplay::SampleWidth()
{
    return R.PlainTextWidth(FitSample) * 100 / R.ZoomPercent;
}

void TPageReplay::FitFontHeight(double height, double fitWidth)
{
    R.SetFontHeight(height);
    R.SyncFontFromCanvas(&R);
    double current = SampleWidth();
    for (int step = 0; current > fitWidth; ++step) {
        const double p = R.PixelsPerInchY * R.ZoomPercent / 100;
        R.SetFontHeight((R.GetFontHeight() * p - 1.1) / p);
        R.SyncFontFromCanvas(&R);
        const double previous = current;
        current = SampleWidth();
        if (current >= previous || step + 1 >= MaxFitSteps) {
            // Shrinking has stopped working: keep the height as given.
            R.SetFontHeight(height);
            R.SyncFontFromCanvas(&R);
            return;
        }
    }
}

void TPageReplay::FontCommand(uint8_t code)
{
    switch (code) {
    case 51: R.SetFontName(R.ReadText()); break;
    case 52: R.SetFontColor(R.ReadInt32()); break;
    case 53: R.SetFontPitch(R.ReadByte()); break;
    case 55: R.SetBold(R.ReadByte() != 0); break;
    case 56: R.SetUnderline(R.ReadByte() != 0); break;
    case 57: R.SetItalic(R.ReadByte() != 0); break;
    case 58: R.SetStrikeOut(R.ReadByte() != 0); break;
    case 59: R.SetSuperscript(R.ReadByte() != 0); return;
    case 60: R.SetSubscript(R.ReadByte() != 0); return;
    case 61: R.SetRotation(R.ReadInt16()); return;
    case 62: R.SetVerticalAnchor(static_cast<TVerticalAnchor>(R.ReadByte())); return;
    case 63: R.SetFontCharset(R.ReadByte()); break;
    }
    // The canvas font may have changed: bring the description along.
    R.SyncFontFromCanvas(&R);
}

// ---------------------------------------------------------------- pen

int32_t TPageReplay::PenWidth(double width) const
{
    // Inches to device pixels at the horizontal resolution, for both
    // directions; 0 stays 0.
    return Round(R.PixelsPerInchX * width * R.ScaleX * R.ZoomPercent / 10000);
}

void TPageReplay::PenCommand(uint8_t code)
{
    switch (code) {
    case 70: {
        const TColor color = R.ReadInt32();
        const uint8_t mode = R.ReadByte();
        const uint8_t style = R.ReadByte();
        const double width = R.ReadFloat();
        TPen& pen = R.GetCanvas().Pen;
        pen.Color = color;
        pen.Mode = static_cast<TPenMode>(mode);
        pen.Style = static_cast<TPenStyle>(style);
        pen.Width = PenWidth(width);
        break;
    }
    case 71: R.GetCanvas().Pen.Color = R.ReadInt32(); break;
    case 72: R.GetCanvas().Pen.Mode = static_cast<TPenMode>(R.ReadByte()); break;
    case 73: R.GetCanvas().Pen.Style = static_cast<TPenStyle>(R.ReadByte()); break;
    case 74: {
        const double width = R.ReadFloat();
        R.GetCanvas().Pen.Width = PenWidth(width);
        break;
    }
    }
}

} // namespace

void TFilePrinter::PrintPage(uint16_t n)
{
    const int32_t count = GetPageCount();
    if (count <= 0)
        return;
    if (count < n)
        n = static_cast<uint16_t>(count);
    GotoPage(n);
    UpdateStatusText();

    TPageReplay replay(*this);
    while (replay.Execute(ReadByte())) {
    }

    // A new orientation takes effect between this page and the next.
    if (PendingOrientation != orDefault) {
        SetOrientation(PendingOrientation);
        ApplyOrientation();
        PendingOrientation = orDefault;
    }
}
