// Font state: the setters that act on the canvas font, synchronisation
// back into CurrentFont, realising fonts through the cache, text width and
// the cursor advance after text.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "devices/base_device.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "engine/base_report.h"
#include "platform/canvas/canvas.h"
#include "platform/text/font_face.h"
#include "platform/text/realized_font.h"
#include "platform/base/rounding.h"
#include "platform/canvas/system_colors.h"

namespace {

// Keeps the canvas font and CurrentFont in step and turns CurrentFont into a realised font for
// measuring and drawing. Setters write to the canvas font or, for superscript, subscript, rotation
// and anchor, straight to CurrentFont; SyncFontFromCanvas then copies differences over and raises
// FontDirty. SelectFont answers that flag with a font from the cache or a new one, along with its
// metrics. Follow a SelectFont with DeselectFont before selecting again, because a single field
// holds the handle to restore.
constexpr double SuperSubscriptShrink = 1.667;

// The charset a face is created in when the description asks for the
// default one: the single charset the face is offered in, or the default
// when it is offered in several (or none).
uint8_t ProbeCharset(const std::string& faceName)
{
    const std::vector<uint8_t> charsets = FaceCharsets(faceName);
    uint8_t probe = DEFAULT_CHARSET;
    // Two different charsets settle the matter, so the scan stops there: a face offered in 0 and
    // 238 gets the default, while 238 alone, even if listed twice, gives 238.
    for (uint8_t charset : charsets) {
        if (probe == DEFAULT_CHARSET) {
            probe = charset;
        } else if (probe != charset) {
            probe = DEFAULT_CHARSET;
            break;
        }
    }
    return probe;
}

} // namespace

// ---- setters ----

void TBaseReport::SetBold(bool on)
{
    GetCanvas().Font.SetStyleFlag(fsBold, on);
    SyncFontFromCanvas(this);
}

void TBaseReport::SetUnderline(bool on)
{
    GetCanvas().Font.SetStyleFlag(fsUnderline, on);
    SyncFontFromCanvas(this);
}

void TBaseReport::SetItalic(bool on)
{
    GetCanvas().Font.SetStyleFlag(fsItalic, on);
    SyncFontFromCanvas(this);
}

void TBaseReport::SetStrikeOut(bool on)
{
    GetCanvas().Font.SetStyleFlag(fsStrikeOut, on);
    SyncFontFromCanvas(this);
}

// Switching superscript on clears subscript, so the two setters never leave both set; switching it
// off leaves subscript as it is. The canvas font has no such style, hence the direct write and the
// explicit FontDirty.
void TBaseReport::SetSuperscript(bool on)
{
    if (on)
        CurrentFont.Subscript = 0;
    CurrentFont.Superscript = on;
    FontDirty = 1;
    SyncFontFromCanvas(this);
}

void TBaseReport::SetSubscript(bool on)
{
    if (on)
        CurrentFont.Superscript = 0;
    CurrentFont.Subscript = on;
    FontDirty = 1;
    SyncFontFromCanvas(this);
}

void TBaseReport::SetRotation(int32_t degrees)
{
    // Truncating remainder: the sign follows the argument.
    CurrentFont.Rotation = static_cast<int16_t>(degrees % 360);
    // The remainder lies between -359 and 359, which fits the 16-bit field: 450 becomes 90 and
    // -450 becomes -90.
    FontDirty = 1;
    SyncFontFromCanvas(this);
}

void TBaseReport::SetFontColor(TColor color)
{
    GetCanvas().Font.SetColor(color);
    SyncFontFromCanvas(this);
}

void TBaseReport::SetFontName(const std::string& name)
{
    GetCanvas().Font.SetName(name);
    SyncFontFromCanvas(this);
}

void TBaseReport::SetFontHeight(double height)
{
    // A positive height: the canvas font takes it as the cell height.
    int32_t pixels = Round(Geometry().ScaledPixelsY(UnitToInchY(height)));
    // A tiny or zero height would round to 0 pixels, and a negative one below it, so one pixel is
    // the floor.
    if (pixels <= 0)
        pixels = 1;
    GetCanvas().Font.SetHeight(pixels);
    SyncFontFromCanvas(this);
}

void TBaseReport::SetFontPitch(uint8_t pitch)
{
    GetCanvas().Font.SetPitch(static_cast<TFontPitch>(pitch));
    SyncFontFromCanvas(this);
}

void TBaseReport::SetFontCharset(uint8_t charset)
{
    GetCanvas().Font.SetCharset(charset);
    CurrentFont.Charset = charset;
    FontDirty = 1;
    SyncFontFromCanvas(this);
}

// FontDirty stays as it was, since CreateFontHandle does not use the anchor and the realised font
// remains valid.
void TBaseReport::SetVerticalAnchor(TVerticalAnchor anchor)
{
    CurrentFont.VerticalAnchor = anchor;
    SyncFontFromCanvas(this);
}

double TBaseReport::GetFontHeight() const
{
    return InchToUnitY(CurrentFont.HeightInches);
}

// ---- synchronisation and font records ----

void TBaseReport::SyncFontFromCanvas(TRPComponent* /*sender*/)
{
    // ApplyFontSpec holds this lock while it loads the canvas font, so half-loaded states are not
    // copied back.
    if (FontSyncLocked)
        return;
    const TFont& f = GetCanvas().Font;
    if (f.Name() != CurrentFont.Name) {
        FontDirty = 1;
        CurrentFont.Name = f.Name().substr(0, MaxFontNameLength);
    }
    if (f.Color() != CurrentFont.Color) {
        FontDirty = 1;
        CurrentFont.Color = f.Color();
    }
    if (f.Charset() != CurrentFont.Charset) {
        FontDirty = 1;
        CurrentFont.Charset = f.Charset();
    }
    if (f.Pitch() != CurrentFont.Pitch) {
        FontDirty = 1;
        CurrentFont.Pitch = f.Pitch();
    }
    // The height passes through whole device pixels.
    const int64_t height = std::llabs(static_cast<int64_t>(f.Height()));
    // Comparing in rounded pixels keeps a difference below one pixel from dirtying the font. When
    // the height did change, the pixel value wins: at 300 pixels per inch and 100 percent zoom, a
    // requested 0.1234 inch arrives as 37 pixels and is stored as 0.1233 inch, or 8.88 points.
    if (height != Round(Geometry().ZoomedPixelsY(CurrentFont.HeightInches))) {
        FontDirty = 1;
        CurrentFont.HeightInches = Geometry().InchesOfZoomedPixelsY(double(height));
        CurrentFont.SizePoints = CurrentFont.HeightInches * 72.0;
    }
    const auto syncFlag = [this](uint8_t& field, bool value) {
        if (field != static_cast<uint8_t>(value)) {
            FontDirty = 1;
            field = value;
        }
    };
    syncFlag(CurrentFont.Bold, f.Bold());
    syncFlag(CurrentFont.Italic, f.Italic());
    syncFlag(CurrentFont.Underline, f.Underline());
    syncFlag(CurrentFont.StrikeOut, f.StrikeOut());
}

// Loads the canvas font under the sync lock, then lets the first setter after the unlock copy the
// whole result into CurrentFont. The handle in spec is not taken over; the next SelectFont finds
// or creates one.
void TBaseReport::ApplyFontSpec(const TFontSpec& spec)
{
    FontSyncLocked = 1;
    try {
        SetFontName(spec.Name);
        SetFontColor(spec.Color);
        SetFontPitch(spec.Pitch);
        SetFontCharset(spec.Charset);
        SetFontHeight(InchToUnitY(spec.HeightInches));
        SetBold(spec.Bold);
        SetUnderline(spec.Underline);
        SetItalic(spec.Italic);
        SetStrikeOut(spec.StrikeOut);
    } catch (...) {
        // Without this reset an exception would leave the lock on, and later setters would no
        // longer reach CurrentFont through the sync.
        FontSyncLocked = 0;
        throw;
    }
    FontSyncLocked = 0;
    // Subscript goes first, so a description with both flags set ends up as superscript.
    SetSubscript(spec.Subscript);
    SetSuperscript(spec.Superscript);
    SetRotation(spec.Rotation);
    SetVerticalAnchor(spec.VerticalAnchor);
    FontDirty = 1;
    SyncFontFromCanvas(this);
}

bool TBaseReport::PushFont()
{
    FontStack.push_back(CurrentFont);
    return true;
}

bool TBaseReport::PopFont()
{
    // An empty stack changes nothing and reports false, so unbalanced pops do no harm to the
    // current font.
    if (FontStack.empty())
        return false;
    const TFontSpec spec = FontStack.back();
    ApplyFontSpec(spec);
    // The entry is removed only after it has been applied, so it stays on the stack if applying
    // throws.
    FontStack.pop_back();
    return true;
}

// ---- realising fonts ----

TFontHandle TBaseReport::CreateFontHandle()
{
    double height = CurrentFont.HeightInches;
    const bool shrunk = CurrentFont.Superscript || CurrentFont.Subscript;
    if (shrunk)
        height /= SuperSubscriptShrink;
    TLogFont logFont;
    // A negative height asks for the character height without internal leading, unlike the
    // positive cell height in SetFontHeight. At 300 pixels per inch and 100 percent zoom, 0.2 inch
    // gives -60, and as superscript 0.2 / 1.667 gives -36.
    logFont.Height = -Round(Geometry().ZoomedPixelsY(height));
    logFont.Width = Round(Geometry().ZoomedPixelsX(CurrentFont.CharWidth));
    // Escapement counts tenths of a degree, so a rotation of 90 becomes 900.
    logFont.Escapement = CurrentFont.Rotation * 10;
    logFont.Orientation = 0;
    logFont.Weight = CurrentFont.Bold ? 700 : 400;
    logFont.Italic = CurrentFont.Italic;
    logFont.Underline = CurrentFont.Underline;
    logFont.StrikeOut = CurrentFont.StrikeOut;
    logFont.FaceName = CurrentFont.Name;
    logFont.Charset =
        CurrentFont.Charset == DEFAULT_CHARSET ? ProbeCharset(CurrentFont.Name) : CurrentFont.Charset;
    logFont.Pitch = CurrentFont.Pitch == 1   ? fpVariable
                    : CurrentFont.Pitch == 2 ? fpFixed
                                             : fpDefault;
    return TRealizedFont::Create(logFont);
}

// Selects the font for CurrentFont into the canvas and sets the text colour. A dirty font loses
// its handle first, then the cache is tried, and only a miss creates a font and measures it.
void TBaseReport::SelectFont()
{
    if (FontDirty) {
        CurrentFont.Handle.reset();
        FontDirty = 0;
    }
    TCanvas& canvas = GetCanvas();
    if (!CurrentFont.Handle) {
        if (const TFontSpec* match = FontCache.Find(CurrentFont)) {
            CurrentFont.Handle = match->Handle;
            CurrentFont.Ascent = match->Ascent;
            CurrentFont.Descent = match->Descent;
            CurrentFont.InternalLeading = match->InternalLeading;
        }
    }
    if (!CurrentFont.Handle) {
        CurrentFont.Handle = CreateFontHandle();
        // The new font must be selected before the metrics are read, because the canvas reports
        // those of its selected font.
        PreviousFontHandle = canvas.SelectFont(CurrentFont.Handle);
        const TTextMetrics metrics = canvas.GetTextMetrics();
        const TReportGeometry g = Geometry();
        // Superscript and subscript metrics are halved: an ascent of 30 pixels at 300 pixels per
        // inch and 100 percent scale and zoom counts as 0.05 inch instead of 0.1.
        const double factor = CurrentFont.Superscript || CurrentFont.Subscript ? 0.5 : 1.0;
        CurrentFont.Ascent = g.InchesOfScaledPixelsY(metrics.Ascent) * factor;
        CurrentFont.Descent = g.InchesOfScaledPixelsY(metrics.Descent) * factor;
        CurrentFont.InternalLeading = g.InchesOfScaledPixelsY(metrics.InternalLeading) * factor;
        // Added only now, so that the cached entry carries the handle together with its metrics.
        FontCache.Add(CurrentFont);
    } else {
        PreviousFontHandle = canvas.SelectFont(CurrentFont.Handle);
    }
    // Colour is no part of the realised font, so it is set again for cached and new fonts alike.
    ApplyTextColor();
}

// A two-colour printer prints every coloured text black (white stays
// white, as paper); elsewhere the text keeps its colour.
void TBaseReport::ApplyTextColor()
{
    TCanvas& canvas = GetCanvas();
    if (OutputKind() == okPrinter && CurrentFont.Color != 16777215 && DeviceHasTwoColours())
        canvas.SetTextColor(clBlack);
    else
        canvas.SetTextColor(static_cast<TColor>(ColorToRGB(CurrentFont.Color)));
}

void TBaseReport::DeselectFont()
{
    TCanvas& canvas = GetCanvas();
    canvas.SelectFont(PreviousFontHandle);
    canvas.SetTextColor(static_cast<TColor>(ColorToRGB(canvas.Font.Color())));
}

// Selects and deselects purely for the side effect of filling Ascent, Descent and InternalLeading.
// A font that is not dirty is left alone.
void TBaseReport::RefreshFontMetrics()
{
    if (FontDirty) {
        SelectFont();
        DeselectFont();
    }
}

void TBaseReport::ClearFontCache()
{
    // FontDirty need not be raised, since SelectFont also looks for a font whenever the handle is
    // empty.
    CurrentFont.Handle.reset();
    FontCache.Clear();
}

// ---- measuring and the cursor ----

void TBaseReport::MeasureText(const std::string& s, TPoint& size)
{
    if (s.empty()) {
        size = TPoint{0, 0};
        return;
    }
    const TSize extent = GetCanvas().TextExtent(s);
    size = TPoint{extent.cx, extent.cy};
}

double TBaseReport::TextWidth(const std::string& s)
{
    CheckPrinting();
    // An empty text keeps this value and so measures one pixel wide, not zero.
    double pixels = 1;
    if (s.find('\x01') != std::string::npos) {
        pixels = FormattedTextWidth(s);
    } else if (!s.empty()) {
        SelectFont();
        pixels = CurrentDevice().GetTextWidthPx(s);
        DeselectFont();
    }
    return InchToUnitX(Geometry().InchesOfScaledOnlyPixelsX(pixels));
}

double TBaseReport::PlainTextWidth(const std::string& s)
{
    // The shortcut needs a device that measures from the font description; empty texts and texts
    // with formatting codes also take the general path.
    if (s.empty() || s.find('\x01') != std::string::npos ||
        !CurrentDevice().MeasuresFontDescriptions())
        return TextWidth(s);
    CheckPrinting();
    const double pixels = CurrentDevice().GetTextWidthPx(s);
    // Selecting and deselecting the font would leave the canvas font's
    // colour as the text colour; the realised font itself is made when
    // text is drawn.
    TCanvas& canvas = GetCanvas();
    canvas.SetTextColor(static_cast<TColor>(ColorToRGB(canvas.Font.Color())));
    // The zoom does not enter here: 600 pixels at 300 pixels per inch and a ScaleX of 50 make 600
    // * 50 / 30000 = 1 inch.
    return InchToUnitX(pixels * ScaleX / (PixelsPerInchX * 100.0));
}

void TBaseReport::AdvanceCursorX(double width)
{
    const double inches = UnitToInchX(width);
    if (CurrentFont.Rotation == 0) {
        CursorX += Geometry().UnscaledX(inches);
        return;
    }
    // Rotated text leaves the cursor at its end along the baseline.
    const double theta = CurrentFont.Rotation * std::numbers::pi / 180.0;
    CursorX += Geometry().UnscaledX(std::cos(theta) * inches);
    // Y grows downwards, so a positive angle moves the cursor up: at 90 degrees and 100 percent
    // scale, a width of 2 inches lowers CursorY by 2 and leaves CursorX practically unchanged.
    CursorY -= Geometry().UnscaledY(std::sin(theta) * inches);
}

double TBaseReport::TextTopY() const
{
    return InchToUnitY(CursorY - LineAscent);
}

double TBaseReport::BaselineY() const
{
    return InchToUnitY(CursorY);
}

double TBaseReport::TextBottomY() const
{
    return InchToUnitY(CursorY + LineDescent);
}

// The line is measured up from the bottom of the text: with CursorY 2, LineDescent 0.05 and
// LineSpacing 0.25 inch the top lies at 1.8 inches.
double TBaseReport::LineTopY() const
{
    return TextBottomY() - InchToUnitY(LineSpacing);
}
