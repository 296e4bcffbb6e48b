#pragma once
#include <functional>
#include <string>

#include "devices/printer/print_document.h"

class TPrinterCapabilities;
struct TDevMode;

// Sends a finished document to a CUPS queue: one job per run of pages
// that share a paper source, each with the record's copies, collation,
// sides, media and source, as PPD keywords on a queue with a driver and
// as IPP names on a driverless one, and print scaling off, so that an
// inch stays an inch. When a document of several runs asks for collated
// copies, the copies are made here, in page order, one copy per job.
class TJobSubmission {
public:
    // GoOn is asked between jobs and documents; false stops the
    // submission (what was already sent stays sent).
    TJobSubmission(std::string destination, const TPrinterCapabilities& caps, const TDevMode& settings,
                   std::string title, std::function<bool()> goOn);

    // Raises EReportError with the scheduler's reason when a step fails.
    void Submit(TPrintDocument& document);

private:
    void SubmitRun(TPrintDocument::TRun& run, int copies, bool collate);
    void SendFile(int jobId, QIODevice& file, bool last);
    void SendRaw(int jobId, const std::vector<uint8_t>& bytes, bool last);
    [[noreturn]] void Fail(const std::string& what, int jobId);

    std::string FDestination;
    const TPrinterCapabilities& FCaps;
    const TDevMode& FSettings;
    std::string FTitle;
    std::function<bool()> FGoOn;
};
