#include "report/page_replay.h"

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

} // namespace

bool TPageReplay::Execute(uint8_t code)
{
    switch (code) {
    case ccArc: case ccChord: case ccEllipse: case ccPie: case ccRectangle: case ccShadeRect:
    case ccRoundRect: case ccLineTo: case ccMoveTo: case ccDrawFocusRect: case ccFillRect:
    case ccFrameRect: case ccFloodFill:
        Shape(code);
        break;
    case ccCopyRect: CopyRect(); break;
    case ccBrushCopy: case ccDraw: case ccDrawBitmapScaled: case ccDrawBitmapRect:
    case ccStretchDraw:
        GraphicCommand(code);
        break;
    case ccPolygon: case ccPolyline: Poly(code); break;
    case ccTextRect: case ccDrawTextCentered: case ccDrawTextLeft: case ccDrawTextRight:
    case ccSendDeviceText: case ccDrawTextJustified: case ccDrawTextJustified2:
        TextCommand(code);
        break;
    case ccTextBackMode: R.SetTextBackMode(R.ReadByte()); break;
    case ccTextBackColor: R.SetTextBackColor(R.ReadInt32()); break;
    case ccUnused28: case ccUnused29: R.ReadFloat(); break;
    case ccDeviceData: DeviceData(); break;
    case ccTransparentImages: R.TransparentImages = R.ReadByte(); break;
    case ccFrameMode: R.SetFrameMode(static_cast<TFrameMode>(R.ReadByte())); break;
    case ccDrawImageRect: ImageRect(); break;
    case ccNamedValue: {
        const std::string name = R.ReadText();
        R.SetNamedValue(name, R.ReadValueText());
        break;
    }
    case ccBrush: Brush(); break;
    case ccBrushColor: BrushColor(); break;
    case ccBrushStyle: R.GetCanvas().Brush.Style = static_cast<TBrushStyle>(R.ReadByte()); break;
    case ccBrushPattern: BrushPatternCommand(); break;
    case ccFont: WholeFont(); break;
    case ccFontHeight: FontHeight(); break;
    case ccFontName: case ccFontColor: case ccFontPitch: case ccBold: case ccUnderline:
    case ccItalic: case ccStrikeOut: case ccSuperscript: case ccSubscript: case ccRotation:
    case ccVerticalAnchor: case ccFontCharset:
        FontCommand(code);
        break;
    case ccPen: case ccPenColor: case ccPenMode: case ccPenStyle: case ccPenWidth:
        PenCommand(code);
        break;
    case ccEndPage: return false;
    case ccLineMetrics: {
        const auto v = ReadFloats(3);
        R.LineAscent = v[0];
        R.LineDescent = v[1];
        R.LineSpacing = v[2];
        break;
    }
    case ccPreviewOnly: R.SetPreviewOnly(); break;
    case ccPrinterOnly: R.SetPrinterOnly(); break;
    case ccAllOutputs: R.SetAllOutputs(); break;
    case ccPageOrientation:
        R.PendingOrientation = static_cast<TPageOrientation>(R.ReadByte());
        break;
    case ccPaperSource: R.ChoosePaperSource(R.ReadText()); break;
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
    case ccArc: case ccChord: case ccPie: {
        const auto v = ReadFloats(8);
        if (code == ccArc)
            R.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        else if (code == ccChord)
            R.Chord(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        else
            R.Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
    }
    case ccEllipse: case ccRectangle: case ccShadeRect: {
        const auto v = ReadFloats(4);
        if (code == ccEllipse)
            R.Ellipse(v[0], v[1], v[2], v[3]);
        else if (code == ccRectangle)
            R.Rectangle(v[0], v[1], v[2], v[3]);
        else
            R.ShadeRect(v[0], v[1], v[2], v[3]);
        break;
    }
    case ccRoundRect: {
        const auto v = ReadFloats(6);
        R.RoundRect(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case ccLineTo: case ccMoveTo: {
        const auto v = ReadFloats(2);
        if (code == ccLineTo)
            R.LineTo(v[0], v[1]);
        else
            R.MoveTo(v[0], v[1]);
        break;
    }
    case ccDrawFocusRect: R.DrawFocusRect(R.ReadRect()); break;
    case ccFillRect: R.FillRect(R.ReadRect()); break;
    case ccFrameRect: R.FrameRect(R.ReadRect()); break;
    case ccFloodFill: {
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
    if (code == ccPolygon)
        R.Polygon(points, lastIndex);
    else
        R.Polyline(points, lastIndex);
}

// ---------------------------------------------------------------- images

void TPageReplay::GraphicCommand(uint8_t code)
{
    const std::unique_ptr<TGraphic> graphic = ReadGraphic();
    switch (code) {
    case ccBrushCopy: {
        const TRect dest = R.ReadRect();
        const TRect source = R.ReadRect();
        const TColor color = R.ReadInt32();
        R.BrushCopy(dest, AsBitmap(*graphic), source, color);
        break;
    }
    case ccDraw: {
        const auto v = ReadFloats(2);
        R.Draw(v[0], v[1], *graphic);
        break;
    }
    case ccDrawBitmapScaled: {
        const auto v = ReadFloats(4);
        R.DrawBitmapScaled(v[0], v[1], v[2], v[3], AsBitmap(*graphic));
        break;
    }
    case ccDrawBitmapRect: {
        const auto v = ReadFloats(4);
        R.DrawBitmapRect(v[0], v[1], v[2], v[3], AsBitmap(*graphic));
        break;
    }
    case ccStretchDraw: R.StretchDraw(R.ReadRect(), *graphic); break;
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
    if (code == ccTextRect) {
        const TRect rect = R.ReadRect();
        const auto v = ReadFloats(2);
        R.TextRect(rect, v[0], v[1], R.ReadText());
        return;
    }
    if (code == ccSendDeviceText) {
        R.SendDeviceText(R.ReadText());
        return;
    }
    const double y = R.ReadFloat();
    const std::string text = R.ReadText();
    const double x = R.ReadFloat();
    if (code == ccDrawTextJustified || code == ccDrawTextJustified2) {
        const double width = R.ReadFloat();
        R.CursorY = y;
        R.DrawTextJustified(text, x, width);
        return;
    }
    R.CursorY = y;
    if (code == ccDrawTextCentered)
        R.DrawTextCentered(text, x);
    else if (code == ccDrawTextLeft)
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
    return R.Geometry().Unzoomed(R.PlainTextWidth(FitSample));
}

void TPageReplay::FitFontHeight(double height, double fitWidth)
{
    R.SetFontHeight(height);
    R.SyncFontFromCanvas(&R);
    double current = SampleWidth();
    for (int step = 0; current > fitWidth; ++step) {
        const double p = R.Geometry().ZoomedPerInchY();
        R.SetFontHeight((R.GetFontHeight() * p - 1.1) / p);
        R.SyncFontFromCanvas(&R);
        const double previous = current;
        current = SampleWidth();
        if (current >= previous || step + 1 >= MaxFitSteps || --FitStepsLeft <= 0) {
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
    case ccFontName: R.SetFontName(R.ReadText()); break;
    case ccFontColor: R.SetFontColor(R.ReadInt32()); break;
    case ccFontPitch: R.SetFontPitch(R.ReadByte()); break;
    case ccBold: R.SetBold(R.ReadByte() != 0); break;
    case ccUnderline: R.SetUnderline(R.ReadByte() != 0); break;
    case ccItalic: R.SetItalic(R.ReadByte() != 0); break;
    case ccStrikeOut: R.SetStrikeOut(R.ReadByte() != 0); break;
    case ccSuperscript: R.SetSuperscript(R.ReadByte() != 0); return;
    case ccSubscript: R.SetSubscript(R.ReadByte() != 0); return;
    case ccRotation: R.SetRotation(R.ReadInt16()); return;
    case ccVerticalAnchor: R.SetVerticalAnchor(static_cast<TVerticalAnchor>(R.ReadByte())); return;
    case ccFontCharset: R.SetFontCharset(R.ReadByte()); break;
    }
    // The canvas font may have changed: bring the description along.
    R.SyncFontFromCanvas(&R);
}

// ---------------------------------------------------------------- pen

int32_t TPageReplay::PenWidth(double width) const
{
    // Inches to device pixels at the horizontal resolution, for both
    // directions; 0 stays 0.
    return Round(R.Geometry().ScaledPixelsX(width));
}

void TPageReplay::PenCommand(uint8_t code)
{
    switch (code) {
    case ccPen: {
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
    case ccPenColor: R.GetCanvas().Pen.Color = R.ReadInt32(); break;
    case ccPenMode: R.GetCanvas().Pen.Mode = static_cast<TPenMode>(R.ReadByte()); break;
    case ccPenStyle: R.GetCanvas().Pen.Style = static_cast<TPenStyle>(R.ReadByte()); break;
    case ccPenWidth: {
        const double width = R.ReadFloat();
        R.GetCanvas().Pen.Width = PenWidth(width);
        break;
    }
    }
}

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
    int64_t command = 0;
    try {
        do
            command = Input().Position();
        while (replay.Execute(ReadByte()));
    } catch (const EReadError& e) {
        // Says where: the command whose operands run past the file's end.
        throw EReadError(std::string(e.what()) + " in the command at byte " + std::to_string(command));
    }
    ForgetPagePictures();

    // A new orientation takes effect between this page and the next.
    if (PendingOrientation != orDefault) {
        SetOrientation(PendingOrientation);
        ApplyOrientation();
        PendingOrientation = orDefault;
    }
}
