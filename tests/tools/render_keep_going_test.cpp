// orvel-rel render --pages --keep-going: a page that cannot be drawn gets
// no picture, the pages after it are drawn as without it (on any number of
// threads), and every failed page is named at the end with a non-zero exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace fs = std::filesystem;

namespace {

class RenderKeepGoing : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
        Dir = fs::temp_directory_path() / ("orvel-keep-going-" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    TCliResult Render(const std::string& file, const std::string& options, const std::string& name)
    {
        fs::create_directories(Dir / name);
        return RunCli("render " + file + " " + options + " -o " + (Dir / name / "p%d.ppm").string());
    }
    std::vector<std::string> Listing(const std::string& name) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir / name))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Contents(const std::string& name, const std::string& file) const
    {
        std::ifstream in(Dir / name / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Dir;
};

TEST_F(RenderKeepGoing, TheDamagedPageIsLeftOutAndNamed)
{
    TRelFile file = NumberedPages(5);
    file.Pages[2].Commands.Byte(200); // page 3 stops with a code no command has
    TTempFile damaged(file);
    const std::vector<std::string> drawn{"p1.ppm", "p2.ppm", "p4.ppm", "p5.ppm"};
    for (int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        const std::string name = "jobs" + std::to_string(jobs);
        const TCliResult r = Render(damaged.Path(), "--pages 1-5 --keep-going --jobs " + std::to_string(jobs), name);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_NE(r.Err.find("page 3 failed: Unexpected code found in report file."), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("1 page failed: 3"), std::string::npos) << r.Err;
        EXPECT_EQ(Listing(name), drawn);
    }
    for (const std::string& picture : drawn)
        EXPECT_TRUE(Contents("jobs1", picture) == Contents("jobs3", picture)) << picture;
    // The page after the damaged one is drawn as the undamaged file draws it.
    TTempFile whole(NumberedPages(5));
    ASSERT_EQ(Render(whole.Path(), "--pages 4-4", "whole").ExitCode, 0);
    EXPECT_TRUE(Contents("whole", "p4.ppm") == Contents("jobs1", "p4.ppm"));
}

TEST_F(RenderKeepGoing, RangesToTheEndAndOptionsThatNeedARange)
{
    TTempFile report(NumberedPages(5));
    const TCliResult tail = Render(report.Path(), "--pages 4- --keep-going", "tail");
    EXPECT_EQ(tail.ExitCode, 0) << tail.Err;
    EXPECT_EQ(Listing("tail"), (std::vector<std::string>{"p4.ppm", "p5.ppm"}));
    const TCliResult alone = Render(report.Path(), "--page 2 --keep-going", "alone");
    EXPECT_EQ(alone.ExitCode, 64);
    EXPECT_NE(alone.Err.find("--keep-going needs --pages"), std::string::npos) << alone.Err;
}

} // namespace
