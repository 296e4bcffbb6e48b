// The scheduler that hands out a range's pages to threads in runs, and
// moves the end of a run to a thread that is done.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "orvel_rel/run_scheduler.h"

namespace {

constexpr double kSkip = 0.05;

// Threads drawing a range at their own speeds (time units per page drawn),
// on a clock of their own: each takes its next step when it is the
// earliest. Checks that every thread only ever goes forward between fresh
// starts, and answers when the last one ends and who drew what.
struct TSimulation {
    int32_t First;
    int32_t Last;
    std::vector<double> Speeds;

    double Makespan = 0;
    std::map<int32_t, int> Drawn; // page -> times drawn

    void Run(bool steal)
    {
        const size_t n = Speeds.size();
        const std::vector<int32_t> starts =
            TRunScheduler::BalancedStarts(First, Last, static_cast<int32_t>(n), kSkip);
        TRunScheduler runs(First, Last, starts, kSkip);
        std::vector<double> clock(n, 0);
        std::vector<int32_t> position(n, First);
        std::vector<size_t> run(n);
        std::vector<bool> done(n, false);
        for (size_t k = 0; k < n; ++k) {
            run[k] = k;
            done[k] = k >= starts.size(); // no run: fewer pages than threads
        }
        for (;;) {
            size_t k = n;
            for (size_t j = 0; j < n; ++j)
                if (!done[j] && (k == n || clock[j] < clock[k]))
                    k = j;
            if (k == n)
                break;
            if (const int32_t page = runs.Claim(run[k], clock[k])) {
                ASSERT_GE(page, position[k]) << "thread " << k << " went back";
                clock[k] += Speeds[k] * (kSkip * (page - position[k]) + 1);
                position[k] = page + 1;
                ++Drawn[page];
                continue;
            }
            const auto next = steal ? runs.Steal(run[k], position[k], clock[k]) : std::nullopt;
            if (!next) {
                done[k] = true;
                Makespan = std::max(Makespan, clock[k]);
                continue;
            }
            if (next->Fresh)
                position[k] = First;
            ASSERT_GE(next->From, position[k]);
            run[k] = next->Run;
        }
    }
};

TEST(RunScheduler, EveryPageIsDrawnOnceAndSlowThreadsAreHelped)
{
    struct Case {
        const char* name;
        int32_t first, last;
        std::vector<double> speeds;
        double bound; // the longest a thread may take, with the runs moved
    } cases[] = {
        // One thread on a core four times slower: without help everyone
        // waits for its hundred pages at 4 units each (about 430); all
        // four drawing at their pace with no replay would take 123.
        {"slow first thread", 1, 400, {4, 1, 1, 1}, 160},
        {"slow last thread", 1, 400, {1, 1, 1, 4}, 160},
        // About 670 without help, 254 at best.
        {"mixed speeds", 201, 1700, {1, 1.5, 2, 1, 3, 1, 1, 2.5}, 360},
        // The first cut already has every thread end together.
        {"even speeds", 1, 1000, {1, 1, 1, 1, 1, 1, 1, 1}, 150},
        {"more threads than pages", 5, 7, {1, 2, 3, 1, 1}, 3.5},
        {"one page", 9, 9, {5, 1}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSimulation alone{c.first, c.last, c.speeds};
        alone.Run(false);
        TSimulation helped{c.first, c.last, c.speeds};
        helped.Run(true);
        for (const TSimulation* s : {&alone, &helped}) {
            ASSERT_EQ(s->Drawn.size(), size_t(c.last - c.first + 1));
            EXPECT_EQ(s->Drawn.begin()->first, c.first);
            EXPECT_EQ(s->Drawn.rbegin()->first, c.last);
            for (const auto& [page, times] : s->Drawn)
                EXPECT_EQ(times, 1) << "page " << page;
        }
        EXPECT_LE(helped.Makespan, alone.Makespan);
        EXPECT_LE(helped.Makespan, c.bound) << "without help: " << alone.Makespan;
    }
}

// Claims the pages of run `run` before `upTo`, one a time unit from `at`;
// answers the time of the last claim.
double ClaimUpTo(TRunScheduler& runs, size_t run, int32_t upTo, double at)
{
    for (int32_t page = 0; (page = runs.Claim(run, at)) != 0 && page + 1 < upTo;)
        at += 1;
    return at;
}

TEST(RunScheduler, AThreadPastTheWorkStartsAgainOnlyWhenThatPays)
{
    // Run 1 (pages 101-200) is done while run 0 has drawn 3 pages: starting
    // again from page 1 costs a twentieth of a drawing per page before the
    // cut, far less than the 97 pages left.
    TRunScheduler early(1, 200, {1, 101}, kSkip);
    ClaimUpTo(early, 1, 201, 0);
    const double now = ClaimUpTo(early, 0, 4, 97) + 1;
    const auto back = early.Steal(1, 201, now);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->Fresh);
    EXPECT_GE(back->From, 50);
    EXPECT_LE(back->From, 56);

    // Far into the file, replaying up to the cut from page 1 costs more
    // than the pages left would: a thread past them gets nothing, one that
    // stands before them goes on from where it is.
    TRunScheduler late(1, 10200, {1, 10001, 10101}, kSkip);
    ClaimUpTo(late, 0, 10001, 0);
    ClaimUpTo(late, 2, 10201, 9900);
    const double at = ClaimUpTo(late, 1, 10004, 9997) + 1;
    EXPECT_FALSE(late.Steal(2, 10201, at).has_value());
    const auto on = late.Steal(0, 10001, at);
    ASSERT_TRUE(on.has_value());
    EXPECT_FALSE(on->Fresh);
    EXPECT_GE(on->From, 10050);
    EXPECT_LE(on->From, 10056);
}

TEST(RunScheduler, NoPageFromAStopOnIsHandedOut)
{
    TRunScheduler runs(1, 100, {1, 51}, kSkip);
    EXPECT_EQ(runs.Claim(0, 0), 1);
    EXPECT_EQ(runs.Claim(1, 0), 51);
    runs.StopAt(30);
    double at = 1;
    for (int32_t page = 0; (page = runs.Claim(0, at)) != 0; at += 1)
        EXPECT_LT(page, 30);
    EXPECT_EQ(runs.Claim(1, at), 0);
    EXPECT_FALSE(runs.Steal(1, 52, at).has_value());
    EXPECT_FALSE(runs.Steal(0, 30, at).has_value());
}

} // namespace
