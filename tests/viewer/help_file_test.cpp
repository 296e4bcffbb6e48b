/*
 * Checks the compiled help reader, THelpFile, against the help file named by ORVEL_HELP_CHM and
 * against broken copies of it. The first tests open the good file and follow it from context
 * numbers to topics, through the contents tree, and along the links in each topic's HTML. The
 * later ones read the same file into memory, cut it short or change bytes, write each variant to a
 * TempFile and open that. A refusal must come as EHelpFileError, with an exact Portuguese reason
 * where the damage is chosen by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>

#include "viewer/help/help_file.h"
#include "viewer/help/help_file_error.h"
#include "viewer/help/help_path.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempFile {
public:
    // The process id and a counter make the name, so files alive at once, in this or another test
    // program, do not collide.
    explicit TempFile(const std::string& bytes)
        : FPath(std::filesystem::temp_directory_path() /
                ("orvel-help-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++) + ".chm"))
    {
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written out before the file is opened by its path.
        std::ofstream(FPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { std::filesystem::remove(FPath); }
    std::string Path() const { return FPath.string(); }

private:
    static int& Counter() { static int n = 0; return n; }
    std::filesystem::path FPath;
};

std::vector<std::string> TopicsOf(const std::vector<THelpTocEntry>& list)
{
    std::vector<std::string> out;
    // Each entry comes before its children, at any depth: A with child B, followed by C, gives A,
    // B, C.
    for (const auto& e : list) {
        out.push_back(e.Local);
        for (const auto& c : TopicsOf(e.Children))
            out.push_back(c);
    }
    return out;
}

// Opens the file and reads everything it leads to; only EHelpFileError may
// come out of it.
void OpenAndReadAll(const std::string& path)
{
    try {
        // The first refusal skips the calls after it, which is enough: a refusal is an accepted
        // result. An exception of another type is not caught here and fails the test.
        THelpFile help(path);
        for (const std::string& topic : TopicsOf(help.Contents()))
            if (help.Contains(topic))
                help.Read(topic);
        help.TopicOfContext(140001);
        help.DefaultTopic();
    } catch (const EHelpFileError&) {
    }
}

} // namespace

TEST(HelpFile, BuiltFileOpensAtTheViewerContext)
{
    THelpFile help(ORVEL_HELP_CHM);
    EXPECT_EQ(help.Title(), "Ajuda do Orvel REL Viewer");
    EXPECT_EQ(help.TopicOfContext(140001), "/visao_geral.html");
    EXPECT_EQ(help.DefaultTopic(), "/visao_geral.html");
    const std::string html = help.Read("/visao_geral.html");
    EXPECT_NE(html.find("<title>Orvel REL Viewer</title>"), std::string::npos);
    // Every context of the map leads to a topic that is inside.
    for (uint32_t context = 140001; context <= 140008; ++context)
        EXPECT_TRUE(help.Contains(help.TopicOfContext(context))) << context;
    // FAIL() returns from the test without throwing, so the catch below sees only what the call
    // throws.
    try {
        help.TopicOfContext(140999);
        FAIL() << "an unknown context must be refused";
    } catch (const EHelpFileError& e) {
        EXPECT_STREQ(e.what(), "o contexto de ajuda 140999 não existe no arquivo");
    }
}

TEST(HelpFile, ContentsListTheTopicsUnderTheOverview)
{
    THelpFile help(ORVEL_HELP_CHM);
    ASSERT_EQ(help.Contents().size(), 1u);
    const THelpTocEntry& top = help.Contents()[0];
    EXPECT_EQ(top.Name, "Orvel REL Viewer");
    EXPECT_EQ(top.Local, "/visao_geral.html");
    std::vector<std::string> names;
    for (const auto& e : top.Children)
        names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Abrir um relatório", "Mover-se entre as páginas", "Zoom",
                                               "Régua e grade", "Imprimir", "Exportar PDF", "Localizar texto",
                                               "Selecionar e copiar texto",
                                               "Atalhos de teclado e mouse", "Mensagens de erro"}));
    EXPECT_FALSE(help.Index().empty());
}

// Every link and picture of every topic leads to a file inside the help.
TEST(HelpFile, EveryLinkOfTheTopicsResolvesInside)
{
    THelpFile help(ORVEL_HELP_CHM);
    // The delimiter re is needed because the pattern itself contains )", which would end a plain
    // raw string. Group 2 is the link's target.
    const std::regex ref(R"re((href|src)="([^"]*)")re", std::regex::icase);
    int links = 0;
    for (const std::string& topic : TopicsOf(help.Contents())) {
        const std::string html = help.Read(topic);
        for (auto it = std::sregex_iterator(html.begin(), html.end(), ref); it != std::sregex_iterator(); ++it) {
            const std::string target = THelpPath::Resolve(topic, (*it)[2].str());
            EXPECT_TRUE(help.Contains(target)) << topic << " -> " << (*it)[2].str();
            ++links;
        }
    }
    // Without a lower bound the test would pass if the pattern matched nothing.
    EXPECT_GT(links, 20);
}

TEST(HelpFile, BadFilesGiveAClearReason)
{
    const std::string good = ReadAll(ORVEL_HELP_CHM);
    ASSERT_GT(good.size(), 4096u);
    std::string badDirectory = good;
    badDirectory[0x48] = '\x7f';  // directory offset far beyond the end
    badDirectory[0x4f] = '\x7f';
    std::string badVersion = good;
    // Right after the four-letter signature, which stays whole so that the file is refused for its
    // version and not as garbage.
    badVersion[4] = 9;
    // A compression window of 0 makes chmlib divide by zero.
    std::string zeroWindow = good;
    const size_t control = zeroWindow.find("LZXC");
    ASSERT_NE(control, std::string::npos);
    // Four bytes for four, so the file keeps its length and everything behind them stays where it
    // was.
    zeroWindow.replace(control + 12, 4, std::string(4, '\0'));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"zero bytes", "", "o arquivo está vazio"},
        {"garbage", std::string(5000, 'x'), "não é um arquivo de ajuda compilado (CHM)"},
        {"header cut short", good.substr(0, 40), "o arquivo está danificado"},
        {"header only", good.substr(0, 0x60), "o arquivo está danificado"},
        {"cut in half", good.substr(0, good.size() / 2), "o arquivo está danificado"},
        {"directory outside", badDirectory, "o arquivo está danificado"},
        {"unknown version", badVersion, "versão de arquivo de ajuda não suportada"},
        {"compression window 0", zeroWindow, "o arquivo está danificado"},
    };
    for (const Case& c : cases) {
        TempFile file(c.bytes);
        try {
            THelpFile help(file.Path());
            FAIL() << c.what << " opened";
        } catch (const EHelpFileError& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.what;
        }
    }
    try {
        THelpFile help("/nonexistent/Help/ORVELRELVIEWER.CHM");
        FAIL() << "a missing file opened";
    } catch (const EHelpFileError& e) {
        EXPECT_STREQ(e.what(), "arquivo não encontrado");
    }
}

// Truncations at every few hundred bytes and random damage anywhere: the
// file opens or is refused with a reason, and nothing else happens.
TEST(HelpFile, DamageAnywhereNeverFaults)
{
    const std::string good = ReadAll(ORVEL_HELP_CHM);
    for (size_t size = 1; size < good.size(); size += 211) {
        TempFile file(good.substr(0, size));
        OpenAndReadAll(file.Path());
    }
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(13);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        // The XOR value is 1 to 255, never 0, so each flip changes its byte; only a later flip on
        // the same byte can undo it.
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
        TempFile file(bytes);
        OpenAndReadAll(file.Path());
    }
}
