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
// inch stays an inch. Collation is always stated, as the IPP choice that
// every queue honours (and the PPD's own option where it has one), so no
// printer default decides it. When a document of several runs asks for
// collated copies, the copies are made here, in page order, one copy per
// job. Pass-through bytes go only to a queue that takes raw documents;
// elsewhere they are left out (DroppedRaw) and the pages still print.
class TJobSubmission {
public:
    // GoOn is asked between jobs and documents; false stops the
    // submission (what was already sent stays sent).
    TJobSubmission(std::string destination, const TPrinterCapabilities& caps, const TDevMode& settings,
                   std::string title, std::function<bool()> goOn);

    // Raises EPrintSystemError with the scheduler's reason when a step
    // fails; the job of that step is cancelled, never left held.
    void Submit(TPrintDocument& document);

    int JobsCreated() const { return FJobsCreated; }
    bool DroppedRaw() const { return FDroppedRaw; }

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
    int FJobsCreated = 0;
    bool FDroppedRaw = false;
};
