#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// The command set of a report file page, written down once: every code
// with its name, its operands in file order and the replay's handler. The
// writer, the assembler and the dump tool read and write commands from
// this table; the replay reads each command's operands as its row lists
// them and then runs the row's handler.

class TPageReplay;

// How one operand is stored in the file.
enum class TOperandKind : uint8_t {
    Byte,      // unsigned 8-bit
    Int16,     // signed 16-bit
    Int32,     // signed 32-bit
    Float,     // IEEE single, inches unless the command says otherwise
    Color,     // int32 colour value
    Text,      // length-prefixed text (one- or two-byte length by version)
    ValueText, // fixed-capacity text, possibly a back reference
    Graphic,   // graphic block (kind byte, size, data; or kind byte, position)
    Rect,      // four floats: left, top, right, bottom
    Points,    // (previous Int16 operand + 1) pairs of floats X, Y
    Data,      // (previous Int32 operand) raw bytes
    Pattern,   // graphic block read as a bitmap; present only when the
               // previous Byte operand is not 0
};

struct TOperandSpec {
    std::string_view Name;
    TOperandKind Kind;
    // The operand is present only in files of this version or higher.
    int32_t MinVersion = 0;
};

// Carries out a command whose operands the replay has read.
using TReplayHandler = void (TPageReplay::*)();

struct TCommandSpec {
    uint8_t Code;
    std::string_view Name;
    std::span<const TOperandSpec> Operands;
    TReplayHandler Replay;
};

// The codes of the commands, named as in the table.
enum TCommandCode : uint8_t {
    ccArc = 1,
    ccBrushCopy = 2,
    ccChord = 3,
    ccCopyRect = 4,
    ccDraw = 5,
    ccDrawFocusRect = 6,
    ccEllipse = 7,
    ccFillRect = 8,
    ccFloodFill = 9,
    ccFrameRect = 10,
    ccLineTo = 11,
    ccMoveTo = 12,
    ccPie = 13,
    ccPolygon = 14,
    ccPolyline = 15,
    ccDrawBitmapScaled = 16,
    ccDrawBitmapRect = 17,
    ccRectangle = 18,
    ccShadeRect = 19,
    ccRoundRect = 20,
    ccStretchDraw = 21,
    ccTextRect = 22,
    ccDrawTextCentered = 23,
    ccDrawTextLeft = 24,
    ccDrawTextRight = 25,
    ccTextBackMode = 26,
    ccTextBackColor = 27,
    ccUnused28 = 28,
    ccUnused29 = 29,
    ccSendDeviceText = 30,
    ccDeviceData = 31,
    ccDrawTextJustified = 32,
    ccDrawTextJustified2 = 33,
    ccTransparentImages = 34,
    ccFrameMode = 35,
    ccDrawImageRect = 36,
    ccNamedValue = 37,
    ccBrush = 40,
    ccBrushColor = 41,
    ccBrushStyle = 42,
    ccBrushPattern = 43,
    ccFont = 50,
    ccFontName = 51,
    ccFontColor = 52,
    ccFontPitch = 53,
    ccFontHeight = 54,
    ccBold = 55,
    ccUnderline = 56,
    ccItalic = 57,
    ccStrikeOut = 58,
    ccSuperscript = 59,
    ccSubscript = 60,
    ccRotation = 61,
    ccVerticalAnchor = 62,
    ccFontCharset = 63,
    ccPen = 70,
    ccPenColor = 71,
    ccPenMode = 72,
    ccPenStyle = 73,
    ccPenWidth = 74,
    ccEndPage = 82,
    ccLineMetrics = 83,
    ccPreviewOnly = 84,
    ccPrinterOnly = 85,
    ccAllOutputs = 86,
    ccPageOrientation = 87,
    ccPaperSource = 88,
};

// Code of the page record that starts every page (not a command).
constexpr uint8_t PageRecordCode = 80;
// Code of the command that ends a page's command stream.
constexpr uint8_t EndPageCode = ccEndPage;

// All commands, sorted by code.
std::span<const TCommandSpec> CommandTable();
// The command of a code, or nullptr for a code outside the table.
const TCommandSpec* FindCommand(uint8_t code);
// The command of a name (compared exactly), or nullptr.
const TCommandSpec* FindCommand(std::string_view name);
// Whether an operand is stored in a file of the given version.
// An operand without a version gate is always present, also in a file whose
// version field is negative.
inline bool OperandPresent(const TOperandSpec& operand, int32_t version)
{
    return operand.MinVersion <= 0 || version >= operand.MinVersion;
}
// Name of an operand kind as the assembler and dump write it.
std::string_view OperandKindName(TOperandKind kind);
