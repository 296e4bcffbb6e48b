// The child-process runner must see every way a damaged file can end the
// tool, or the table of damaged files proves nothing.
#include <gtest/gtest.h>

#include <csignal>

#include "robustness/child_process.h"

namespace {

ChildProcess::Result Shell(const std::string& script, ChildProcess::Limits limits = {})
{
    return ChildProcess::Run({"/bin/sh", "-c", script}, limits);
}

TEST(ChildProcess, ReportsExitCodeAndErrorOutput)
{
    ChildProcess::Result r = Shell("echo out; echo oops >&2; exit 3");
    ASSERT_TRUE(r.Started);
    EXPECT_FALSE(r.Signaled);
    EXPECT_FALSE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_EQ(r.Stderr, "oops\n");
    EXPECT_EQ(r.Stdout, "out\n");
}

TEST(ChildProcess, ReportsACrashAndKillsAHang)
{
    ChildProcess::Result crash = Shell("kill -SEGV $$");
    EXPECT_TRUE(crash.Signaled);
    EXPECT_EQ(crash.Signal, SIGSEGV);

    ChildProcess::Limits limits;
    limits.Seconds = 1;
    ChildProcess::Result hang = Shell("exec sleep 20", limits);
    EXPECT_TRUE(hang.TimedOut);
}

TEST(ChildProcess, MeasuresPeakMemoryAndEnforcesTheAddressSpaceLimit)
{
    // The shell holds a 200 MB text in memory.
    const std::string hog = "x=$(head -c 200000000 /dev/zero | tr '\\0' a); echo ${#x}";
    ChildProcess::Result free = Shell(hog);
    ASSERT_EQ(free.ExitCode, 0) << free.Stderr;
    EXPECT_GE(free.PeakRssMb, 150);

    if (ChildProcess::UnderAsan())
        GTEST_SKIP() << "RLIMIT_AS cannot be used under AddressSanitizer";
    ChildProcess::Limits limits;
    limits.AddressSpaceMb = 128;
    ChildProcess::Result limited = Shell(hog, limits);
    EXPECT_NE(limited.Stdout, "200000000\n") << "the limit did not hold";
}

}  // namespace
