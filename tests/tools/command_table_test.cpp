// The format table against the code list of the format, and the writer's
// use of its version gates.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "relwriter/rel_file.h"
#include "report/command_table.h"

namespace {

// Compares both ways for all 256 byte values: a listed code must have no command, and an unlisted
// one must have one. The list holds 189 codes, which leaves 67 for the table.
TEST(CommandTable, CodesOutsideTheTableAreExactlyTheUnexpectedOnes)
{
    std::set<int> unexpected = {0, 38, 39};
    for (int c = 44; c <= 49; ++c) unexpected.insert(c);
    for (int c = 64; c <= 69; ++c) unexpected.insert(c);
    for (int c = 75; c <= 81; ++c) unexpected.insert(c);
    for (int c = 89; c <= 255; ++c) unexpected.insert(c);
    for (int code = 0; code <= 255; ++code)
        EXPECT_EQ(FindCommand(static_cast<uint8_t>(code)) == nullptr, unexpected.count(code) == 1)
            << "code " << code;
}

TEST(CommandTable, NamesAreUniqueAndFindTheirCommand)
{
    std::set<std::string_view> names;
    for (const TCommandSpec& c : CommandTable()) {
        EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
        // Compares addresses, so the lookup has to return the table's own entry. With a duplicate
        // name it could reach just one of the two.
        EXPECT_EQ(FindCommand(c.Name), &c);
        // Operand names need to be unique within their command; different commands may share them.
        std::set<std::string_view> operands;
        for (const TOperandSpec& o : c.Operands)
            EXPECT_TRUE(operands.insert(o.Name).second) << c.Name << "." << o.Name;
    }
    EXPECT_EQ(FindCommand("NoSuchCommand"), nullptr);
}

TEST(CommandTable, VersionGatesDecideTheBytesWritten)
{
    // One operand list serves all versions: Charset and Rotation are given even where the version
    // does not store them, and the writer must leave them out without an error.
    const TRelOperands font = {{"Name", "Arial"}, {"Color", 0},     {"Pitch", 0},
                               {"Charset", 1},    {"Height", 0.25}, {"Bold", 0},
                               {"Italic", 0},     {"Underline", 0}, {"StrikeOut", 0},
                               {"Rotation", 90}};
    struct Case {
        // The text takes 6 bytes, a length byte and "Arial". That makes 20 bytes for 1999, 22 with
        // the rotation in 2000 and 23 with the charset in 2018.
        int32_t version;
        size_t fontBytes;   // code, text, colour, pitch, [charset], height, 4 flags, [rotation]
        size_t heightBytes; // code, height, [fit width]
    } cases[] = {{1999, 1 + 6 + 4 + 1 + 4 + 4, 5}, {2000, 1 + 6 + 4 + 1 + 4 + 4 + 2, 9},
                 {2018, 1 + 6 + 4 + 1 + 1 + 4 + 4 + 2, 9}};
    for (const Case& c : cases) {
        TRelBuffer a(c.version), b(c.version);
        a.Command("Font", font);
        b.Command("FontHeight", {{"Height", 0.2}, {"FitWidth", 3.0}});
        EXPECT_EQ(a.Size(), c.fontBytes) << c.version;
        EXPECT_EQ(b.Size(), c.heightBytes) << c.version;
    }
}

TEST(RelWriter, TextLengthFormFollowsTheVersion)
{
    // From 2016 on, lengths of 192 and more take two bytes: 192 plus the high bits, then the low
    // byte. So 2058 = 8 * 256 + 10 gives 200, 10, and the largest length, 16383 = 63 * 256 + 255,
    // gives 255, 255. Version 2015 keeps a single byte, where 200 is simply 200.
    struct Case {
        int32_t version;
        size_t length;
        std::vector<uint8_t> prefix;
    } cases[] = {
        {2015, 200, {200}},      {2016, 191, {191}},     {2016, 192, {192, 192}},
        {2016, 2058, {200, 10}}, {2018, 16383, {255, 255}},
    };
    for (const Case& c : cases) {
        TRelBuffer b(c.version);
        b.Text(std::string(c.length, 'x'));
        ASSERT_EQ(b.Size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<uint8_t>(b.Data().begin(), b.Data().begin() + c.prefix.size()), c.prefix)
            << c.version << " " << c.length;
    }
    // A single length byte ends at 255, so 256 is the first length refused.
    TRelBuffer old(2015);
    EXPECT_THROW(old.Text(std::string(256, 'x')), std::invalid_argument);
    TRelBuffer forced(2016);
    forced.Text(std::string(200, 'x'), TTextForm::OneByte);
    EXPECT_EQ(forced.Data()[0], 200) << "a forced one-byte form writes what 2016 reads as two bytes";
}

// The cases are an unknown name, a missing operand, a surplus one, a value past a byte, a number
// where a text belongs, and a LastIndex that disagrees with the points.
TEST(RelWriter, RefusesCommandsThatDoNotFitTheTable)
{
    TRelBuffer b(2018);
    EXPECT_THROW(b.Command("Nope"), std::invalid_argument);
    EXPECT_THROW(b.Command("MoveTo", {{"X", 1.0}}), std::invalid_argument);
    EXPECT_THROW(b.Command("MoveTo", {{"X", 1.0}, {"Y", 1.0}, {"Z", 1.0}}), std::invalid_argument);
    EXPECT_THROW(b.Command("Bold", {{"On", 256}}), std::invalid_argument);
    // Converting a huge double or NaN to an integer is undefined in C++, so the value has to be
    // checked before it is converted.
    for (double notWhole : {0.5, 1e30, -1e30, std::nan("")})
        EXPECT_THROW(b.Command("Bold", {{"On", notWhole}}), std::invalid_argument) << notWhole;
    EXPECT_THROW(b.Command("DrawTextLeft", {{"Y", 1.0}, {"Text", 5}, {"X", 1.0}}), std::invalid_argument);
    EXPECT_THROW(b.Command("Polygon", {{"LastIndex", 3}, {"Points", TRelPoints{{1, 1}}}}),
                 std::invalid_argument);
}

TEST(RelWriter, PagesPlacedOutOfOrderAreLinkedInPageOrder)
{
    TRelFile file(2018);
    file.AddPage().Commands.Command(
        "NamedValue", {{"Name", "A"}, {"Value", TRelValueText{{}, TRelRef::At("v")}}});
    file.AddPage();
    // Lists page indexes in file order, so page 2 is written ahead of page 1.
    file.Placement = {1, 0};
    file.Tail.Label("v").ValueText(TRelValueText{"x"});
    const std::vector<uint8_t> bytes = file.Build();
    auto int32At = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    bytes[at + 3] << 24);
    };
    // An empty file of the same version gives the header's length, so the offsets below need no
    // fixed number for it.
    const size_t header = TRelFile(2018).Build().size();
    const size_t page2 = header;          // record (19) + end of page (1)
    const size_t page1 = page2 + 20;      // record (19) + named value (9) + end (1)
    const size_t tail = page1 + 29;
    ASSERT_EQ(bytes.size(), tail + 3);
    EXPECT_EQ(bytes[page2], 80);
    EXPECT_EQ(bytes[page1], 80);
    // A page record holds its code, then the offset of the previous page at 1 and of the next at
    // 5; 0 means there is none.
    EXPECT_EQ(int32At(page2 + 1), static_cast<int32_t>(page1)) << "page 2 links back to page 1";
    EXPECT_EQ(int32At(page2 + 5), 0);
    EXPECT_EQ(int32At(page1 + 1), 0);
    EXPECT_EQ(int32At(page1 + 5), static_cast<int32_t>(page2)) << "page 1 links on to page 2";
    // Skips the page record (19), the command code (1), the name "A" with its length (2) and the
    // two bytes ahead of the reference.
    EXPECT_EQ(int32At(page1 + 19 + 1 + 2 + 2), static_cast<int32_t>(tail)) << "the value text's reference";
}

} // namespace
