#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/duplex.h"
#include "devices/page_orientation.h"
#include "engine/engine_types.h"
#include "engine/font_cache.h"
#include "engine/font_spec.h"
#include "engine/report_geometry.h"
#include "engine/render_request.h"
#include "engine/rp_base_component.h"
#include "platform/render/brush.h"
#include "platform/base/geometry.h"
#include "platform/render/pen.h"

class TBitmap;
class TCanvas;
class TGraphic;
class TStream;
class TRPBaseDevice;
class TStatusControl;
struct TDevMode;

// The state every drawing and text operation of the report engine acts on:
// units and coordinates, margins, cursor, job and page state, fonts, and
// the formatting codes and macros inside texts. Positions are kept in
// inches from the top-left corner of the physical page and converted to
// device pixels only when drawing. Never instantiated by itself: the
// drawing operations are abstract here.
//
// The virtual operations are declared in their fixed slot order. The
// event hooks and the entries nothing in the program reaches (tab-cell
// boxes, callbacks, tabbed output, the font reset, cancelling a page,
// the empty hooks) are left out, as are the canvas-font hooks.
class TBaseReport : public TRPBaseComponent {
public:
    TBaseReport();
    // A report that draws on renderDevice (not owned) from its creation
    // on: its page metrics are those of render output from the start, so
    // the printer is never asked for them.
    explicit TBaseReport(TRPBaseDevice* renderDevice);
    ~TBaseReport() override;

    void Notification(TRPComponent* component, TOperation operation) override;

    // ---- virtual operations, in slot order ----
    virtual void SyncFontFromCanvas(TRPComponent* sender);
    virtual TOutputKind OutputKind() const;
    virtual void DrawTextCentered(const std::string& text, double x) = 0;
    virtual void DrawTextLeft(const std::string& text, double x) = 0;
    virtual void DrawTextRight(const std::string& text, double x) = 0;
    virtual void DrawTextJustified(const std::string& text, double x, double width) = 0;
    virtual TCanvas& GetCanvas();
    virtual void SetFrameMode(TFrameMode mode);
    virtual TColor SetTextBackColor(TColor color);
    virtual void SetScaleX(double percent);
    virtual void SetScaleY(double percent);
    virtual void SetTextBackMode(uint8_t mode);
    virtual void SetOrientation(TPageOrientation orientation);
    virtual void ShadeRect(double x1, double y1, double x2, double y2) = 0;
    // Extent (width, height) in device pixels of s in the font selected in
    // the canvas; (0, 0) for an empty string.
    virtual void MeasureText(const std::string& s, TPoint& size);
    virtual void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) = 0;
    virtual void BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& source,
                           TColor color) = 0;
    virtual void Chord(double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4) = 0;
    virtual void CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source) = 0;
    virtual void Draw(double x, double y, TGraphic& graphic) = 0;
    virtual void DrawFocusRect(const TRect& rect) = 0;
    virtual void Ellipse(double x1, double y1, double x2, double y2) = 0;
    virtual void FillRect(const TRect& rect) = 0;
    // fillStyle 0 fills the connected area of colour; 1 fills up to a border of it.
    virtual void FloodFill(double x, double y, TColor color, int32_t fillStyle) = 0;
    virtual void FrameRect(const TRect& rect) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) = 0;
    // Points[0..lastIndex]; lastIndex -1 passes none.
    virtual void Polygon(const std::vector<TPoint>& points, int32_t lastIndex) = 0;
    virtual void Polyline(const std::vector<TPoint>& points, int32_t lastIndex) = 0;
    virtual void DrawBitmapScaled(double x, double y, double factorX, double factorY,
                                  TBitmap& bitmap) = 0;
    virtual void DrawBitmapRect(double x1, double y1, double x2, double y2, TBitmap& bitmap) = 0;
    virtual void DrawImageRect(double x1, double y1, double x2, double y2, TStream& imageStream,
                               const std::string& imageType) = 0;
    virtual void Rectangle(double x1, double y1, double x2, double y2) = 0;
    virtual void RoundRect(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void StretchDraw(const TRect& rect, TGraphic& graphic) = 0;
    virtual void TextRect(const TRect& rect, double x, double y, const std::string& text) = 0;
    virtual void SendDeviceText(const std::string& text) = 0;
    // size 0 sends everything from the stream's position to its end.
    virtual void SendDeviceData(TStream& stream, int64_t size) = 0;
    virtual void SetPreviewOnly();
    virtual void SetPrinterOnly();
    virtual void SetAllOutputs();
    virtual void Start() = 0;
    virtual void Finish() = 0;
    virtual void Execute() = 0;
    virtual void NewPage() = 0;
    virtual bool ChoosePaperSource(const std::string& name);
    virtual void UpdateLineMetrics();
    // Width of s in user units as drawn at the current zoom.
    virtual double TextWidth(const std::string& s);
    virtual void SetNamedValue(const std::string& name, const std::string& value);
    virtual void LookupNamedValue(const std::string& name, std::string& value);
    // A nil bitmap leaves the brush's pattern bitmap as it was.
    virtual void SetBrush(TColor color, TBrushStyle style, TBitmap* bitmap);
    // width >= 0: pixels; -10000..-1: hundredths of an inch; below -10000:
    // (-width - 10000) ten-thousandths of an inch.
    virtual void SetPen(TColor color, TPenStyle style, TPenMode mode, int32_t width);

    // ---- units and pixel conversion ----
    double UnitToInchX(double v) const { return v / UnitsPerInch; }
    double UnitToInchY(double v) const { return v / UnitsPerInch; }
    double InchToUnitX(double v) const { return v * UnitsPerInch; }
    double InchToUnitY(double v) const { return v * UnitsPerInch; }
    int32_t InchToPixelX(double x) const;
    int32_t InchToPixelY(double y) const;
    // Resolution, scale and zoom as they stand, with their conversions.
    TReportGeometry Geometry() const
    {
        return {double(PixelsPerInchX), double(PixelsPerInchY), ScaleX, ScaleY, ZoomPercent};
    }
    // Takes the resolution, zoom and device offsets of a request for the
    // pages drawn next.
    void ApplyRenderRequest(const TRenderRequest& request);
    // The request the report draws by now, on a screen of that pixel ratio.
    TRenderRequest RenderRequest(double devicePixelRatio = 1) const;
    int32_t UnitToPixelX(double v) const { return InchToPixelX(UnitToInchX(v)); }
    int32_t UnitToPixelY(double v) const { return InchToPixelY(UnitToInchY(v)); }
    void SetOriginX(double v);
    void SetOriginY(double v);
    double GetOriginX() const;
    double GetOriginY() const;
    void SetUnitKind(TUnitKind kind);
    void SetUnitsPerInch(double factor);

    // ---- margins, area, lines and columns (user units) ----
    void SetLeftMargin(double v);
    void SetRightMargin(double v);
    void SetTopMargin(double v);
    void SetBottomMargin(double v);
    double GetLeftMargin() const { return LeftMargin; }
    double GetRightMargin() const { return RightMargin; }
    double GetTopMargin() const { return TopMargin; }
    double GetBottomMargin() const { return BottomMargin; }
    void SetAreaLeft(double v);
    void SetAreaRight(double v);
    void SetAreaTop(double v);
    void SetAreaBottom(double v);
    void ResetArea();
    void ResetColumns();
    void SetColumnNumber(int32_t n);
    double ColumnLeft() const; // inches
    void SetLineNumber(int32_t n);
    void SetLineRate(int32_t n);
    void HomeCursor();
    bool PushPosition();
    bool PopPosition();

    // ---- device binding ----
    TRPBaseDevice& CurrentDevice() const;
    bool IsRenderOutput() const;
    void QueryDeviceMetrics();
    void ApplyOrientation();
    bool OutputSuppressed() const;
    void InitPageMetrics();
    void ResetPageState();
    void ResetFont();

    // ---- job and page lifecycle ----
    void CheckPrinting() const;
    void CheckNotPrinting() const;
    void AbortJob();
    // The steps every job shares: it runs with nothing aborted; a page
    // drawn on its own starts with the job running again after a page that
    // aborted it; ending frees the fonts and line lists the job made.
    void BeginJob();
    void RestartPage();
    void EndJob();
    bool PageSelected(int32_t n) const;
    // The pages run from the last to the first: the selection asks for R.
    bool ReverseOrder() const;
    void UpdateStatusText();
    void SetStatusControl(TStatusControl* control);
    void YieldToUI();
    void SetCopies(int32_t n);
    bool Collate() const;
    void SetCollate(bool collate);
    void SetDuplexMode(TRPDuplex duplex);
    TDevMode* GetPrinterDevMode() const;
    void SetOutputFile(const std::string& name);
    bool ShowPrintDialog();
    std::string GetDeviceName() const;
    std::string GetDriverName() const;
    std::string GetOutputName() const;
    void FreeLineLists();
    int32_t GetAbsolutePage() const { return CurrentPage + PageBase; }
    // Raises EReportError with the text after the message-text hook.
    [[noreturn]] void RaiseError(const std::string& message) const;

    // ---- font and text state ----
    void SetBold(bool on);
    void SetUnderline(bool on);
    void SetItalic(bool on);
    void SetStrikeOut(bool on);
    void SetSuperscript(bool on);
    void SetSubscript(bool on);
    void SetRotation(int32_t degrees);
    void SetFontColor(TColor color);
    void SetFontName(const std::string& name);
    void SetFontHeight(double height);
    void SetFontPitch(uint8_t pitch);
    void SetFontCharset(uint8_t charset);
    void SetVerticalAnchor(TVerticalAnchor anchor);
    double GetFontHeight() const;
    void GetFontSpec(TFontSpec& spec) const { spec = CurrentFont; }
    void ApplyFontSpec(const TFontSpec& spec);
    bool PushFont();
    bool PopFont();
    void SelectFont();
    void DeselectFont();
    void RefreshFontMetrics();
    void ClearFontCache();
    void AdvanceCursorX(double width);
    double TextTopY() const;
    double BaselineY() const;
    double TextBottomY() const;
    double LineTopY() const;

    // ---- formatting codes, macros and status codes ----
    // Reads the next code of a block from pos (1-based; 0 counts as 1).
    // code is a space when the block has no further code.
    static void ReadFormatCode(const std::string& block, std::size_t& pos, char& code,
                               std::string& parameter);
    // The block(s) at pos and the plain text after them, up to the next block.
    static void SplitFormattedRun(const std::string& text, std::size_t& pos, std::string& run,
                                  std::string& block);
    void ApplyFormatBlock(const std::string& block);
    void NextFormattedRun(const std::string& text, std::size_t& pos, std::string& run);
    // Pixel width after appending a plain run to startWidth, tabs expanded.
    int32_t MeasurePlainRun(const std::string& run, int32_t startWidth);
    // Device-pixel width of a text with formatting blocks; at least 1.
    int32_t FormattedTextWidth(const std::string& text);
    // TextWidth of a text without formatting codes. Where the device
    // measures from the font description, the font is not realised for it:
    // a loop that measures at many heights costs microseconds a step.
    double PlainTextWidth(const std::string& s);
    void ExpandMacros(std::string& s);
    void MacroText(int32_t code, std::string& text);
    // StatusFormat with its status codes replaced.
    std::string ExpandStatusText() const;
    void ClearTabs();
    void ResetTabCursor();

    // ---- geometry and conversion ----
    int32_t DeviceOffsetX = 0;
    int32_t DeviceOffsetY = 0;
    double UnprintableLeft = 0;
    double UnprintableRight = 0;
    double UnprintableTop = 0;
    double UnprintableBottom = 0;
    int32_t PixelsPerInchX = 300;
    int32_t PixelsPerInchY = 300;
    double OriginX = 0;
    double OriginY = 0;
    TUnitKind UnitKind = ukInch;
    double UnitsPerInch = 1;
    double ScaleX = 100;
    double ScaleY = 100;
    double ZoomPercent = 100;
    double DefaultPageHeight = 11.0;
    double DefaultPageWidth = 8.5;

    // ---- position and layout ----
    std::vector<std::pair<double, double>> PositionStack; // newest last
    double TabInterval = 0.5;
    double LineAscent = 0;
    double LineDescent = 0;
    double LineSpacing = 0;
    double MarginLeftPos = 0;
    double MarginRightPos = 0;
    double MarginTopPos = 0;
    double MarginBottomPos = 0;
    double AreaLeft = 0;
    double AreaRight = 0;
    double AreaTop = 0;
    double AreaBottom = 0;
    double CursorX = 0;
    double CursorY = 0;
    double ColumnWidth = 0;
    double ColumnGap = 0;
    int32_t LineNumber = 0;
    int32_t ColumnNumber = 0;
    int32_t ColumnCount = 1;
    TLineSpacingMode LineSpacingMode = lsFixedRate;
    int32_t LineRate = 6;
    double LeftMargin = 0;
    double RightMargin = 0;
    double TopMargin = 0;
    double BottomMargin = 0;

    // ---- device binding and drawing state ----
    uint8_t OutputKinds = 31;
    TFrameMode FrameMode = fmCentered;
    uint8_t NoLineMerge = 0;
    uint8_t TextBackMode = 0;
    TPageOrientation Orientation = orPortrait;
    TPageOrientation RequestedOrientation = orPortrait;
    TRPBaseDevice* RenderDevice = nullptr; // not owned
    uint8_t TransparentImages = 0;         // bitmaps are ANDed onto the page when set

    // ---- job and page ----
    int32_t PageCount = 99999;
    std::vector<std::string> MacroTexts;
    std::string OutputFile;
    double StartDateTime = 0; // days since 1899-12-30, fraction = time of day
    int32_t CurrentPage = 0;
    uint8_t PageSkipped = 0;
    uint8_t Aborted = 0;
    uint8_t Printing = 0;
    int32_t FirstPage = 1;
    int32_t LastPage = 99999;
    std::string PageSelection;
    TStatusControl* StatusControl = nullptr; // not owned
    std::string StatusFormat;
    std::vector<std::string> StatusLines;
    std::string Title;
    int32_t Copies = 1;
    int32_t CopyCounter = 1;
    int32_t SetCounter = 1;
    int32_t PageBase = 0;

    // ---- fonts ----
    std::vector<TFontSpec> FontStack; // newest last
    TFontSpec CurrentFont;
    TFontCache FontCache;
    uint8_t FontDirty = 1;
    uint8_t FontSyncLocked = 0;
    TFontHandle PreviousFontHandle;

    // ---- tabs and the unused report-building state ----
    std::vector<double> TabStops; // always empty in this program
    std::size_t TabCursor = 0;
    uint8_t TabJustifyOverride = 0; // 0 = no override
    double ShadePercent = 0;
    TColor ShadeColor = clBlack;
    TColor BoxLineColor = clBlack;
    std::vector<TRect> PendingHorzLines; // line merging is never on
    std::vector<TRect> PendingVertLines;

private:
    void SetMarginRightPos(double v);
    void SetMarginBottomPos(double v);
    TFontHandle CreateFontHandle();
    void ApplyTextColor();
    bool DeviceHasTwoColours() const;
};
