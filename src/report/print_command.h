#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TFilePrinter;

// How a print command counts its copies.
enum class TCopyCount {
    // The print dialog's count: for one copy each job keeps the copies the
    // report's header asks for (the window's print command).
    HeaderForOne,
    // A count the user typed: that many copies in all, whatever the header
    // asks for (the command line's --copies).
    Exact,
};

// How a print command ended. JobsSent counts the jobs handed to the print
// system; PagesFailed the pages (once a copy) that an error kept from
// printing; Cancelled whether the user stopped the command.
struct TPrintResult {
    int32_t JobsSent = 0;
    int32_t PagesFailed = 0;
    bool Cancelled = false;
};

// One print command over a report file, as the viewer's print button and
// the command-line print run it once the range, copies and collation are
// chosen: collated, or a single copy, it prints the whole file that many
// times; otherwise each page of the range as jobs of one page, every copy
// of a page before the next page. The jobs share one answer about the
// output file that the header names. Whatever way the command ends, the
// printer's range goes back to 1 ... 9999, so that the next dialog offers
// every page.
class TPrintCommand {
public:
    explicit TPrintCommand(TFilePrinter& printer, TCopyCount count = TCopyCount::HeaderForOne);
    ~TPrintCommand();
    TPrintCommand(const TPrintCommand&) = delete;
    TPrintCommand& operator=(const TPrintCommand&) = delete;

    // pageCount: the report's pages as the preview counts them. Raises
    // what a job raises, and when the output file cannot be written; a
    // failure of the print system part-way says how far the command got.
    // Result() tells how it ended also after an error.
    TPrintResult Run(int32_t pageCount);
    // The whole file once, as its header asks, as a command of one job.
    TPrintResult RunOnce();
    const TPrintResult& Result() const { return FResult; }

    // The range a print dialog starts from after printing: every page.
    static void ResetRange(TFilePrinter& printer);

private:
    struct TJob {
        int32_t First = 0; // 0: the whole file
        int32_t Last = 0;
        int32_t Copies = 0; // 0: the header's
        int32_t Pages = 0;
    };
    TPrintResult RunCommand(int32_t pageCount, bool once);
    void PlanJobs(int32_t pageCount, bool once);
    void RunJobs();
    [[noreturn]] void RethrowWithProgress(size_t failedJob);

    TFilePrinter& FPrinter;
    TCopyCount FCount;
    bool FEnded = false;
    TPrintResult FResult;
    std::vector<TJob> FJobs;
    int32_t FJobsAtStart = 0;
};
