// orvel-rel print: its arguments (printing itself is tested on the test queues).
#include <gtest/gtest.h>

#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

class OrvelRelPrint : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
    }
};

TEST_F(OrvelRelPrint, BadArgumentsAreRefusedBeforeAnythingIsPrinted)
{
    // The report is real and has two pages, so a refusal comes from the arguments after it and not
    // from a missing or unreadable file.
    TTempFile rel(NumberedPages(2));
    // Exit code 64 marks arguments that are wrong in themselves; 1 marks well-formed ones that
    // cannot be carried out, here a PDF whose folder does not exist.
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    } cases[] = {
        {"", 64, "usage: orvel-rel print FILE"},
        {rel.Path() + " --pages", 64, "usage: orvel-rel print FILE"},
        {rel.Path() + " --bogus", 64, "usage: orvel-rel print FILE"},
        {rel.Path() + " --pages 3-2", 64, "--pages needs a first page no later than the last, not \"3-2\""},
        {rel.Path() + " --pages x", 64, "--pages needs A-B, A- or N with pages from 1 to 65535, not \"x\""},
        {rel.Path() + " --copies 0", 64, "--copies needs a whole number from 1 to 9999, not \"0\""},
        {rel.Path() + " --to /nonexistent/dir/out.pdf", 1,
         "cannot print into \"/nonexistent/dir/out.pdf\": the folder \"/nonexistent/dir\" does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const TCliResult r = RunCli("print " + c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode);
        // A substring search, so more text around the message is allowed; the whole of the error
        // output is shown on failure.
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

} // namespace
