#pragma once
#include <cstdint>

class TFilePrinter;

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
    explicit TPrintCommand(TFilePrinter& printer);
    ~TPrintCommand();
    TPrintCommand(const TPrintCommand&) = delete;
    TPrintCommand& operator=(const TPrintCommand&) = delete;

    // pageCount: the report's pages as the preview counts them. Raises
    // what a job raises, and when the output file cannot be written.
    void Run(int32_t pageCount);
    // The whole file once, as its header asks, as a command of one job.
    void RunOnce();

    // The range a print dialog starts from after printing: every page.
    static void ResetRange(TFilePrinter& printer);

private:
    void RunJobs(int32_t pageCount);

    TFilePrinter& FPrinter;
    bool FEnded = false;
};
