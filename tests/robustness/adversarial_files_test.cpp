// Hand-made adversarial report files (the shared corpus's adversarial/
// folder) through the command-line tool: each run must end within its time
// limit and memory budget with the right result. Each runs in a child
// process, as the damaged-file table does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "robustness/child_process.h"
#include "support/report_fixtures.h"

namespace fs = std::filesystem;

namespace {

// The shared corpus beside the checkout (or beside the folder of worktrees).
fs::path CorpusDir()
{
    for (const char* up : {"..", "../.."}) {
        const fs::path dir = fs::path(ORVEL_SOURCE_DIR) / up / "shared" / "corpus" / "adversarial";
        if (fs::is_directory(dir))
            return dir;
    }
    return fs::path(ORVEL_SOURCE_DIR) / ".." / "shared" / "corpus" / "adversarial";
}

std::string CliPath()
{
    fs::path p = fs::path(ORVEL_BINARY_DIR) / "orvel-rel";
    return fs::is_regular_file(p) ? p.string() : "";
}

fs::path WorkDir()
{
    fs::path dir = fs::path(::testing::TempDir()) / ("orvel-adversarial-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

struct TRun {
    std::string Name;
    std::string File;               // in the corpus folder, or from the checkout when it has a folder
    std::vector<std::string> Args;  // after the command's FILE; "OUT" is replaced by a path
    std::string Command = "render";
    std::vector<int> Exits = {0};   // any of these
    std::string Message;            // stderr must hold it (empty: nothing asked)
    int Seconds = 10;               // wall clock; ten times as long under ASan
    int64_t BudgetMb = 512;         // peak resident memory
    int64_t AddressSpaceMb = 0;     // 0: the budget plus room for the libraries
};

void PrintTo(const TRun& r, std::ostream* os)
{
    *os << r.Name;
}

ChildProcess::Result RunTool(const TRun& r, std::vector<std::string> args)
{
    ChildProcess::Limits limits;
    limits.Seconds = ChildProcess::UnderAsan() ? 10 * r.Seconds : r.Seconds;
    if (!ChildProcess::UnderAsan())
        limits.AddressSpaceMb = r.AddressSpaceMb > 0 ? r.AddressSpaceMb : r.BudgetMb + 768;
    const fs::path file = r.File.find('/') != std::string::npos ? fs::path(ORVEL_SOURCE_DIR) / r.File
                                                                  : CorpusDir() / r.File;
    std::vector<std::string> argv = {CliPath(), r.Command, file.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess::Run(argv, limits, {"QT_QPA_PLATFORM=offscreen"});
}

const std::vector<TRun>& Runs()
{
    static const std::vector<TRun> runs = {
        // A value-text chain 10,000 deep: each value refers to the one before.
        {"value_text_chain_render", "vref_chain_10000.REL", {"--page", "1", "-o", "OUT.png"}},
        {"value_text_chain_dump", "vref_chain_10000.REL", {}, "dump"},
        // A 16384 x 16384 run-length picture whose data is only its end: it
        // costs what it shows, never its 256 MB of pixels.
        {"huge_rle_picture_render", "bmp_rle_eob_16384.REL", {"--page", "1", "-o", "OUT.png"}, "render", {0}, "", 10, 128},
        {"huge_rle_picture_pdf", "bmp_rle_eob_16384.REL", {"OUT.pdf"}, "pdf", {0}, "", 10, 128},
        // ... drawn from 10 and from 200 places on one page.
        {"huge_rle_picture_10_draws_render", "bmp_rle_eob_ref10.REL", {"--page", "1", "-o", "OUT.png"}, "render", {0}, "", 10, 128},
        {"huge_rle_picture_10_draws_pdf", "bmp_rle_eob_ref10.REL", {"OUT.pdf"}, "pdf", {0}, "", 10, 128},
        {"huge_rle_picture_200_draws_render", "bmp_rle_eob_ref200.REL", {"--page", "1", "-o", "OUT.png"}, "render", {0}, "", 10, 128},
        {"huge_rle_picture_200_draws_pdf", "bmp_rle_eob_ref200.REL", {"OUT.pdf"}, "pdf", {0}, "", 10, 128},
        {"huge_rle_picture_8_pages_pdf", "bmp_rle_eob_8pages.REL", {"OUT.pdf"}, "pdf", {0}, "", 10, 128},
        {"huge_rle_picture_8_pages_jobs_8", "bmp_rle_eob_8pages.REL",
         {"--pages", "1-8", "--jobs", "8", "-o", "OUT-%d.png"}, "render", {0}, "", 10, 256},
        // The mutator's finding: such a picture drawn 4 times its size (far
        // past the page) and used as a brush pattern.
        {"huge_rle_pattern_render", "fuzz/corpus/report/rle-16384-brush-pattern.rel",
         {"--pages", "1-3", "-o", "OUT-%d.png"}, "render", {0}, "", 10, 128},
        {"huge_rle_pattern_pdf", "fuzz/corpus/report/rle-16384-brush-pattern.rel", {"OUT.pdf"}, "pdf", {0}, "", 10, 160},
        // ... and on 8 threads: the pages a thread only walks past, and the
        // pages it records for the writer, cost no more than drawing them.
        {"huge_rle_pattern_pdf_jobs_8", "fuzz/corpus/report/rle-16384-brush-pattern.rel",
         {"OUT.pdf", "--jobs", "8"}, "pdf", {0}, "", 10, 160},
        {"huge_rle_pattern_render_jobs_8", "fuzz/corpus/report/rle-16384-brush-pattern.rel",
         {"--pages", "1-3", "--jobs", "8", "-o", "OUT-%d.png"}, "render", {0}, "", 10, 128},
        // 4,000 face names that are not installed: one lookup each.
        {"font_names_4000_render", "font_names_4000.REL", {"--page", "1", "-o", "OUT.png"}, "render", {0}, "", 6},
        // Page sizes no document can have are refused by name, as render
        // refuses them; under --keep-going they fail their page.
        {"page_size_nan_pdf", "pagesize_nan.REL", {"OUT.pdf"}, "pdf", {1},
         "page 1: the page width of nan inches is not a page size"},
        {"page_size_nan_pdf_keep_going", "pagesize_nan.REL", {"OUT.pdf", "--keep-going"}, "pdf", {2},
         "page 1 failed: the page width of nan inches"},
        {"page_size_1000in_pdf", "wide_1000in.REL", {"OUT.pdf"}, "pdf", {1},
         "the page width of 1000 inches is not a page size"},
        // A header counting 32,767 pages over one page record: said once.
        {"count_over_one_record_pdf", "count_32767_one_page.REL", {"OUT.pdf", "--pages", "1-50"}, "pdf", {0},
         "warning: page 2 has the page record of page 1"},
        {"count_over_one_record_render", "count_32767_one_page.REL", {"--pages", "1-50", "-o", "-"}, "render", {0},
         "warning: page 2 has the page record of page 1"},
        {"count_over_one_record_render_jobs_4", "count_32767_one_page.REL",
         {"--pages", "1-50", "--jobs", "4", "-o", "-"}, "render", {0},
         "warning: page 2 has the page record of page 1"},
    };
    return runs;
}

class AdversarialFile : public ::testing::TestWithParam<TRun> {
protected:
    void SetUp() override
    {
        if (CliPath().empty())
            GTEST_SKIP() << "orvel-rel is not built in " << ORVEL_BINARY_DIR;
        if (!fs::is_directory(CorpusDir()))
            GTEST_SKIP() << "no shared corpus at " << CorpusDir();
    }
};

std::vector<std::string> WithOutput(const std::vector<std::string>& args, const std::string& stem)
{
    std::vector<std::string> out;
    for (const std::string& a : args)
        out.push_back(a.rfind("OUT", 0) == 0 ? (WorkDir() / (stem + a.substr(3))).string() : a);
    return out;
}

void ExpectClean(const TRun& r, const ChildProcess::Result& result)
{
    ASSERT_TRUE(result.Started);
    ASSERT_FALSE(result.TimedOut) << r.Name << " did not end within its limit";
    ASSERT_FALSE(result.Signaled) << "signal " << result.Signal << "\n" << result.Stderr;
    EXPECT_EQ(result.Stderr.find("runtime error:"), std::string::npos) << result.Stderr;
    EXPECT_EQ(result.Stderr.find("out of memory"), std::string::npos) << result.Stderr;
    if (!ChildProcess::UnderAsan())
        EXPECT_LE(result.PeakRssMb, r.BudgetMb) << r.Name << " used " << result.PeakRssMb << " MB";
}

TEST_P(AdversarialFile, EndsWithinItsLimit)
{
    const TRun& r = GetParam();
    const ChildProcess::Result result = RunTool(r, WithOutput(r.Args, r.Name));
    ExpectClean(r, result);
    EXPECT_NE(std::find(r.Exits.begin(), r.Exits.end(), result.ExitCode), r.Exits.end())
        << "exit " << result.ExitCode << "\n" << result.Stderr;
    if (!r.Message.empty()) {
        const size_t at = result.Stderr.find(r.Message);
        EXPECT_NE(at, std::string::npos) << result.Stderr;
        EXPECT_EQ(result.Stderr.find(r.Message, at + 1), std::string::npos) << "said more than once\n"
                                                                           << result.Stderr;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, AdversarialFile, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<TRun>& info) { return info.param.Name; });

// Eight pages, each drawing the huge picture, on eight threads in an address
// space too small for all of them at once: a page whose picture gets no
// memory is a failed page, named, never a page drawn without its picture.
TEST(AdversarialMemory, APictureWithoutMemoryFailsItsPage)
{
    if (CliPath().empty() || !fs::is_directory(CorpusDir()))
        GTEST_SKIP() << "no tool or no shared corpus";
    if (ChildProcess::UnderAsan())
        GTEST_SKIP() << "an address-space limit cannot be used under ASan";
    TRun r{"jobs_8", "bmp_rle_eob_8pages.REL", {}, "render"};
    r.AddressSpaceMb = 1500;
    r.BudgetMb = 1500;
    r.Seconds = 30;
    const fs::path pattern = WorkDir() / "eight-%d.png";
    const ChildProcess::Result result =
        RunTool(r, {"--pages", "1-8", "--jobs", "8", "--keep-going", "-o", pattern.string()});
    ExpectClean(r, result);
    ASSERT_TRUE(result.ExitCode == 0 || result.ExitCode == 2) << result.Stderr;
    int failed = 0;
    for (int page = 1; page <= 8; ++page) {
        const bool named = result.Stderr.find("page " + std::to_string(page) + " failed: Not enough memory for a picture") !=
                           std::string::npos;
        const bool drawn = fs::exists(WorkDir() / ("eight-" + std::to_string(page) + ".png"));
        EXPECT_NE(named, drawn) << "page " << page << ": " << result.Stderr;
        failed += named ? 1 : 0;
    }
    EXPECT_EQ(result.ExitCode == 2, failed > 0) << result.Stderr;
}

// With fewer threads than asked for, or none, --jobs runs are shared among
// those the system gives, or done on the calling thread: the pictures, the
// PDF and the batch's PDFs are those of one job, exit 0. Every new thread's
// stack is as large as the stack limit: 4 GB stacks do not fit in a 3 GB
// address space (no thread at all), a few 1 GB ones fit in 4 GB.
TEST(AdversarialThreads, JobsWithFewOrNoThreadsAreDoneAll)
{
    if (CliPath().empty())
        GTEST_SKIP() << "no tool";
    if (ChildProcess::UnderAsan())
        GTEST_SKIP() << "an address-space limit cannot be used under ASan";
    const fs::path dir = WorkDir() / "no-threads";
    fs::create_directories(dir / "one");
    TTempFile a(NumberedPages(8)), b(NumberedPages(3));
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "SOURCE_DATE_EPOCH=1700000000"};
    const auto run = [&](const std::string& out, std::vector<std::string> args, int64_t stackMb,
                         int64_t addressSpaceMb) {
        for (std::string& arg : args)
            if (arg.find("OUT") != std::string::npos)
                arg.replace(arg.find("OUT"), 3, (dir / out).string());
        std::vector<std::string> argv = {CliPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess::Limits limits;
        limits.StackMb = stackMb;
        limits.AddressSpaceMb = addressSpaceMb;
        return ChildProcess::Run(argv, limits, env);
    };
    const struct {
        const char* name;
        std::vector<std::string> jobs;  // with "--jobs N" at the end
        std::vector<std::string> outputs;
    } cases[] = {
        {"render", {"render", a.Path(), "--pages", "1-8", "-o", "OUT/p-%d.png", "--jobs", "8"}, {"p-1.png", "p-8.png"}},
        {"pdf", {"pdf", a.Path(), "OUT/a.pdf", "--jobs", "8"}, {"a.pdf"}},
        {"batch", {"pdf", a.Path(), b.Path(), "--output-dir", "OUT", "--jobs", "4"},
         {fs::path(a.Path()).stem().string() + ".pdf", fs::path(b.Path()).stem().string() + ".pdf"}}};
    for (const auto& c : cases) {
        std::vector<std::string> one(c.jobs.begin(), c.jobs.end() - 2);
        const ChildProcess::Result single = run("one", one, 0, 0);
        ASSERT_EQ(single.ExitCode, 0) << c.name << ": " << single.Stderr;
        for (const auto [stackMb, addressSpaceMb] : {std::pair{4096, 3072}, std::pair{1024, 4096}}) {
            const std::string what = std::string(c.name) + " with " + std::to_string(stackMb) + " MB stacks";
            fs::remove_all(dir / "none");
            fs::create_directories(dir / "none");
            const ChildProcess::Result starved = run("none", c.jobs, stackMb, addressSpaceMb);
            ASSERT_FALSE(starved.Signaled) << what << ": signal " << starved.Signal << "\n" << starved.Stderr;
            EXPECT_EQ(starved.ExitCode, 0) << what << ": " << starved.Stderr;
            for (const std::string& name : c.outputs) {
                const auto bytes = [](const fs::path& path) {
                    std::ifstream in(path, std::ios::binary);
                    return std::string(std::istreambuf_iterator<char>(in), {});
                };
                const std::string expected = bytes(dir / "one" / name);
                EXPECT_FALSE(expected.empty()) << what << ": " << name;
                EXPECT_TRUE(bytes(dir / "none" / name) == expected) << what << ": " << name << " differs";
            }
        }
    }
}

std::string PdfText(const fs::path& pdf)
{
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext -q '" + pdf.string() + "' '" + text.string() + "'";
    if (std::system(command.c_str()) != 0)
        return "<pdftotext failed>";
    std::ifstream in(text);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The check that decides whether a page can be drawn leaves nothing behind:
// a named value defined later on the page is not yet defined where the page
// shows it, with or without --keep-going.
TEST(AdversarialState, KeepGoingDrawsThePagesAsWithout)
{
    if (CliPath().empty() || !fs::is_directory(CorpusDir()))
        GTEST_SKIP() << "no tool or no shared corpus";
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TRun r{"state", "pdf_keep_going_state.REL", {}, "pdf"};
    const fs::path plain = WorkDir() / "state-plain.pdf", going = WorkDir() / "state-going.pdf";
    ASSERT_EQ(RunTool(r, {plain.string()}).ExitCode, 0);
    ASSERT_EQ(RunTool(r, {going.string(), "--keep-going"}).ExitCode, 0);
    const std::string text = PdfText(plain);
    EXPECT_NE(text.find("X="), std::string::npos) << text;
    EXPECT_EQ(text.find("later"), std::string::npos) << text;
    EXPECT_EQ(PdfText(going), text);
}

class WorkDirCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(WorkDir(), ignored);
    }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new WorkDirCleanup);

}  // namespace
