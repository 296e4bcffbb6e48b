#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/canvas/graphic.h"

class TBitmap;
class TFilePrinter;
struct TCommandSpec;

// Replays one page of a report file on a report object: each command's
// operands are read and checked as its row of the command table lists
// them, then the row's handler carries the command out. The report reads
// the bytes; the table says what each code holds and which handler runs.
class TPageReplay {
public:
    explicit TPageReplay(TFilePrinter& report) : R(report) {}

    // Reads and carries out the command of code; false once the page has
    // ended.
    bool Execute(uint8_t code);

    // One operand as read from the file. Absent operands (a later file
    // version than the file's, a pattern after a zero flag) keep their
    // defaults.
    struct TOperand {
        bool Present = false;
        int32_t Int = 0;   // Byte, Int16, Int32, Color; Data: its size
        double Float = 0;
        TRect Rect{};
        std::string Text;  // Text, ValueText
        std::unique_ptr<TGraphic> Graphic;
        std::vector<TPoint> Points;
        int64_t Offset = 0; // Data: where its bytes start in the stream
    };
    static constexpr int MaxOperands = 10;

    // ---- handlers, one per command of the table ----
    void Arc();
    void BrushCopy();
    void Chord();
    void Draw();
    void DrawFocusRect();
    void Ellipse();
    void FillRect();
    void FloodFill();
    void FrameRect();
    void LineTo();
    void MoveTo();
    void Pie();
    void Polygon();
    void Polyline();
    void DrawBitmapScaled();
    void DrawBitmapRect();
    void Rectangle();
    void ShadeRect();
    void RoundRect();
    void StretchDraw();
    void TextRect();
    void DrawTextCentered();
    void DrawTextLeft();
    void DrawTextRight();
    void TextBackMode();
    void TextBackColor();
    void SendDeviceText();
    void DeviceData();
    void DrawTextJustified();
    void TransparentImages();
    void FrameMode();
    void DrawImageRect();
    void NamedValue();
    void Brush();
    void BrushColor();
    void BrushStyle();
    void BrushPattern();
    void Font();
    void FontName();
    void FontColor();
    void FontPitch();
    void FontHeight();
    void Bold();
    void Underline();
    void Italic();
    void StrikeOut();
    void Superscript();
    void Subscript();
    void Rotation();
    void VerticalAnchor();
    void FontCharset();
    void Pen();
    void PenColor();
    void PenMode();
    void PenStyle();
    void PenWidth();
    void EndPage();
    void LineMetrics();
    void PreviewOnly();
    void PrinterOnly();
    void AllOutputs();
    void PageOrientation();
    void PaperSource();
    // Commands whose operands are read and then mean nothing any more.
    void Ignore();

private:
    void ReadOperands(const TCommandSpec& command);
    void ReadOperand(const TCommandSpec& command, int index);
    std::vector<TPoint> ReadPoints(int32_t lastIndex);
    void LocateData(TOperand& data, int32_t size);
    std::vector<uint8_t> DataBytes(const TOperand& data);
    [[noreturn]] void Unexpected();

    double F(int i) const { return FOperands[i].Float; }
    int32_t I(int i) const { return FOperands[i].Int; }
    bool On(int i) const { return FOperands[i].Int != 0; }
    const std::string& S(int i) const { return FOperands[i].Text; }
    const TRect& Rect(int i) const { return FOperands[i].Rect; }
    TGraphic& Graphic(int i) const { return *FOperands[i].Graphic; }
    TBitmap& Bitmap(int i) const;

    void LoadBrushPattern();
    void FitFontHeight(double height, double fitWidth);
    double SampleWidth();
    // The canvas font may have changed: bring the description along.
    void SyncFont();
    int32_t PenPixels(double width) const;

    TFilePrinter& R;
    std::array<TOperand, MaxOperands> FOperands;
    bool FEnded = false;
    // Fitting steps a page has in all, so that a page of fitting commands
    // costs what two of the longest fits cost. Fits beyond it keep their
    // height as given, as a fit that stops shrinking does. Real pages take
    // a few steps per fitted text.
    static constexpr int MaxFitStepsPerPage = 2 * 4096;
    int FitStepsLeft = MaxFitStepsPerPage;
};
