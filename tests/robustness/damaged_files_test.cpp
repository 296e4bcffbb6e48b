// Damaged and extreme report files against the command-line tool: each must
// end with its clear error (or, where the file is valid, succeed), never with
// a crash, a sanitizer report, a hang or memory beyond a fixed budget. Each
// case runs in its own child process with a memory limit and a time limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "robustness/child_process.h"
#include "robustness/damaged_case.h"
#include "robustness/rel_fixtures.h"

namespace fs = std::filesystem;

// gtest prints a case by its name, not its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.Name;
}

namespace {

using Outcome = DamagedCase::Outcome;

// What a damaged file may make the tool use. Without ASan the child's
// address space is limited to the budget plus room for the libraries; its
// peak resident memory is checked against the budget either way.
constexpr int64_t kBudgetMb = 512;
constexpr int64_t kAddressSpaceMb = kBudgetMb + 256;
// ASan's shadow, redzones and its 256 MB quarantine of freed memory.
constexpr int64_t kAsanBudgetMb = 3 * kBudgetMb;

// Under AddressSanitizer each start of the tool costs about half a second,
// so the two large families (a cut at every field, a non-finite value in
// every float) are sampled there: every fifth case of each runs. The normal
// build runs them all; the rest of the table runs in both.
constexpr size_t kAsanSampleStride = 5;

bool Sampled(const std::string& name)
{
    return name.rfind("truncated_", 0) == 0 || name.rfind("nan_", 0) == 0 || name.rfind("inf_", 0) == 0;
}

const std::vector<DamagedCase>& Cases()
{
    static const std::vector<DamagedCase> cases = [] {
        std::vector<DamagedCase> all = DamagedCases();
        if (!ChildProcess::UnderAsan())
            return all;
        std::vector<DamagedCase> kept;
        size_t seen = 0;
        for (DamagedCase& c : all)
            if (!Sampled(c.Name) || seen++ % kAsanSampleStride == 0)
                kept.push_back(std::move(c));
        return kept;
    }();
    return cases;
}

std::string CliPath()
{
    if (const char* env = std::getenv("ORVEL_REL_CLI"))
        return env;
    for (const char* rel : {"orvel-rel", "tools/orvel-rel", "tools/orvel_rel/orvel-rel"}) {
        fs::path p = fs::path(ORVEL_BINARY_DIR) / rel;
        if (fs::is_regular_file(p))
            return p.string();
    }
    return "";
}

fs::path WorkDir()
{
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("orvel-damaged-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

fs::path WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::path path = WorkDir() / (name + ".rel");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// seconds: the case's own limit, 0 for the common one.
ChildProcess::Result RunCli(const std::vector<std::string>& args, int seconds = 0)
{
    ChildProcess::Limits limits;
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    if (ChildProcess::UnderAsan()) {
        limits.Seconds = seconds > 0 ? 10 * seconds : 180;
        // A distinct exit code, so a sanitizer report never passes for the
        // tool's own error exit; single allocations within the budget.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                      ":exitcode=66:max_allocation_size_mb=" + std::to_string(kBudgetMb) +
                      ":hard_rss_limit_mb=" + std::to_string(kAsanBudgetMb));
        const char* ubsan = std::getenv("UBSAN_OPTIONS");
        env.push_back(std::string("UBSAN_OPTIONS=") + (ubsan ? ubsan : "") +
                      ":halt_on_error=1:exitcode=66");
    } else {
        limits.Seconds = seconds > 0 ? seconds : 30;
        limits.AddressSpaceMb = kAddressSpaceMb;
    }
    std::vector<std::string> argv = {CliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess::Run(argv, limits, env);
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Whether this build's tool has the render command: it renders a plain
// valid page, or says it does not know the command.
bool RenderAvailable()
{
    static const bool available = [] {
        fs::path file = WriteFile("render-probe", relfix::RichFile(2018, 1).Bytes());
        ChildProcess::Result r =
            RunCli({"render", file.string(), "--page", "1", "-o", (WorkDir() / "probe.png").string()});
        if (r.ExitCode == 0)
            return true;
        std::string err = r.Stderr;
        std::transform(err.begin(), err.end(), err.begin(), ::tolower);
        bool unknown = err.find("unknown") != std::string::npos || err.find("usage") != std::string::npos;
        return !unknown;  // a render command that fails is a failure, not an absence
    }();
    return available;
}

void ExpectOutcome(const char* command, const ChildProcess::Result& r, Outcome outcome,
                   const std::string& message)
{
    SCOPED_TRACE(std::string(command) + ": stderr: " + FirstLine(r.Stderr));
    ASSERT_TRUE(r.Started) << "could not start " << CliPath();
    ASSERT_FALSE(r.TimedOut) << command << " hung and was killed";
    ASSERT_FALSE(r.Signaled) << command << " died of signal " << r.Signal << "\n" << r.Stderr;
    ASSERT_NE(r.ExitCode, 66) << command << " ended with a sanitizer report:\n" << r.Stderr;
    EXPECT_EQ(r.Stderr.find("runtime error:"), std::string::npos) << r.Stderr;
    EXPECT_EQ(r.Stderr.find("bad_alloc"), std::string::npos)
        << command << " ran out of its " << kBudgetMb << " MB budget";
    int64_t budget = ChildProcess::UnderAsan() ? kAsanBudgetMb : kBudgetMb;
    EXPECT_LE(r.PeakRssMb, budget) << command << " used " << r.PeakRssMb << " MB";

    switch (outcome) {
    case Outcome::Error:
        EXPECT_EQ(r.ExitCode, 1) << command << " should refuse the file";
        break;
    case Outcome::Success:
        EXPECT_EQ(r.ExitCode, 0) << command << " should handle the file";
        break;
    case Outcome::Either:
        EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 1) << "exit code " << r.ExitCode;
        break;
    }
    if (r.ExitCode == 1) {
        EXPECT_FALSE(FirstLine(r.Stderr).empty()) << command << " failed without a message";
        if (outcome == Outcome::Error && !message.empty()) {
            EXPECT_NE(r.Stderr.find(message), std::string::npos)
                << command << " should say \"" << message << "\"";
        }
    }
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {
protected:
    void SetUp() override
    {
        if (CliPath().empty())
            GTEST_SKIP() << "orvel-rel is not built in " << ORVEL_BINARY_DIR;
    }
};

TEST_P(DamagedFile, Dump)
{
    const DamagedCase& c = GetParam();
    if (!c.DumpFault.empty())
        GTEST_SKIP() << "known fault: " << c.DumpFault;
    fs::path file = WriteFile(c.Name, c.Bytes);
    ExpectOutcome("dump", RunCli({"dump", file.string()}, c.Seconds), c.Dump, c.Message);
    fs::remove(file);
}

TEST_P(DamagedFile, Render)
{
    const DamagedCase& c = GetParam();
    if (!c.RenderFault.empty())
        GTEST_SKIP() << "known fault: " << c.RenderFault;
    if (!RenderAvailable())
        GTEST_SKIP() << "orvel-rel has no render command yet";
    fs::path file = WriteFile(c.Name, c.Bytes);
    fs::path out = WorkDir() / (c.Name + ".png");
    ExpectOutcome("render",
                  RunCli({"render", file.string(), "--page", std::to_string(c.Page), "-o", out.string()},
                         c.Seconds),
                  c.Render, c.Message);
    fs::remove(file);
    fs::remove(out);
}

// The same page drawn through the preview, with everything around it: a
// file the plain render handles is handled here too, and any other ends
// cleanly.
TEST_P(DamagedFile, RenderInThePreview)
{
    const DamagedCase& c = GetParam();
    if (!c.RenderFault.empty())
        GTEST_SKIP() << "known fault: " << c.RenderFault;
    if (!RenderAvailable())
        GTEST_SKIP() << "orvel-rel has no render command yet";
    fs::path file = WriteFile(c.Name, c.Bytes);
    fs::path out = WorkDir() / (c.Name + "-framed.png");
    ExpectOutcome("render in the preview",
                  RunCli({"render", file.string(), "--page", std::to_string(c.Page), "--ruler",
                          "both-cm", "--grid", "--shadow", "3", "-o", out.string()},
                         c.Seconds),
                  c.Render == Outcome::Success ? Outcome::Success : Outcome::Either, c.Message);
    fs::remove(file);
    fs::remove(out);
}

// Each test process writes into its own folder and removes it at the end.
class WorkDirCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(WorkDir(), ignored);
    }
};
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new WorkDirCleanup);

INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.Name; });

// The undamaged file that the table cuts and poisons: both commands handle
// it, so every failure above comes from the damage.
TEST(DamagedFileBaseline, RichFileReadsAndRenders)
{
    if (CliPath().empty())
        GTEST_SKIP() << "orvel-rel is not built in " << ORVEL_BINARY_DIR;
    for (int version : {1101, 2018}) {
        SCOPED_TRACE("version " + std::to_string(version));
        fs::path file = WriteFile("baseline-" + std::to_string(version), relfix::RichFile(version, 2).Bytes());
        ExpectOutcome("dump", RunCli({"dump", file.string()}), Outcome::Success, "");
        if (RenderAvailable()) {
            ExpectOutcome("render",
                          RunCli({"render", file.string(), "--page", "1", "-o", (WorkDir() / "b.png").string()}),
                          Outcome::Success, "");
        }
    }
}

}  // namespace
