#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// Hands out the pages of a range to the threads that draw it. A thread's
// report can only go forward, replaying without drawing the pages it does
// not draw, so its work is a run: consecutive pages drawn in order. Each
// thread starts with one run; a thread whose run is done takes the last
// part of the run that would end last, so that a thread on a slow core or
// with heavy pages is helped instead of being waited for. Its report goes
// on from where it stands or, when that is past the part it takes, starts
// again from the first page, whichever ends sooner.
//
// Every call gives the time it is made, in any unit; the pace of each run
// is measured from it. Replaying a page without drawing it costs
// `skipCost` of drawing one. Pages are numbered from 1; every page from
// `first` to `last` is handed out exactly once, unless a stop is set.
class TRunScheduler {
public:
    // `starts`: the first page of each thread's run, rising, the first one
    // `first`; run k is thread k's.
    TRunScheduler(int32_t first, int32_t last, const std::vector<int32_t>& starts,
                  double skipCost);

    // The first page of each thread's run, cut so that every thread, at the
    // same pace, ends at about the same time: a thread that starts later
    // first replays the pages before its run, so it draws fewer pages.
    // Fewer runs than jobs when there are fewer pages.
    static std::vector<int32_t> BalancedStarts(int32_t first, int32_t last, int32_t jobs,
                                               double skipCost);

    // The next page that run `run` draws, or 0 when the run is done.
    int32_t Claim(size_t run, double now);

    struct TSteal {
        size_t Run = 0;     // the new run, for Claim
        int32_t From = 0;   // its first page
        bool Fresh = false; // the thread's report starts again from the first page
    };
    // More work for the thread whose run `done` is done and whose report
    // would replay `position` next; nothing when taking any would not pay.
    std::optional<TSteal> Steal(size_t done, int32_t position, double now);

    // A page failed: no page from `page` on is handed out any more.
    void StopAt(int32_t page);

private:
    struct TRun {
        int32_t Next = 0; // the next page to hand out
        int32_t End = 0;  // one past the run's last page
        // Pace: the time of the second and of the last claim, and the
        // number of claims. The first page's time holds the replay of the
        // pages before it, so it is left out.
        int32_t Claims = 0;
        double SecondAt = 0;
        double LastAt = 0;
    };
    struct TCut {
        size_t Victim = 0;
        int32_t At = 0;
        bool Fresh = false;
        double Gain = 0;
    };
    // Time per page drawn in the run, or 0 when not known yet.
    static double Pace(const TRun& run);
    // The pace of the run, or that of all the runs when it is not known.
    double PaceOr(const TRun& run, double fallback) const;
    // The best cut of run `victim` for a thread at `position` drawing
    // at `pace`.
    TCut BestCut(size_t victim, int32_t position, double pace, double now) const;

    std::mutex FLock;
    std::vector<TRun> FRuns;
    const int32_t FFirst;
    const double FSkipCost;
    int32_t FStop; // one past the last page handed out
};

// What a thread does with the pages it is handed.
struct TRunSteps {
    // Replays page n, drawn or (to reach the state a later page starts
    // from) not; false ends the thread.
    std::function<bool(int32_t page, bool draw)> Step;
    // Starts the thread's report again from the first page, for a part of
    // another run that starts at `from`; false ends the thread.
    std::function<bool(int32_t from)> Restart;
};

// One thread's work: run `run`, then the parts of other runs that it takes
// over, replaying without drawing every page it does not draw. `first` is
// the first page of the range, where a report starts.
void DriveRuns(TRunScheduler& runs, size_t run, int32_t first, const TRunSteps& steps);
