#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base_report.h"
#include "engine/decode_image_event.h"
#include "platform/render/canvas_sink.h"
#include "platform/render/gdi_codes.h"

// The report engine's output onto the canvas of the current device: shapes
// and lines, text on the current line, text clipped to a rectangle,
// bitmaps, typed image data decoded by the owner, and raw device data.
// Every operation first insists on a running job and then does nothing
// while output is suppressed (skipped page, or an output kind that is
// switched off).
class TCanvasReport : public TBaseReport {
public:
    TCanvasReport();
    explicit TCanvasReport(TRPBaseDevice* renderDevice);
    ~TCanvasReport() override;

    // ---- text on the current line (X in inches) ----
    void DrawTextCentered(const std::string& text, double x) override;
    void DrawTextLeft(const std::string& text, double x) override;
    void DrawTextRight(const std::string& text, double x) override;
    void DrawTextJustified(const std::string& text, double x, double width) override;

    // ---- shapes (user units unless the argument is a pixel rectangle) ----
    void ShadeRect(double x1, double y1, double x2, double y2) override;
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
             double y4) override;
    void BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& source,
                   TColor color) override;
    void Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
               double y4) override;
    void CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source) override;
    void Draw(double x, double y, TGraphic& graphic) override;
    void DrawFocusRect(const TRect& rect) override;
    void Ellipse(double x1, double y1, double x2, double y2) override;
    void FillRect(const TRect& rect) override;
    void FloodFill(double x, double y, TColor color, int32_t fillStyle) override;
    void FrameRect(const TRect& rect) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
             double y4) override;
    void Polygon(const std::vector<TPoint>& points, int32_t lastIndex) override;
    void Polyline(const std::vector<TPoint>& points, int32_t lastIndex) override;

    // ---- images ----
    void DrawBitmapScaled(double x, double y, double factorX, double factorY,
                          TBitmap& bitmap) override;
    void DrawBitmapRect(double x1, double y1, double x2, double y2, TBitmap& bitmap) override;
    void DrawImageRect(double x1, double y1, double x2, double y2, TStream& imageStream,
                       const std::string& imageType) override;

    void Rectangle(double x1, double y1, double x2, double y2) override;
    void RoundRect(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void StretchDraw(const TRect& rect, TGraphic& graphic) override;
    void TextRect(const TRect& rect, double x, double y, const std::string& text) override;

    // ---- raw device data ----
    void SendDeviceText(const std::string& text) override;
    void SendDeviceData(TStream& stream, int64_t size) override;

    // A report file reader never builds pages itself.
    void NewPage() override {}

    // Draws one run of text on the current line and moves the cursor. The
    // callers have already checked the job and the output filter.
    // align: TA_LEFT, TA_CENTER or TA_RIGHT, the run's place relative to x.
    void DrawTextAt(const std::string& text, uint32_t align, double x);
    // Paints count spaces on the current line the way DrawTextAt would
    // draw them (their background and lines, no glyphs); the cursor stays.
    void DrawSpacesAt(int32_t count, uint32_t align, double x);
    // Paints the gap before a word with spaces and ends the word exactly
    // advance (user units) after the cursor.
    void PrintWordAfterGap(const std::string& word, double advance);

    // Decodes typed image data (DrawImageRect); unassigned, such data is
    // not drawn.
    TDecodeImageEvent OnDecodeImage;

    // The pattern bitmap that the page commands put into the canvas
    // brush. The brush only points at it; the report owns it.
    std::unique_ptr<TBitmap> BrushPattern;
    // Takes the pattern bitmap out of the brush of a canvas drawn on: the
    // brush may point at the report's own, which goes with the report.
    void DetachBrushPattern(TCanvas& canvas) const;

    // Largest piece of raw data handed to the device at once.
    static constexpr int64_t RawPieceSize = 4096;

private:
    // The common first steps: false when the operation must not draw.
    bool BeginOutput();
    // Puts the current font, the text background mode and the alignment of
    // a run placed by align into the canvas and returns the row of the
    // run's reference point; EndRun takes the font and the mode back.
    int32_t BeginRun(uint32_t align, TBkMode& previousMode);
    void EndRun(TBkMode previousMode);
    // PrintWordAfterGap with the widths of the word and of a space known.
    void PlaceWordAfterGap(const std::string& word, double advance, double wordWidth,
                           double space);
    // The box of Ellipse and Rectangle after the frame rule.
    TRect FramedBox(double x1, double y1, double x2, double y2);
    void StretchBitmap(TBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height);
};
