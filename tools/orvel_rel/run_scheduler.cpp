/*
 * Splits a page range into runs and moves work between them while threads draw. BalancedStarts
 * picks the first cuts; each thread then loops in DriveRuns, claiming one page at a time and, once
 * its run is empty, calling Steal. The claim times kept in each run are the only measure of speed,
 * and Steal weighs possible cuts by them. One mutex guards the runs and the stop page, which all
 * threads share.
 */
#include "orvel_rel/run_scheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// A cut must save at least this many of the thief's page drawings: smaller
// ones would only trade pages back and forth at the end of the range.
constexpr double kMinGain = 2.0;

// The scheduler's clock.
double Seconds()
{
    // Steady, so a change of the system time cannot distort the differences between claims.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TRunScheduler::TRunScheduler(int32_t first, int32_t last, const std::vector<int32_t>& starts,
                             double skipCost)
    : FFirst(first), FSkipCost(skipCost), FStop(last + 1)
{
    for (size_t k = 0; k < starts.size(); ++k)
        FRuns.push_back({starts[k], k + 1 < starts.size() ? starts[k + 1] : last + 1});
}

std::vector<int32_t> TRunScheduler::BalancedStarts(int32_t first, int32_t last, int32_t jobs,
                                                   double skipCost)
{
    // The range must hold at least one page, or the clamp below gets an upper bound under its
    // lower one.
    const int32_t pages = last - first + 1;
    jobs = std::clamp(jobs, 1, pages);
    // Pages covered when every thread spends `time` page drawings.
    auto covered = [&](double time, std::vector<int32_t>* starts) {
        double start = 0;
        for (int32_t k = 0; k < jobs && start < pages; ++k) {
            if (starts)
                starts->push_back(first + static_cast<int32_t>(start));
            // At least one page per thread, even when replaying alone uses up the time.
            start += std::max(1.0, std::floor(time - skipCost * start));
        }
        return start;
    };
    double lo = 1, hi = pages;
    // Bisects on the time; `hi` always covers the range, since one thread alone draws it in
    // `pages`. With pages 1 to 10, two jobs and a skip cost of 0.5, `hi` ends at 7.1875: the first
    // thread draws 7 pages, the second floor(7.1875 - 3.5) = 3, so the starts are 1 and 8.
    while (hi - lo > 0.5) {
        const double mid = (lo + hi) / 2;
        (covered(mid, nullptr) >= pages ? hi : lo) = mid;
    }
    std::vector<int32_t> starts;
    covered(hi, &starts);
    return starts;
}

int32_t TRunScheduler::Claim(size_t run, double now)
{
    std::lock_guard guard(FLock);
    TRun& r = FRuns[run];
    if (r.Next >= std::min(r.End, FStop))
        return 0;
    if (++r.Claims == 2)
        r.SecondAt = now;
    r.LastAt = now;
    return r.Next++;
}

void TRunScheduler::StopAt(int32_t page)
{
    std::lock_guard guard(FLock);
    // The earliest stop wins, whatever order threads report in; pages already claimed are not
    // recalled.
    FStop = std::min(FStop, page);
}

double TRunScheduler::Pace(const TRun& run)
{
    // Claims at 0, 10, 12 and 14 give (14 - 10) / 2 = 2 per page.
    return run.Claims >= 3 ? (run.LastAt - run.SecondAt) / (run.Claims - 2) : 0;
}

double TRunScheduler::PaceOr(const TRun& run, double fallback) const
{
    if (const double pace = Pace(run); pace > 0)
        return pace;
    return fallback;
}

TRunScheduler::TCut TRunScheduler::BestCut(size_t victim, int32_t position, double pace,
                                           double now) const
{
    TRun run = FRuns[victim];
    run.End = std::min(run.End, FStop);
    TCut best{victim, 0, false, 0};
    // The victim keeps at least its next page, so a single unclaimed page cannot be split.
    if (run.End - run.Next < 2)
        return best;
    // A victim without a measured pace is assumed to be as fast as the thief.
    const double slow = PaceOr(run, pace);
    // The victim has been on its current page since its last claim.
    const double onPage = std::clamp(now - run.LastAt, 0.0, slow);
    auto victimLeft = [&](int32_t at) { return slow * (at - run.Next) + slow - onPage; };
    auto thiefLeft = [&](int32_t at, int32_t base) {
        return pace * (FSkipCost * (at - base) + (run.End - at));
    };
    // The cut where both sides end together.
    auto balanced = [&](int32_t base) {
        // Solves victimLeft(at) = thiefLeft(at, base) for `at`. With Next 11, End 21, both paces
        // 1, onPage 0, skip cost 0.5 and base 5, it is (10 + 21 - 2.5) / 1.5 = 19: both sides then
        // need 9 instead of the victim's 11, a gain of 2.
        const double at = (slow * (run.Next - 1) + onPage + pace * run.End -
                           pace * FSkipCost * base) /
                          (slow + pace - pace * FSkipCost);
        return std::clamp(static_cast<int32_t>(std::lround(at)), run.Next + 1, run.End - 1);
    };
    auto consider = [&](int32_t at, int32_t base, bool fresh) {
        const double gain =
            victimLeft(run.End) - std::max(victimLeft(at), thiefLeft(at, base));
        // On a tie the earlier candidate stays, so a restart must be strictly better than going
        // on.
        if (gain > best.Gain)
            best = {victim, at, fresh, gain};
    };
    // Going on from where the thread stands, if it is not past the cut.
    const int32_t on = std::max(balanced(position), position);
    if (on < run.End)
        consider(on, position, false);
    consider(balanced(FFirst), FFirst, true);
    return best;
}

std::optional<TRunScheduler::TSteal> TRunScheduler::Steal(size_t done, int32_t position,
                                                          double now)
{
    // Held from the estimate to the cut, so the victim cannot claim a page at or past the cut
    // meanwhile.
    std::lock_guard guard(FLock);
    double sum = 0;
    int known = 0;
    for (const TRun& run : FRuns)
        if (const double pace = Pace(run); pace > 0) {
            sum += pace;
            ++known;
        }
    const double pace = PaceOr(FRuns[done], known > 0 ? sum / known : 1.0);
    TCut best;
    for (size_t k = 0; k < FRuns.size(); ++k) {
        const TCut cut = BestCut(k, position, pace, now);
        if (cut.Gain > best.Gain)
            best = cut;
    }
    if (best.Gain < kMinGain * pace)
        return std::nullopt;
    const int32_t end = FRuns[best.Victim].End;
    FRuns[best.Victim].End = best.At;
    // Runs are only appended, so indexes held by other threads stay valid.
    FRuns.push_back({best.At, end});
    return TSteal{FRuns.size() - 1, best.At, best.Fresh};
}

void DriveRuns(TRunScheduler& runs, size_t run, int32_t first, const TRunSteps& steps)
{
    int32_t position = first; // the page the report replays next
    for (;;) {
        for (int32_t page; (page = runs.Claim(run, Seconds())) != 0; position = page + 1) {
            // Catches the report up to the claimed page, whose drawing needs the state the earlier
            // pages leave.
            for (; position < page; ++position)
                if (!steps.Step(position, false))
                    return;
            if (!steps.Step(page, true))
                return;
        }
        const std::optional<TRunScheduler::TSteal> steal = runs.Steal(run, position, Seconds());
        if (!steal)
            return;
        if (steal->Fresh) {
            if (!steps.Restart(steal->From))
                return;
            position = first;
        }
        run = steal->Run;
    }
}
