// Each drawing command of a page reaches the canvas call it names, with its
// operands read in file order and converted at 100 pixels per inch; and
// what the replay refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "report/command_table.h"
#include "report/replay_fixture.h"

namespace {

// Wraps a number as int64_t so that integer operands stay distinct from the plain double literals,
// such as 0.5, that stand for inches in the same lists.
TRelOperand I(int64_t v) { return v; }

// An icon file image with one 1 x 1 entry of 32 bits.
std::vector<uint8_t> TinyIcon()
{
    // The DIB inside an icon states twice the height of the image, because the mask rows follow
    // the colour rows. One pixel of 32 bits therefore gives Height 2.
    TBmpSpec dib;
    dib.Width = 1;
    dib.Height = 2; // colour rows and mask rows
    dib.BitCount = 32;
    // Four bytes of colour in the order blue, green, red, alpha make one opaque red pixel. The
    // other four are the mask row, a single bit padded to 32 bits.
    dib.Pixels = {0, 0, 255, 255, 0, 0, 0, 0};
    const std::vector<uint8_t> entry = bmpfix::WriteDib(dib);
    // The first six bytes are the icon directory: reserved 0, type 1 for icon, count 1. The next
    // eight begin its entry: width 1, height 1, no palette, a reserved byte, 1 plane, 32 bits.
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0};
    bmpfix::Put32(ico, static_cast<uint32_t>(entry.size()));
    // Offset of the image: 6 bytes of directory plus one entry of 16. It has to match the place
    // where the DIB is appended below.
    bmpfix::Put32(ico, 22);
    ico.insert(ico.end(), entry.begin(), entry.end());
    return ico;
}

// One command with the canvas calls it must cause. The operands are listed in the order they are
// written to the page, so DrawTextLeft has Y first, then Text, then X. An empty list of calls
// means that the command is read in full but draws nothing, as with CopyRect.
struct DrawCase {
    const char* command;
    TRelOperands operands;
    std::vector<std::string> calls;
};

class ReplayDrawTest : public ReplayTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ReplayDrawTest, CommandReachesItsCanvasCall)
{
    const DrawCase& c = GetParam();
    Page().Command(c.command, c.operands);
    // A command after it shows that exactly its operands were consumed.
    Page().Command("MoveTo", {{"X", 0.07}, {"Y", 0.08}});
    Play();
    std::vector<std::string> expected = c.calls;
    // 0.07 and 0.08 inch give 7 and 8 at 100 pixels per inch. Were one byte too many or too few
    // read before it, the code of this move would be missed and the call would not appear.
    expected.push_back("MoveTo(7, 8)");
    EXPECT_EQ(Calls(), expected);
}

// A bounding box followed by two further points. The eight results are 100, 100, 200, 200, 150,
// 100, 100, 150, so most mix-ups of operands change the recorded call.
const TRelOperands FourPoints = {{"X1", 1.0}, {"Y1", 1.0}, {"X2", 2.0}, {"Y2", 2.0},
                                 {"X3", 1.5}, {"Y3", 1.0}, {"X4", 1.0}, {"Y4", 1.5}};
const TRelOperands Box = {{"X1", 1.0}, {"Y1", 0.5}, {"X2", 2.0}, {"Y2", 1.5}};
// The second corner lies above and to the left of the first, which separates the shapes. Ellipse
// and Rectangle sort the corners and then add one pixel at the right and bottom: 100, 50, 201,
// 151. ShadeRect adds the pixel without sorting: 200, 150, 101, 51. RoundRect does neither: 200,
// 150, 100, 50.
const TRelOperands SwappedBox = {{"X1", 2.0}, {"Y1", 1.5}, {"X2", 1.0}, {"Y2", 0.5}};
const TRelRectValue Rect1 = {0.1, 0.2, 0.3, 0.4};

// The command name doubles as the test name, so it must be unique in this list and contain only
// characters valid there. Colours keep red in the low byte: 0x0000FF is recorded as #ff0000. For
// justified text, "a b" measures 30 pixels and must fill 105, from 100 to 205. The gap runs from
// 110 to 195: eight spaces cover 80 pixels from the left, and one space aligned to the right end
// at 195 covers the last 5.
INSTANTIATE_TEST_SUITE_P(
    Commands, ReplayDrawTest,
    ::testing::Values(
        DrawCase{"Arc", FourPoints, {"Arc(100, 100, 200, 200, 150, 100, 100, 150)"}},
        DrawCase{"Chord", FourPoints, {"Chord(100, 100, 200, 200, 150, 100, 100, 150)"}},
        DrawCase{"Pie", FourPoints, {"Pie(100, 100, 200, 200, 150, 100, 100, 150)"}},
        DrawCase{"DrawFocusRect", {{"R", Rect1}}, {"DrawFocusRect(10, 20, 30, 40)"}},
        DrawCase{"FillRect", {{"R", Rect1}}, {"FillRect(10, 20, 30, 40)"}},
        DrawCase{"FrameRect", {{"R", Rect1}}, {"FrameRect(10, 20, 30, 40)"}},
        DrawCase{"Ellipse", SwappedBox, {"Ellipse(100, 50, 201, 151)"}},
        DrawCase{"Rectangle", SwappedBox, {"Rectangle(100, 50, 201, 151)"}},
        DrawCase{"ShadeRect", SwappedBox, {"Rectangle(200, 150, 101, 51)"}},
        DrawCase{"RoundRect",
                 {{"X1", 2.0}, {"Y1", 1.5}, {"X2", 1.0}, {"Y2", 0.5}, {"X3", 0.25}, {"Y3", 0.125}},
                 {"RoundRect(200, 150, 100, 50, 25, 12)"}},
        DrawCase{"FloodFill",
                 {{"X", 0.5}, {"Y", 0.25}, {"Color", I(0x0000FF)}, {"FillStyle", I(1)}},
                 {"FloodFill(50, 25, #ff0000, 1)"}},
        DrawCase{"LineTo", {{"X", 1.5}, {"Y", 0.25}}, {"LineTo(150, 25)"}},
        DrawCase{"Polygon",
                 {{"Points", TRelPoints{{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}}},
                 {"Polygon((10, 20), (30, 40), (50, 60))"}},
        DrawCase{"Polyline", {{"Points", TRelPoints{}}}, {"Polyline()"}},
        DrawCase{"TextRect",
                 {{"R", Rect1}, {"X", 0.1}, {"Y", 0.3}, {"Text", std::string("clip")}},
                 {"ExtTextOut(10, 30, 24, 6, 10, 20, 30, 40, \"clip\")"}},
        DrawCase{"DrawTextLeft",
                 {{"Y", 2.0}, {"Text", std::string("abc")}, {"X", 1.0}},
                 {"TextOut(100, 201, 24, \"abc\")"}},
        DrawCase{"DrawTextCentered",
                 {{"Y", 2.0}, {"Text", std::string("abc")}, {"X", 1.0}},
                 {"TextOut(100, 201, 30, \"abc\")"}},
        DrawCase{"DrawTextRight",
                 {{"Y", 2.0}, {"Text", std::string("abc")}, {"X", 1.0}},
                 {"TextOut(100, 201, 26, \"abc\")"}},
        // "a b" over 1.05 inch: the one gap takes 0.75 inch beside its space.
        DrawCase{"DrawTextJustified",
                 {{"Y", 2.0}, {"Text", std::string("a b")}, {"X", 1.0}, {"Width", 1.05}},
                 {"TextOut(100, 201, 24, \"a\")", "SpacesOut(110, 201, 24, 8)",
                  "SpacesOut(195, 201, 26, 1)", "TextOut(205, 201, 26, \"b\")"}},
        DrawCase{"DrawTextJustified2",
                 {{"Y", 2.0}, {"Text", std::string("a b")}, {"X", 1.0}, {"Width", 1.05}},
                 {"TextOut(100, 201, 24, \"a\")", "SpacesOut(110, 201, 24, 8)",
                  "SpacesOut(195, 201, 26, 1)", "TextOut(205, 201, 26, \"b\")"}},
        DrawCase{"CopyRect",
                 {{"Dest", Rect1}, {"SourceCanvas", I(12345)}, {"Source", Rect1}},
                 {}},
        DrawCase{"Unused28", {{"Value", 3.5}}, {}},
        DrawCase{"Unused29", {{"Value", 3.5}}, {}},
        DrawCase{"DrawBitmapScaled",
                 {{"Bitmap", TRelGraphic{1, SolidBmp(10, 10, 0xFF0000)}},
                  {"X", 1.0}, {"Y", 1.0}, {"FactorX", 2.0}, {"FactorY", 3.0}},
                 {"StretchDib(100, 100, 120, 130, 10, 10, 0, 0, 10, 10, SRCCOPY)"}},
        DrawCase{"DrawBitmapRect",
                 {{"Bitmap", TRelGraphic{1, SolidBmp(4, 2, 0xFF0000)}},
                  {"X1", 1.0}, {"Y1", 1.0}, {"X2", 2.0}, {"Y2", 1.5}},
                 {"StretchDib(100, 100, 200, 150, 4, 2, 0, 0, 4, 2, SRCCOPY)"}},
        DrawCase{"BrushCopy",
                 {{"Bitmap", TRelGraphic{1, SolidBmp(4, 2, 0xFF0000)}},
                  {"Dest", TRelRectValue{1, 1, 2, 2}}, {"Source", TRelRectValue{0, 0, 0.04, 0.02}},
                  {"Color", I(0x0000FF)}},
                 {"BrushCopy(100, 100, 200, 200, 4, 2, 0, 0, 4, 2, #ff0000)"}},
        DrawCase{"StretchDraw",
                 {{"Graphic", TRelGraphic{1, SolidBmp(4, 2, 0xFF0000)}},
                  {"R", TRelRectValue{1, 1, 2, 2}}},
                 {"StretchDib(100, 100, 200, 200, 4, 2, 0, 0, 4, 2, SRCCOPY)"}},
        DrawCase{"Draw",
                 {{"Graphic", TRelGraphic{1, SolidBmp(4, 2, 0xFF0000)}}, {"X", 1.0}, {"Y", 0.5}},
                 {"StretchDib(100, 50, 104, 52, 4, 2, 0, 0, 4, 2, SRCCOPY)"}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.command); });

TEST_F(ReplayTest, GraphicsStoredElsewhereAreReadAtTheirPositionAndReadingResumes)
{
    // The image goes into the tail of the file, outside the page's commands, and is found through
    // its label.
    File.Tail.Label("bmp").GraphicData(SolidBmp(3, 3, 0x00FF00));
    // The kind is 0x81 instead of the 1 used for inline bitmaps, the bytes are empty, and a
    // reference to the label takes their place.
    TRelGraphic elsewhere{0x81, {}, TRelRef::At("bmp")};
    Page().Command("DrawBitmapScaled",
                   {{"Bitmap", elsewhere}, {"X", 0.0}, {"Y", 0.0}, {"FactorX", 1.0}, {"FactorY", 1.0}});
    // Uses the same stored image again. This works only if the reader went back to the page after
    // the first image, since X, Y and both factors, and then this whole command, follow the
    // reference there.
    Page().Command("DrawBitmapScaled",
                   {{"Bitmap", elsewhere}, {"X", 1.0}, {"Y", 0.0}, {"FactorX", 1.0}, {"FactorY", 1.0}});
    Play();
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "StretchDib(0, 0, 3, 3, 3, 3, 0, 0, 3, 3, SRCCOPY)",
                           "StretchDib(100, 0, 103, 3, 3, 3, 0, 0, 3, 3, SRCCOPY)",
                       }));
}

TEST_F(ReplayTest, TransparentImagesCommandMakesBitmapsAnded)
{
    // The flag is state of the replay, not an operand of the drawing: the bitmap command after it
    // is written as usual, but its raster operation becomes SRCAND instead of SRCCOPY.
    Page().Command("TransparentImages", {{"Flag", I(1)}});
    Page().Command("DrawBitmapScaled", {{"Bitmap", TRelGraphic{1, SolidBmp(2, 2, 0)}},
                                        {"X", 0.0}, {"Y", 0.0}, {"FactorX", 1.0}, {"FactorY", 1.0}});
    Play();
    EXPECT_EQ(Calls(), std::vector<std::string>{"StretchDib(0, 0, 2, 2, 2, 2, 0, 0, 2, 2, SRCAND)"});
}

// A harmless value for every operand kind of the command table.
TRelOperand SampleOperand(const TOperandSpec& operand)
{
    switch (operand.Kind) {
    case TOperandKind::Byte: return I(1);
    case TOperandKind::Int16: return I(0);
    case TOperandKind::Int32: return I(0);
    case TOperandKind::Float: return 0.5;
    case TOperandKind::Color: return I(0x0000FF);
    case TOperandKind::Text: return std::string("t");
    case TOperandKind::ValueText: return TRelValueText{"v"};
    case TOperandKind::Graphic:
    case TOperandKind::Pattern: return TRelGraphic{1, SolidBmp(2, 2, 0)};
    case TOperandKind::Rect: return TRelRectValue{0, 0, 0.1, 0.1};
    case TOperandKind::Points: return TRelPoints{{0.1, 0.1}};
    case TOperandKind::Data: return TRelBytes{1, 2, 3};
    }
    // Reached only for a kind that has no case above. A new operand kind would thus be written as
    // integer 0 until it gets a sample here.
    return I(0);
}

TEST_F(ReplayTest, EveryTableCommandConsumesExactlyItsOperandsInEveryVersion)
{
    for (int32_t version : {1101, 1999, 2000, 2016, 2018}) {
        for (const TCommandSpec& command : CommandTable()) {
            // The end code stops the replay of the page, so the two moves written after it would
            // never be read.
            if (command.Code == EndPageCode)
                continue;
            TRelOperands operands;
            // These three are not passed by name. The other cases likewise write Polygon with
            // Points alone and DeviceData with Data alone, without a count or size.
            for (const TOperandSpec& operand : command.Operands)
                if (operand.Name != "LastIndex" && operand.Name != "Size" &&
                    operand.Name != "HasBitmap")
                    operands.emplace_back(std::string(operand.Name), SampleOperand(operand));
            // A new file drops the page of the previous round; otherwise the commands would pile
            // up on page 1.
            File = TRelFile(version);
            Page().Command(command, operands);
            // Two moves after it show that reading resumed on the next code.
            Page().Command("MoveTo", {{"X", 0.07}, {"Y", 0.08}});
            Page().Command("MoveTo", {{"X", 0.09}, {"Y", 0.1}});
            // Load is called directly because Play keeps a report that already exists and would
            // replay the first file again. PreviewOnly needs the preview as output: on a printer
            // it would suppress the two moves that the test looks for.
            Load(command.Name == "PreviewOnly" ? okPreview : okPrinter);
            try {
                Report->PrintPage(1);
            } catch (const std::exception& e) {
                // Records the failure and goes on, so that one bad command does not hide the
                // results of the rest.
                ADD_FAILURE() << version << " " << command.Name << ": " << e.what();
                continue;
            }
            // Guards the end() - 2 below, which is undefined for a shorter list. Being an ASSERT,
            // it ends the whole test and not just this round.
            ASSERT_GE(Calls().size(), 2u) << version << " " << command.Name;
            // Only the last two calls are compared, because the command under test may have drawn
            // something itself.
            EXPECT_EQ(std::vector<std::string>(Calls().end() - 2, Calls().end()),
                      (std::vector<std::string>{"MoveTo(7, 8)", "MoveTo(9, 10)"}))
                << version << " " << command.Name;
            // The file has one page, and its graphics are inline, so a complete replay must stop
            // exactly at the end of the stream.
            EXPECT_EQ(Report->Stream->Position(), Report->Stream->Size())
                << version << " " << command.Name;
        }
    }
}

TEST_F(ReplayTest, EveryCodeOutsideTheTableIsUnexpected)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int code = 0; code < 256; ++code) {
        if (FindCommand(static_cast<uint8_t>(code)) != nullptr)
            continue;
        File = TRelFile(2018);
        Page().Byte(static_cast<uint8_t>(code));
        Load();
        try {
            Report->PrintPage(1);
            ADD_FAILURE() << code << " was accepted";
        } catch (const EReportError& e) {
            // An exception of another type is not caught here and fails the test as a whole.
            EXPECT_STREQ(e.what(), "Unexpected code found in report file.") << code;
        }
    }
}

// ---------------------------------------------------------------- refusals

struct RefusalCase {
    const char* what;
    // Appends the damaged command to the page. It is a std::function so that a case can capture
    // values, as the one for bare codes does.
    std::function<void(TRelBuffer&)> write;
    std::string message; // empty: another exception type, checked by kind
    // Names the exception expected: EReportError, EInvalidCast or EReadError. Read also changes
    // how the page is built, since there the file has to end at the damage.
    enum Kind { Report, Cast, Read } kind;
};

class ReplayRefusalTest : public ReplayTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReplayRefusalTest, PageEndsWithAClearError)
{
    const RefusalCase& c = GetParam();
    // Page() creates page 1 on first use, and the direct access to File.Pages[0] below relies on
    // that.
    c.write(Page());
    // A damaged stream ends the file; otherwise a command follows that
    // must never be reached.
    File.Pages[0].EndPage = c.kind != RefusalCase::Read;
    if (c.kind != RefusalCase::Read)
        Page().Command("MoveTo", {{"X", 1.0}, {"Y", 1.0}});
    Load();
    try {
        Report->PrintPage(1);
        ADD_FAILURE() << c.what << ": no error";
    } catch (const EReportError& e) {
        // Which handler runs tells the type that was thrown; the comparison tells whether this
        // case expected it. The message is checked for report errors alone.
        EXPECT_EQ(c.kind, RefusalCase::Report) << c.what;
        EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    } catch (const EInvalidCast&) {
        EXPECT_EQ(c.kind, RefusalCase::Cast) << c.what;
    } catch (const EReadError&) {
        EXPECT_EQ(c.kind, RefusalCase::Read) << c.what;
    }
    // Covers both the command that follows and a partial drawing by the refused command itself.
    EXPECT_TRUE(Calls().empty()) << c.what;
    // Matters for the case that announces 1000 bytes of device data but holds 10: the part that is
    // present must not reach the device.
    EXPECT_TRUE(Device->Pieces.empty()) << c.what;
}

const std::string Unexpected = "Unexpected code found in report file.";

std::vector<RefusalCase> Refusals()
{
    std::vector<RefusalCase> cases;
    // The lambda captures the code by value, because the loop variable is gone by the time the
    // case runs.
    for (int code : {0, 80}) // every other code: EveryCodeOutsideTheTableIsUnexpected
        cases.push_back({"code", [code](TRelBuffer& b) { b.Byte(static_cast<uint8_t>(code)); },
                         Unexpected, RefusalCase::Report});
    // The message repeats the number as read, here the last index -2, not a count worked out from
    // it.
    cases.push_back({"LastIndex -2", [](TRelBuffer& b) { b.Byte(14).Int16(-2); },
                     "Invalid point count -2 in report file.", RefusalCase::Report});
    cases.push_back({"device data size -1", [](TRelBuffer& b) { b.Byte(31).Int32(-1); },
                     "Invalid data size -1 in report file.", RefusalCase::Report});
    cases.push_back({"image data size -5", [](TRelBuffer& b) { b.Byte(36).Int32(-5); },
                     "Invalid data size -5 in report file.", RefusalCase::Report});
    // Kinds 1 and 3 are used in this file for a bitmap and an icon; 0 and 4 are tried as numbers
    // on either side of them, each through a different command.
    cases.push_back({"graphic of kind 0",
                     [](TRelBuffer& b) { b.Byte(5).Graphic(TRelGraphic{0, SolidBmp(1, 1, 0)}); },
                     "Unknown graphic kind 0 in report file.", RefusalCase::Report});
    cases.push_back({"graphic of kind 4",
                     [](TRelBuffer& b) { b.Byte(21).Graphic(TRelGraphic{4, SolidBmp(1, 1, 0)}); },
                     "Unknown graphic kind 4 in report file.", RefusalCase::Report});
    // The kind is known and the icon well formed, so the refusal comes from the command's need for
    // a bitmap and shows as a cast error, not a report error.
    cases.push_back({"icon where a bitmap must be",
                     [](TRelBuffer& b) {
                         b.Command("DrawBitmapScaled",
                                   {{"Bitmap", TRelGraphic{3, TinyIcon()}}, {"X", 0.0},
                                    {"Y", 0.0}, {"FactorX", 1.0}, {"FactorY", 1.0}});
                     },
                     "", RefusalCase::Cast});
    cases.push_back({"icon as the bitmap of a brush copy",
                     [](TRelBuffer& b) {
                         b.Command("BrushCopy", {{"Bitmap", TRelGraphic{3, TinyIcon()}},
                                                 {"Dest", TRelRectValue{0, 0, 1, 1}},
                                                 {"Source", TRelRectValue{0, 0, 1, 1}},
                                                 {"Color", I(0)}});
                     },
                     "", RefusalCase::Cast});
    cases.push_back({"icon as the bitmap of a stretched bitmap",
                     [](TRelBuffer& b) {
                         b.Command("DrawBitmapRect", {{"Bitmap", TRelGraphic{3, TinyIcon()}},
                                                      {"X1", 0.0}, {"Y1", 0.0}, {"X2", 1.0},
                                                      {"Y2", 1.0}});
                     },
                     "", RefusalCase::Cast});
    // Announces some 30000 points but supplies a single coordinate, so reading runs off the end of
    // the file.
    cases.push_back({"points beyond the file",
                     [](TRelBuffer& b) { b.Byte(15).Int16(30000).Float(1); }, "",
                     RefusalCase::Read});
    cases.push_back({"device data beyond the file",
                     [](TRelBuffer& b) { b.Byte(31).Int32(1000).Raw(std::string(10, 'x')); }, "",
                     RefusalCase::Read});
    // A rectangle takes four numbers and the file stops after two.
    cases.push_back({"file ends inside a rectangle",
                     [](TRelBuffer& b) { b.Byte(18).Float(1).Float(1); }, "", RefusalCase::Read});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Damaged, ReplayRefusalTest, ::testing::ValuesIn(Refusals()));

TEST_F(ReplayTest, UnexpectedCodeAbortsTheJob)
{
    Page().Byte(80);
    Load();
    EXPECT_THROW(Report->PrintPage(1), EReportError);
    // Load set Aborted to 0, so this 1 comes from the failed replay.
    EXPECT_EQ(Report->Aborted, 1);
    EXPECT_EQ(Report->PageSkipped, 1);
    // Every later drawing of the job ends it silently.
    EXPECT_THROW(Report->Rectangle(0, 0, 1, 1), EAbort);
}

} // namespace
