/*
 * Checks the pieces that turn raw help data into link paths, contents entries, context numbers and
 * system records, on small inputs written out in the tests, with no help file needed. Paths come
 * out in one form whatever the input used: from the root, with forward slashes. Data that is cut
 * short or points outside its table must cost just the damaged entry, while what was read before
 * it stays.
 */
#include <gtest/gtest.h>

#include <string>

#include "viewer/help/help_context_map.h"
#include "viewer/help/help_path.h"
#include "viewer/help/help_sitemap.h"
#include "viewer/help/help_system_info.h"

using namespace std::string_literals;

TEST(HelpPath, ResolvesLinksInsideTheFile)
{
    // The link is taken relative to the folder of the base: from /dir/sub/a.html, ../b.html#parte
    // drops the anchor, leaves sub and gives /dir/b.html. Going up stops at the root, %20 becomes
    // a space, an incomplete %4 stays as written, and what stands before :: is dropped.
    struct Case {
        const char* base;
        const char* link;
        const char* path;
    } cases[] = {
        {"/visao_geral.html", "abrir.html", "/abrir.html"},
        {"/dir/sub/a.html", "../b.html#parte", "/dir/b.html"},
        {"/dir/a.html", "./img/x.png", "/dir/img/x.png"},
        {"/dir/a.html", "/raiz.html", "/raiz.html"},
        {"/a.html", "../../../fora.html", "/fora.html"},
        {"/dir/a.html", "img\\x%20y.png", "/dir/img/x y.png"},
        {"/a.html", "ms-its:OUTRO.CHM::/dir/t.html", "/dir/t.html"},
        {"/a.html", "mk:@MSITStore:C:\\x.chm::/t.html", "/t.html"},
        {"/a.html", "b.html?x=1", "/b.html"},
        {"/a.html", "http://exemplo.com/x.html", ""},
        {"/a.html", "mailto:alguem@exemplo.com", ""},
        {"/a.html", "#so-ancora", ""},
        {"/a.html", "dir/", ""},
        {"/a.html", "%4", "/%4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(THelpPath::Resolve(c.base, c.link), c.path) << c.base << " + " << c.link;
    EXPECT_EQ(THelpPath::Fragment("b.html#parte"), "parte");
    EXPECT_TRUE(THelpPath::IsExternal("https://x"));
    // A drive letter and its colon must not be taken for a scheme like https.
    EXPECT_FALSE(THelpPath::IsExternal("C:\\x.html"));
}

TEST(HelpSitemap, ReadsLooseNestedLists)
{
    // Unquoted and single-quoted values, upper and lower case, a comment,
    // a missing </UL>, entities and a Windows-1252 byte (0xE9 = é).
    const std::string hhc =
        "<HTML><BODY><!-- <UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"oculto\"></OBJECT> -->"
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"In\xED\x63io &amp; fim\">"
        "<param name='Local' value='dir\\a.html'></OBJECT>"
        "<ul><li><object type=text/sitemap><param name=Name value=Filho><param name=Local value=b.html></object>"
        "</ul><LI><OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"x\"></OBJECT>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"&#218;ltimo\"></OBJECT>"
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"sem fim";
    // In the text above, the c after \xED is written \x63, because a plain c would be read as one
    // more hex digit of the escape.
    const auto toc = THelpSitemap::Parse(hhc);
    // Two entries are left at the top: the one inside the comment and the one of another object
    // type make none, and Filho belongs under the first.
    ASSERT_EQ(toc.size(), 2u);
    EXPECT_EQ(toc[0].Name, "Início & fim");
    EXPECT_EQ(toc[0].Local, "/dir/a.html");
    ASSERT_EQ(toc[0].Children.size(), 1u);
    EXPECT_EQ(toc[0].Children[0].Name, "Filho");
    EXPECT_EQ(toc[0].Children[0].Local, "/b.html");
    EXPECT_EQ(toc[1].Name, "Último");
    EXPECT_TRUE(toc[1].Children.empty());
}

TEST(HelpSitemap, DeepNestingIsBounded)
{
    std::string hhc;
    // No list is ever closed, so each round goes one level deeper than the last.
    for (int i = 0; i < 5000; ++i)
        hhc += "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"n\"></OBJECT>";
    auto toc = THelpSitemap::Parse(hhc);
    size_t depth = 0;
    const std::vector<THelpTocEntry>* list = &toc;
    // Goes down in a loop, following the last entry of each list. The limit also matters when the
    // result is freed, since nested vectors are destroyed one call inside the other.
    while (!list->empty()) {
        ++depth;
        list = &list->back().Children;
    }
    EXPECT_EQ(depth, THelpSitemap::MaxDepth);
}

TEST(HelpContextMap, ReadsPairsAndFindsTopicsByTheirTail)
{
    // #IVB: byte count 24 (three pairs), but only two and a half are there.
    const std::string strings = "\0/build/help/stage/a.html\0sub\\b.html\0"s;
    const std::string ivb = "\x18\0\0\0"s
                            "\xe1\x22\x02\0\x01\0\0\0"s    // 140001 -> offset 1
                            "\xe2\x22\x02\0\x1a\0\0\0"s    // 140002 -> offset 26
                            "\xe3\x22\x02\0\xff\0\0"s;     // cut short
    // Knows the short paths alone: /build/help/stage/a.html must lose its leading folders until
    // /a.html is found, and the backslash in sub\b.html must become a slash.
    auto exists = [](const std::string& p) { return p == "/a.html" || p == "/sub/b.html"; };
    const THelpContextMap map = THelpContextMap::Parse(ivb, strings, exists);
    EXPECT_EQ(map.TopicOf(140001), "/a.html");
    EXPECT_EQ(map.TopicOf(140002), "/sub/b.html");
    EXPECT_EQ(map.TopicOf(140003), "");
    EXPECT_EQ(map.Size(), 2u);

    // An offset past the strings and a byte count beyond the table.
    const std::string bad = "\xff\xff\xff\xff\x01\0\0\0\xff\0\0\0"s;
    EXPECT_EQ(THelpContextMap::Parse(bad, strings, exists).Size(), 0u);
    EXPECT_EQ(THelpContextMap::Parse("", "", exists).Size(), 0u);
}

TEST(HelpSystemInfo, ReadsRecordsUntilOneIsCutShort)
{
    // After four bytes of header, each record has a two-byte code, a two-byte length and its data.
    // The length counts the closing zero: a.html is 6 + 1 = 7. The last record claims 255 bytes
    // where three are left, so reading ends there and the earlier records stand.
    const std::string data = "\3\0\0\0"s
                             "\2\0\7\0a.html\0"s
                             "\3\0\6\0Teste\0"s
                             "\0\0\x08\0toc.hhc\0"s
                             "\1\0\xff\0idx"s;  // length beyond the end
    const THelpSystemInfo info = THelpSystemInfo::Parse(data);
    EXPECT_EQ(info.DefaultTopic, "/a.html");
    EXPECT_EQ(info.Title, "Teste");
    EXPECT_EQ(info.ContentsFile, "/toc.hhc");
    EXPECT_EQ(info.IndexFile, "");
}
