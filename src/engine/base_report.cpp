/*
 * Holds the page state of a report: units, margins, writing area, columns, cursor, and the pen and
 * brush it hands to the device's canvas. Positions are kept in inches; setters convert from the
 * caller's unit on the way in, and InchToPixelX and InchToPixelY produce device pixels. Resolution
 * and unprintable strips come from QueryDeviceMetrics, so it has to run before the margins are
 * placed, as InitPageMetrics does. The area is then taken from the margins, the columns from the
 * area, and the cursor from both.
 */
#include "engine/base_report.h"

#include <limits>

#include "devices/base_device.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "engine/status_control.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/rounding.h"

// Creation sets the geometry defaults, the default font, the page metrics
// of the current device, then the job, status and macro defaults, in this
// order. A derived class whose OutputKind differs from the printer's runs
// InitPageMetrics again once it is fully built: a constructor only reaches
// the overrides of the classes built so far.
TBaseReport::TBaseReport() : TBaseReport(nullptr) {}

// RenderDevice is set before the body runs because InitPageMetrics already chooses by it between
// the given device and the shared one; nullptr selects the shared one.
TBaseReport::TBaseReport(TRPBaseDevice* renderDevice) : RenderDevice(renderDevice)
{
    ResetFont();

    InitPageMetrics();

    StatusFormat = TransText("Printing page %p");
    SetCopies(1);
    FirstPage = 1;
    LastPage = 99999;
    PageCount = LastPage;
    Title = "Orvel Report";
    CopyCounter = 1;
    SetCounter = 1;

    LineSpacingMode = lsFixedRate;
    // Six lines per inch: a spacing of 1/6 inch in the fixed-rate mode, worked out by
    // UpdateLineMetrics while printing.
    SetLineRate(6);
    SetTextBackMode(0);
    TabInterval = 0.5;
}

TBaseReport::~TBaseReport()
{
    ClearFontCache();
    FreeLineLists();
    PositionStack.clear();
    FontStack.clear();
    ClearTabs();
    StatusLines.clear();
    MacroTexts.clear();
    // Ends the registration with the control, which would otherwise notify a report that no longer
    // exists.
    if (StatusControl != nullptr)
        StatusControl->RemoveFreeNotification(this);
    // A document still open when the report goes away is abandoned, not
    // finished. Nothing may escape a destructor.
    try {
        // The render test comes first: a preview device counts as being in a job all the time, so
        // InJob alone would cancel a document it never had.
        if (!IsRenderOutput() && CurrentDevice().InJob)
            CurrentDevice().CancelDoc();
    } catch (...) {
    }
}

void TBaseReport::Notification(TRPComponent* component, TOperation operation)
{
    TRPBaseComponent::Notification(component, operation);
    // The status control is being destroyed: forget it.
    if (operation == opRemove && component != nullptr && component == StatusControl)
        StatusControl = nullptr;
}

// Does not return. GetCanvas relies on this, having no return statement after its call.
void TBaseReport::RaiseError(const std::string& message) const
{
    throw EReportError(TransText(message));
}

// The result is also a bit number in OutputKinds, see OutputSuppressed, and decides whether
// QueryDeviceMetrics asks the device at all.
TOutputKind TBaseReport::OutputKind() const
{
    return okPrinter;
}

// ---- units and pixel conversion ----

namespace {

// The device offset is added without overflowing at the ends of the range.
int32_t OffsetPixel(int32_t pixel, int32_t offset)
{
    const int64_t sum = static_cast<int64_t>(pixel) + offset;
    // Clamped rather than wrapped: 2147483600 plus 100 gives 2147483647, not a negative pixel on
    // the opposite side.
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

} // namespace

// The origin is added in inches before the conversion, the device offset in whole pixels after
// rounding, so moving the output on the device does not change how a position rounds.
int32_t TBaseReport::InchToPixelX(double x) const
{
    return OffsetPixel(
        Round(Geometry().DeviceX(x + OriginX, UnprintableLeft)), DeviceOffsetX);
}

int32_t TBaseReport::InchToPixelY(double y) const
{
    return OffsetPixel(
        Round(Geometry().DeviceY(y + OriginY, UnprintableTop)), DeviceOffsetY);
}

// The request's DevicePixelRatio is not taken over: the report stores none, and RenderRequest gets
// it from its caller.
void TBaseReport::ApplyRenderRequest(const TRenderRequest& request)
{
    PixelsPerInchX = request.PixelsPerInchX;
    PixelsPerInchY = request.PixelsPerInchY;
    ZoomPercent = request.ZoomPercent;
    DeviceOffsetX = request.DeviceOffsetX;
    DeviceOffsetY = request.DeviceOffsetY;
}

TRenderRequest TBaseReport::RenderRequest(double devicePixelRatio) const
{
    return {.PixelsPerInchX = PixelsPerInchX,
            .PixelsPerInchY = PixelsPerInchY,
            .ZoomPercent = ZoomPercent,
            .DeviceOffsetX = DeviceOffsetX,
            .DeviceOffsetY = DeviceOffsetY,
            .DevicePixelRatio = devicePixelRatio};
}

// Kept in inches, so GetOriginX answers in whatever unit is in force when it is called.
void TBaseReport::SetOriginX(double v)
{
    OriginX = UnitToInchX(v);
}

void TBaseReport::SetOriginY(double v)
{
    OriginY = UnitToInchY(v);
}

double TBaseReport::GetOriginX() const
{
    return InchToUnitX(OriginX);
}

double TBaseReport::GetOriginY() const
{
    return InchToUnitY(OriginY);
}

void TBaseReport::SetScaleX(double percent)
{
    ScaleX = percent;
}

void TBaseReport::SetScaleY(double percent)
{
    ScaleY = percent;
}

void TBaseReport::SetUnitKind(TUnitKind kind)
{
    UnitKind = kind;
    switch (kind) {
    case ukInch: UnitsPerInch = 1; break;
    case ukMillimetre: UnitsPerInch = 25.4; break;
    case ukCentimetre: UnitsPerInch = 2.54; break;
    case ukPoint: UnitsPerInch = 72; break;
    default: break; // a custom unit keeps its factor
    }
}

void TBaseReport::SetUnitsPerInch(double factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0))
        return;
    UnitsPerInch = factor;
    // Exact comparison works because SetUnitKind assigns these same literals; a factor such as
    // 25.41 becomes a custom unit.
    if (factor == 1)
        UnitKind = ukInch;
    else if (factor == 25.4)
        UnitKind = ukMillimetre;
    else if (factor == 2.54)
        UnitKind = ukCentimetre;
    else if (factor == 72)
        UnitKind = ukPoint;
    else
        UnitKind = ukCustom;
}

// ---- margins and writing area ----

void TBaseReport::SetLeftMargin(double v)
{
    // SetAreaLeft expects the caller's unit, hence the way back from inches.
    MarginLeftPos = UnitToInchX(v);
    SetAreaLeft(InchToUnitX(MarginLeftPos));
    // The margin as given is kept beside its position because InitPageMetrics feeds it through
    // this setter again once the device metrics are known.
    LeftMargin = v;
}

void TBaseReport::SetRightMargin(double v)
{
    SetMarginRightPos(v);
    SetAreaRight(InchToUnitX(MarginRightPos));
    RightMargin = v;
}

void TBaseReport::SetTopMargin(double v)
{
    MarginTopPos = UnitToInchY(v);
    SetAreaTop(InchToUnitY(MarginTopPos));
    TopMargin = v;
}

void TBaseReport::SetBottomMargin(double v)
{
    SetMarginBottomPos(v);
    SetAreaBottom(InchToUnitY(MarginBottomPos));
    BottomMargin = v;
}

// Right and bottom margins are distances from the physical page edge; the
// printer's page size is its printable area plus the unprintable strips.
void TBaseReport::SetMarginRightPos(double v)
{
    if (IsRenderOutput()) {
        MarginRightPos = DefaultPageWidth - UnitToInchX(v);
        return;
    }
    // With 4800 printable pixels at 600 per inch, strips of 0.25 inch on both sides and a margin
    // of 1 inch, the position is 8 + 0.5 - 1 = 7.5 inches from the left edge of the sheet.
    MarginRightPos = static_cast<double>(CurrentDevice().GetPageWidthPx()) / PixelsPerInchX +
                     UnprintableLeft + UnprintableRight - UnitToInchX(v);
}

void TBaseReport::SetMarginBottomPos(double v)
{
    if (IsRenderOutput()) {
        MarginBottomPos = DefaultPageHeight - UnitToInchY(v);
        return;
    }
    MarginBottomPos = static_cast<double>(CurrentDevice().GetPageHeightPx()) / PixelsPerInchY +
                      UnprintableTop + UnprintableBottom - UnitToInchY(v);
}

// The four area setters move the cursor only when the new edge passes it. The column width stays
// as it is until ResetColumns takes it from the area again.
void TBaseReport::SetAreaLeft(double v)
{
    AreaLeft = UnitToInchX(v);
    if (CursorX < AreaLeft)
        CursorX = AreaLeft;
}

void TBaseReport::SetAreaRight(double v)
{
    AreaRight = UnitToInchX(v);
    if (CursorX > AreaRight)
        CursorX = AreaRight;
}

void TBaseReport::SetAreaTop(double v)
{
    AreaTop = UnitToInchY(v);
    if (CursorY < AreaTop)
        CursorY = AreaTop;
}

void TBaseReport::SetAreaBottom(double v)
{
    AreaBottom = UnitToInchY(v);
    if (CursorY > AreaBottom)
        CursorY = AreaBottom;
}

// Unlike the area setters this leaves the cursor alone; ResetPageState places it afterwards with
// HomeCursor.
void TBaseReport::ResetArea()
{
    AreaLeft = MarginLeftPos;
    AreaRight = MarginRightPos;
    AreaTop = MarginTopPos;
    AreaBottom = MarginBottomPos;
}

// ---- columns, lines and the position stack ----

double TBaseReport::ColumnLeft() const
{
    // Columns count from 1, and ColumnWidth is the full step between them: with the area at 1 inch
    // and a width of 2.5, column 3 starts at 6 inches. ColumnGap is not added here.
    return AreaLeft + (ColumnNumber - 1) * ColumnWidth;
}

void TBaseReport::ResetColumns()
{
    ColumnWidth = AreaRight - AreaLeft;
    ColumnGap = 0;
    ColumnCount = 1;
    SetColumnNumber(1);
}

void TBaseReport::SetColumnNumber(int32_t n)
{
    ColumnNumber = n;
    CursorX = ColumnLeft();
    ResetTabCursor();
}

void TBaseReport::SetLineNumber(int32_t n)
{
    LineNumber = n;
    UpdateLineMetrics();
    ResetTabCursor();
    CursorX = ColumnLeft();
    // The baseline of line n, whose bottom lies n spacings below the top.
    CursorY = AreaTop + n * LineSpacing - LineDescent;
}

void TBaseReport::SetLineRate(int32_t n)
{
    // The rate is a divisor in UpdateLineMetrics, so zero must not get through.
    if (n <= 0)
        return;
    LineRate = n;
    UpdateLineMetrics();
}

void TBaseReport::HomeCursor()
{
    SetColumnNumber(1);
    SetLineNumber(1);
}

void TBaseReport::UpdateLineMetrics()
{
    // Outside a job the old metrics stay. SetLineNumber calls this again, so a rate set earlier
    // takes effect when the first line of the job is placed.
    if (!Printing)
        return;
    RefreshFontMetrics();
    // In the font mode, points divided by 60 is 1.2 times the font size in inches: 10 points give
    // 1/6 inch, or 12 points. A mode other than the two below keeps the spacing it had.
    LineAscent = CurrentFont.Ascent;
    LineDescent = CurrentFont.Descent;
    if (LineSpacingMode == lsFixedRate)
        LineSpacing = 1.0 / LineRate;
    else if (LineSpacingMode == lsFromFont)
        LineSpacing = CurrentFont.SizePoints / 60.0;
}

// Saves the cursor alone, in inches; the column and line numbers are not restored by PopPosition.
bool TBaseReport::PushPosition()
{
    PositionStack.emplace_back(CursorX, CursorY);
    return true;
}

bool TBaseReport::PopPosition()
{
    // An empty stack is reported, not raised, and the cursor stays where it is.
    if (PositionStack.empty())
        return false;
    CursorX = PositionStack.back().first;
    CursorY = PositionStack.back().second;
    PositionStack.pop_back();
    return true;
}

// ---- device binding ----

TRPBaseDevice& TBaseReport::CurrentDevice() const
{
    if (RenderDevice != nullptr)
        return *RenderDevice;
    return *SharedDevice();
}

// A printer device without printers is treated like a preview: default page size and no
// unprintable strips.
bool TBaseReport::IsRenderOutput() const
{
    if (RenderDevice != nullptr)
        return true;
    if (TRPPrinterDevice* printer = SharedPrinterDevice())
        return printer->NoPrinters();
    return false;
}

void TBaseReport::QueryDeviceMetrics()
{
    // Cleared first, so that the early returns below do not leave the strips of an earlier device.
    UnprintableLeft = 0;
    UnprintableRight = 0;
    UnprintableTop = 0;
    UnprintableBottom = 0;
    if (IsRenderOutput()) {
        PixelsPerInchX = CurrentDevice().GetDpiX();
        PixelsPerInchY = CurrentDevice().GetDpiY();
        return;
    }
    const TOutputKind kind = OutputKind();
    // For other kinds the resolution stays as it was and the strips stay zero.
    if (kind != 0 && kind != 2 && kind != 4)
        return;
    // Changed settings must reach the device before it is measured, such as the orientation
    // ApplyOrientation has just put.
    if (TRPPrinterDevice* printer = SharedPrinterDevice())
        printer->ApplySettings(false);
    TRPBaseDevice& device = CurrentDevice();
    PixelsPerInchX = device.GetDpiX();
    PixelsPerInchY = device.GetDpiY();
    const TRect margins = device.GetMarginsPx();
    // Pixels become inches here: a strip of 150 pixels at 600 per inch is 0.25 inch.
    UnprintableLeft = static_cast<double>(margins.Left) / PixelsPerInchX;
    UnprintableRight = static_cast<double>(margins.Right) / PixelsPerInchX;
    UnprintableTop = static_cast<double>(margins.Top) / PixelsPerInchY;
    UnprintableBottom = static_cast<double>(margins.Bottom) / PixelsPerInchY;
}

// Pens, brushes and background colours all go through here, so setting them before a job is open
// throws.
TCanvas& TBaseReport::GetCanvas()
{
    TRPBaseDevice& device = CurrentDevice();
    if (device.InJob) {
        if (TCanvas* canvas = device.GetDrawCanvas())
            return *canvas;
    }
    RaiseError("Error!  Canvas not yet active.");
}

void TBaseReport::SetOrientation(TPageOrientation orientation)
{
    RequestedOrientation = orientation;
    // During a job the caller applies it between pages.
    if (!Printing)
        ApplyOrientation();
}

void TBaseReport::ApplyOrientation()
{
    if (!IsRenderOutput() && RequestedOrientation != orDefault) {
        CurrentDevice().PutOrientation(RequestedOrientation);
        // Resolution and strips may differ in the new orientation. Margin positions are not
        // recomputed here; they follow when the margin setters run again.
        QueryDeviceMetrics();
    }
    Orientation = RequestedOrientation;
}

void TBaseReport::InitPageMetrics()
{
    CheckNotPrinting();
    // Must precede the margins: the right and bottom positions are computed from the resolution
    // and strips read here.
    QueryDeviceMetrics();
    SetLeftMargin(LeftMargin);
    SetRightMargin(RightMargin);
    SetTopMargin(TopMargin);
    SetBottomMargin(BottomMargin);
    // Copies the margin positions directly, so the area carries no rounding from the setters'
    // conversion to units and back.
    ResetArea();
}

// The font a report starts with: Arial, 10 points.
void TBaseReport::ResetFont()
{
    CurrentFont = TFontSpec{};
    CurrentFont.Name = "Arial";
    CurrentFont.SizePoints = 10;
    CurrentFont.HeightInches = 10.0 / 72.0;
    // Start values that split the 10 points evenly; UpdateLineMetrics calls RefreshFontMetrics
    // before it reads them.
    CurrentFont.Ascent = 5.0 / 72.0;
    CurrentFont.Descent = 5.0 / 72.0;
    FontDirty = 1;
}

// Needs an open job, since the brush and pen are set on the canvas and GetCanvas throws without
// one.
void TBaseReport::ResetPageState()
{
    SetBrush(clBlack, bsClear, nullptr);
    SetPen(clBlack, psSolid, pmCopy, 1);
    SetOriginX(0);
    SetOriginY(0);
    // Before ResetArea, so the column width comes from the area as it stood.
    ResetColumns();
    ClearTabs();
    ResetArea();
    HomeCursor();
    TabJustifyOverride = 0;
}

// ---- drawing state ----

void TBaseReport::SetPen(TColor color, TPenStyle style, TPenMode mode, int32_t width)
{
    TPen& pen = GetCanvas().Pen;
    pen.Color = color;
    pen.Mode = mode;
    int32_t pixels = width;
    // The width is coded by range. Positive values are pixels, -1 to -10000 hundredths of an inch,
    // and lower ones ten-thousandths beyond -10000: at 600 pixels per inch, unscaled, -2 is 0.02
    // inch or 12 pixels, and -10050 is 0.005 inch or 3 pixels.
    if (width < -10000) {
        // Converted to double before the sign changes, as the lowest int32_t has no positive
        // counterpart.
        const double tenThousandths = -static_cast<double>(width) - 10000.0;
        pixels = Round(Geometry().ScaledPixelsX(tenThousandths / 10000.0));
    } else if (width < 0) {
        const double hundredths = -static_cast<double>(width);
        pixels = Round(Geometry().ScaledPixelsX(hundredths / 100.0));
    }
    // A thin line that rounds to nothing, or a requested width of 0, is drawn one pixel wide.
    if (pixels == 0)
        pixels = 1;
    pen.Width = pixels;
    pen.Style = style;
}

void TBaseReport::SetBrush(TColor color, TBrushStyle style, TBitmap* bitmap)
{
    TBrush& brush = GetCanvas().Brush;
    brush.Color = color;
    brush.Style = style;
    // Passing nullptr keeps the bitmap the brush already has; it does not remove it.
    if (bitmap != nullptr)
        brush.Bitmap = bitmap;
}

void TBaseReport::SetTextBackMode(uint8_t mode)
{
    TextBackMode = mode;
}

TColor TBaseReport::SetTextBackColor(TColor color)
{
    CheckPrinting();
    TCanvas& canvas = GetCanvas();
    const TColor previous = canvas.BkColor();
    // The value goes to the device as it is: no system-colour lookup.
    canvas.SetBkColorUnmapped(color);
    // Handed back so that the caller can restore it.
    return previous;
}

void TBaseReport::SetFrameMode(TFrameMode mode)
{
    FrameMode = mode;
}

void TBaseReport::SetPreviewOnly()
{
    // Only bits 0 and 1 change and the other kinds keep theirs: 0x05 becomes 0x06.
    OutputKinds = static_cast<uint8_t>((OutputKinds & ~0x01) | 0x02);
}

void TBaseReport::SetPrinterOnly()
{
    OutputKinds = static_cast<uint8_t>((OutputKinds & ~0x02) | 0x01);
}

void TBaseReport::SetAllOutputs()
{
    OutputKinds = static_cast<uint8_t>(OutputKinds | 0x03);
}

bool TBaseReport::OutputSuppressed() const
{
    if (PageSkipped)
        return true;
    const unsigned kind = OutputKind();
    // The mask has bits for kinds 0 to 7 only; a higher kind counts as suppressed.
    if (kind > 7)
        return true;
    // Kind 1 tests 0x02, the bit SetPrinterOnly clears, so its output is then suppressed.
    return (OutputKinds & (1u << kind)) == 0;
}

// Whether the output device shows exactly two colours (black on white):
// a printer that CUPS reports without colour.
bool TBaseReport::DeviceHasTwoColours() const
{
    // The cast yields nullptr for a render device, which is therefore never taken as two-coloured.
    auto* printer = dynamic_cast<TRPPrinterDevice*>(&CurrentDevice());
    return printer && printer->ContextColorCount() == 2;
}

// ---- named values ----

void TBaseReport::SetNamedValue(const std::string& /*name*/, const std::string& /*value*/)
{
}

void TBaseReport::LookupNamedValue(const std::string& name, std::string& value)
{
    // No values are stored at this level, so a name stands for itself.
    value = name;
}
