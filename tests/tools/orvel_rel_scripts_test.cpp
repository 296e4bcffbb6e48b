// orvel-rel on a report with a line each in Hebrew, Arabic, Vietnamese,
// Greek and Japanese, titled in Portuguese: the export keeps every word as
// text in logical order, and info and dump write UTF-8.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/pdf_probe.h"
#include "tools/cli_runner.h"

namespace {

namespace fs = std::filesystem;

// The shared corpus beside the checkout, or beside the folder of work trees.
fs::path FiveScripts()
{
    for (const char* up : {"..", "../.."}) {
        const fs::path p = fs::path(ORVEL_SOURCE_DIR) / up / "shared" / "corpus" / "scripts" /
                           "five-scripts.REL";
        if (fs::exists(p))
            return p;
    }
    return {};
}

std::string PdfBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether bytes are well-formed UTF-8 (no overlongs, surrogates or values
// past U+10FFFF).
bool ValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (n == 9 || i + n >= s.size())
            return false;
        char32_t v = n == 0 ? c : c & (0x3F >> n);
        for (size_t k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2)
                return false;
            v = (v << 6) | (t & 0x3F);
        }
        const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
        if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

class OrvelRelScripts : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
        File = FiveScripts();
        if (File.empty())
            GTEST_SKIP() << "no corpus beside " << ORVEL_SOURCE_DIR;
        Dir = fs::temp_directory_path() /
              ("orvel-scripts-test-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        if (!Dir.empty())
            fs::remove_all(Dir);
    }
    fs::path File;
    fs::path Dir;
};

TEST(OrvelRelUtf8, TheValidatorRejectsWhatIsNotUtf8)
{
    EXPECT_TRUE(ValidUtf8("Relat\xC3\xB3rio \xE6\x97\xA5"));
    for (const char* bad : {"Relat\xF3rio", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(ValidUtf8(bad)) << bad;
}

TEST_F(OrvelRelScripts, InfoAndDumpWriteUtf8DecodedWithEachFontsCodePage)
{
    const TCliResult info = RunCli("info " + File.string());
    ASSERT_EQ(info.ExitCode, 0) << info.Err;
    EXPECT_TRUE(ValidUtf8(info.Out)) << info.Out;
    EXPECT_NE(info.Out.find("title: Relat\xC3\xB3rio Mar\xC3\xA7o\n"), std::string::npos) << info.Out;

    const TCliResult dump = RunCli("dump " + File.string());
    ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
    EXPECT_TRUE(ValidUtf8(dump.Out));
    for (const char* line : {"Text=\"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D\"",
                             "Text=\"\xC4\x90\xC3\xB4ng D\xC6\xB0\xC6\xA1ng\"",
                             "Text=\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\""})
        EXPECT_NE(dump.Out.find(line), std::string::npos) << line << "\n" << dump.Out;

    const TCliResult json = RunCli("dump --json " + File.string());
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_NE(json.Out.find("\"title\":\"Relat\\u00F3rio Mar\\u00E7o\""), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find("\"Text\":\"\\u65E5\\u672C\\u8A9E\\u306E\\u30C6\\u30AD\\u30B9\\u30C8\""),
              std::string::npos)
        << json.Out;

    // --raw keeps the stored bytes.
    const TCliResult raw = RunCli("dump --raw " + File.string());
    ASSERT_EQ(raw.ExitCode, 0) << raw.Err;
    EXPECT_NE(raw.Out.find("Text=\"\\x93\\xFA\\x96{\\x8C\\xEA"), std::string::npos) << raw.Out;
}

TEST_F(OrvelRelScripts, TheExportKeepsEveryWordInLogicalOrder)
{
    if (!PdfToolsPresent())
        GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    const std::string out = (Dir / "five.pdf").string();
    const std::string env = "env SOURCE_DATE_EPOCH=1700000000 ";
    const TCliResult r = RunCliWith(env, "pdf " + File.string() + " " + out);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Drawn on a thread of its own and played onto the document, the page
    // gives the same bytes: the faces found for each script are found
    // again on the writing thread.
    const TCliResult threaded = RunCliWith(env, "pdf " + File.string() + " - --jobs 2");
    ASSERT_EQ(threaded.ExitCode, 0) << threaded.Err;
    EXPECT_TRUE(threaded.Out == PdfBytes(out)) << "the page drawn on another thread differs";
    // Joined Arabic letters come out of the PDF as their presentation
    // forms, which compatibility decomposition takes back to the letters.
    const std::string text = QString::fromStdString(PdfText(out))
                                 .normalized(QString::NormalizationForm_KC)
                                 .toStdString();
    const char* words[] = {
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",                  // shalom
        "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",                  // olam
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",          // marhaban
        "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",  // bil-alam
        "\xC4\x90\xC3\xB4ng", "D\xC6\xB0\xC6\xA1ng",
        "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
        "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88",
    };
    for (const char* word : words)
        EXPECT_NE(text.find(word), std::string::npos) << word << "\nin:\n" << text;
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "a U+FFFD in the export";
}

}  // namespace
