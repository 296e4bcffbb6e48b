#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/text/code_page.h"

// Decoding against a reference made outside this program (Python's codecs):
// every byte of every single-byte code page, and sample texts of the
// double-byte ones.

namespace {

constexpr char32_t kUndefined = 0xFFFD;

}  // namespace

TEST(TextCodePageTable, EverySingleByteDecodesAsTheReferenceSays)
{
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/tests/platform/data/single_byte_code_pages.txt");
    ASSERT_TRUE(in) << "reference table missing";
    std::string line;
    int pages = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int number = 0;
        fields >> number;
        const TCodePage& page = TCodePage::Get(number);
        ASSERT_FALSE(page.DoubleByte()) << number;
        std::string text;
        for (int b = 0; b < 256; ++b) {
            std::string value;
            ASSERT_TRUE(fields >> value) << number << " byte " << b;
            const char32_t expected = value == "-" ? kUndefined : char32_t(std::stoul(value, nullptr, 16));
            EXPECT_EQ(uint32_t(page.Decode(uint8_t(b))), uint32_t(expected))
                << "code page " << number << " byte 0x" << std::hex << b;
            text += char(b);
        }
        // A whole text decodes as its bytes one by one: nothing is held back
        // or merged, not even the last byte.
        const auto chars = page.DecodeText(text);
        ASSERT_EQ(chars.size(), 256u) << number;
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(uint32_t(chars[size_t(b)].Code), uint32_t(page.Decode(uint8_t(b)))) << number;
        ++pages;
    }
    EXPECT_EQ(pages, 12);
}

TEST(TextCodePageTable, DoubleByteTextsDecode)
{
    struct TCase {
        int CodePage;
        std::string Bytes;
        std::u16string Text;
    };
    const TCase cases[] = {
        {932, "\x93\xfa\x96\x7b\x8c\xea", u"日本語"},
        {932, "A\xb1\x87\x40", u"Aｱ①"},  // ASCII, half-width katakana, a NEC extension
        {936, "\xd6\xd0\xce\xc4", u"中文"},
        {949, "\xc7\xd1\xb1\xb9\xbe\xee", u"한국어"},
        {950, "\xa4\xa4\xa4\xe5", u"中文"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TCodePage::Get(c.CodePage).ToUtf16(c.Bytes), c.Text) << c.CodePage;
        const auto chars = TCodePage::Get(c.CodePage).DecodeText(c.Bytes);
        ASSERT_EQ(chars.size(), c.Text.size()) << c.CodePage;
        EXPECT_EQ(chars.back().ByteIndex, uint32_t(c.Bytes.size() - 2)) << "lead byte of the last";
    }
}
