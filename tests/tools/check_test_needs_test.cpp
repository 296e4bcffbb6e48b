// scripts/check-test-needs names each missing face in its one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tools/cli_runner.h"

namespace {

TEST(CheckTestNeeds, NamesEveryFaceThatFontconfigCannotFind)
{
    // A fontconfig setup that knows no font directory at all.
    const std::string dir = testing::TempDir() + "orvel-no-fonts-" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::ofstream(dir + "/fonts.conf")
        << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << dir << "</cachedir></fontconfig>\n";
    const std::string script = std::string(ORVEL_SOURCE_DIR) + "/scripts/check-test-needs";
    const std::string errPath = dir + "/err";
    const int status =
        system(("FONTCONFIG_FILE='" + dir + "/fonts.conf' bash '" + script + "' 2>'" + errPath + "'").c_str());
    std::ifstream in(errPath);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    system(("rm -rf '" + dir + "'").c_str());

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const char* face : {"\"Liberation Sans\"", "\"Liberation Serif\"", "\"Liberation Mono\"",
                             "\"Standard Symbols PS\"", "Japanese, Chinese and Korean"})
        EXPECT_NE(err.find(face), std::string::npos) << face << " in " << err;

    // With the machine's own fonts, nothing is missing here.
    EXPECT_EQ(system(("bash '" + script + "'").c_str()), 0);
}

} // namespace
