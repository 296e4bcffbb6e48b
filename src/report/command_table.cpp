/*
 * Describes the layout of page commands as constant data, so that code handling the format can
 * walk a list of operands instead of knowing each command. Small operand arrays, many shared
 * between commands, are tied to codes and names in one table whose order is checked at compile
 * time. Lookup by code relies on that order for a binary search, while lookup by name scans from
 * the start. The order inside an operand array is the byte order in the file, so moving an entry
 * changes the format.
 */
#include "report/command_table.h"

#include <algorithm>
#include <array>

namespace {

using K = TOperandKind;

// Eight singles, 32 bytes in all, with each X directly before its Y.
constexpr TOperandSpec kFourPoints[] = {
    {"X1", K::Float}, {"Y1", K::Float}, {"X2", K::Float}, {"Y2", K::Float},
    {"X3", K::Float}, {"Y3", K::Float}, {"X4", K::Float}, {"Y4", K::Float},
};
constexpr TOperandSpec kThreePoints[] = {
    {"X1", K::Float}, {"Y1", K::Float}, {"X2", K::Float},
    {"Y2", K::Float}, {"X3", K::Float}, {"Y3", K::Float},
};
constexpr TOperandSpec kTwoPoints[] = {
    {"X1", K::Float}, {"Y1", K::Float}, {"X2", K::Float}, {"Y2", K::Float},
};
constexpr TOperandSpec kPoint[] = {{"X", K::Float}, {"Y", K::Float}};
// One operand, yet it takes the same 16 bytes as the four separate floats of kTwoPoints.
constexpr TOperandSpec kRect[] = {{"R", K::Rect}};
constexpr TOperandSpec kBrushCopy[] = {
    {"Bitmap", K::Graphic}, {"Dest", K::Rect}, {"Source", K::Rect}, {"Color", K::Color}};
constexpr TOperandSpec kCopyRect[] = {
    {"Dest", K::Rect}, {"SourceCanvas", K::Int32}, {"Source", K::Rect}};
constexpr TOperandSpec kDraw[] = {{"Graphic", K::Graphic}, {"X", K::Float}, {"Y", K::Float}};
constexpr TOperandSpec kFloodFill[] = {
    {"X", K::Float}, {"Y", K::Float}, {"Color", K::Color}, {"FillStyle", K::Int32}};
// The count must come directly before the points, because their number is derived from it: a
// LastIndex of 3 means four points, so 2 + 32 bytes.
constexpr TOperandSpec kPoly[] = {{"LastIndex", K::Int16}, {"Points", K::Points}};
constexpr TOperandSpec kBitmapScaled[] = {{"Bitmap", K::Graphic}, {"X", K::Float},
                                          {"Y", K::Float},        {"FactorX", K::Float},
                                          {"FactorY", K::Float}};
constexpr TOperandSpec kBitmapRect[] = {{"Bitmap", K::Graphic}, {"X1", K::Float},
                                        {"Y1", K::Float},       {"X2", K::Float},
                                        {"Y2", K::Float}};
constexpr TOperandSpec kStretchDraw[] = {{"Graphic", K::Graphic}, {"R", K::Rect}};
constexpr TOperandSpec kTextRect[] = {
    {"R", K::Rect}, {"X", K::Float}, {"Y", K::Float}, {"Text", K::Text}};
// The text stands between Y and X, so a reader has to get past its variable length before it
// reaches X.
constexpr TOperandSpec kTextAt[] = {{"Y", K::Float}, {"Text", K::Text}, {"X", K::Float}};
constexpr TOperandSpec kTextJustified[] = {
    {"Y", K::Float}, {"Text", K::Text}, {"X", K::Float}, {"Width", K::Float}};
constexpr TOperandSpec kMode[] = {{"Mode", K::Byte}};
constexpr TOperandSpec kColor[] = {{"Color", K::Color}};
// The value still occupies four bytes in the stream; without this entry a table-driven reader
// would take them for the next command code.
constexpr TOperandSpec kUnusedFloat[] = {{"Value", K::Float}};
constexpr TOperandSpec kText[] = {{"Text", K::Text}};
// Size has to stay directly before Data, which carries no length of its own.
constexpr TOperandSpec kDeviceData[] = {{"Size", K::Int32}, {"Data", K::Data}};
constexpr TOperandSpec kFlag[] = {{"Flag", K::Byte}};
// The image type follows the raw bytes, so a reader must take in or skip Size bytes before it
// learns what they are.
constexpr TOperandSpec kImageRect[] = {
    {"Size", K::Int32}, {"Data", K::Data}, {"ImageType", K::Text}, {"X1", K::Float},
    {"Y1", K::Float},   {"X2", K::Float},  {"Y2", K::Float}};
// The two strings are stored differently: Name is plain length-prefixed text, while Value has a
// fixed capacity and may refer to another position.
constexpr TOperandSpec kNamedValue[] = {{"Name", K::Text}, {"Value", K::ValueText}};
// HasBitmap must directly precede Pattern, since a zero there means that no pattern bytes follow
// and the next command code comes at once.
constexpr TOperandSpec kBrush[] = {
    {"Color", K::Color}, {"Style", K::Byte}, {"HasBitmap", K::Byte}, {"Pattern", K::Pattern}};
constexpr TOperandSpec kStyle[] = {{"Style", K::Byte}};
constexpr TOperandSpec kBrushPattern[] = {{"HasBitmap", K::Byte}, {"Pattern", K::Pattern}};
// The version gates apply to each operand separately: a version 2010 file holds Rotation but not
// Charset, and a version 1101 file neither. As Charset lies in the middle, a wrong version shifts
// Height and all that follows by one byte.
constexpr TOperandSpec kFont[] = {
    {"Name", K::Text},         {"Color", K::Color},     {"Pitch", K::Byte},
    {"Charset", K::Byte, 2018}, {"Height", K::Float},    {"Bold", K::Byte},
    {"Italic", K::Byte},       {"Underline", K::Byte},  {"StrikeOut", K::Byte},
    {"Rotation", K::Int16, 2000}};
constexpr TOperandSpec kName[] = {{"Name", K::Text}};
constexpr TOperandSpec kPitch[] = {{"Pitch", K::Byte}};
// Four bytes before version 2000 and eight from then on, because FitWidth is gated.
constexpr TOperandSpec kFontHeight[] = {{"Height", K::Float}, {"FitWidth", K::Float, 2000}};
constexpr TOperandSpec kOn[] = {{"On", K::Byte}};
constexpr TOperandSpec kDegrees[] = {{"Degrees", K::Int16}};
constexpr TOperandSpec kAnchor[] = {{"Anchor", K::Byte}};
constexpr TOperandSpec kCharset[] = {{"Charset", K::Byte}};
constexpr TOperandSpec kPen[] = {
    {"Color", K::Color}, {"Mode", K::Byte}, {"Style", K::Byte}, {"Width", K::Float}};
constexpr TOperandSpec kWidth[] = {{"Width", K::Float}};
constexpr TOperandSpec kLineMetrics[] = {
    {"Ascent", K::Float}, {"Descent", K::Float}, {"Spacing", K::Float}};
constexpr TOperandSpec kOrientation[] = {{"Orientation", K::Byte}};

// An entry holds a span over one of the arrays above, so the arrays need static storage; an empty
// span marks a command that is its code byte alone. The codes have gaps, so a code is not an index
// into the table.
constexpr TCommandSpec kCommands[] = {
    {ccArc, "Arc", kFourPoints},
    {ccBrushCopy, "BrushCopy", kBrushCopy},
    {ccChord, "Chord", kFourPoints},
    {ccCopyRect, "CopyRect", kCopyRect},
    {ccDraw, "Draw", kDraw},
    {ccDrawFocusRect, "DrawFocusRect", kRect},
    {ccEllipse, "Ellipse", kTwoPoints},
    {ccFillRect, "FillRect", kRect},
    {ccFloodFill, "FloodFill", kFloodFill},
    {ccFrameRect, "FrameRect", kRect},
    {ccLineTo, "LineTo", kPoint},
    {ccMoveTo, "MoveTo", kPoint},
    {ccPie, "Pie", kFourPoints},
    {ccPolygon, "Polygon", kPoly},
    {ccPolyline, "Polyline", kPoly},
    {ccDrawBitmapScaled, "DrawBitmapScaled", kBitmapScaled},
    {ccDrawBitmapRect, "DrawBitmapRect", kBitmapRect},
    {ccRectangle, "Rectangle", kTwoPoints},
    {ccShadeRect, "ShadeRect", kTwoPoints},
    {ccRoundRect, "RoundRect", kThreePoints},
    {ccStretchDraw, "StretchDraw", kStretchDraw},
    {ccTextRect, "TextRect", kTextRect},
    {ccDrawTextCentered, "DrawTextCentered", kTextAt},
    {ccDrawTextLeft, "DrawTextLeft", kTextAt},
    {ccDrawTextRight, "DrawTextRight", kTextAt},
    {ccTextBackMode, "TextBackMode", kMode},
    {ccTextBackColor, "TextBackColor", kColor},
    {ccUnused28, "Unused28", kUnusedFloat},
    {ccUnused29, "Unused29", kUnusedFloat},
    {ccSendDeviceText, "SendDeviceText", kText},
    {ccDeviceData, "DeviceData", kDeviceData},
    {ccDrawTextJustified, "DrawTextJustified", kTextJustified},
    {ccDrawTextJustified2, "DrawTextJustified2", kTextJustified},
    {ccTransparentImages, "TransparentImages", kFlag},
    {ccFrameMode, "FrameMode", kMode},
    {ccDrawImageRect, "DrawImageRect", kImageRect},
    {ccNamedValue, "NamedValue", kNamedValue},
    {ccBrush, "Brush", kBrush},
    {ccBrushColor, "BrushColor", kColor},
    {ccBrushStyle, "BrushStyle", kStyle},
    {ccBrushPattern, "BrushPattern", kBrushPattern},
    {ccFont, "Font", kFont},
    {ccFontName, "FontName", kName},
    {ccFontColor, "FontColor", kColor},
    {ccFontPitch, "FontPitch", kPitch},
    {ccFontHeight, "FontHeight", kFontHeight},
    {ccBold, "Bold", kOn},
    {ccUnderline, "Underline", kOn},
    {ccItalic, "Italic", kOn},
    {ccStrikeOut, "StrikeOut", kOn},
    {ccSuperscript, "Superscript", kOn},
    {ccSubscript, "Subscript", kOn},
    {ccRotation, "Rotation", kDegrees},
    {ccVerticalAnchor, "VerticalAnchor", kAnchor},
    {ccFontCharset, "FontCharset", kCharset},
    {ccPen, "Pen", kPen},
    {ccPenColor, "PenColor", kColor},
    {ccPenMode, "PenMode", kMode},
    {ccPenStyle, "PenStyle", kStyle},
    {ccPenWidth, "PenWidth", kWidth},
    {ccEndPage, "EndPage", {}},
    {ccLineMetrics, "LineMetrics", kLineMetrics},
    {ccPreviewOnly, "PreviewOnly", {}},
    {ccPrinterOnly, "PrinterOnly", {}},
    {ccAllOutputs, "AllOutputs", {}},
    {ccPageOrientation, "PageOrientation", kOrientation},
    {ccPaperSource, "PaperSource", kName},
};

// Adjacent entries are compared with >=, so a duplicate code fails the build just as a misplaced
// one does; the binary search in FindCommand depends on this.
constexpr bool SortedByCode()
{
    for (std::size_t i = 1; i < std::size(kCommands); ++i)
        if (kCommands[i - 1].Code >= kCommands[i].Code)
            return false;
    return true;
}
static_assert(SortedByCode(), "the command table must be sorted by code");

} // namespace

// The span views static data, so callers may keep it, and pointers to its entries, for the life of
// the program.
std::span<const TCommandSpec> CommandTable()
{
    return kCommands;
}

const TCommandSpec* FindCommand(uint8_t code)
{
    // Finds the first entry whose code is not below the one sought, which need not be a match: 80,
    // the page record code, lands on EndPage at 82.
    auto it = std::lower_bound(std::begin(kCommands), std::end(kCommands), code,
                               [](const TCommandSpec& c, uint8_t v) { return c.Code < v; });
    // The end test must come first, since a code above 88 leaves nothing to dereference; the
    // equality test then turns gaps such as 80 into nullptr.
    return it != std::end(kCommands) && it->Code == code ? &*it : nullptr;
}

// The table is not ordered by name, so this is a linear scan, and a difference in letter case
// counts as no match.
const TCommandSpec* FindCommand(std::string_view name)
{
    for (const TCommandSpec& c : kCommands)
        if (c.Name == name)
            return &c;
    return nullptr;
}

std::string_view OperandKindName(TOperandKind kind)
{
    // There is no default label, which lets compilers that check enum switches point out a newly
    // added kind.
    switch (kind) {
    case K::Byte: return "byte";
    case K::Int16: return "int16";
    case K::Int32: return "int32";
    case K::Float: return "float";
    case K::Color: return "color";
    case K::Text: return "text";
    case K::ValueText: return "valuetext";
    case K::Graphic: return "graphic";
    case K::Rect: return "rect";
    case K::Points: return "points";
    case K::Data: return "data";
    case K::Pattern: return "pattern";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an arbitrary
    // number.
    return "?";
}
