/*
 * Describes at compile time how the commands of a report page are stored and which replay handler
 * carries out each one. Small operand lists, several of them shared between commands, feed one
 * table of rows ordered by code. Compile-time checks then stop the build if the codes are out of
 * order or a row breaks the replay's rules on operands. From the checked table an index from code
 * to row is built, which the lookup by code uses, while the lookup by name scans the rows. All of
 * it is constant data, so the lookups hand out views and pointers that stay valid and need no
 * freeing.
 */
#include "report/command_table.h"

#include "report/page_replay.h"

#include <array>

namespace {

using K = TOperandKind;
using P = TPageReplay;

// The order here is the order of the bytes in the file, so moving an entry changes how existing
// files are read. Arc, Chord and Pie share this list, and an edit reaches all three.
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
// One Rect operand covers the same 16 bytes as the four floats of kTwoPoints but counts as a
// single operand, so a handler written for one list does not fit the other.
constexpr TOperandSpec kRect[] = {{"R", K::Rect}};
constexpr TOperandSpec kBrushCopy[] = {
    {"Bitmap", K::Graphic}, {"Dest", K::Rect}, {"Source", K::Rect}, {"Color", K::Color}};
// CopyRect draws nothing, yet its 36 bytes (16 + 4 + 16) must be listed so that the replay stands
// at the next command's code afterwards.
constexpr TOperandSpec kCopyRect[] = {
    {"Dest", K::Rect}, {"SourceCanvas", K::Int32}, {"Source", K::Rect}};
constexpr TOperandSpec kDraw[] = {{"Graphic", K::Graphic}, {"X", K::Float}, {"Y", K::Float}};
constexpr TOperandSpec kFloodFill[] = {
    {"X", K::Float}, {"Y", K::Float}, {"Color", K::Color}, {"FillStyle", K::Int32}};
// The first operand is the last index, not the count: a LastIndex of 3 announces 4 points, which
// take 32 bytes. It must stay directly before Points.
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
// Y comes before the text and X after it, unlike kTextRect; the names must follow that order or
// the coordinates are swapped.
constexpr TOperandSpec kTextAt[] = {{"Y", K::Float}, {"Text", K::Text}, {"X", K::Float}};
constexpr TOperandSpec kTextJustified[] = {
    {"Y", K::Float}, {"Text", K::Text}, {"X", K::Float}, {"Width", K::Float}};
constexpr TOperandSpec kMode[] = {{"Mode", K::Byte}};
constexpr TOperandSpec kColor[] = {{"Color", K::Color}};
constexpr TOperandSpec kUnusedFloat[] = {{"Value", K::Float}};
constexpr TOperandSpec kText[] = {{"Text", K::Text}};
// Size counts the raw bytes that follow: a Size of 5 is followed by 5 bytes of Data, and the next
// command starts right after them.
constexpr TOperandSpec kDeviceData[] = {{"Size", K::Int32}, {"Data", K::Data}};
constexpr TOperandSpec kFlag[] = {{"Flag", K::Byte}};
constexpr TOperandSpec kImageRect[] = {
    {"Size", K::Int32}, {"Data", K::Data}, {"ImageType", K::Text}, {"X1", K::Float},
    {"Y1", K::Float},   {"X2", K::Float},  {"Y2", K::Float}};
// The two texts are stored differently: Value has a capacity byte and a length byte and may refer
// to another position, so its kind cannot be exchanged for Text.
constexpr TOperandSpec kNamedValue[] = {{"Name", K::Text}, {"Value", K::ValueText}};
// With HasBitmap 0 the command ends after that byte and no pattern block is read.
constexpr TOperandSpec kBrush[] = {
    {"Color", K::Color}, {"Style", K::Byte}, {"HasBitmap", K::Byte}, {"Pattern", K::Pattern}};
constexpr TOperandSpec kStyle[] = {{"Style", K::Byte}};
constexpr TOperandSpec kBrushPattern[] = {{"HasBitmap", K::Byte}, {"Pattern", K::Pattern}};
// Two operands depend on the file's version. A file of version 2009 has Rotation but no Charset,
// so Height follows Pitch directly; a file of version 1101 has neither. With ten operands this is
// the longest list, so TPageReplay::MaxOperands cannot go below 10.
constexpr TOperandSpec kFont[] = {
    {"Name", K::Text},         {"Color", K::Color},     {"Pitch", K::Byte},
    {"Charset", K::Byte, 2018}, {"Height", K::Float},    {"Bold", K::Byte},
    {"Italic", K::Byte},       {"Underline", K::Byte},  {"StrikeOut", K::Byte},
    {"Rotation", K::Int16, 2000}};
constexpr TOperandSpec kName[] = {{"Name", K::Text}};
constexpr TOperandSpec kPitch[] = {{"Pitch", K::Byte}};
// In files below version 2000 the command ends after Height.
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

// A row's place is not its code, because the codes have gaps: ccBrush is 40 but stands at index
// 37, right after ccNamedValue. Add a row at the place its code demands.
constexpr TCommandSpec kCommands[] = {
    {ccArc, "Arc", kFourPoints, &P::Arc},
    {ccBrushCopy, "BrushCopy", kBrushCopy, &P::BrushCopy},
    {ccChord, "Chord", kFourPoints, &P::Chord},
    // The source canvas was a reference that meant something only while
    // the file was written: nothing can be copied from it.
    {ccCopyRect, "CopyRect", kCopyRect, &P::Ignore},
    {ccDraw, "Draw", kDraw, &P::Draw},
    {ccDrawFocusRect, "DrawFocusRect", kRect, &P::DrawFocusRect},
    {ccEllipse, "Ellipse", kTwoPoints, &P::Ellipse},
    {ccFillRect, "FillRect", kRect, &P::FillRect},
    {ccFloodFill, "FloodFill", kFloodFill, &P::FloodFill},
    {ccFrameRect, "FrameRect", kRect, &P::FrameRect},
    {ccLineTo, "LineTo", kPoint, &P::LineTo},
    {ccMoveTo, "MoveTo", kPoint, &P::MoveTo},
    {ccPie, "Pie", kFourPoints, &P::Pie},
    {ccPolygon, "Polygon", kPoly, &P::Polygon},
    {ccPolyline, "Polyline", kPoly, &P::Polyline},
    {ccDrawBitmapScaled, "DrawBitmapScaled", kBitmapScaled, &P::DrawBitmapScaled},
    {ccDrawBitmapRect, "DrawBitmapRect", kBitmapRect, &P::DrawBitmapRect},
    {ccRectangle, "Rectangle", kTwoPoints, &P::Rectangle},
    {ccShadeRect, "ShadeRect", kTwoPoints, &P::ShadeRect},
    {ccRoundRect, "RoundRect", kThreePoints, &P::RoundRect},
    {ccStretchDraw, "StretchDraw", kStretchDraw, &P::StretchDraw},
    {ccTextRect, "TextRect", kTextRect, &P::TextRect},
    {ccDrawTextCentered, "DrawTextCentered", kTextAt, &P::DrawTextCentered},
    {ccDrawTextLeft, "DrawTextLeft", kTextAt, &P::DrawTextLeft},
    {ccDrawTextRight, "DrawTextRight", kTextAt, &P::DrawTextRight},
    {ccTextBackMode, "TextBackMode", kMode, &P::TextBackMode},
    {ccTextBackColor, "TextBackColor", kColor, &P::TextBackColor},
    {ccUnused28, "Unused28", kUnusedFloat, &P::Ignore},
    {ccUnused29, "Unused29", kUnusedFloat, &P::Ignore},
    {ccSendDeviceText, "SendDeviceText", kText, &P::SendDeviceText},
    {ccDeviceData, "DeviceData", kDeviceData, &P::DeviceData},
    {ccDrawTextJustified, "DrawTextJustified", kTextJustified, &P::DrawTextJustified},
    {ccDrawTextJustified2, "DrawTextJustified2", kTextJustified, &P::DrawTextJustified},
    {ccTransparentImages, "TransparentImages", kFlag, &P::TransparentImages},
    {ccFrameMode, "FrameMode", kMode, &P::FrameMode},
    {ccDrawImageRect, "DrawImageRect", kImageRect, &P::DrawImageRect},
    {ccNamedValue, "NamedValue", kNamedValue, &P::NamedValue},
    {ccBrush, "Brush", kBrush, &P::Brush},
    {ccBrushColor, "BrushColor", kColor, &P::BrushColor},
    {ccBrushStyle, "BrushStyle", kStyle, &P::BrushStyle},
    {ccBrushPattern, "BrushPattern", kBrushPattern, &P::BrushPattern},
    {ccFont, "Font", kFont, &P::Font},
    {ccFontName, "FontName", kName, &P::FontName},
    {ccFontColor, "FontColor", kColor, &P::FontColor},
    {ccFontPitch, "FontPitch", kPitch, &P::FontPitch},
    {ccFontHeight, "FontHeight", kFontHeight, &P::FontHeight},
    {ccBold, "Bold", kOn, &P::Bold},
    {ccUnderline, "Underline", kOn, &P::Underline},
    {ccItalic, "Italic", kOn, &P::Italic},
    {ccStrikeOut, "StrikeOut", kOn, &P::StrikeOut},
    {ccSuperscript, "Superscript", kOn, &P::Superscript},
    {ccSubscript, "Subscript", kOn, &P::Subscript},
    {ccRotation, "Rotation", kDegrees, &P::Rotation},
    {ccVerticalAnchor, "VerticalAnchor", kAnchor, &P::VerticalAnchor},
    {ccFontCharset, "FontCharset", kCharset, &P::FontCharset},
    {ccPen, "Pen", kPen, &P::Pen},
    {ccPenColor, "PenColor", kColor, &P::PenColor},
    {ccPenMode, "PenMode", kMode, &P::PenMode},
    {ccPenStyle, "PenStyle", kStyle, &P::PenStyle},
    {ccPenWidth, "PenWidth", kWidth, &P::PenWidth},
    {ccEndPage, "EndPage", {}, &P::EndPage},
    {ccLineMetrics, "LineMetrics", kLineMetrics, &P::LineMetrics},
    {ccPreviewOnly, "PreviewOnly", {}, &P::PreviewOnly},
    {ccPrinterOnly, "PrinterOnly", {}, &P::PrinterOnly},
    {ccAllOutputs, "AllOutputs", {}, &P::AllOutputs},
    {ccPageOrientation, "PageOrientation", kOrientation, &P::PageOrientation},
    {ccPaperSource, "PaperSource", kName, &P::PaperSource},
};

constexpr bool SortedByCode()
{
    // Comparing with >= also rejects two rows with the same code.
    for (std::size_t i = 1; i < std::size(kCommands); ++i)
        if (kCommands[i - 1].Code >= kCommands[i].Code)
            return false;
    return true;
}
static_assert(SortedByCode(), "the command table must be sorted by code");

// The kind an operand of this kind takes its count or presence from, in
// the operand just before it.
constexpr bool FollowsItsCount(std::span<const TOperandSpec> operands, std::size_t i)
{
    const K kind = operands[i].Kind;
    // Byte is the answer for a Pattern and for any other kind, so the result means something only
    // for the three kinds that the caller lets through.
    const K needed = kind == K::Points ? K::Int16 : kind == K::Data ? K::Int32 : K::Byte;
    // Testing i > 0 first keeps the first operand from looking before the list. The count must
    // have no version gate, or an older file would lack it while its points or data were still
    // expected.
    return i > 0 && operands[i - 1].Kind == needed && operands[i - 1].MinVersion == 0;
}

// What the replay relies on before it reads a command: every row fits the
// replay's operand slots, and its points, data and patterns follow the
// operand that counts or announces them. (That every row has a handler is
// shown by the test that replays each command of the table.)
constexpr bool RowsReplayable()
{
    for (const TCommandSpec& c : kCommands) {
        if (c.Operands.size() > TPageReplay::MaxOperands)
            return false;
        for (std::size_t i = 0; i < c.Operands.size(); ++i) {
            const K kind = c.Operands[i].Kind;
            if ((kind == K::Points || kind == K::Data || kind == K::Pattern) &&
                !FollowsItsCount(c.Operands, i))
                return false;
        }
    }
    return true;
}
static_assert(RowsReplayable(), "a command table row the replay cannot carry out");

// Row of each code (-1: none), so that the replay finds a command in one step.
constexpr std::array<int16_t, 256> RowsByCode()
{
    std::array<int16_t, 256> rows{};
    // Zero is a valid row, so without this fill an unknown code would be taken for Arc.
    rows.fill(-1);
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
        rows[kCommands[i].Code] = static_cast<int16_t>(i);
    return rows;
}
constexpr std::array<int16_t, 256> kRowsByCode = RowsByCode();

} // namespace

std::span<const TCommandSpec> CommandTable()
{
    return kCommands;
}

const TCommandSpec* FindCommand(uint8_t code)
{
    // The index has 256 entries, one for each value of a uint8_t, so no range check is needed.
    // Code 80, the page record, has no row and gives nullptr.
    const int16_t row = kRowsByCode[code];
    return row < 0 ? nullptr : &kCommands[row];
}

const TCommandSpec* FindCommand(std::string_view name)
{
    // The compile-time checks do not compare names; if two rows shared one, only the first would
    // be found here.
    for (const TCommandSpec& c : kCommands)
        if (c.Name == name)
            return &c;
    return nullptr;
}

std::string_view OperandKindName(TOperandKind kind)
{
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
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new kind has no name here.
    return "?";
}
