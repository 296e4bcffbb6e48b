// The relasm text form assembles to the bytes the writer's API gives.
#include <gtest/gtest.h>

#include "relasm/rel_assembler.h"

namespace {

// Checks the text assembler against the writer's API by building one report both ways and
// comparing the finished bytes. Two tables then cover the forms of the version line and the
// errors, which arrive as ERelAsmError with the line number in the text. AssembleRel returns a
// TRelFile, so a test can inspect its fields or call Build on it.
TEST(RelAsm, AssemblesTheSameBytesAsTheWriter)
{
    TRelFile expected(2016);
    expected.Header.Title = "Inventory";
    expected.Header.PageWidth = 11;
    expected.Header.PageHeight = 8.5f;
    expected.Header.Copies = 2;
    // C++ decodes these escapes here, while the raw string below passes them on untouched, so the
    // assembler has to decode quote, backslash, newline and \x41 itself.
    expected.Header.OutputFile = "a\"b\\c\n\x41";
    TRelPage& p1 = expected.AddPage();
    p1.Commands.Command("FillRect", {{"R", TRelRectValue{1, 2, 3, 4.25}}});
    p1.Commands.Command("Pen", {{"Color", 0x80000005LL}, {"Mode", 4}, {"Style", 0}, {"Width", -0.5}});
    // The label v is only defined later, in the tail, so this also covers references that point
    // forward.
    p1.Commands.Command("NamedValue", {{"Name", "N"}, {"Value", TRelValueText{{}, TRelRef::At("v"), 6}}});
    // The text form says kind=2 with at=, and the stored kind is 0x82: the bit 0x80 marks a
    // graphic kept elsewhere.
    p1.Commands.Command("Draw", {{"Graphic", TRelGraphic{0x82, {}, TRelRef::At("pic")}}, {"X", 1.0}, {"Y", 2.0}});
    p1.Commands.Command("Brush", {{"Color", 0}, {"Style", 2}, {"Pattern", TRelGraphic{1, {0xAB, 0xCD}}}});
    p1.Commands.Command("DeviceData", {{"Data", TRelBytes{1, 2, 3}}});
    TRelPage& p2 = expected.AddPage(8.5f, 11);
    p2.Number = 7;
    p2.Next = TRelRef::Absolute(-1);
    p2.Commands.Command("Polyline", {{"Points", TRelPoints{{0, 0}, {1, 1}}}});
    p2.EndPage = false;
    // Placement counts pages from zero and the text form from one, so {1, 0} is written as place 2
    // 1.
    expected.Placement = {1, 0};
    expected.Tail.Label("v").ValueText(TRelValueText{"val"});
    expected.Tail.Label("pic").GraphicData(std::vector<uint8_t>{9, 8, 7});

    TRelFile assembled = AssembleRel(R"(# the same file in text form
version 2016
title "Inventory"
pagesize 11 8.5
header Copies=2 OutputFile="a\"b\\c\n\x41"
page
  FillRect R=(1, 2, 3, 4.25)
  Pen Color=0x80000005 Mode=4 Style=0 Width=-0.5   # a system colour
  NamedValue Name="N" Value={ref=v capacity=6}
  Draw Graphic={kind=2 at=pic} X=1 Y=2
  Brush Color=0 Style=2 Pattern={kind=1 hex="AB CD"}
  DeviceData Data={hex="010203"}
page Number=7 Width=8.5 Height=11 Next=-1 EndPage=0
  Polyline Points=[(0, 0) (1, 1)]
place 2 1
tail
label v
valuetext "val"
label pic
graphicdata {hex="090807"}
)");
    EXPECT_EQ(assembled.Build(), expected.Build());
}

TEST(RelAsm, VersionForms)
{
    // A letter sets the code and brings its own version number, while a number is kept as given
    // under code Z. So 1101 can be reached with either Q or Z.
    struct Case {
        const char* line;
        uint8_t code;
        int32_t version;
    } cases[] = {{"version Q", 'Q', 1101}, {"version Y", 'Y', 2009}, {"version 1101", 'Z', 1101},
                 {"version 2018", 'Z', 2018}};
    for (const Case& c : cases) {
        TRelFile f = AssembleRel(c.line);
        EXPECT_EQ(f.Header.Code, c.code) << c.line;
        EXPECT_EQ(f.Version(), c.version) << c.line;
    }
}

TEST(RelAsm, ErrorsNameTheLine)
{
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"page\n  Frobnicate X=1", "line 2: unknown command or statement Frobnicate"},
        {"page\n\n  MoveTo X=1 Z=2", "line 3: MoveTo has no operand Z"},
        {"page\n  MoveTo X=1", "line 2: command MoveTo needs operand Y"},
        {"page\n  MoveTo X=1 Y=abc", "line 2: number expected"},
        {"page\n  DrawTextLeft Y=1 Text=\"open X=1", "line 2: unterminated text"},
        {"  MoveTo X=1 Y=1", "line 1: commands must follow a page statement"},
        {"page\n  Bold On=300", "line 2: operand On out of range"},
        {"page\n  Draw Graphic={file=\"/nonexistent.bmp\"} X=1 Y=1", "line 2: cannot read"},
        {"page\n  Bold On=9223372036854775808", "line 2: number out of range"},
        {"page\n  Draw Graphic={kind=0 at=0} X=1 Y=1", "line 2: a graphic stored elsewhere needs a kind"},
        {"page\n  Draw Graphic={kind=128 at=0} X=1 Y=1", "line 2: a graphic stored elsewhere needs a kind"},
    };
    for (const Case& c : cases) {
        try {
            AssembleRel(c.source);
            // Reached only if nothing was thrown. It records the failure without stopping, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error for: " << c.source;
        } catch (const ERelAsmError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " / expected " << c.message;
        }
    }
}

} // namespace
