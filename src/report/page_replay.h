#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/geometry.h"

class TBitmap;
class TFilePrinter;
class TGraphic;

// Replaying one page of a report file: every command of the page's stream
// is read in file order and carried out on the engine, until the
// end-of-page command.
// Carries out the commands of one page on a report object; the report
// reads the operands, the replay knows what each code means.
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
    // Fitting steps a page has in all, so that a page of fitting commands
    // costs what two of the longest fits cost. Fits beyond it keep their
    // height as given, as a fit that stops shrinking does. Real pages take
    // a few steps per fitted text.
    static constexpr int MaxFitStepsPerPage = 2 * 4096;
    int FitStepsLeft = MaxFitStepsPerPage;
};
