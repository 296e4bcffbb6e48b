// The viewer's command line: a file, the page to open it at, help and
// version, and lines it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include "viewer/viewer_options.h"

namespace {

using TAction = TViewerOptions::TAction;

} // namespace

// Each row is a line without the program name. Page 0 means none was asked for, which is why an
// explicit 0 is refused; 1 to 65535 is accepted. After "--" even "-p" and "--help" are file names.
// Help wins over a bad page given before it, as in "-p x -h".
TEST(ViewerOptions, ReadsTheFileThePageHelpAndVersion)
{
    const struct {
        std::vector<std::string> line;
        TAction action;
        std::string file;
        int32_t page;
    } cases[] = {
        {{}, TAction::Run, "", 0},
        {{"a.rel"}, TAction::Run, "a.rel", 0},
        {{"-p", "7", "a.rel"}, TAction::Run, "a.rel", 7},
        {{"a.rel", "--page=65535"}, TAction::Run, "a.rel", 65535},
        {{"--", "-p"}, TAction::Run, "-p", 0},
        {{"a.rel", "--help"}, TAction::Help, "", 0},
        {{"-p", "x", "-h"}, TAction::Help, "", 0},
        {{"--version"}, TAction::Version, "", 0},
        {{"--", "--help"}, TAction::Run, "--help", 0},
        {{"-p"}, TAction::Error, "", 0},
        {{"-p", "0", "a.rel"}, TAction::Error, "", 0},
        {{"-p", "65536", "a.rel"}, TAction::Error, "", 0},
        {{"-p", "3x", "a.rel"}, TAction::Error, "", 0},
        {{"--page=", "a.rel"}, TAction::Error, "", 0},
        {{"-x", "a.rel"}, TAction::Error, "", 0},
        {{"a.rel", "b.rel"}, TAction::Error, "", 0},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.line)
            shown += a + " ";
        const TViewerOptions options = ParseViewerOptions(c.line);
        EXPECT_EQ(options.Action, c.action) << shown;
        // File and page count only for Run; the empty values in the other rows are fillers and are
        // not compared.
        if (c.action == TAction::Run) {
            EXPECT_EQ(options.File, c.file) << shown;
            EXPECT_EQ(options.StartPage, c.page) << shown;
        }
        // An error text has to be present exactly when the action is Error.
        EXPECT_EQ(options.Error.empty(), c.action != TAction::Error) << shown;
    }
}

// Only the option names are searched for, so the wording around them can change freely.
TEST(ViewerOptions, UsageNamesEveryOption)
{
    std::ostringstream usage;
    WriteViewerUsage(usage);
    for (const char* option : {"-p N", "--page=N", "--help", "--version", "ARQUIVO.REL"})
        EXPECT_NE(usage.str().find(option), std::string::npos) << option;
}
