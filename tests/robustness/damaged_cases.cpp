/*
 * Builds a table of report files that are damaged, odd or extreme, each with the outcome expected
 * from dumping and from rendering it. Most cases begin as a valid file from a byte writer that
 * records where each field lies; the file is then cut short or patched at a recorded offset, so
 * that one thing is wrong and the rest still reads. Other cases write a one-page file with the bad
 * command already in it. Each group appends to one shared vector, and the names are made uniform
 * at the end.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <set>

#include "robustness/damaged_case.h"
#include "robustness/jpeg_fixture.h"
#include "robustness/rel_bytes.h"
#include "robustness/rel_fixtures.h"

namespace {

using Outcome = DamagedCase::Outcome;

// Expected as part of the error output. A case uses one of these only where the kind of failure is
// certain; elsewhere the message is left empty and any error text will do.
const char* const kReadError = "Stream read error";
const char* const kBadHeader = "Unexpected header code found in report file.";
const char* const kBadCode = "Unexpected code found in report file.";

// The bytes are copied, so the caller may go on changing b. Seconds keeps its default of 0, the
// table's own limit; cases that need a tighter one set it on the result.
DamagedCase Make(std::string name, const RelBytes& b, Outcome dump, Outcome render,
                 std::string message = "", int page = 1)
{
    return DamagedCase{std::move(name), b.Bytes(), dump, render, std::move(message), page, "", ""};
}

// Offsets come in the order in which the fields were recorded, so for a field that occurs once in
// each page, index 0 belongs to page 1 and index 1 to page 2. No match gives an empty vector, and
// callers that use front() or an index rely on the name being present.
std::vector<size_t> Offsets(const RelBytes& b, const std::string& name)
{
    std::vector<size_t> at;
    for (const RelBytes::Field& f : b.Fields())
        if (f.Name == name)
            at.push_back(f.Offset);
    return at;
}

// A one-page file whose page holds the given commands.
RelBytes OnePage(const std::function<void(RelBytes&)>& commands, int version = 2018,
                 float width = 8.5f, float height = 11.0f)
{
    // The commands are written straight into the final file after the header and page record. A
    // callback can therefore use b.Size() as an absolute file position, which the value references
    // below depend on.
    RelBytes b(version);
    b.Header("Damage test", 1, width, height);
    b.Page(1, 0, 0, width, height);
    commands(b);
    b.EndPage();
    return b;
}

// Cuts the file at the start of every field of the header and the first
// page (and in the middle of every field wider than a byte).
void Truncations(std::vector<DamagedCase>& cases, int version)
{
    RelBytes file = relfix::RichFile(version, 1);
    // The first field of this name marks where cutting stops; it must exist in the file of either
    // version.
    size_t end = Offsets(file, "cmd82").front();
    // A set, because two fields can yield the same offset and each cut should give one case.
    std::set<size_t> cuts;
    for (const RelBytes::Field& f : file.Fields()) {
        if (f.Offset > end)
            break;
        cuts.insert(f.Offset);
        // A field of width 4 at offset 100 gives the cuts 100, just before it, and 102, with half
        // of it present.
        if (f.Width > 1)
            cuts.insert(f.Offset + f.Width / 2);
    }
    std::map<size_t, std::string> fieldAt;
    for (const RelBytes::Field& f : file.Fields())
        fieldAt.emplace(f.Offset, f.Name);
    for (size_t cut : cuts) {
        // Finds the last field that starts at or before the cut. With fields at 100 and 104, a cut
        // at 102 finds 104 and steps back to 100, so the name says "inside_"; a cut at 100 also
        // ends at 100 and says "at_". Stepping back is valid because every cut is at or after the
        // start of some field.
        auto field = fieldAt.upper_bound(cut);
        --field;
        std::string where = field->first == cut ? "at_" : "inside_";
        DamagedCase c{"truncated_v" + std::to_string(version) + "_" + std::to_string(cut) + "_" +
                          where + field->second,
                      std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().begin() + cut),
                      Outcome::Error, Outcome::Error, kReadError, 1, "", ""};
        cases.push_back(std::move(c));
    }
}

void HeaderCodes(std::vector<DamagedCase>& cases)
{
    // int('A') and the like keep the list to one type, which the loop needs, and give numbers for
    // the names: 'A' becomes header_code_65.
    for (int code : {int('A'), 0, int('q'), int('z'), int('P'), 0xFF}) {
        RelBytes b = relfix::RichFile(2018, 1);
        b.PatchByte(0, uint8_t(code));
        cases.push_back(Make("header_code_" + std::to_string(code), b, Outcome::Error, Outcome::Error,
                             kBadHeader));
    }
    // Odd but consistent versions read as any other.
    for (int version : {0, -1, 1999, 32767}) {
        RelBytes b = relfix::RichFile(version, 1);
        // A minus sign would be turned into an underscore at the end, so the negative version gets
        // a name in words.
        DamagedCase c = Make(version < 0 ? "odd_version_negative" : "odd_version_" + std::to_string(version),
                             b, Outcome::Success, Outcome::Success);
        cases.push_back(std::move(c));
    }
}

void PageLinks(std::vector<DamagedCase>& cases)
{
    // Each block takes a new file, so one broken link can't affect the next case.
    auto three = [] { return relfix::RichFile(2018, 3); };
    {
        RelBytes b = three();
        auto code = Offsets(b, "page.code");
        b.PatchInt32(Offsets(b, "page.next")[1], int32_t(code[0]));  // 2 -> 1
        // Page 3 is asked for because the way to it leads through the broken link; rendering page
        // 1 need not follow that link at all. The other link cases choose their page for the same
        // reason.
        cases.push_back(Make("links_forward_cycle", b, Outcome::Error, Outcome::Error, "", 3));
    }
    {
        RelBytes b = three();
        auto code = Offsets(b, "page.code");
        b.PatchInt32(Offsets(b, "page.next")[0], int32_t(code[0]));  // 1 -> 1
        cases.push_back(Make("links_self", b, Outcome::Error, Outcome::Error, "", 2));
    }
    {
        RelBytes b = three();
        b.PatchInt32(Offsets(b, "page.next")[0], 10'000'000);
        cases.push_back(Make("links_outside_file", b, Outcome::Error, Outcome::Error, kReadError, 2));
    }
    {
        RelBytes b = three();
        // The link lands inside the file, on a byte that holds a command code and not a page code,
        // so reading succeeds and the check of the code must fail.
        b.PatchInt32(Offsets(b, "page.next")[0], int32_t(Offsets(b, "cmd18").front()));
        cases.push_back(Make("links_into_a_command", b, Outcome::Error, Outcome::Error, kBadCode, 2));
    }
    {
        // A negative link means none: the reader stops at the nearest page.
        RelBytes b = three();
        b.PatchInt32(Offsets(b, "page.next")[0], std::numeric_limits<int32_t>::min());
        cases.push_back(Make("links_negative_is_none", b, Outcome::Either, Outcome::Success, "", 2));
    }
    {
        RelBytes b = relfix::RichFile(2018, 1);
        size_t count = Offsets(b, "header.pageCount").front();
        // The count is stored low byte first: 0x00 and then 0x80 make 0x8000.
        b.PatchByte(count, 0);
        b.PatchByte(count + 1, 0x80);  // -32768
        cases.push_back(Make("page_count_negative", b, Outcome::Either, Outcome::Either));
    }
    {
        RelBytes b = relfix::RichFile(2018, 1);
        size_t count = Offsets(b, "header.pageCount").front();
        b.PatchByte(count, 0xFF);
        b.PatchByte(count + 1, 0x7F);  // 32767 pages announced, one present
        // The page asked for is the last one announced, far beyond the one present, and rendering
        // must still succeed.
        cases.push_back(Make("page_count_larger_than_pages", b, Outcome::Either, Outcome::Success, "",
                             32767));
    }
}

void ValueTexts(std::vector<DamagedCase>& cases)
{
    // Writes the start of command 37 up to the name and stops. The caller must write the value
    // next, or the reader takes the following bytes for it.
    auto named = [](RelBytes& b, const std::string& name) {
        b.Byte(37, "cmd37");
        b.Text(name, "cmd37.name");
    };
    cases.push_back(Make("value_ref_self",
                         OnePage([&](RelBytes& b) {
                             named(b, "A");
                             // Size() is taken before the reference is written, so it is the
                             // position of the reference itself and following it leads straight
                             // back.
                             b.ValueRef(int32_t(b.Size()));
                         }),
                         Outcome::Error, Outcome::Error));
    cases.push_back(Make("value_ref_self_negated",
                         OnePage([&](RelBytes& b) {
                             named(b, "A");
                             b.ValueRef(int32_t(b.Size()), 4, true);
                         }),
                         Outcome::Error, Outcome::Error));
    {
        // The first reference is written with position 0 because the second doesn't exist yet.
        // Once both are in the file the first is patched to point at the second, which already
        // points at the first.
        RelBytes b = OnePage([&](RelBytes& b) {
            named(b, "A");
            b.ValueRef(0, 4, false, "first");
            named(b, "B");
            b.ValueRef(int32_t(Offsets(b, "first.capacity").front()), 4, false, "second");
        });
        b.PatchInt32(Offsets(b, "first.position").front(),
                     int32_t(Offsets(b, "second.capacity").front()));
        cases.push_back(Make("value_ref_cycle_of_two", b, Outcome::Error, Outcome::Error));
    }
    cases.push_back(Make("value_ref_outside_file",
                         OnePage([&](RelBytes& b) {
                             named(b, "A");
                             b.ValueRef(50'000'000);
                         }),
                         Outcome::Error, Outcome::Error, kReadError));
    cases.push_back(Make("value_ref_int32_min",
                         OnePage([&](RelBytes& b) {
                             named(b, "A");
                             // The smallest int32 has no positive counterpart in 32 bits, so code
                             // that negates a position to remove its sign would overflow on it.
                             b.ValueRef(std::numeric_limits<int32_t>::min());
                         }),
                         Outcome::Error, Outcome::Error));
    // A long chain that ends in a plain value is what the format is for.
    cases.push_back(Make("value_ref_chain_of_200",
                         OnePage([&](RelBytes& b) {
                             named(b, "V0");
                             // The position of the one plain value; every later value refers to
                             // the one before it.
                             size_t previous = b.ValueText("end", 8);
                             for (int i = 1; i <= 200; ++i) {
                                 named(b, "V" + std::to_string(i));
                                 // Noted before the reference is written, since writing moves
                                 // Size() on. V200 is thus resolved in 200 hops, V200 to V199 and
                                 // so on down to V0.
                                 size_t here = b.Size();
                                 b.ValueRef(int32_t(previous));
                                 previous = here;
                             }
                         }),
                         Outcome::Success, Outcome::Success));
    cases.push_back(Make("value_length_over_capacity",
                         OnePage([&](RelBytes& b) {
                             named(b, "A");
                             // Capacity 4, length 200 and four bytes of text: the length claims
                             // more than the room it is stored in.
                             b.Byte(4), b.Byte(200), b.Raw("abcd");
                         }),
                         Outcome::Either, Outcome::Either));
    cases.push_back(Make("value_capacity_255",
                         OnePage([&](RelBytes& b) {
                             named(b, "A");
                             // Here the length of 10 fits, and all 255 bytes of the capacity are
                             // present, so the reader has to skip 245 of them to find the next
                             // command.
                             b.Byte(255), b.Byte(10), b.Raw(std::string(255, 'v'));
                         }),
                         Outcome::Either, Outcome::Either));
}

// Named values whose text contains the marker of a named value: expansion
// must stop, and must not grow without bound.
void NamedValueMarkers(std::vector<DamagedCase>& cases)
{
    // Gives a name a text value with a capacity of 128, the room that the marker cases below fill.
    auto define = [](RelBytes& b, const std::string& name, const std::string& value) {
        b.Byte(37, "cmd37");
        b.Text(name, "cmd37.name");
        b.ValueText(value, 128);
    };
    // A definition alone expands nothing; this draws a text holding the marker, so that rendering
    // has to expand it.
    auto show = [](RelBytes& b, const std::string& text) {
        b.Byte(24, "cmd24");
        b.Float(1, "cmd24.y");
        b.Text(text, "cmd24.text");
        b.Float(1, "cmd24.x");
    };
    const std::string a = RelBytes::NamedValueMarker("A");
    const std::string b = RelBytes::NamedValueMarker("B");
    cases.push_back(Make("named_value_refers_to_itself", OnePage([&](RelBytes& f) {
                             // Each expansion puts one more x in front and brings the marker back,
                             // so the text would grow with every pass.
                             define(f, "A", "x" + a);
                             show(f, a);
                         }),
                         Outcome::Either, Outcome::Either));
    cases.push_back(Make("named_value_pair_refer_to_each_other", OnePage([&](RelBytes& f) {
                             // A becomes B's marker and B becomes A's, so the text never grows but
                             // would never settle either. A limit on length alone wouldn't end
                             // this one.
                             define(f, "A", b);
                             define(f, "B", a);
                             show(f, a + b);
                         }),
                         Outcome::Either, Outcome::Either));
    std::string many;
    // Packs as many whole markers into 128 bytes as fit. With k copies, each full pass multiplies
    // the markers by k, so after three passes there would be k x k x k of them.
    while (many.size() + a.size() <= 128)
        many += a;
    cases.push_back(Make("named_value_multiplies_itself", OnePage([&](RelBytes& f) {
                             define(f, "A", many);
                             show(f, a);
                         }),
                         Outcome::Either, Outcome::Either));
}

void Sizes(std::vector<DamagedCase>& cases)
{
    // The declared size is passed apart from the data, so the two can disagree; the four floats of
    // the rectangle still follow as in a valid command.
    auto bitmapCommand = [](RelBytes& b, uint8_t kind, int32_t size, const std::vector<uint8_t>& data) {
        b.Byte(16, "cmd16");
        b.Byte(kind, "cmd16.g.kind");
        b.Int32(size, "cmd16.g.size");
        b.Raw(data, "cmd16.g.data");
        for (float v : {1.0f, 1.0f, 2.0f, 2.0f})
            b.Float(v, "cmd16.float");
    };
    const std::vector<uint8_t> bmp = relfix::TinyBmp();
    // The first pair spells out its type because the element type of the list is taken from it;
    // the others can then be plain braces. Each size is tried on three commands that carry a
    // length: 16, 31 and 36.
    for (auto [name, size] : {std::pair<const char*, int32_t>{"huge", 0x7FFFFFFF},
                              {"negative", -1},
                              {"int32_min", std::numeric_limits<int32_t>::min()}}) {
        cases.push_back(Make(std::string("graphic_size_") + name,
                             OnePage([&](RelBytes& b) { bitmapCommand(b, 1, size, bmp); }),
                             Outcome::Error, Outcome::Error));
        cases.push_back(Make(std::string("raw_data_size_") + name, OnePage([&](RelBytes& b) {
                                 b.Byte(31, "cmd31");
                                 b.Int32(size, "cmd31.size");
                                 b.Raw("abc");
                             }),
                             Outcome::Error, Outcome::Error));
        cases.push_back(Make(std::string("image_data_size_") + name, OnePage([&](RelBytes& b) {
                                 b.Byte(36, "cmd36");
                                 b.Int32(size, "cmd36.size");
                                 b.Raw("abcd");
                                 b.Text("JPG");
                                 for (int i = 0; i < 4; ++i)
                                     b.Float(1);
                             }),
                             Outcome::Error, Outcome::Error));
    }
    for (auto [name, position] : {std::pair<const char*, int32_t>{"outside", 100'000'000},
                                  {"negative", -5}}) {
        cases.push_back(Make(std::string("graphic_elsewhere_") + name, OnePage([&](RelBytes& b) {
                                 b.Byte(16, "cmd16");
                                 // Kind 1 with its top bit set is followed by a position in the
                                 // file where the graphic is to be found, instead of a size and
                                 // data. One position lies beyond the end and the other before the
                                 // start.
                                 b.Byte(0x81, "cmd16.g.kind");
                                 b.Int32(position, "cmd16.g.position");
                                 for (int i = 0; i < 4; ++i)
                                     b.Float(1);
                             }),
                             Outcome::Error, Outcome::Error));
    }
    cases.push_back(Make("text_length_past_end", OnePage([&](RelBytes& b) {
                             b.Byte(24, "cmd24");
                             b.Float(1);
                             b.Byte(255), b.Byte(255), b.Raw("only a few bytes");
                         }),
                         Outcome::Error, Outcome::Error, kReadError));
    cases.push_back(Make("polygon_points_past_end", OnePage([&](RelBytes& b) {
                             b.Byte(14, "cmd14");
                             // The stored number is the last index, so 32766 announces 32767
                             // points of two floats each, 262,136 bytes. Only three points follow.
                             b.Int16(32766);
                             for (int i = 0; i < 6; ++i)
                                 b.Float(1);
                         }),
                         Outcome::Error, Outcome::Error, kReadError));
}

// Pictures and operands the replay must refuse (dump may only list them).
void Refusals(std::vector<DamagedCase>& cases)
{
    // For commands that take a graphic and a rectangle. The graphic is stored with its true size
    // and the rectangle is the valid (1, 2)-(3, 4), so only the kind or the content of the picture
    // can be the cause of a refusal.
    auto draw = [](uint8_t code, uint8_t kind, const std::vector<uint8_t>& data) {
        return OnePage([&](RelBytes& b) {
            b.Byte(code, "cmd");
            relfix::GraphicInline(b, kind, data, "g");
            for (int i = 0; i < 4; ++i)  // the rectangle of codes 17 and 21
                b.Float(1 + i);
        });
    };
    // Forty equal bytes that begin like neither a bitmap nor an icon, with enough of them that the
    // decoder looks at the content and doesn't just run out of data.
    std::vector<uint8_t> garbage(40, 0x5A);
    // Code 5 takes X and Y only.
    auto drawAt = [](uint8_t kind, const std::vector<uint8_t>& data) {
        return OnePage([&](RelBytes& b) {
            b.Byte(5, "cmd5");
            relfix::GraphicInline(b, kind, data, "g");
            b.Float(1), b.Float(1);
        });
    };
    cases.push_back(Make("graphic_kind_0_drawn", drawAt(0, relfix::TinyBmp()), Outcome::Either,
                         Outcome::Error));
    cases.push_back(Make("graphic_kind_4_stretched", draw(21, 4, relfix::TinyBmp()), Outcome::Either,
                         Outcome::Error));
    cases.push_back(Make("graphic_kind_127_stretched", draw(21, 127, relfix::TinyBmp()),
                         Outcome::Either, Outcome::Error));
    // The icon itself is valid. Code 17 accepts bitmaps only, while code 21 also takes icons, so
    // the error must be about the type and its message is fixed.
    cases.push_back(Make("icon_where_bitmap_needed", draw(17, 3, relfix::TinyIcon()), Outcome::Either,
                         Outcome::Error, "Invalid class typecast"));
    cases.push_back(Make("bitmap_garbage", draw(17, 1, garbage), Outcome::Either, Outcome::Error));
    cases.push_back(Make("icon_garbage", draw(21, 3, garbage), Outcome::Either, Outcome::Error));
    cases.push_back(Make("metafile_garbage", draw(21, 2, garbage), Outcome::Either, Outcome::Either));
    {
        // A BMP header that claims 30000 x 30000 pixels in 70 bytes.
        std::vector<uint8_t> lying = relfix::TinyBmp();
        // Offsets 18 and 22 are the width and height in a BMP file with the usual 40-byte info
        // header. The bytes 0x30, 0x75, 0, 0 read low byte first are 0x7530 = 30000, which makes
        // 900 million pixels.
        for (size_t at : {size_t(18), size_t(22)}) {
            lying[at] = 0x30, lying[at + 1] = 0x75, lying[at + 2] = 0, lying[at + 3] = 0;
        }
        cases.push_back(Make("bitmap_claims_30000_square", draw(17, 1, lying), Outcome::Either,
                             Outcome::Error));
    }
    // A polygon has its last index plus one points, so -2 means -1 points and -32768 means -32767.
    // An unchecked count like that would turn into a huge size once converted to unsigned.
    for (auto [name, last] : {std::pair<const char*, int16_t>{"minus_2", -2}, {"int16_min", -32768}}) {
        cases.push_back(Make(std::string("polygon_last_index_") + name, OnePage([&](RelBytes& b) {
                                 b.Byte(14, "cmd14");
                                 b.Int16(last);
                             }),
                             Outcome::Either, Outcome::Error));
    }
}

// Valid files at the format's extremes: they must work, in bounded memory.
void Extremes(std::vector<DamagedCase>& cases)
{
    // Reading such a page is no problem, but its image is too large: 10000 inches pass 32768
    // pixels at 4 dpi already. At 1e30 inches the pixel count doesn't fit any integer type, so it
    // has to be checked before it is converted.
    for (auto [name, side] : {std::pair<const char*, float>{"10000_inches", 10000.0f}, {"1e30_inches", 1e30f}}) {
        cases.push_back(Make(std::string("page_") + name,
                             OnePage([](RelBytes& b) { b.Byte(18), b.Float(1), b.Float(1), b.Float(2), b.Float(2); },
                                     2018, side, side),
                             Outcome::Success, Outcome::Error));
    }
    // The same page size in a file of version 1999, so the limit is also tested with the older way
    // of storing it.
    cases.push_back(Make("page_10000_inches_in_old_header",
                         OnePage([](RelBytes& b) { b.Byte(18), b.Float(1), b.Float(1), b.Float(2), b.Float(2); },
                                 1999, 10000.0f, 10000.0f),
                         Outcome::Success, Outcome::Error));
    for (auto [name, side] : {std::pair<const char*, float>{"zero", 0.0f}, {"negative", -8.5f}}) {
        cases.push_back(Make(std::string("page_size_") + name,
                             OnePage([](RelBytes& b) { b.Byte(18), b.Float(1), b.Float(1), b.Float(2), b.Float(2); },
                                     2018, side, side),
                             Outcome::Success, Outcome::Either));
    }
    cases.push_back(Make("text_of_16383_bytes", OnePage([](RelBytes& b) {
                             std::string words;
                             // Puts a space at every seventh position, which makes words of six
                             // letters: "abcdef hijklm opqrst" and so on.
                             while (words.size() < 16383)
                                 words += words.size() % 7 == 6 ? ' ' : char('a' + words.size() % 26);
                             words.resize(16383);
                             // The first text is a single run of 16383 letters with nowhere to
                             // break; the two commands after it take the text with spaces.
                             b.Byte(24), b.Float(1), b.Text(std::string(16383, 'x')), b.Float(1);
                             b.Byte(32), b.Float(2), b.Text(words), b.Float(1), b.Float(6);
                             b.Byte(22), b.Float(1), b.Float(3), b.Float(7), b.Float(4);
                             b.Float(1), b.Float(3.5f), b.Text(words);
                         }),
                         Outcome::Success, Outcome::Success));
    cases.push_back(Make("polygon_of_32767_points", OnePage([](RelBytes& b) {
                             for (uint8_t code : {uint8_t(14), uint8_t(15)}) {
                                 b.Byte(code);
                                 b.Int16(32766);
                                 for (int i = 0; i < 32767; ++i) {
                                     // The parameter runs once round the circle while x swings
                                     // seven times and y five times, so the outline crosses itself
                                     // often. It stays between 1 and 7 inches across and 2 and 8
                                     // down, all of it on the page.
                                     double t = i * 2 * std::numbers::pi / 32767;
                                     b.Float(float(4 + 3 * std::cos(t * 7))), b.Float(float(5 + 3 * std::sin(t * 5)));
                                 }
                             }
                         }),
                         Outcome::Success, Outcome::Success));
    // Fonts and pens far beyond any page: drawing must stay within bounds.
    cases.push_back(Make("font_1000_inches_high", OnePage([](RelBytes& b) {
                             // A fitting width of 1e9 inches never asks for shrinking, so the huge
                             // height reaches the drawing of the letter unchanged. The next case
                             // does the opposite: with 0.001 inches nothing fits, and only the
                             // bound on steps ends the loop.
                             b.Byte(54), b.Float(1000.0f), b.Float(1e9f);
                             b.Byte(24), b.Float(1), b.Text("W"), b.Float(1);
                         }),
                         Outcome::Success, Outcome::Either));
    cases.push_back(Make("font_fitting_from_10000_inches", OnePage([](RelBytes& b) {
                             b.Byte(54), b.Float(10000.0f), b.Float(0.001f);
                         }),
                         Outcome::Success, Outcome::Either));
    cases.push_back(Make("pen_1e6_inches_wide", OnePage([](RelBytes& b) {
                             // The pen covers the page many times over although the line itself,
                             // from (1, 1) to (5, 7), is ordinary.
                             b.Byte(74), b.Float(1e6f);
                             b.Byte(12), b.Float(1), b.Float(1);
                             b.Byte(11), b.Float(5), b.Float(7);
                         }),
                         Outcome::Success, Outcome::Either));
}

// Every float of the header's page size, the page record and the rich
// page's commands, one at a time: NaN and +infinity; per command, all its
// floats at -infinity and at the most negative float.
void NonFinite(std::vector<DamagedCase>& cases)
{
    const RelBytes base = relfix::RichFile(2018, 1);
    std::map<std::string, std::vector<size_t>> byCommand;
    // Counts the floats that are used and goes into the case name, so two fields with the same
    // name in one command still give different names.
    int index = 0;
    for (const RelBytes::Field& f : base.Fields()) {
        if (f.Type != RelBytes::Kind::Float || f.Name.find("reserved") != std::string::npos)
            continue;
        // Groups by the part before the dot: "cmd24.y" and "cmd24.x" both go under "cmd24". A name
        // without a dot is taken whole.
        byCommand[f.Name.substr(0, f.Name.find('.'))].push_back(f.Offset);
        for (auto [label, value] : {std::pair<const char*, float>{"nan", std::numeric_limits<float>::quiet_NaN()},
                                    {"inf", std::numeric_limits<float>::infinity()}}) {
            // A new copy for every value, so exactly one float of the file is bad in each case.
            RelBytes b = base;
            b.PatchFloat(f.Offset, value);
            std::string name = std::string(label) + "_" + std::to_string(index) + "_" + f.Name;
            cases.push_back(Make(name, b, Outcome::Either, Outcome::Either));
        }
        ++index;
    }
    for (const auto& [command, offsets] : byCommand) {
        // The lowest float is finite and passes a check for infinity or NaN, yet it lies far
        // outside the range of a pixel coordinate. It tests the clamping that follows such a
        // check.
        for (auto [label, value] : {std::pair<const char*, float>{"minus_inf", -std::numeric_limits<float>::infinity()},
                                    {"lowest", std::numeric_limits<float>::lowest()}}) {
            RelBytes b = base;
            // All floats of the command change together, so differences between them matter too:
            // minus infinity less minus infinity is NaN.
            for (size_t at : offsets)
                b.PatchFloat(at, value);
            DamagedCase c = Make(std::string(label) + "_all_of_" + command, b, Outcome::Either, Outcome::Either);
            cases.push_back(std::move(c));
        }
    }
}

// Inputs the fuzzers found, reduced to the command that shows the fault.
void FuzzFindings(std::vector<DamagedCase>& cases)
{
    // Fixed: a line from far outside the page was walked pixel by pixel from
    // its far end (some 2^31 steps) before it reached the bitmap.
    DamagedCase line = Make("far_line_crossing_the_page", OnePage([](RelBytes& b) {
                                b.Byte(12), b.Float(1e8f), b.Float(1);
                                b.Byte(11), b.Float(1), b.Float(1);
                            }),
                            Outcome::Success, Outcome::Success);
    cases.push_back(std::move(line));
    // Last index 2 gives three points, of which only the first is far away, so two edges cross the
    // border of the page.
    DamagedCase polygon = Make("far_polygon_crossing_the_page", OnePage([](RelBytes& b) {
                                   b.Byte(14), b.Int16(2);
                                   b.Float(6.7e7f), b.Float(4), b.Float(2), b.Float(4);
                                   b.Float(1.5f), b.Float(4.8f);
                               }),
                               Outcome::Success, Outcome::Success);
    cases.push_back(std::move(polygon));

    // Every font-height command with a huge height and a tiny fitting width
    // shrinks the font up to 4,096 times; a page full of them must still
    // be drawn in moments. A page has 8,192 fitting steps in all.
    DamagedCase fitting = Make("font_fitting_repeated_on_one_page", OnePage([](RelBytes& b) {
                                   for (int i = 0; i < 200; ++i)
                                       b.Byte(54), b.Float(1e5f), b.Float(0.001f);
                               }),
                               Outcome::Success, Outcome::Success);
    // A return to the slow behaviour might still end within the table's general limit, so this
    // case and other slow ones below carry their own.
    fitting.Seconds = 2;
    cases.push_back(std::move(fitting));

    // Fixed: a justified text of 16,383 letters, letter-spaced into as many
    // words over a width of ten million inches, painted every gap as 1,024
    // space glyphs, 16 million glyphs on one page (about 1 s in a release
    // build, beyond 10 s under the sanitizers). Gaps are now painted as
    // rectangles and words far off the page are not placed. Three of them
    // on one page, on an opaque underlined background, and once more with
    // no width at all, so that every word lands on the page.
    std::string letters;
    // Letters only, with no space anywhere, so the gaps in the drawn text come from the
    // letter-spacing and not from the text.
    for (int i = 0; i < 16383; ++i)
        letters += char('a' + i % 26);
    DamagedCase justified = Make("justified_16383_letters_over_ten_million_inches",
                                 OnePage([&letters](RelBytes& b) {
                                     b.Byte(26), b.Byte(1);
                                     b.Byte(56), b.Byte(1);
                                     // The comma expressions make each sequence of writes one
                                     // statement, which is why the loop needs no braces and
                                     // repeats the whole command.
                                     for (float y : {2.0f, 4.0f, 6.0f})
                                         b.Byte(32), b.Float(y), b.Text(letters), b.Float(0.5f),
                                             b.Float(1e7f);
                                     // Command 33 takes the same operands as 32 here, with a width
                                     // of 0.
                                     b.Byte(33), b.Float(8), b.Text(letters), b.Float(0.5f),
                                         b.Float(0);
                                 }),
                                 Outcome::Success, Outcome::Success);
    justified.Seconds = 2;
    cases.push_back(std::move(justified));
    // Found by the long fuzz run once gaps were painted: the same in a
    // double-byte font still laid its gaps out space by space through the
    // face (about 1.5 s, beyond 10 s under the sanitizers).
    DamagedCase doubleByte = Make("justified_16383_letters_in_a_double_byte_font",
                                  OnePage([&letters](RelBytes& b) {
                                      // The operands follow the order of the whole-font command:
                                      // name, colour, pitch, charset, height, bold, italic,
                                      // underline, strike-out, rotation. Of the four flags only
                                      // the underline is on, so the gaps have a line to carry as
                                      // well.
                                      b.Byte(50), b.Text("MS Gothic"), b.Color(0), b.Byte(0);
                                      b.Byte(128), b.Float(0.15f), b.Byte(0), b.Byte(0);
                                      b.Byte(1), b.Byte(0), b.Int16(0);
                                      b.Byte(26), b.Byte(1);
                                      for (float y : {2.0f, 4.0f, 6.0f})
                                          b.Byte(32), b.Float(y), b.Text(letters), b.Float(0.5f),
                                              b.Float(1e7f);
                                  }),
                                  Outcome::Success, Outcome::Success);
    doubleByte.Seconds = 2;
    cases.push_back(std::move(doubleByte));

    // Found by the long fuzz run: a pen billions of inches wide drawing
    // ellipses of no size on a page three feet wide, so that each stroke
    // covers the whole page (about 50 ms a shape while the page-wide mask
    // was read back pixel by pixel through the image's accessors).
    DamagedCase widePen = Make("page_wide_pen_on_ellipses_of_no_size", OnePage(
                                   [](RelBytes& b) {
                                       // Colour, mode, style and then the width, as in the pen
                                       // command. The ellipses have all four coordinates at 1e-34
                                       // inches, which is pixel 0 at any resolution, so only the
                                       // pen's width puts anything on the page.
                                       b.Byte(70), b.Color(0x00FFFE), b.Byte(4), b.Byte(0);
                                       b.Float(5e20f);
                                       for (int i = 0; i < 6; ++i)
                                           b.Byte(7), b.Float(1e-34f), b.Float(1e-34f),
                                               b.Float(1e-34f), b.Float(1e-34f);
                                   },
                                   2018, 31.7f, 11.0f),
                               Outcome::Success, Outcome::Success);
    widePen.Seconds = 2;
    cases.push_back(std::move(widePen));

    // Fixed: a shape whose left and right both saturate to the most negative
    // pixel overflowed in the rectangle arithmetic (UBSan aborted).
    DamagedCase roundRect = Make("round_rect_at_the_most_negative_pixel", OnePage([](RelBytes& b) {
                                     b.Byte(20), b.Float(-1e30f), b.Float(1), b.Float(-1e30f);
                                     b.Float(2), b.Float(0.2f), b.Float(0.2f);
                                 }),
                                 Outcome::Success, Outcome::Either);
    cases.push_back(std::move(roundRect));
    // The first four floats are the box and saturate as above; the other four are two points on
    // the page.
    DamagedCase arc = Make("arc_at_the_most_negative_pixel", OnePage([](RelBytes& b) {
                               b.Byte(1), b.Float(-1e30f), b.Float(1), b.Float(-1e30f), b.Float(2);
                               b.Float(1), b.Float(1), b.Float(2), b.Float(2);
                           }),
                           Outcome::Success, Outcome::Either);
    cases.push_back(std::move(arc));

    // Typed image data of type JPG: a small true one draws; one whose frame
    // claims 32000 x 8000 pixels in a few hundred bytes must stay in budget.
    auto jpegPage = [](const std::vector<uint8_t>& jpeg) {
        return OnePage([&](RelBytes& b) {
            b.Byte(36);
            b.Int32(int32_t(jpeg.size()));
            b.Raw(jpeg);
            b.Text("JPG");
            b.Float(1), b.Float(1), b.Float(3), b.Float(3);
        });
    };
    // Shows that the page built above is valid. Without it, the error expected of the next case
    // could come from the layout and not from the frame size.
    cases.push_back(Make("jpeg_drawn", jpegPage(jpegfix::Jpeg(16, 16)), Outcome::Success, Outcome::Success));
    // Fixed: the frame's size was believed and a 1 GB picture decoded.
    DamagedCase lying = Make("jpeg_claims_32000_by_8000",
                             jpegPage(jpegfix::WithFrameSize(jpegfix::Jpeg(16, 16), 32000, 8000)),
                             Outcome::Success, Outcome::Error);
    cases.push_back(std::move(lying));

    // Pictures stretched onto a rectangle whose top saturates (fixed: the
    // icon's destination size overflowed).
    for (auto [name, kind] : {std::pair<const char*, uint8_t>{"bitmap", 1}, {"icon", 3}}) {
        DamagedCase c = Make(std::string(name) + "_stretched_onto_a_saturated_rectangle",
                             OnePage([kind = kind](RelBytes& b) {
                                 b.Byte(21);
                                 relfix::GraphicInline(b, kind, kind == 1 ? relfix::TinyBmp() : relfix::TinyIcon(), "g");
                                 b.Float(1), b.Float(-1e30f), b.Float(2), b.Float(1);
                             }),
                             Outcome::Success, Outcome::Either);
        cases.push_back(std::move(c));
    }
}

}  // namespace

// The groups don't depend on one another, so their order only sets the order of the table.
std::vector<DamagedCase> DamagedCases()
{
    std::vector<DamagedCase> cases;
    // Cutting is done for a new and an old version, because their files don't hold the same fields
    // and so break off at different places.
    Truncations(cases, 2018);
    Truncations(cases, 1101);
    HeaderCodes(cases);
    PageLinks(cases);
    ValueTexts(cases);
    NamedValueMarkers(cases);
    Sizes(cases);
    Refusals(cases);
    Extremes(cases);
    NonFinite(cases);
    FuzzFindings(cases);
    // Leaves only letters, digits and underscores, the characters GoogleTest accepts in names of
    // parameterised tests: "nan_3_cmd24.y" becomes "nan_3_cmd24_y". Names that differ only in
    // other characters would become equal, so keep new ones distinct without them. The cast is
    // needed because isalnum is undefined for negative values.
    for (DamagedCase& c : cases)
        for (char& ch : c.Name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
    return cases;
}
