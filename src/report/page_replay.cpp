/*
 * Turns the command codes of a stored report page into calls on the report object. For each code
 * the table row is looked up, its operands are read in file order into the shared slots of
 * FOperands, and the row's handler takes them from there by index. Data blocks and brush patterns
 * are the exception, since their bytes are fetched by the handler itself. The stream must stand
 * just behind the command when the handler returns, because the next code is read from there.
 */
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

// Stands in when the font command has no charset operand, which depends on the file version.
constexpr uint8_t DefaultCharset = 1;

} // namespace

// Reading comes entirely before the handler, so a command cut short by the end of the file throws
// before it has drawn anything. FEnded is set by the end-of-page handler and nothing sets it back,
// so one object serves one page.
bool TPageReplay::Execute(uint8_t code)
{
    const TCommandSpec* command = FindCommand(code);
    if (command == nullptr)
        Unexpected();
    ReadOperands(*command);
    (this->*command->Replay)();
    // Pictures go as soon as their command is done.
    for (std::size_t i = 0; i < command->Operands.size(); ++i)
        FOperands[i].Graphic.reset();
    return !FEnded;
}

// The job is aborted first because RaiseError does not return. With an unknown code the length of
// its operands is unknown too, so there is no place from which reading could go on.
void TPageReplay::Unexpected()
{
    R.AbortJob();
    R.RaiseError("Unexpected code found in report file.");
}

// ---------------------------------------------------------------- operands

void TPageReplay::ReadOperands(const TCommandSpec& command)
{
    // One after another: the operands' order in the file is fixed.
    for (std::size_t i = 0; i < command.Operands.size(); ++i)
        ReadOperand(command, static_cast<int>(i));
}

// Fills one slot from the stream. The slots are reused by every command, so a handler may rely
// only on those its own table row lists.
void TPageReplay::ReadOperand(const TCommandSpec& command, int index)
{
    const TOperandSpec& spec = command.Operands[index];
    TOperand& o = FOperands[index];
    o.Present = OperandPresent(spec, R.FileVersion);
    if (!o.Present) {
        // The slot may still hold a number from an earlier command. Clearing it makes an absent
        // number read as 0, and a flag as off.
        o.Int = 0;
        o.Float = 0;
        return;
    }
    // Points, data and patterns depend on the operand before them (the
    // table guarantees there is one of the right kind).
    const TOperand* previous = index > 0 ? &FOperands[index - 1] : nullptr;
    switch (spec.Kind) {
    case TOperandKind::Byte: o.Int = R.ReadByte(); break;
    case TOperandKind::Int16: o.Int = R.ReadInt16(); break;
    case TOperandKind::Int32:
    case TOperandKind::Color: o.Int = R.ReadInt32(); break;
    case TOperandKind::Float: o.Float = R.ReadFloat(); break;
    case TOperandKind::Text: o.Text = R.ReadText(); break;
    case TOperandKind::ValueText: o.Text = R.ReadValueText(); break;
    case TOperandKind::Graphic:
        // The reader refuses kinds other than bitmap, metafile and icon.
        o.Graphic = R.ReadGraphic();
        // Checked here so that handlers can dereference the graphic without a test of their own.
        if (!o.Graphic)
            R.RaiseError("Unknown graphic kind in report file.");
        break;
    case TOperandKind::Rect: o.Rect = R.ReadRect(); break;
    case TOperandKind::Points: o.Points = ReadPoints(previous->Int); break;
    case TOperandKind::Data: LocateData(o, previous->Int); break;
    // The operand before is a flag: 0 means that no pattern follows in the file, any other value
    // that one does.
    case TOperandKind::Pattern:
        // Left in the stream: the handler reads it into the report's own
        // pattern bitmap, which the brush may already show.
        o.Present = previous->Int != 0;
        break;
    }
}

// The file stores the index of the last point, not the count: 4 announces five points, or 40
// bytes, and -1 announces none. The points are converted to device pixels here, unlike plain float
// operands, which go to the report as read.
std::vector<TPoint> TPageReplay::ReadPoints(int32_t lastIndex)
{
    if (lastIndex < -1)
        R.RaiseError("Invalid point count " + std::to_string(lastIndex) +
                     " in report file.");
    // Widened before adding, because 2147483647 + 1 would overflow 32 bits.
    const int64_t count = static_cast<int64_t>(lastIndex) + 1;
    // Each point is two floats; refuse before allocating what cannot follow.
    if (count * 8 > R.Stream->Remaining())
        throw EReadError();
    std::vector<TPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        // Two separate statements keep the reads in file order, x before y.
        const double x = R.ReadFloat();
        const double y = R.ReadFloat();
        points.push_back(TPoint{R.UnitToPixelX(x), R.UnitToPixelY(y)});
    }
    return points;
}

// Records where a block lies and moves past it, so that the operands behind it can be read at
// once. No memory is taken for the bytes here.
void TPageReplay::LocateData(TOperand& data, int32_t size)
{
    if (size < 0)
        R.RaiseError("Invalid data size " + std::to_string(size) + " in report file.");
    TStream& in = *R.Stream;
    // The data is stepped over here and read by the handler only if it is
    // used; a size beyond the file ends the page before anything is sent.
    if (size > in.Remaining()) {
        in.Seek(in.Size());
        throw EReadError();
    }
    data.Int = size;
    data.Offset = in.Position();
    in.Seek(data.Offset + size);
}

// Fetches a block passed over earlier, then returns to the position behind the whole command.
// Without that return the next command code would be read from inside or just after the data.
std::vector<uint8_t> TPageReplay::DataBytes(const TOperand& data)
{
    TStream& in = *R.Stream;
    const int64_t after = in.Position();
    in.Seek(data.Offset);
    std::vector<uint8_t> bytes = R.ReadBytes(data.Int);
    in.Seek(after);
    return bytes;
}

// The file may hold a metafile or an icon where a command needs a bitmap. The cast then gives
// null, and an exception is raised instead of drawing with the wrong type.
TBitmap& TPageReplay::Bitmap(int i) const
{
    auto* bitmap = dynamic_cast<TBitmap*>(FOperands[i].Graphic.get());
    if (bitmap == nullptr)
        throw EInvalidCast();
    return *bitmap;
}

void TPageReplay::Ignore()
{
}

// ---------------------------------------------------------------- shapes

void TPageReplay::Arc() { R.Arc(F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7)); }
void TPageReplay::Chord() { R.Chord(F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7)); }
void TPageReplay::Pie() { R.Pie(F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7)); }
void TPageReplay::Ellipse() { R.Ellipse(F(0), F(1), F(2), F(3)); }
void TPageReplay::Rectangle() { R.Rectangle(F(0), F(1), F(2), F(3)); }
void TPageReplay::ShadeRect() { R.ShadeRect(F(0), F(1), F(2), F(3)); }
void TPageReplay::RoundRect() { R.RoundRect(F(0), F(1), F(2), F(3), F(4), F(5)); }
void TPageReplay::LineTo() { R.LineTo(F(0), F(1)); }
void TPageReplay::MoveTo() { R.MoveTo(F(0), F(1)); }
void TPageReplay::DrawFocusRect() { R.DrawFocusRect(Rect(0)); }
void TPageReplay::FillRect() { R.FillRect(Rect(0)); }
void TPageReplay::FrameRect() { R.FrameRect(Rect(0)); }
void TPageReplay::FloodFill() { R.FloodFill(F(0), F(1), I(2), I(3)); }
// The second argument is the last index as stored, one less than the number of points.
void TPageReplay::Polygon() { R.Polygon(FOperands[1].Points, I(0)); }
void TPageReplay::Polyline() { R.Polyline(FOperands[1].Points, I(0)); }

// ---------------------------------------------------------------- images

void TPageReplay::BrushCopy() { R.BrushCopy(Rect(1), Bitmap(0), Rect(2), I(3)); }
void TPageReplay::Draw() { R.Draw(F(1), F(2), Graphic(0)); }
void TPageReplay::DrawBitmapScaled() { R.DrawBitmapScaled(F(1), F(2), F(3), F(4), Bitmap(0)); }
void TPageReplay::DrawBitmapRect() { R.DrawBitmapRect(F(1), F(2), F(3), F(4), Bitmap(0)); }
void TPageReplay::StretchDraw() { R.StretchDraw(Rect(1), Graphic(0)); }
void TPageReplay::TransparentImages() { R.TransparentImages = I(0); }

// Operand 0 is the size of the block in operand 1, so the text and the four coordinates start at
// 2.
void TPageReplay::DrawImageRect()
{
    TMemoryStream image(DataBytes(FOperands[1]));
    image.Seek(0);
    R.DrawImageRect(F(3), F(4), F(5), F(6), image, S(2));
}

// Sends the block straight from the stream, without a copy in memory. Leaving early is harmless to
// the reading position, which already lies behind the block.
void TPageReplay::DeviceData()
{
    const TOperand& data = FOperands[1];
    if (data.Int == 0 || R.OutputSuppressed())
        return;
    TStream& in = *R.Stream;
    const int64_t after = in.Position();
    in.Seek(data.Offset);
    R.SendDeviceData(in, data.Int);
    // Restored whatever amount the report has consumed from the stream.
    in.Seek(after);
}

// ---------------------------------------------------------------- text

void TPageReplay::TextRect() { R.TextRect(Rect(0), F(1), F(2), S(3)); }
void TPageReplay::SendDeviceText() { R.SendDeviceText(S(0)); }
void TPageReplay::TextBackMode() { R.SetTextBackMode(static_cast<uint8_t>(I(0))); }
void TPageReplay::TextBackColor() { R.SetTextBackColor(I(0)); }
void TPageReplay::NamedValue() { R.SetNamedValue(S(0), S(1)); }

void TPageReplay::DrawTextCentered()
{
    // The draw call takes no vertical position, so the cursor must be set before it; the same
    // holds for the three handlers that follow.
    R.CursorY = F(0);
    R.DrawTextCentered(S(1), F(2));
}

void TPageReplay::DrawTextLeft()
{
    R.CursorY = F(0);
    R.DrawTextLeft(S(1), F(2));
}

void TPageReplay::DrawTextRight()
{
    R.CursorY = F(0);
    R.DrawTextRight(S(1), F(2));
}

void TPageReplay::DrawTextJustified()
{
    R.CursorY = F(0);
    R.DrawTextJustified(S(1), F(2), F(3));
}

// ---------------------------------------------------------------- brush

void TPageReplay::Brush()
{
    TBrush& brush = R.GetCanvas().Brush;
    brush.Color = I(0);
    brush.Style = static_cast<TBrushStyle>(I(1));
    if (FOperands[3].Present)
        LoadBrushPattern();
}

// A plain colour replaces a pattern, so the bitmap is detached. It is destroyed only if it is the
// report's own; one belonging to someone else is merely let go. The comparison has to come before
// the brush pointer is cleared.
void TPageReplay::BrushColor()
{
    TBrush& brush = R.GetCanvas().Brush;
    if (brush.Bitmap != nullptr) {
        if (brush.Bitmap == R.BrushPattern.get())
            R.BrushPattern.reset();
        brush.Bitmap = nullptr;
    }
    brush.Color = I(0);
}

void TPageReplay::BrushStyle() { R.GetCanvas().Brush.Style = static_cast<TBrushStyle>(I(0)); }

// With a zero flag the brush is left exactly as it was.
void TPageReplay::BrushPattern()
{
    if (FOperands[1].Present)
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
    // This also moves the stream past the pattern, so it has to run once whenever the operand is
    // present.
    R.ReadBitmapInto(*R.BrushPattern);
}

// ---------------------------------------------------------------- fonts

void TPageReplay::SyncFont()
{
    R.SyncFontFromCanvas(&R);
}

void TPageReplay::Font()
{
    // Starting from a copy keeps those properties of the current font that the command does not
    // carry.
    TFontSpec spec = R.CurrentFont;
    spec.Name = S(0).substr(0, MaxFontNameLength);
    spec.Color = I(1);
    spec.Pitch = static_cast<uint8_t>(I(2));
    spec.Charset = FOperands[3].Present ? static_cast<uint8_t>(I(3)) : DefaultCharset;
    spec.HeightInches = F(4);
    // The height is in inches and a point is 1/72 inch, so 0.5 gives 36 points.
    spec.SizePoints = F(4) * 72;
    spec.Bold = On(5);
    spec.Italic = On(6);
    spec.Underline = On(7);
    spec.StrikeOut = On(8);
    spec.Rotation = static_cast<int16_t>(I(9));
    R.ApplyFontSpec(spec);
    SyncFont();
}

void TPageReplay::FontHeight()
{
    if (FOperands[1].Present)
        FitFontHeight(F(0), F(1));
    else
        R.SetFontHeight(F(0));
    SyncFont();
}

// The zoom is taken out so that the result can be compared with a width from the file.
double TPageReplay::SampleWidth()
{
    return R.Geometry().Unzoomed(R.PlainTextWidth(FitSample));
}

// Lowers the height until the sample is no wider than fitWidth; a sample that fits at once costs
// no step. The font is synchronised before each measurement so that the new height is the one
// measured.
void TPageReplay::FitFontHeight(double height, double fitWidth)
{
    R.SetFontHeight(height);
    SyncFont();
    double current = SampleWidth();
    for (int step = 0; current > fitWidth; ++step) {
        const double p = R.Geometry().ZoomedPerInchY();
        // Worked in pixels and turned back to inches: at 100 pixels per inch, 0.2 inch is 20
        // pixels, which become 18.9, or 0.189 inch.
        R.SetFontHeight((R.GetFontHeight() * p - 1.1) / p);
        SyncFont();
        const double previous = current;
        current = SampleWidth();
        // FitStepsLeft is shared by all fits of the page. Once it is used up, a later fit that
        // needs shrinking gives up after its first step.
        if (current >= previous || step + 1 >= MaxFitSteps || --FitStepsLeft <= 0) {
            // Shrinking has stopped working: keep the height as given.
            R.SetFontHeight(height);
            SyncFont();
            return;
        }
    }
}

// This setter and those down to the charset change the canvas font, so each is followed by
// SyncFont.
void TPageReplay::FontName() { R.SetFontName(S(0)); SyncFont(); }
void TPageReplay::FontColor() { R.SetFontColor(I(0)); SyncFont(); }
void TPageReplay::FontPitch() { R.SetFontPitch(static_cast<uint8_t>(I(0))); SyncFont(); }
void TPageReplay::Bold() { R.SetBold(On(0)); SyncFont(); }
void TPageReplay::Underline() { R.SetUnderline(On(0)); SyncFont(); }
void TPageReplay::Italic() { R.SetItalic(On(0)); SyncFont(); }
void TPageReplay::StrikeOut() { R.SetStrikeOut(On(0)); SyncFont(); }
void TPageReplay::FontCharset() { R.SetFontCharset(static_cast<uint8_t>(I(0))); SyncFont(); }
// These change only how text is placed, not the canvas font.
void TPageReplay::Superscript() { R.SetSuperscript(On(0)); }
void TPageReplay::Subscript() { R.SetSubscript(On(0)); }
void TPageReplay::Rotation() { R.SetRotation(static_cast<int16_t>(I(0))); }
void TPageReplay::VerticalAnchor() { R.SetVerticalAnchor(static_cast<TVerticalAnchor>(I(0))); }

// ---------------------------------------------------------------- pen

int32_t TPageReplay::PenPixels(double width) const
{
    // Inches to device pixels at the horizontal resolution, for both
    // directions; 0 stays 0.
    return Round(R.Geometry().ScaledPixelsX(width));
}

void TPageReplay::Pen()
{
    TPen& pen = R.GetCanvas().Pen;
    pen.Color = I(0);
    pen.Mode = static_cast<TPenMode>(I(1));
    pen.Style = static_cast<TPenStyle>(I(2));
    pen.Width = PenPixels(F(3));
}

void TPageReplay::PenColor() { R.GetCanvas().Pen.Color = I(0); }
void TPageReplay::PenMode() { R.GetCanvas().Pen.Mode = static_cast<TPenMode>(I(0)); }
void TPageReplay::PenStyle() { R.GetCanvas().Pen.Style = static_cast<TPenStyle>(I(0)); }
void TPageReplay::PenWidth() { R.GetCanvas().Pen.Width = PenPixels(F(0)); }

// ---------------------------------------------------------------- page

void TPageReplay::EndPage() { FEnded = true; }

void TPageReplay::LineMetrics()
{
    R.LineAscent = F(0);
    R.LineDescent = F(1);
    R.LineSpacing = F(2);
}

void TPageReplay::FrameMode() { R.SetFrameMode(static_cast<TFrameMode>(I(0))); }
void TPageReplay::PreviewOnly() { R.SetPreviewOnly(); }
void TPageReplay::PrinterOnly() { R.SetPrinterOnly(); }
void TPageReplay::AllOutputs() { R.SetAllOutputs(); }
void TPageReplay::PaperSource() { R.ChoosePaperSource(S(0)); }

// Only noted as pending; the page being drawn is not turned here.
void TPageReplay::PageOrientation()
{
    R.PendingOrientation = static_cast<TPageOrientation>(I(0));
}
