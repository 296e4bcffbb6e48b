// The orvel-rel tool: info and dump on fixtures, and its errors.
#include <gtest/gtest.h>

#include "relasm/rel_assembler.h"
#include "report/command_table.h"
#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

class OrvelRelCli : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
    }
};

// Every operand of a command with a value of its kind.
TRelOperands SampleOperands(const TCommandSpec& command)
{
    TRelOperands out;
    for (const TOperandSpec& o : command.Operands) {
        switch (o.Kind) {
        case TOperandKind::Byte: out.emplace_back(o.Name, int64_t{1}); break;
        case TOperandKind::Int16:
            if (o.Name != "LastIndex")
                out.emplace_back(o.Name, int64_t{-2});
            break;
        case TOperandKind::Int32:
            if (o.Name != "Size")
                out.emplace_back(o.Name, int64_t{-70000});
            break;
        case TOperandKind::Color: out.emplace_back(o.Name, int64_t{0x80000005}); break;
        case TOperandKind::Float: out.emplace_back(o.Name, 0.5); break;
        case TOperandKind::Text: out.emplace_back(o.Name, std::string("t\"x")); break;
        case TOperandKind::ValueText: out.emplace_back(o.Name, std::string("v")); break;
        case TOperandKind::Graphic:
        case TOperandKind::Pattern: out.emplace_back(o.Name, TRelGraphic{1, {1, 2, 3}}); break;
        case TOperandKind::Rect: out.emplace_back(o.Name, TRelRectValue{1, 2, 3, 4}); break;
        case TOperandKind::Points: out.emplace_back(o.Name, TRelPoints{{1, 2}, {3, 4}}); break;
        case TOperandKind::Data: out.emplace_back(o.Name, std::string("abc")); break;
        }
    }
    return out;
}

TEST_F(OrvelRelCli, InfoPrintsTheHeaderLines)
{
    TRelFile file = NumberedPages(3, 2018);
    file.Header.Title = "Stock list";
    file.Header.PageWidth = 8.27f;
    file.Header.PageHeight = 11.69f;
    TTempFile rel(file);
    TCliResult r = RunCli("info " + rel.Path());
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "version: 2018\ntitle: Stock list\npages: 3\npage-size: 8.27 x 11.69\n");
}

TEST_F(OrvelRelCli, DumpReadsEveryCommandOfTheTableInEveryGate)
{
    // Each command is followed by a sentinel MoveTo: if the dump consumed a
    // wrong number of bytes, the sentinel would not come out intact.
    for (int32_t version : {1101, 1999, 2000, 2018}) {
        SCOPED_TRACE(version);
        TRelFile file(version);
        TRelPage& page = file.AddPage();
        std::string expected;
        for (const TCommandSpec& c : CommandTable()) {
            if (c.Code == EndPageCode)
                continue;
            page.Commands.Command(c, SampleOperands(c));
            page.Commands.Command("MoveTo", {{"X", 7.0}, {"Y", 9.0}});
            expected += std::string(c.Name) + "|";
        }
        TTempFile rel(file);
        TCliResult r = RunCli("dump " + rel.Path());
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        std::istringstream lines(r.Out);
        std::string line, seen;
        bool sentinelNext = false;
        while (std::getline(lines, line)) {
            if (line.rfind("  ", 0) != 0)
                continue;
            if (sentinelNext) {
                EXPECT_EQ(line, "  MoveTo X=7 Y=9") << "after " << seen;
                sentinelNext = false;
                continue;
            }
            std::string name = line.substr(2, line.find(' ', 2) - 2);
            if (name == "EndPage")
                break;
            seen += name + "|";
            sentinelNext = true;
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(OrvelRelCli, DumpShowsOperandsTextsAfterMacrosAndNamedValues)
{
    TRelFile file = AssembleRel(R"(
version 2018
title "T"
page
  NamedValue Name="Total" Value="42"
  DrawTextLeft Y=1 Text="Sum \xFD$RPCV\xFCTOTAL\xFB on \xFD$RPCM11" X=0.25
  Draw Graphic={kind=1 at=pic} X=1 Y=2
  Polygon Points=[(1, 2) (3, 4.5)]
page
  DrawTextLeft Y=1 Text="Still \xFD$RPCV\xFCtotal\xFB" X=1
tail
label pic
graphicdata {hex="010203"}
)");
    TTempFile rel(file);
    TCliResult r = RunCli("dump " + rel.Path());
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("  DrawTextLeft Y=1 Text=\"Sum 42 on 1\" X=0.25\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("  Draw Graphic={kind=1 at="), std::string::npos);
    EXPECT_NE(r.Out.find(" size=3} X=1 Y=2\n"), std::string::npos);
    EXPECT_NE(r.Out.find("  Polygon LastIndex=1 Points=[(1, 2) (3, 4.5)]\n"), std::string::npos);
    EXPECT_NE(r.Out.find("Text=\"Still 42\""), std::string::npos) << "values carry over to later pages";

    TCliResult page2 = RunCli("dump " + rel.Path() + " --page 2 --json");
    ASSERT_EQ(page2.ExitCode, 0) << page2.Err;
    EXPECT_EQ(page2.Out,
              "{\"version\":2018,\"title\":\"T\",\"pages\":[{\"number\":2,\"width\":8.5,\"height\":11,"
              "\"commands\":[{\"code\":24,\"name\":\"DrawTextLeft\",\"operands\":{\"Y\":1,\"Text\":"
              "\"Still 42\",\"X\":1}},{\"code\":82,\"name\":\"EndPage\",\"operands\":{}}]}]}\n");
}

TEST_F(OrvelRelCli, DumpShowsThePrinterSettingsAsStoredByVersion)
{
    struct Case {
        int32_t version;
        const char* line;
    } cases[] = {
        {2018, "header PageCount=0 Reserved1=4 Reserved2=-5 Orientation=1 PaperSource=7 Collate=1 "
               "Duplex=2 Copies=3 PaperSize=9 PaperWidth=2100 PaperLength=2970 OutputFile=\"out.prn\"\n"},
        {1999, "header PageCount=0 Reserved1=4 Reserved2=-5 Orientation=1 Copies=3 PaperSize=9 "
               "PaperWidth=2100 PaperLength=2970 OutputFile=\"out.prn\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TRelFile file(c.version);
        file.Header.Reserved1 = 4;
        file.Header.Reserved2 = -5;
        file.Header.Orientation = 1;
        file.Header.PaperSource = 7;
        file.Header.Collate = 1;
        file.Header.Duplex = 2;
        file.Header.Copies = 3;
        file.Header.PaperSize = 9;
        file.Header.PaperWidth = 2100;
        file.Header.PaperLength = 2970;
        // Texts are shown as the reader returns them: an undefined named
        // value expands to nothing.
        file.Header.OutputFile = "out\xFD$RPCV\xFCUndefined\xFB.prn";
        TTempFile rel(file);
        TCliResult r = RunCli("dump " + rel.Path());
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_NE(r.Out.find(c.line), std::string::npos) << r.Out;
    }
}

TEST_F(OrvelRelCli, JsonTextsAreEscapedAndWestern8BitBecomesUnicode)
{
    TRelFile file(2018);
    file.Header.Title = "Caf\xE9 \x80 \"q\"\n";
    TTempFile rel(file);
    TCliResult r = RunCli("dump " + rel.Path() + " --json");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"version\":2018,\"title\":\"Caf\\u00E9 \\u20AC \\\"q\\\"\\u000A\",\"pages\":[]}\n");
}

TEST_F(OrvelRelCli, ErrorsGoToStderrWithExitCode1)
{
    TRelFile badCode = NumberedPages(1);
    badCode.Header.Code = 'X';
    TRelFile truncated = NumberedPages(2);
    std::vector<uint8_t> cut = truncated.Build();
    cut.resize(cut.size() - 3);
    TRelFile unknownCommand = NumberedPages(1);
    unknownCommand.Pages[0].Commands.Byte(44);
    TRelFile broken = NumberedPages(3);
    broken.Pages[1].Next = TRelRef::Absolute(0);
    TTempFile badCodeFile(badCode), cutFile(cut), unknownFile(unknownCommand), brokenFile(broken);
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"info /nonexistent/x.rel", "Error initializing input stream \"/nonexistent/x.rel\""},
        {"dump " + badCodeFile.Path(), "Unexpected header code found in report file."},
        {"dump " + cutFile.Path(), "Stream read error"},
        {"dump " + unknownFile.Path(), "Unexpected code found in report file."},
        {"dump " + cutFile.Path() + " --page 3", "page 3 does not exist"},
        {"dump " + brokenFile.Path() + " --page 3", "page 3 cannot be reached"},
        {"dump", "usage"},
        {"frobnicate", "unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TCliResult r = RunCli(c.args);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "") << "no half document on stdout";
    }
}

TEST_F(OrvelRelCli, UnreachablePagesEndTheDumpWithANote)
{
    TRelFile file = NumberedPages(3);
    file.Pages[1].Next = TRelRef::Absolute(0);
    TTempFile rel(file);
    TCliResult r = RunCli("dump " + rel.Path());
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("page Number=2"), std::string::npos);
    EXPECT_EQ(r.Out.find("page Number=3"), std::string::npos);
    EXPECT_NE(r.Err.find("page 3 cannot be reached; the links end at page 2"), std::string::npos);
}

TEST_F(OrvelRelCli, BundledSampleDumps)
{
    const std::string sample = std::string(ORVEL_BINARY_DIR) + "/samples/sample.rel";
    if (access(sample.c_str(), R_OK) != 0)
        GTEST_SKIP() << "sample not assembled";
    TCliResult info = RunCli("info " + sample);
    EXPECT_EQ(info.ExitCode, 0);
    EXPECT_NE(info.Out.find("pages: 2\n"), std::string::npos);
    TCliResult dump = RunCli("dump " + sample + " --json");
    EXPECT_EQ(dump.ExitCode, 0) << dump.Err;
    EXPECT_NE(dump.Out.find("\"Page 2 of 2\""), std::string::npos);
}

} // namespace
