#include "report/print_command.h"

#include <algorithm>
#include <exception>
#include <string>

#include "devices/printer/print_system_error.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "platform/base/message_hook.h"
#include "report/file_printer.h"

namespace {

int32_t JobsSubmitted()
{
    const TRPPrinterDevice* printer = SharedPrinterDevice();
    return printer ? printer->JobsSubmitted() : 0;
}

} // namespace

TPrintCommand::TPrintCommand(TFilePrinter& printer, TCopyCount count) : FPrinter(printer), FCount(count)
{
    FPrinter.BeginPrintCommand();
    FJobsAtStart = JobsSubmitted();
}

void TPrintCommand::ResetRange(TFilePrinter& printer)
{
    printer.FirstPage = 1;
    printer.LastPage = 9999;
}

TPrintCommand::~TPrintCommand()
{
    ResetRange(FPrinter);
    if (FEnded)
        return;
    try {
        FPrinter.EndPrintCommand();
    } catch (...) {
        // The error of the job that ended the command is on its way; the
        // output file keeps the pages before it when it can.
    }
}

TPrintResult TPrintCommand::Run(int32_t pageCount)
{
    return RunCommand(pageCount, false);
}

TPrintResult TPrintCommand::RunOnce()
{
    return RunCommand(0, true);
}

TPrintResult TPrintCommand::RunCommand(int32_t pageCount, bool once)
{
    PlanJobs(pageCount, once);
    RunJobs();
    FEnded = true;
    FPrinter.EndPrintCommand();
    return FResult;
}

// The jobs of the command, decided before the first one runs: a job reads
// the header again, which changes the copies it finds.
void TPrintCommand::PlanJobs(int32_t pageCount, bool once)
{
    FJobs.clear();
    if (once) {
        FJobs.push_back(TJob{0, 0, FCount == TCopyCount::Exact ? FPrinter.Copies : 0, 0});
        return;
    }
    const int32_t copies = FPrinter.Copies;
    // Pages of the range, as far as the preview counts them.
    const int32_t last = pageCount > 0 ? std::min(FPrinter.LastPage, pageCount) : FPrinter.LastPage;
    const int32_t rangePages = std::max(0, last - std::max(FPrinter.FirstPage, 1) + 1);
    if (FPrinter.Collate() || copies == 1) {
        const int32_t each = FCount == TCopyCount::Exact ? 1 : 0;
        for (int32_t i = 0; i < copies; ++i)
            FJobs.push_back(TJob{0, 0, each, rangePages});
        return;
    }
    FPrinter.LastPage = last;
    // Only the pages chosen get jobs, in the order chosen.
    const bool reverse = FPrinter.ReverseOrder();
    const int32_t first = FPrinter.FirstPage;
    for (int32_t k = 0; k <= last - first; ++k) {
        const int32_t p = reverse ? last - k : first + k;
        if (!FPrinter.PageSelected(p))
            continue;
        for (int32_t i = 0; i < copies; ++i)
            FJobs.push_back(TJob{p, p, 1, 1});
    }
}

void TPrintCommand::RunJobs()
{
    for (size_t i = 0; i < FJobs.size(); ++i) {
        const TJob& job = FJobs[i];
        try {
            FPrinter.PrintRange(job.First, job.Last, job.Copies);
        } catch (...) {
            FResult.JobsSent = JobsSubmitted() - FJobsAtStart;
            FResult.Cancelled = FPrinter.CancelRequested();
            if (!FResult.Cancelled) {
                int32_t failed = job.Pages;
                for (size_t j = i + 1; j < FJobs.size(); ++j)
                    failed += FJobs[j].Pages;
                FResult.PagesFailed = failed;
            }
            RethrowWithProgress(i);
        }
        FResult.JobsSent = JobsSubmitted() - FJobsAtStart;
        if (FPrinter.CancelRequested()) {
            FResult.Cancelled = true;
            return;
        }
    }
}

// A print system that fails part-way through a command of several jobs:
// the message says on which printer and how many jobs went before it.
void TPrintCommand::RethrowWithProgress(size_t failedJob)
{
    try {
        throw;
    } catch (const EPrintSystemError& e) {
        if (FJobs.size() < 2)
            throw;
        const std::string of = " of " + std::to_string(FJobs.size());
        const std::string progress = failedJob == 0 ? "before job 1" + of : "after job " + std::to_string(failedJob) + of;
        const std::string message = e.NotAnswering()
                                        ? "The print system stopped answering " + progress + " on " + e.Printer() +
                                              ": " + e.Reason()
                                        : "Printing on " + e.Printer() + " stopped " + progress + ": " + e.what();
        throw EPrintSystemError(TransText(message), e.Printer(), e.Reason(), e.NotAnswering());
    }
}
