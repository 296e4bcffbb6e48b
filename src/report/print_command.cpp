#include "report/print_command.h"

#include "report/file_printer.h"

TPrintCommand::TPrintCommand(TFilePrinter& printer) : FPrinter(printer)
{
    FPrinter.BeginPrintCommand();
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

void TPrintCommand::Run(int32_t pageCount)
{
    RunJobs(pageCount);
    FEnded = true;
    FPrinter.EndPrintCommand();
}

void TPrintCommand::RunOnce()
{
    FPrinter.Execute();
    FEnded = true;
    FPrinter.EndPrintCommand();
}

void TPrintCommand::RunJobs(int32_t pageCount)
{
    const int32_t copies = FPrinter.Copies;
    if (FPrinter.Collate() || copies == 1) {
        for (int32_t i = 0; i < copies && !FPrinter.CancelRequested(); ++i)
            FPrinter.Execute();
        return;
    }
    if (pageCount < FPrinter.LastPage)
        FPrinter.LastPage = pageCount;
    // Only the pages chosen get jobs, in the order chosen.
    const bool reverse = FPrinter.ReverseOrder();
    const int32_t first = FPrinter.FirstPage, last = FPrinter.LastPage;
    for (int32_t k = 0; k <= last - first; ++k) {
        const int32_t p = reverse ? last - k : first + k;
        if (!FPrinter.PageSelected(p))
            continue;
        for (int32_t i = 0; i < copies; ++i) {
            FPrinter.PrintRange(p, p, 1);
            if (FPrinter.CancelRequested())
                return;
        }
    }
}
