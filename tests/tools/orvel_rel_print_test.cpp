// orvel-rel print: its arguments and what it does where there is no printer.
#include <gtest/gtest.h>

#include <cstdlib>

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
    TTempFile rel(NumberedPages(2));
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"", "usage: orvel-rel print FILE"},
        {rel.Path() + " --pages", "usage: orvel-rel print FILE"},
        {rel.Path() + " --bogus", "usage: orvel-rel print FILE"},
        {rel.Path() + " --pages 3-2", "--pages needs a first page not after the last, not \"3-2\""},
        {rel.Path() + " --pages x", "--pages needs a whole number from 1 to 9999, not \"x\""},
        {rel.Path() + " --copies 0", "--copies needs a whole number from 1 to 9999, not \"0\""},
        {rel.Path() + " --to /nonexistent/dir/out.pdf",
         "cannot print into \"/nonexistent/dir/out.pdf\": the folder \"/nonexistent/dir\" does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const TCliResult r = RunCli("print " + c.args);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

TEST_F(OrvelRelPrint, WithoutAPrinterNothingIsPrintedAndTheExitCodeSaysSo)
{
    TTempFile rel(NumberedPages(2));
    const std::string out = rel.Path() + ".pdf";
    // A scheduler that does not exist has no printers; the machine's own
    // is never asked.
    setenv("CUPS_SERVER", "/nonexistent/orvel-no-scheduler.sock", 1);
    const TCliResult r = RunCli("print " + rel.Path() + " --to " + out);
    unsetenv("CUPS_SERVER");
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_NE(access(out.c_str(), F_OK), 0) << "nothing was written";
}

} // namespace
