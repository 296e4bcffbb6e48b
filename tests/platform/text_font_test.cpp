/*
 * Checks the text layer beneath the canvas against numbers worked out from design units,
 * resolutions and character codes. Font descriptions go through TRealizedFont::Create, and the
 * metrics, advances and scale are read from the shared object it returns. Code pages are tested in
 * both directions, from bytes to characters and back, and through the character set numbers that
 * select them. The remaining tests cover the fixed system colours and the lookup of font faces,
 * which is also run from several threads at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/text/code_page.h"
#include "platform/text/font.h"
#include "platform/text/font_face.h"
#include "platform/text/realized_font.h"
#include "platform/canvas/system_colors.h"

namespace {

// A negative height gives the em, so the cell is larger by the internal leading. A positive height
// gives the whole cell, ascent plus descent, so the em inside it is smaller and the ascent shrinks
// too.
TEST(TextFontMetrics, LeadingAndCellFollowTheHeightSign)
{
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        TLogFont em;
        em.FaceName = face;
        em.Height = -100;
        const TTextMetrics m = TRealizedFont::Create(em)->Metrics();
        EXPECT_EQ(m.Height, m.Ascent + m.Descent) << face;
        EXPECT_EQ(m.InternalLeading, m.Ascent + m.Descent - 100) << face;
        EXPECT_GT(m.InternalLeading, 0) << face;

        TLogFont cell = em;
        cell.Height = 100;
        const TTextMetrics c = TRealizedFont::Create(cell)->Metrics();
        EXPECT_EQ(c.Ascent + c.Descent, 100) << face;
        EXPECT_LT(c.Ascent, m.Ascent) << face;
    }
}

TEST(TextFontMetrics, WindowsFacesUseTheirMetricTwins)
{
    struct {
        const char* Face;
        const char* Family;
        bool Fixed;
    } cases[] = {{"Arial", "Liberation Sans", false},
                 {"Times New Roman", "Liberation Serif", false},
                 {"Courier New", "Liberation Mono", true}};
    for (const auto& c : cases) {
        TLogFont f;
        f.FaceName = c.Face;
        f.Height = -600;
        const auto font = TRealizedFont::Create(f);
        EXPECT_EQ(font->Family(), c.Family);
        // The flag reads backwards: as in Windows, TMPF_FIXED_PITCH is set for a face of variable
        // pitch, hence the negation.
        EXPECT_EQ(bool(font->Metrics().PitchAndFamily & TMPF_FIXED_PITCH), !c.Fixed) << c.Face;
    }
    // At a 600-pixel em a Windows-metric face gives its design advances:
    // "A" is 1366/2048 em in Arial, every Courier New cell 1229/2048 em.
    TLogFont arial;
    // The face name stays at its default here, and the expected advance is Arial's: 1366 x 600 /
    // 2048 = 400.2, so 400.
    arial.Height = -600;
    EXPECT_EQ(TRealizedFont::Create(arial)->AdvanceOf('A'), 400);
    TLogFont courier = arial;
    courier.FaceName = "Courier New";
    EXPECT_EQ(TRealizedFont::Create(courier)->AdvanceOf('A'), 360);
    EXPECT_EQ(TRealizedFont::Create(courier)->AdvanceOf('i'), 360);
    // The average width is the classic letter-frequency one (904 units in
    // Arial), so that stored logical widths stretch text by the right amount.
    TLogFont units = arial;
    // With an em of 2048 pixels one pixel is one design unit, so the average width can be read
    // without scaling.
    units.Height = -2048;
    EXPECT_EQ(TRealizedFont::Create(units)->Metrics().AveCharWidth, 904);
    // Asking for exactly the natural average width must leave the text unstretched.
    units.Width = 904;
    EXPECT_NEAR(TRealizedFont::Create(units)->HorizontalScale(), 1.0, 1e-3);
}

TEST(TextFontMetrics, EqualDescriptionsShareOneRealisedFont)
{
    TFont a, b;
    a.SetHeight(-15);
    b.SetHeight(-15);
    b.SetColor(clRed);  // colour is not part of a realised font
    // The results are compared as pointers, so equal means the very same object, not just one with
    // the same contents.
    EXPECT_EQ(TRealizedFont::Create(a), TRealizedFont::Create(b));
    b.SetStyleFlag(fsBold, true);
    EXPECT_NE(TRealizedFont::Create(a), TRealizedFont::Create(b));
    EXPECT_EQ(TRealizedFont::Create(b)->Metrics().Weight, 700);
}

TEST(TextFontMetrics, AbsurdHeightsAreBounded)
{
    TLogFont f;
    // The negative of INT32_MIN does not fit in 32 bits, so this height tests the sign handling as
    // well as the upper bound on the em.
    f.Height = INT32_MIN;
    const auto font = TRealizedFont::Create(f);
    EXPECT_LE(font->EmPixels(), 16384);
    EXPECT_GT(font->Metrics().Ascent, 0);
}

// The height is the negated size x resolution / 72, rounded. Ten points at 96 give 13.33, so -13;
// back again, 13 x 72 / 96 = 9.75 is reported as 10. Twelve points at 600 give exactly 100.
TEST(TextFont, SizeAndHeightAreTiedByTheResolution)
{
    TFont f;
    f.SetPixelsPerInch(96);
    f.SetSize(10);
    EXPECT_EQ(f.Height(), -13);
    f.SetHeight(-13);
    EXPECT_EQ(f.Size(), 10);
    f.SetPixelsPerInch(600);
    f.SetSize(12);
    EXPECT_EQ(f.Height(), -100);
    const uint64_t v = f.Version();
    f.SetSize(12);
    EXPECT_EQ(f.Version(), v) << "no change, no new version";
}

// The encoding suffix may be present or absent. The territory matters as well as the language, as
// zh_CN and zh_TW differ, and a locale that names no language falls back to 1252.
TEST(TextCodePage, LocalesGiveTheWindowsAnsiCodePage)
{
    struct {
        const char* Locale;
        int CodePage;
    } cases[] = {{"pt_BR.UTF-8", 1252}, {"ru_RU.UTF-8", 1251}, {"pl_PL", 1250},
                 {"el_GR.UTF-8", 1253}, {"tr_TR", 1254},       {"he_IL", 1255},
                 {"ar_EG", 1256},       {"lt_LT", 1257},       {"vi_VN", 1258},
                 {"th_TH", 874},        {"ja_JP.UTF-8", 932},  {"zh_CN.UTF-8", 936},
                 {"ko_KR", 949},        {"zh_TW.UTF-8", 950},  {"C.UTF-8", 1252},
                 {"", 1252}};
    for (const auto& c : cases)
        EXPECT_EQ(TCodePage::AnsiForLocale(c.Locale), c.CodePage) << c.Locale;
}

TEST(TextCodePage, SingleAndDoubleByteDecoding)
{
    EXPECT_EQ(TCodePage::Get(1252).Decode(0x80), U'\u20AC');
    EXPECT_EQ(TCodePage::Get(1250).Decode(0x8A), U'\u0160');
    // Page 0 is the symbol page: it moves a byte into the private use area by adding 0xF000, so
    // 0x41 becomes U+F041. Character set 2 selects it below.
    EXPECT_EQ(TCodePage::Get(0).Decode(0x41), U'\uF041');
    EXPECT_EQ(TCodePage::ForCharset(0), 1252);
    EXPECT_EQ(TCodePage::ForCharset(2), 0);
    EXPECT_EQ(TCodePage::ForCharset(204), 1251);
    // Shift-JIS: "A", then the two bytes of U+3042.
    const auto chars = TCodePage::Get(932).DecodeText("A\x82\xa0");
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[1].Code, U'\u3042');
    // ByteIndex counts bytes of the source text, not characters. It points at the lead byte of a
    // two-byte character.
    EXPECT_EQ(chars[1].ByteIndex, 1u);
    // A lead byte at the very end stands alone.
    EXPECT_EQ(TCodePage::Get(932).DecodeText("\x82").size(), 1u);
}

TEST(TextCodePage, BytesOfCharactersAndEncodedText)
{
    // Every byte a single-byte page defines comes back from its character.
    for (int number : {1252, 1251, 1250}) {
        const TCodePage& page = TCodePage::Get(number);
        // Bytes that decode to the replacement character U+FFFD are left out, since one character
        // could not lead back to several bytes. The counter is an int because a uint8_t would
        // never reach 256.
        for (int b = 0; b < 256; ++b)
            if (page.Decode(uint8_t(b)) != 0xFFFD)
                EXPECT_EQ(page.ByteOf(page.Decode(uint8_t(b))), b) << number << " byte " << b;
    }
    // -1 means that the page has no single byte for the character.
    EXPECT_EQ(TCodePage::Get(1252).ByteOf(U'\u3042'), -1);
    EXPECT_EQ(TCodePage::Get(932).ByteOf(U'A'), -1) << "lone bytes of a double-byte page";
    EXPECT_EQ(TCodePage::Get(0).ByteOf(U'\uF041'), 0x41);
    EXPECT_EQ(TCodePage::Get(0).ByteOf(U'A'), 0x41) << "symbol text may come as the byte itself";
    EXPECT_EQ(TCodePage::Get(0).ByteOf(U'\u0391'), -1);

    // The euro sign becomes byte 0x80, and U+3042, which this page lacks, becomes a question mark
    // instead of being dropped.
    EXPECT_EQ(TCodePage::Get(1252).Encode(U"A\u00E7\u00E3o \u20AC\u3042"), "A\xE7\xE3o \x80?");
    EXPECT_EQ(TCodePage::Get(932).Encode(U"A\u3042"), "A\x82\xA0");

    // Going from page to character set and back must return the same page, so no two of these
    // pages may share a character set.
    for (int number : {1252, 1251, 1250, 1253, 932, 936, 949, 950, 874, 437})
        EXPECT_EQ(TCodePage::ForCharset(TCodePage::CharsetOf(number)), number) << number;
    EXPECT_EQ(TCodePage::CharsetOf(0), 2);
    EXPECT_EQ(TCodePage::CharsetOf(65001), 0) << "a code page without a character set";
}

TEST(TextColors, SystemColoursComeFromTheFixedTable)
{
    EXPECT_EQ(ColorToRGB(TColor(0x00123456)), 0x123456u);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0u);
    // The high bit marks the low part as an index into the system table, unlike the plain value
    // 0x00123456 above. An index outside the table gives black.
    EXPECT_EQ(ColorToRGB(TColor(0x800000FFu)), 0u) << "unknown index";
    // A QRgb has alpha in its top byte and red just below it, so opaque red is FF, FF, 00, 00.
    EXPECT_EQ(ColorToQRgb(clRed), 0xFFFF0000u);
}

TEST(TextFontFace, FaceCharsetsOfATextFace)
{
    const auto sets = FaceCharsets("Arial");
    EXPECT_NE(std::find(sets.begin(), sets.end(), ANSI_CHARSET), sets.end());
    EXPECT_NE(std::find(sets.begin(), sets.end(), RUSSIAN_CHARSET), sets.end());
    EXPECT_GT(sets.size(), 1u);
}

// The first request of a family has its other styles looked up in the
// background; threads asking at once, in different orders, still get one
// face per request, and each the style it asked for.
TEST(TextFontFace, ConcurrentRequestsGetTheStyleAskedForOncePerRequest)
{
    const char* families[] = {"Nimbus Sans", "C059", "P052", "Nimbus Mono PS"};
    const std::pair<int32_t, bool> styles[] = {{400, false}, {700, false}, {400, true}, {700, true}};
    using TRequest = std::tuple<std::string, int32_t, bool>;
    constexpr int Threads = 8;
    // The vector has its full size before any thread starts, and each thread fills only its own
    // map, so recording the results needs no lock.
    std::vector<std::map<TRequest, const TFontFace*>> seen(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 16; ++k) {
                // The multiplier is odd and so shares no factor with 16; as k runs from 0 to 15, n
                // takes each value once. Thread 1, for example, starts with 1, 4, 7, 10.
                const int n = (k * (2 * t + 1) + t) % 16; // each thread its own order
                const auto [weight, italic] = styles[n % 4];
                // n % 4 picks the style and n / 4 the family. Adding t only rotates the families,
                // so each thread still asks for all 16 pairs, but different threads begin with
                // different families.
                const char* family = families[(n / 4 + t) % 4];
                seen[t][{family, weight, italic}] = &FindFontFace(family, weight, italic, fpDefault);
            }
        });
    // The maps may be read only after every thread has finished.
    for (std::thread& t : threads)
        t.join();
    // What is compared between threads is the address of the face, so a second face made for the
    // same request would fail even if it looked alike.
    for (const auto& [request, face] : seen[0]) {
        const auto& [family, weight, italic] = request;
        EXPECT_EQ(face->Family, family);
        EXPECT_EQ(face->Bold, weight == 700) << family << " " << weight;
        EXPECT_EQ(face->Italic, italic) << family << " " << weight;
        for (int t = 1; t < Threads; ++t)
            EXPECT_EQ(seen[t].at(request), face) << "thread " << t;
    }
    EXPECT_EQ(seen[0].size(), 16u);
}

}  // namespace
