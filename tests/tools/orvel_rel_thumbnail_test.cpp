#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tools/cli_runner.h"

namespace fs = std::filesystem;

namespace {

// The command a file manager runs: the installed entry's Exec line with
// its input, output and size filled in.
std::string ThumbnailerCommand(const std::string& in, const std::string& out, int size)
{
    std::ifstream entry(std::string(ORVEL_SOURCE_DIR) + "/packaging/orvel-rel.thumbnailer");
    std::string line, exec;
    while (std::getline(entry, line))
        if (line.rfind("Exec=", 0) == 0)
            exec = line.substr(5);
    exec = std::regex_replace(exec, std::regex("%i"), in);
    exec = std::regex_replace(exec, std::regex("%o"), out);
    exec = std::regex_replace(exec, std::regex("%s"), std::to_string(size));
    return exec;
}

// A file manager's environment: no display variables, no runtime folder,
// only what a sanitizer build needs to judge leaks as the other tests do.
std::string FileManagerEnvironment(const std::string& home)
{
    std::string prefix = "env -i PATH=/usr/bin:/bin HOME=" + home + " ";
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            prefix += std::string(name) + "='" + value + "' ";
    return prefix;
}

// The thumbnailer says nothing in a file manager's environment.
TEST(OrvelRelThumbnail, TheEntrysCommandFitsPageOneIntoTheSizeQuietly)
{
    const std::string sample = std::string(ORVEL_BINARY_DIR) + "/samples/showcase.rel";
    const fs::path dir = fs::temp_directory_path() / ("orvel-thumb-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int size : {64, 256}) {
        SCOPED_TRACE(size);
        const std::string out = (dir / ("t" + std::to_string(size) + ".png")).string();
        std::string command = ThumbnailerCommand(sample, out, size);
        ASSERT_EQ(command.rfind("orvel-rel ", 0), 0u) << command;
        const TCliResult r =
            RunCliWith(FileManagerEnvironment(dir.string()), command.substr(std::string("orvel-rel ").size()));
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Err, "");
        const QImage image(QString::fromStdString(out));
        ASSERT_FALSE(image.isNull());
        // The showcase's pages are portrait: the height fills the size.
        EXPECT_EQ(image.height(), size);
        EXPECT_LT(image.width(), size);
        EXPECT_GT(image.width(), size / 2);
        // Not a blank page: the title's ink is there.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 10);
    }
    const std::string damaged = (dir / "damaged.REL").string();
    std::ofstream(damaged) << "Z";
    const std::string out = (dir / "damaged.png").string();
    const TCliResult r = RunCli(ThumbnailerCommand(damaged, out, 128).substr(std::string("orvel-rel ").size()));
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("damaged.REL"), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(dir);
}

} // namespace
