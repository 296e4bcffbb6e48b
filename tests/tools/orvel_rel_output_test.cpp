// orvel-rel's outputs and batches: what a PDF or picture may be written
// into (FIFO, device, link, directory, full disk, standard output), pictures
// that survive interrupts, many files in one call, reproducible bytes, the
// option syntax, exit codes and standard input.
#include <gtest/gtest.h>

#include <QImage>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace fs = std::filesystem;

namespace {

// The stream iterators copy bytes until end of file, and binary mode keeps them unchanged. On a
// FIFO the open waits for a writer and the read ends once the last writer has closed. A path that
// cannot be opened gives an empty string, so a caller's check for "%PDF-" fails there too.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test an empty folder of its own for the command's outputs. Several tests compare the
// folder's whole listing, so anything a test creates in Dir has to appear in its expected names.
class OrvelRelOutput : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, before Dir is set; TearDown still runs and relies on
        // Dir being empty in that case.
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
        // The process id keeps test processes running side by side apart, and the test name does
        // the same for tests within one process.
        Dir = fs::temp_directory_path() / ("orvel-output-test-" + std::to_string(getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder of this name may remain from a run that was killed.
        // Its files would upset the exact listings below.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        // Dir is still empty when SetUp skipped the test, and then there is no folder to remove.
        if (!Dir.empty())
            fs::remove_all(Dir);
    }
    // Every name in a folder, hidden temporary files included.
    static std::vector<std::string> Names(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // directory_iterator gives names in no particular order; sorted, they can be compared with
        // a literal list, which must then be written in byte order: capitals before small letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Empty until SetUp has got past its skip check.
    fs::path Dir;
};

// A report whose second page is damaged: a code no command has.
TRelFile Damaged()
{
    // Pages counts from zero, so Pages[1] is the page that messages call page 2. The bad byte
    // follows the page's own commands, and page 1 stays intact.
    TRelFile file = NumberedPages(2);
    file.Pages[1].Commands.Byte(200);
    return file;
}

TEST_F(OrvelRelOutput, PdfIntoAFifoADeviceALinkAndADirectory)
{
    TTempFile rel(NumberedPages(2));

    // A FIFO receives the PDF and stays a FIFO.
    const fs::path fifo = Dir / "fifo";
    // Without the FIFO the command would create an ordinary file of that name and the rest of this
    // part would mean nothing, hence ASSERT.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading waits for a writer and the other way round, so the reader needs
    // its own thread: RunCli returns only after the command has ended.
    std::thread reader([&] { received = Slurp(fifo); });
    const TCliResult toFifo = RunCli("pdf " + rel.Path() + " " + fifo.string());
    // The thread fills received by reference; joining it first makes the string complete and free
    // to read here.
    reader.join();
    EXPECT_EQ(toFifo.ExitCode, 0) << toFifo.Err;
    EXPECT_TRUE(received.starts_with("%PDF-")) << received.substr(0, 16);
    EXPECT_TRUE(received.find("%%EOF") != std::string::npos);
    // Fails if the command wrote a temporary file and renamed it over the destination, since the
    // name would then be a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A device stays a device.
    const TCliResult toNull = RunCli("pdf " + rel.Path() + " /dev/null");
    EXPECT_EQ(toNull.ExitCode, 0) << toNull.Err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A link still points where it did, and its target holds the PDF; a
    // dangling link is followed to its target's folder.
    fs::create_directories(Dir / "real");
    // The unnamed stream is closed at the end of the statement, so "old" is on disk before the
    // command runs.
    std::ofstream(Dir / "real" / "old.pdf") << "old";
    // Both targets are relative to the link's own folder, which is why Dir / target below names
    // the real file.
    fs::create_symlink("real/old.pdf", Dir / "link.pdf");
    fs::create_symlink("real/new.pdf", Dir / "dangling.pdf");
    for (const char* link : {"link.pdf", "dangling.pdf"}) {
        SCOPED_TRACE(link);
        // Read before the run, so that the comparison afterwards notices a link that was replaced
        // or pointed elsewhere.
        const fs::path target = fs::read_symlink(Dir / link);
        const TCliResult r = RunCli("pdf " + rel.Path() + " " + (Dir / link).string());
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_TRUE(fs::is_symlink(Dir / link));
        EXPECT_EQ(fs::read_symlink(Dir / link), target);
        EXPECT_TRUE(Slurp(Dir / target).starts_with("%PDF-"));
    }

    // A directory is refused and left as it was.
    const TCliResult toDir = RunCli("pdf " + rel.Path() + " " + (Dir / "real").string());
    EXPECT_EQ(toDir.ExitCode, 1);
    EXPECT_NE(toDir.Err.find("it is a directory"), std::string::npos) << toDir.Err;
    // new.pdf came into being through the dangling link and old.pdf was rewritten through the
    // other. A temporary file left in the target's folder would show up here as a third name.
    EXPECT_EQ(Names(Dir / "real"), (std::vector<std::string>{"new.pdf", "old.pdf"}));
    // These are the four names the test itself made in Dir; the runs to the FIFO, the device and
    // the links added nothing beside them.
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"dangling.pdf", "fifo", "link.pdf", "real"}))
        << "no temporary file left";

    // Standard output.
    const TCliResult toStdout = RunCli("pdf " + rel.Path() + " -");
    EXPECT_EQ(toStdout.ExitCode, 0) << toStdout.Err;
    EXPECT_TRUE(toStdout.Out.starts_with("%PDF-"));
}

// /dev/full can be opened like any device but answers each write with ENOSPC, which gives the "No
// space left on device" text expected below.
TEST_F(OrvelRelOutput, AFullDiskIsAnErrorOfEveryCommandThatWrites)
{
    TTempFile rel(NumberedPages(2));
    // The first case names the device as the destination; the others leave the redirection to the
    // shell that runs the command. A short output such as info's may sit in a buffer until the
    // end, so its error may appear no earlier than the last flush.
    const std::string cases[] = {
        "pdf " + rel.Path() + " /dev/full",
        "render " + rel.Path() + " --page 1 -o - >/dev/full",
        "info " + rel.Path() + " >/dev/full",
        "info --json " + rel.Path() + " >/dev/full",
        "dump " + rel.Path() + " >/dev/full",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const TCliResult r = RunCli(args);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Err.find("No space left on device"), std::string::npos) << r.Err;
    }
    // The device node is still there: no finished file was renamed over it.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Pictures appear whole or not at all, however the run is stopped.
TEST_F(OrvelRelOutput, InterruptedRangesLeaveNoBrokenPicture)
{
    TTempFile rel(NumberedPages(400));
    const std::string pattern = (Dir / "p-%d.png").string();
    // The fixed seed gives the same series of delays in each test run, though how far the command
    // gets in that time still depends on the machine.
    std::mt19937 random(12345);
    int picturesSeen = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // RunCli hands back a finished result and no process id, so the command is started by
        // hand. Because execl replaces the child itself, with no shell between, the signal below
        // reaches the command directly.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Keeps the messages of the interrupted command out of the test's own output.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            const std::string cli = CliPath();
            execl(cli.c_str(), cli.c_str(), "render", rel.Path().c_str(), "--pages", "1-400", "--jobs", "8", "-o",
                  pattern.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child at once, without going on with the
            // parent's tests or flushing the output buffers copied by fork.
            _exit(127);
        }
        // The delay runs from 80 to 379 ms, since random() % 300 is 0 to 299, so the signals fall
        // at different points of the work.
        std::this_thread::sleep_for(std::chrono::milliseconds(80 + random() % 300));
        // Even runs send SIGINT and odd ones SIGTERM, ten of each over the twenty runs.
        kill(child, run % 2 == 0 ? SIGINT : SIGTERM);
        int status = 0;
        // Waits until the command is gone, so nothing is still being written or cleaned up while
        // the folder is listed.
        waitpid(child, &status, 0);
        for (const std::string& name : Names(Dir)) {
            // Temporary files are recognised by their leading dot; a finished picture is called
            // p-something.png.
            EXPECT_FALSE(name.starts_with(".")) << "temporary file left: " << name;
            // QImage is null when a file cannot be loaded, which makes it the test for a broken
            // picture.
            const QImage picture(QString::fromStdString((Dir / name).string()));
            EXPECT_FALSE(picture.isNull()) << name << " does not decode";
            ++picturesSeen;
        }
        // Names returns a finished list, so files can be removed while looping over it. Emptying
        // the folder makes the next run's pictures its own.
        for (const std::string& name : Names(Dir))
            fs::remove(Dir / name);
    }
    // With no pictures at all the checks in the loop would pass without having looked at anything.
    EXPECT_GT(picturesSeen, 0) << "the runs were stopped before any picture was written";
}

TEST_F(OrvelRelOutput, ABatchConvertsEveryGoodFileAndNamesTheFailures)
{
    // Holds each input until the end of the test, with its index equal to its place in the list:
    // files[17] is the eighteenth line.
    std::vector<std::unique_ptr<TTempFile>> files;
    std::ostringstream list;
    for (int i = 0; i < 200; ++i) {
        // Three of the 200 inputs have a damaged page 2, which leaves 197 good ones, the number of
        // PDFs expected below.
        const bool damaged = i == 17 || i == 101 || i == 188;
        files.push_back(std::make_unique<TTempFile>(damaged ? Damaged() : NumberedPages(1)));
        list << files.back()->Path() << "\n";
    }
    std::ofstream(Dir / "list") << list.str();
    fs::create_directories(Dir / "out");
    const std::string args = "pdf --files-from " + (Dir / "list").string() + " --jobs 8 --output-dir " +
                             (Dir / "out").string();
    const TCliResult first = RunCli(args);
    // 2 means that some files failed and others were converted; the second run below, where each
    // file it tries fails, ends with 1.
    EXPECT_EQ(first.ExitCode, 2) << first.Err;
    EXPECT_EQ(Names(Dir / "out").size(), 197u);
    for (int damaged : {17, 101, 188}) {
        const std::string path = files[damaged]->Path();
        EXPECT_NE(first.Err.find(path + ": page 2: Unexpected code"), std::string::npos) << first.Err;
        EXPECT_NE(first.Err.find("3 of 200 files failed:"), std::string::npos) << first.Err;
        // The first and last places of the path differ only if it occurs at least twice: once with
        // its error and once in the closing summary.
        EXPECT_NE(first.Err.rfind(path), first.Err.find(path)) << "named in the summary too";
    }
    EXPECT_EQ(first.Out, "") << "quiet on success";

    // The times are taken before the second run; if that run wrote a good file again, its time
    // would change.
    std::map<std::string, fs::file_time_type> written;
    for (const auto& e : fs::directory_iterator(Dir / "out"))
        written[e.path().filename().string()] = fs::last_write_time(e.path());
    // The damaged inputs left no PDF behind, so they are the ones not skipped: 200 - 197 = 3,
    // hence "3 of 3".
    const TCliResult again = RunCli(args + " --skip-existing");
    EXPECT_EQ(again.ExitCode, 1) << "only the damaged ones are tried again, and all of them fail";
    EXPECT_NE(again.Err.find("3 of 3 files failed:"), std::string::npos) << again.Err;
    for (const auto& e : fs::directory_iterator(Dir / "out"))
        EXPECT_EQ(written.at(e.path().filename().string()), fs::last_write_time(e.path())) << e.path();
    EXPECT_EQ(Names(Dir / "out").size(), 197u);
}

TEST_F(OrvelRelOutput, InputsOfOneNameInABatchAreRefusedBeforeAnythingIsWritten)
{
    TTempFile source(NumberedPages(2));
    // The same file name in two folders: with one output folder, both copies would become X.pdf.
    for (const char* folder : {"a", "b"}) {
        fs::create_directories(Dir / folder);
        fs::copy_file(source.Path(), Dir / folder / "X.REL");
    }
    fs::copy_file(source.Path(), Dir / "b" / "Y.rel");
    fs::create_directories(Dir / "out");
    const std::string a = (Dir / "a" / "X.REL").string(), b = (Dir / "b" / "X.REL").string(),
                      y = (Dir / "b" / "Y.rel").string(), out = " --output-dir " + (Dir / "out").string();
    // first and second are the clashing paths in command line order, as the message quotes them.
    // The cases put an unrelated file before the pair, give one file twice, turn the order round
    // while --skip-existing is set, and ask for a page range.
    const struct {
        std::string args;
        std::string first, second;
    } cases[] = {{"pdf " + y + " " + a + " " + b + out, a, b},
                 {"pdf " + a + " " + y + " " + a + " --jobs 4" + out, a, a},
                 {"render --page 1 " + b + " " + a + " --skip-existing" + out, b, a},
                 {"render --pages 1-2 " + a + " " + b + out, a, b}};
    for (const auto& c : cases) {
        const TCliResult r = RunCli(c.args);
        EXPECT_EQ(r.ExitCode, 64) << c.args << ": " << r.Err;
        EXPECT_NE(r.Err.find("\"" + c.first + "\" and \"" + c.second + "\" would both be written to"),
                  std::string::npos)
            << r.Err;
        // In the first case Y.rel clashes with nothing and comes first, yet no Y.pdf appears: the
        // names are compared before any conversion starts.
        EXPECT_EQ(Names(Dir / "out"), std::vector<std::string>{}) << c.args;
    }
    // Names apart are fine.
    EXPECT_EQ(RunCli("pdf " + a + " " + y + out).ExitCode, 0);
    // The output takes the input's name without its extension, whether that was .REL or .rel.
    EXPECT_EQ(Names(Dir / "out"), (std::vector<std::string>{"X.pdf", "Y.pdf"}));
}

TEST_F(OrvelRelOutput, RenderBatchesNameEachPictureAfterItsInput)
{
    TTempFile a(NumberedPages(2)), b(NumberedPages(3));
    const std::string nameA = fs::path(a.Path()).stem().string(), nameB = fs::path(b.Path()).stem().string();
    // Both runs write into Dir itself, so the listing at the end holds the pictures of the two
    // together.
    const std::string common = " " + a.Path() + " " + b.Path() + " --dpi 10 --jobs 2 --output-dir " + Dir.string();
    ASSERT_EQ(RunCli("render --page 2" + common).ExitCode, 0);
    const TCliResult range = RunCli("render --pages 2-3" + common);
    EXPECT_EQ(range.ExitCode, 0) << range.Err;
    // A single page gives name.png and a range gives name-N.png. The range 2-3 ends at page 2 for
    // the first file, which has two pages, and gives pages 2 and 3 of the second: 2 + 1 + 2 = 5
    // names.
    std::vector<std::string> expected = {nameA + ".png", nameB + ".png", nameA + "-2.png", nameB + "-2.png",
                                         nameB + "-3.png"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(Dir), expected) << range.Err;
    // A letter page of 8.5 by 11 inches at 10 dots per inch is 85 by 110 pixels.
    for (const std::string& name : expected)
        EXPECT_EQ(QImage(QString::fromStdString((Dir / name).string())).size(), QSize(85, 110)) << name;
}

TEST_F(OrvelRelOutput, PdfBytesAreReproducibleUnderSourceDateEpoch)
{
    // Dates drawn by the date macros and the PDF's own stamp both follow it.
    TRelFile file = NumberedPages(3);
    // The escape \xFD stops at the $, which is no hexadecimal digit, so it stands for one byte in
    // front of the macro's name.
    file.Pages[0].Commands.Command("DrawTextLeft", {{"Y", 2.0}, {"Text", std::string("On \xFD$RPCM01")}, {"X", 1.0}});
    TTempFile a(file), b(file);
    fs::create_directories(Dir / "one");
    fs::create_directories(Dir / "eight");
    // 1700000000 seconds after the epoch is 14 November 2023, 22:13:20 UTC, the moment looked for
    // in both the PDF's stamp and the drawn text below.
    const std::string env = "env SOURCE_DATE_EPOCH=1700000000 ";
    const std::string inputs = " " + a.Path() + " " + b.Path() + " --output-dir ";
    ASSERT_EQ(RunCliWith(env, "pdf --jobs 1" + inputs + (Dir / "one").string()).ExitCode, 0);
    ASSERT_EQ(RunCliWith(env, "pdf --jobs 8" + inputs + (Dir / "eight").string()).ExitCode, 0);
    const TCliResult single = RunCliWith(env, "pdf " + a.Path() + " -");
    ASSERT_EQ(single.ExitCode, 0) << single.Err;
    const std::string name = fs::path(a.Path()).stem().string() + ".pdf";
    // The same input converted with one job and with eight; the next line adds standard output as
    // a third way to the same bytes.
    EXPECT_EQ(Slurp(Dir / "one" / name), Slurp(Dir / "eight" / name));
    EXPECT_EQ(Slurp(Dir / "one" / name), single.Out);
    EXPECT_NE(single.Out.find("/CreationDate (D:20231114221320"), std::string::npos);
    const TCliResult dump = RunCliWith(env, "dump " + a.Path());
    EXPECT_NE(dump.Out.find("14 November 2023"), std::string::npos) << dump.Out;
}

TEST_F(OrvelRelOutput, OptionSyntaxAndExitCodes)
{
    TTempFile rel(NumberedPages(4));
    const std::string png = (Dir / "p.png").string();
    // Each case is judged by its exit code and standard error: 0 for success, 1 for a page or file
    // that cannot be had, 64 for a command line that is wrong in itself.
    struct Case {
        std::string args;
        int exitCode;
        std::string err; // a part of standard error; "" for nothing at all
    } cases[] = {
        {"render " + rel.Path() + " --page=2 --dpi=20 --output=" + png, 0, ""},
        {"render --page 2 -o" + png + " --dpi 20 -- " + rel.Path(), 0, ""},
        {"render " + rel.Path() + " --page 99 -o " + png, 1,
         "page 99 is beyond the last page (the file has 4 pages)"},
        {"render " + rel.Path() + " --page 2 --bogus -o " + png, 64, "unknown option --bogus"},
        {"render " + rel.Path() + " --grid=yes --page 2 -o " + png, 64, "--grid takes no value"},
        {"render " + rel.Path() + " --page", 64, "--page needs a value"},
        {"info", 64, "usage: orvel-rel info"},
        {"info /nonexistent.rel", 1, "orvel-rel info: /nonexistent.rel: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const TCliResult r = RunCli(c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode) << r.Err;
        // An empty string would be found in any text, so a case that expects silence needs a
        // comparison of its own.
        if (c.err.empty())
            EXPECT_EQ(r.Err, "");
        else
            EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
    }
    // The first two cases write p.png at 20 dots per inch: 8.5 * 20 = 170 and 11 * 20 = 220.
    // Checked after the loop, the size also shows that the failing cases with the same output did
    // not replace the picture.
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(170, 220));
    // Help comes from the same table and names the exit codes.
    const TCliResult help = RunCli("render --help");
    // Help that was asked for goes to standard output with exit code 0, while the bare "info"
    // above gets its usage text on standard error with 64.
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("--keep-going"), std::string::npos);
    EXPECT_NE(help.Out.find("64 a usage error"), std::string::npos);
}

// A progress line only on a terminal: script gives the command one.
TEST_F(OrvelRelOutput, ProgressShowsOnATerminalOnly)
{
    if (system("command -v script >/dev/null") != 0)
        GTEST_SKIP() << "script is not installed";
    TTempFile a(NumberedPages(3)), b(NumberedPages(1));
    // script runs the command on a pseudo-terminal and copies what appears there to its own
    // output, which popen collects; /dev/null takes the typescript it would otherwise save. The
    // single quotes keep the command one argument of -c.
    const auto onTerminal = [](const std::string& args) {
        const std::string command = "script -qec '" + CliPath() + " " + args + "' /dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        std::string shown;
        char buffer[4096];
        // Reads until the pipe ends. If popen failed, the loop does not start and the empty result
        // makes the searches below fail.
        for (size_t n; pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            shown.append(buffer, n);
        if (pipe != nullptr)
            pclose(pipe);
        return shown;
    };
    const std::string pdf = onTerminal("pdf " + a.Path() + " " + (Dir / "a.pdf").string());
    EXPECT_NE(pdf.find("orvel-rel pdf: page 1 of 3"), std::string::npos) << pdf;
    fs::create_directories(Dir / "out");
    const std::string batch = onTerminal("pdf " + a.Path() + " " + b.Path() + " --output-dir " + (Dir / "out").string());
    // A batch counts files where a single export counts pages.
    EXPECT_NE(batch.find("orvel-rel pdf: 1 of 2 files"), std::string::npos) << batch;
    const std::string range = onTerminal("render " + a.Path() + " --pages 1-3 --dpi 10 -o -");
    EXPECT_NE(range.find("orvel-rel render: page 1 of 3"), std::string::npos) << range;
    // Not in a pipe.
    const TCliResult piped = RunCli("pdf " + a.Path() + " " + (Dir / "b.pdf").string());
    EXPECT_EQ(piped.ExitCode, 0);
    // RunCli captures standard error instead of leaving it on a terminal, so a successful run has
    // nothing to say.
    EXPECT_EQ(piped.Err, "");
}

TEST_F(OrvelRelOutput, InfoJsonStandardInputAndNoDisplay)
{
    TRelFile file = NumberedPages(3);
    TTempFile rel(file);
    // Several files: one object a line; a desktop's platform in the
    // environment without a display changes nothing.
    const TCliResult r =
        RunCliWith("env QT_QPA_PLATFORM=xcb DISPLAY= ", "info --json " + rel.Path() + " - < " + rel.Path());
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // One object a line means that splitting at line ends must give exactly one piece for each
    // input: the named file and standard input.
    std::istringstream lines(r.Out);
    std::vector<std::string> objects;
    for (std::string line; std::getline(lines, line);)
        objects.push_back(line);
    ASSERT_EQ(objects.size(), 2u) << r.Out;
    for (const std::string& json : objects) {
        // Version, page count and the empty output file are checked with their values; the other
        // fields just have to be present.
        for (const char* field : {"\"version\":2018", "\"pages\":3", "\"paper\":{", "\"orientation\":",
                                  "\"source\":", "\"collate\":", "\"duplex\":", "\"copies\":", "\"output_file\":\"\"",
                                  "\"title\":"})
            EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
        EXPECT_TRUE(json.starts_with("{") && json.ends_with("}")) << json;
    }
    // Objects come in the order of the arguments, so the second belongs to standard input, which
    // is reported under the name "-".
    EXPECT_NE(objects[1].find("\"file\":\"-\""), std::string::npos);

    // A report piped in becomes a PDF.
    const TCliResult pdf = RunCliWith("cat " + rel.Path() + " | ", "pdf - -");
    // In "pdf - -" the first dash is the input and the second the output, so the report goes from
    // pipe to PDF without a file name.
    EXPECT_EQ(pdf.ExitCode, 0) << pdf.Err;
    EXPECT_TRUE(pdf.Out.starts_with("%PDF-"));
}

} // namespace
