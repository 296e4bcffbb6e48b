// orvel-rel render --pages: a range drawn in one process, each page from the
// state the page before it left, with the same pictures on any number of
// threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so two missing pictures would compare
    // equal. The tests therefore check exit codes, and the folder listings where job counts are
    // compared, before the contents.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RenderRange : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once but TearDown still runs, then with an empty FDir, which
        // names nothing to remove.
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
        // One moment for every run: the samples show the date and time.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        // The process id keeps test programs running side by side apart. A folder left by an
        // earlier process with the same id is cleared first, since stale pictures would show up in
        // the listings.
        FDir = fs::temp_directory_path() / ("orvel-range-" + std::to_string(getpid()));
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is taken back before other tests run.
        unsetenv("SOURCE_DATE_EPOCH");
        fs::remove_all(FDir);
    }

    // Renders into a folder of its own; the exit code and the folder.
    std::pair<TCliResult, fs::path> Render(const std::string& file, const std::string& options,
                                           const std::string& name)
    {
        const fs::path dir = FDir / name;
        fs::create_directories(dir);
        // %d stands for the page number without padding: page 7 becomes page-7.ppm.
        TCliResult r = RunCli("render " + file + " " + options + " -o " +
                              (dir / "page-%d.ppm").string());
        return {r, dir};
    }

    static std::vector<std::string> Listing(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Folder iteration has no set order, so the names are sorted to be comparable. The order
        // is that of text: page-10.ppm comes before page-2.ppm.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path FDir;
};

TEST_F(RenderRange, AnyNumberOfJobsDrawsTheSamePictures)
{
    TTempFile dense(StatefulDensePages(40));
    const std::string sample = std::string(ORVEL_BINARY_DIR) + "/samples/sample.rel";
    const std::string showcase = std::string(ORVEL_BINARY_DIR) + "/samples/showcase.rel";
    // A count of 0 leaves the number of pictures unchecked. The others follow from the range,
    // which includes both ends: 7-31 gives 31 - 7 + 1 = 25.
    struct Case {
        std::string file;
        std::string pages;
        size_t count;
    } cases[] = {{sample, "1-2", 2}, {showcase, "1-9", 0}, {dense.Path(), "1-40", 40},
                 {dense.Path(), "7-31", 25}};
    for (const Case& c : cases) {
        if (!fs::exists(c.file))
            continue;
        SCOPED_TRACE(c.file + " " + c.pages);
        const auto [one, oneDir] = Render(c.file, "--pages " + c.pages + " --jobs 1", "one");
        ASSERT_EQ(one.ExitCode, 0) << one.Err;
        const std::vector<std::string> names = Listing(oneDir);
        if (c.count > 0)
            EXPECT_EQ(names.size(), c.count);
        for (int jobs : {2, 8}) {
            const auto [many, manyDir] =
                Render(c.file, "--pages " + c.pages + " --jobs " + std::to_string(jobs), "many");
            ASSERT_EQ(many.ExitCode, 0) << many.Err;
            ASSERT_EQ(Listing(manyDir), names) << jobs << " jobs";
            for (const std::string& name : names)
                EXPECT_TRUE(Contents(oneDir / name) == Contents(manyDir / name))
                    << name << " differs with " << jobs << " jobs";
            // Both job counts use the folder "many", so it is removed between them; a page left by
            // the 2-job run would hide one that the 8-job run failed to write.
            fs::remove_all(manyDir);
        }
        fs::remove_all(oneDir);
    }
}

TEST_F(RenderRange, PagesCarryTheStateThatThePageBeforeLeft)
{
    TTempFile dense(StatefulDensePages(6));
    const auto [range, rangeDir] = Render(dense.Path(), "--pages 1-6 --jobs 3", "range");
    ASSERT_EQ(range.ExitCode, 0) << range.Err;
    for (int page : {1, 3}) {
        const fs::path alone = FDir / ("alone-" + std::to_string(page) + ".ppm");
        const TCliResult r = RunCli("render " + dense.Path() + " --page " +
                                    std::to_string(page) + " -o " + alone.string());
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        const std::string inRange = Contents(rangeDir / ("page-" + std::to_string(page) + ".ppm"));
        // Page 1 starts from the job's start state either way; page 3 in
        // the range has page 2's named value and page 1's font.
        if (page == 1)
            EXPECT_TRUE(Contents(alone) == inRange);
        else
            EXPECT_FALSE(Contents(alone) == inRange);
    }
}

TEST_F(RenderRange, ADamagedPageEndsTheRangeWhateverTheJobs)
{
    TRelFile file = StatefulDensePages(12);
    file.Pages[7].Commands.Byte(44); // a code outside the table on page 8
    TTempFile damaged(file);
    for (int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        const auto [r, dir] =
            Render(damaged.Path(), "--pages 1-12 --jobs " + std::to_string(jobs), "damaged");
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Err.find("page 8: Unexpected code found in report file."), std::string::npos)
            << r.Err;
        // Pages 1 to 7 must be there and 8 to 12 must not, even with 4 jobs, where another thread
        // may have been given a page after the damaged one.
        std::vector<std::string> expected;
        for (int page = 1; page < 8; ++page)
            expected.push_back("page-" + std::to_string(page) + ".ppm");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(dir), expected);
        fs::remove_all(dir);
    }
}

TEST_F(RenderRange, OptionsAndOutputNames)
{
    TTempFile file(NumberedPages(3));
    // A range past the end is cut to the report's pages: 2-9 of three pages draws 2 to 3. Code 64
    // is for options wrong in themselves or together, 1 for an output name that does not suit.
    struct Case {
        std::string options;
        int exitCode;
        std::string message;
    } cases[] = {
        {"--pages 1-3 -o -", 0, ""},
        {"--pages 2-9 --jobs 2 -o -", 0, "rendering pages 2 to 3"},
        {"--pages 1-3 -o " + (FDir / "same.png").string(), 1, "needs %d"},
        {"--pages 3-1 -o -", 64, "no later than the last"},
        {"--pages 1-3 --jobs 0 -o -", 64, "--jobs needs a whole number"},
        {"--page 1 --jobs 2 -o -", 64, "--jobs needs --pages"},
        {"--pages 1-3 -o " + (FDir / "p%d.gif").string(), 1, "must end in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Render() is not used, because each case brings its own -o and a folder made by Render()
        // would break the listing check below.
        const TCliResult r = RunCli("render " + file.Path() + " " + c.options);
        EXPECT_EQ(r.ExitCode, c.exitCode) << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    }
    EXPECT_TRUE(Listing(FDir).empty()) << "nothing written";
}

} // namespace
