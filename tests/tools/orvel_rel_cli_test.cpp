// The orvel-rel tool: info, dump and render on fixtures, and its errors.
#include <gtest/gtest.h>

#include <limits>

#include <QImage>
#include <ctime>
#include <sys/stat.h>

#include "relasm/rel_assembler.h"
#include "report/command_table.h"
#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

// Runs the built command-line tool as a separate program and compares its exit code, standard
// output and standard error. Skipping in SetUp keeps the test body from running, so a build
// without the tool reports skipped tests instead of failures.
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
            // LastIndex gets no value here, as in the assembled Polygon further down, whose two
            // points are dumped with LastIndex=1.
            if (o.Name != "LastIndex")
                out.emplace_back(o.Name, int64_t{-2});
            break;
        case TOperandKind::Int32:
            // -70000 does not fit in 16 bits, so a dump that read this operand as a short one
            // would show it by a damaged sentinel.
            if (o.Name != "Size")
                out.emplace_back(o.Name, int64_t{-70000});
            break;
        // The top bit is set, so the value exceeds the signed 32-bit range; it stays positive
        // because it is held in 64 bits.
        case TOperandKind::Color: out.emplace_back(o.Name, int64_t{0x80000005}); break;
        case TOperandKind::Float: out.emplace_back(o.Name, 0.5); break;
        // The quote inside the text makes the dump deal with its own delimiter.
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
    // The header holds single-precision floats, and 8.27 has no exact one. The expected line
    // therefore also checks that the number is printed in short form, without the stray digits
    // that widening to double would bring out.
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
        // Names the version in any failure below, since the same checks run once for each of the
        // four versions.
        SCOPED_TRACE(version);
        TRelFile file(version);
        TRelPage& page = file.AddPage();
        std::string expected;
        for (const TCommandSpec& c : CommandTable()) {
            // An EndPage in the middle would end the page and hide the commands after it. The page
            // still gets one at its end, where the reading loop below stops.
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
            // Command lines are indented by two spaces; lines such as those of the header and the
            // page start at the margin and are passed over.
            if (line.rfind("  ", 0) != 0)
                continue;
            // Lines alternate between a table command and its sentinel. The flag tells them apart
            // by position, not by name, so MoveTo can also be a table command: the first is
            // recorded in seen and the second is checked as the sentinel.
            if (sentinelNext) {
                EXPECT_EQ(line, "  MoveTo X=7 Y=9") << "after " << seen;
                sentinelNext = false;
                continue;
            }
            // Cuts the name out between the indent and the next space: in "  MoveTo X=7 Y=9" the
            // space is at 8, which gives 6 characters. For a command without operands find returns
            // npos, the count becomes huge, and substr stops at the end of the line.
            std::string name = line.substr(2, line.find(' ', 2) - 2);
            if (name == "EndPage")
                break;
            seen += name + "|";
            sentinelNext = true;
        }
        // Comparing the joined names catches a command that is missing, repeated, renamed or out
        // of order, which the sentinel check alone would not.
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(OrvelRelCli, DumpShowsOperandsTextsAfterMacrosAndNamedValues)
{
    // The value is defined as Total but asked for as TOTAL and total, so names must match without
    // regard to case. Page 2 defines nothing itself and relies on page 1.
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
    // The offset that label pic resolves to depends on the file's layout, so the line is checked
    // in two pieces around it.
    EXPECT_NE(r.Out.find("  Draw Graphic={kind=1 at="), std::string::npos);
    EXPECT_NE(r.Out.find(" size=3} X=1 Y=2\n"), std::string::npos);
    // The source gives no LastIndex; it is the zero-based index of the last point, so two points
    // give 1.
    EXPECT_NE(r.Out.find("  Polygon LastIndex=1 Points=[(1, 2) (3, 4.5)]\n"), std::string::npos);
    EXPECT_NE(r.Out.find("Text=\"Still 42\""), std::string::npos) << "values carry over to later pages";

    // Asking for page 2 alone must still show 42, so the definition on page 1 has to take effect
    // even though that page is not printed.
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
    // Both versions get the same settings. The 1999 line lacks PaperSource, Collate and Duplex,
    // which shows that these values are dropped for that version and that the fields after them
    // are still read from the right place.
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

// JSON has no NaN or infinity; a damaged page size is null.
TEST_F(OrvelRelCli, JsonHasNoNonFiniteNumbers)
{
    TRelFile file = NumberedPages(1);
    file.Pages[0].Width = std::numeric_limits<float>::quiet_NaN();
    file.Pages[0].Height = std::numeric_limits<float>::infinity();
    TTempFile rel(file);
    TCliResult r = RunCli("dump " + rel.Path() + " --json");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("\"width\":null,\"height\":null,"), std::string::npos) << r.Out;
    // The search covers the whole output, so it also catches a raw number in a place other than
    // the two page sizes.
    EXPECT_EQ(r.Out.find("nan"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.find("inf"), std::string::npos) << r.Out;
}

TEST_F(OrvelRelCli, ErrorsGoToStderrWithExitCode1)
{
    TRelFile badCode = NumberedPages(1);
    badCode.Header.Code = 'X';
    TRelFile truncated = NumberedPages(2);
    std::vector<uint8_t> cut = truncated.Build();
    // The three missing bytes reach into page 2's text command, so the dump can still print that
    // page's own line but no command under it.
    cut.resize(cut.size() - 3);
    TRelFile unknownCommand = NumberedPages(1);
    // The stray byte follows the page's text command, so that command is read and shown before the
    // error.
    unknownCommand.Pages[0].Commands.Byte(44);
    TRelFile broken = NumberedPages(3);
    // The header still counts three pages while the links stop at page 2. Page 3 therefore "cannot
    // be reached", unlike page 3 of the two-page file, which "does not exist".
    broken.Pages[1].Next = TRelRef::Absolute(0);
    TTempFile badCodeFile(badCode), cutFile(cut), unknownFile(unknownCommand), brokenFile(broken);
    struct Case {
        std::string args;
        std::string message;
        std::string lastOut; // the end of what was read before the damage; "" for nothing
    } cases[] = {
        {"info /nonexistent/x.rel", "Error initializing input stream \"/nonexistent/x.rel\"", ""},
        {"dump " + badCodeFile.Path(), "Unexpected header code found in report file.", ""},
        {"dump " + cutFile.Path(), "Stream read error", "page Number=2 Width=8.5 Height=11\n"},
        {"dump " + unknownFile.Path(), "Unexpected code found in report file.",
         "  DrawTextLeft Y=1 Text=\"Page 1\" X=1\n"},
        // Streamed: the JSON read before the damage, left unclosed.
        {"dump " + unknownFile.Path() + " --json", "Unexpected code found in report file.", "\"X\":1}}"},
        {"dump " + cutFile.Path() + " --page 3", "page 3 does not exist", ""},
        {"render " + cutFile.Path() + " --page 2 -o " + cutFile.Path() + ".png",
         "page 2: Stream read error in the command at byte", ""},
        {"dump " + brokenFile.Path() + " --page 3", "page 3 cannot be reached", "OutputFile=\"\"\n"},
        {"dump", "usage", ""},
        {"frobnicate", "unknown command", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TCliResult r = RunCli(c.args);
        // Mistakes on the command line exit with 64, the EX_USAGE value of sysexits.h; failures
        // with the report file exit with 1.
        const bool usage = c.message == "usage" || c.message == "unknown command";
        EXPECT_EQ(r.ExitCode, usage ? 64 : 1);
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
        // Where nothing may be printed, the output must be exactly empty. Elsewhere just the end
        // is compared, because header and page lines come before it.
        if (c.lastOut.empty())
            EXPECT_EQ(r.Out, "") << "no half document on stdout";
        else
            EXPECT_TRUE(r.Out.ends_with(c.lastOut)) << r.Out;
    }
}

// A damaged page shows the commands read before the damage, then the error.
TEST_F(OrvelRelCli, DumpOfADamagedPageShowsTheCommandsBeforeTheDamage)
{
    TRelFile file = NumberedPages(2);
    TRelBuffer& commands = file.Pages[1].Commands;
    commands.Command("MoveTo", {{"X", 7.0}, {"Y", 9.0}});
    commands.Byte(44); // no command has this code
    // This valid command must not show up. The length of an unknown command cannot be known, so
    // reading cannot pick up again after it; the output has to end with the MoveTo before it.
    commands.Command("LineTo", {{"X", 1.0}, {"Y", 2.0}});
    TTempFile rel(file);
    TCliResult r = RunCli("dump " + rel.Path());
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.ends_with("page Number=2 Width=8.5 Height=11\n"
                                "  DrawTextLeft Y=1 Text=\"Page 2\" X=1\n"
                                "  MoveTo X=7 Y=9\n"))
        << r.Out;
    EXPECT_NE(r.Out.find("Text=\"Page 1\""), std::string::npos);
    // The whole of standard error is compared, so a message printed twice or an added note fails
    // the test too.
    EXPECT_EQ(r.Err, "orvel-rel dump: " + rel.Path() + ": Unexpected code found in report file.\n");
}

// The reader's own message, then the system's reason; once, as it is shown.
TEST_F(OrvelRelCli, FilesThatCannotBeOpenedGiveTheSystemsReason)
{
    // A directory fails differently from a missing file: on Linux it can be opened for reading,
    // and the error comes when it is read. The tool must still report it as a failure to open the
    // input.
    const std::string dir = testing::TempDir();
    struct Case {
        std::string command;
        std::string file;
        std::string reason;
        std::string extra = "";
    } cases[] = {
        {"info", "/nonexistent/x.REL", "No such file or directory"},
        {"dump", "/nonexistent/x.REL", "No such file or directory"},
        {"render", "/nonexistent/x.REL", "No such file or directory", " --page 1 -o /nonexistent/p.png"},
        {"info", dir, "Is a directory"},
        {"render", dir, "Is a directory", " --page 1 -o /nonexistent/p.png"},
        {"render", dir, "Is a directory", " --pages 1-2 --jobs 2 -o /nonexistent/p%d.png"},
        // Through the preview, which reads the file its own way.
        {"render", dir, "Is a directory", " --page 1 --frame -o /nonexistent/p.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.file + c.extra);
        TCliResult r = RunCli(c.command + " " + c.file + c.extra);
        EXPECT_EQ(r.ExitCode, 1);
        // The same single line is expected from each way of running, also with --jobs 2, where two
        // workers could each report the failure. The output folder does not exist either, yet the
        // complaint must be about the input.
        EXPECT_EQ(r.Err, "orvel-rel " + c.command + ": " + c.file + ": Error initializing input stream \"" +
                             c.file + "\": " + c.reason + "\n");
        EXPECT_EQ(r.Out, "");
    }
}

TEST_F(OrvelRelCli, VersionAndEveryCommandsHelp)
{
    TCliResult version = RunCli("--version");
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(version.Out.starts_with("orvel-rel ")) << version.Out;
    // A bare name with a newline would pass the check above; this one asks for something after it.
    EXPECT_GT(version.Out.size(), std::string("orvel-rel \n").size());
    // "orvel-rel " is 10 characters long, so index 10 is the first character of the version.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version.Out[10]))) << version.Out;

    for (const char* command : {"info", "dump", "render"}) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command) + " " + flag);
            // Help wins over anything else on the line, a missing file included.
            TCliResult r = RunCli(std::string(command) + " /nonexistent/x.REL " + flag);
            EXPECT_EQ(r.ExitCode, 0);
            EXPECT_TRUE(r.Out.starts_with(std::string("usage: orvel-rel ") + command + " FILE"))
                << r.Out;
            EXPECT_NE(r.Out.find("\n  FILE"), std::string::npos) << "the arguments are explained";
            EXPECT_EQ(r.Err, "");
        }
    }
}

// A good file leaves standard error empty: no note from the libraries.
TEST_F(OrvelRelCli, AGoodFileGivesNothingOnStandardError)
{
    TTempFile rel(NumberedPages(2));
    const std::string png = testing::TempDir() + "orvel-quiet.png";
    // One run of each command that reads a report; an exit code of 0 is not enough, because a
    // warning would leave it unchanged.
    for (const std::string args : {"info " + rel.Path(), "dump " + rel.Path(),
                                   "render " + rel.Path() + " --page 2 -o " + png}) {
        SCOPED_TRACE(args);
        // Without a runtime folder Qt would say it makes one.
        TCliResult r = RunCliWith("env -u XDG_RUNTIME_DIR ", args);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.Err, "");
    }
    std::remove(png.c_str());
}

TEST_F(OrvelRelCli, RenderWritesTheFormatTheNameNames)
{
    TTempFile rel(NumberedPages(1));
    // The process id keeps test processes that run at the same time from writing each other's
    // images.
    const std::string base = testing::TempDir() + "orvel-render-" + std::to_string(getpid());
    struct Case {
        const char* suffix;
        std::string magic;
    } cases[] = {
        {".png", "\x89PNG"},
        {".ppm", "P6"},
        {".jpg", "\xFF\xD8\xFF"},
        {".JPEG", "\xFF\xD8\xFF"},
    };
    // The first bytes prove the format independently of the name, and loading the image proves
    // that the rest can be decoded. The .JPEG case shows that the ending is matched without regard
    // to case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        const std::string out = base + c.suffix;
        TCliResult r = RunCli("render " + rel.Path() + " --page 1 --dpi 20 -o " + out);
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        std::ifstream in(out, std::ios::binary);
        // Sized to the signature, so 4 bytes are read for PNG, 2 for PPM and 3 for JPEG; a shorter
        // file leaves zero bytes and fails the comparison.
        std::string head(c.magic.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.magic);
        const QImage image(QString::fromStdString(out));
        EXPECT_EQ(image.size(), QSize(170, 220)); // 8.5 x 11 inches at 20 dpi
        std::remove(out.c_str());
    }
    // The empty ending tests a name without any extension, and .png.txt shows that the last ending
    // decides, not a known one somewhere in the name.
    for (const char* refused : {".gif", ".bmp", "", ".png.txt"}) {
        SCOPED_TRACE(refused);
        const std::string out = base + refused;
        TCliResult r = RunCli("render " + rel.Path() + " --page 1 -o " + out);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(r.Err, "orvel-rel render: " + rel.Path() + ": cannot write \"" + out +
                             "\": the name must end in .png, .ppm, .jpg or .jpeg\n");
        struct stat st {};
        // The name has to be refused before the output is opened, or an empty file would be left
        // behind.
        EXPECT_NE(stat(out.c_str(), &st), 0) << "nothing written";
    }
}

// Dates and times are those of the moment of the dump; --raw keeps the
// stored codes.
TEST_F(OrvelRelCli, DumpExpandsDatesAsOfNowOrShowsTheStoredCodes)
{
    TRelFile file = AssembleRel(R"(
version 2018
title "T"
page
  NamedValue Name="Total" Value="42"
  DrawTextLeft Y=1 Text="On \xFD$RPCM01 for \xFD$RPCV\xFCTotal\xFB" X=1
)");
    TTempFile rel(file);
    auto year = [] {
        const std::time_t now = std::time(nullptr);
        return std::to_string(std::localtime(&now)->tm_year + 1900);
    };
    // The year is taken before and after the run, and either is accepted below, so a run that
    // crosses New Year does not fail.
    const std::string before = year();
    TCliResult r = RunCli("dump " + rel.Path());
    const std::string after = year();
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Day zero of OLE dates falls in 1899, so that year in the output would point to a date left
    // at zero.
    EXPECT_EQ(r.Out.find("1899"), std::string::npos) << r.Out;
    const size_t line = r.Out.find("Text=\"On ");
    ASSERT_NE(line, std::string::npos) << r.Out;
    // Narrows the check to this one line, so a year printed elsewhere in the dump cannot satisfy
    // it.
    const std::string text = r.Out.substr(line, r.Out.find('\n', line) - line);
    EXPECT_TRUE(text.find(before) != std::string::npos || text.find(after) != std::string::npos)
        << text;
    // The layout of the date is left open: the test fixes the year within it and the text around
    // it. The ending also shows that the named value after the date is still expanded.
    EXPECT_TRUE(text.ends_with(" for 42\" X=1")) << text;

    TCliResult raw = RunCli("dump " + rel.Path() + " --raw");
    ASSERT_EQ(raw.ExitCode, 0) << raw.Err;
    EXPECT_NE(raw.Out.find("  DrawTextLeft Y=1 Text=\"On \\xFD$RPCM01 for \\xFD$RPCV\\xFCTotal\\xFB\" X=1\n"),
              std::string::npos)
        << raw.Out;
    TCliResult json = RunCli("dump " + rel.Path() + " --raw --json");
    EXPECT_NE(json.Out.find("\"On \\u00FD$RPCM01 for"), std::string::npos) << json.Out;
}

TEST_F(OrvelRelCli, UnreachablePagesEndTheDumpWithANote)
{
    TRelFile file = NumberedPages(3);
    // Cuts the chain after page 2 while the header still counts three pages.
    file.Pages[1].Next = TRelRef::Absolute(0);
    TTempFile rel(file);
    TCliResult r = RunCli("dump " + rel.Path());
    // A full dump shows what the links reach and still succeeds, with a note on standard error.
    // Asking for the lost page by number is an error with exit code 1, as tested above.
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Out.find("page Number=2"), std::string::npos);
    EXPECT_EQ(r.Out.find("page Number=3"), std::string::npos);
    EXPECT_NE(r.Err.find("page 3 cannot be reached; the links end at page 2"), std::string::npos);
}

TEST_F(OrvelRelCli, BundledSampleDumps)
{
    const std::string sample = std::string(ORVEL_BINARY_DIR) + "/samples/sample.rel";
    // The sample is made by the build, so a tree where that step has not run skips the test
    // instead of failing it.
    if (access(sample.c_str(), R_OK) != 0)
        GTEST_SKIP() << "sample not assembled";
    TCliResult info = RunCli("info " + sample);
    EXPECT_EQ(info.ExitCode, 0);
    EXPECT_NE(info.Out.find("pages: 2\n"), std::string::npos);
    TCliResult dump = RunCli("dump " + sample + " --json");
    EXPECT_EQ(dump.ExitCode, 0) << dump.Err;
    // The quotes are part of the search, so this must be a complete JSON string and not a piece of
    // a longer text.
    EXPECT_NE(dump.Out.find("\"Page 2 of 2\""), std::string::npos);
}

} // namespace
