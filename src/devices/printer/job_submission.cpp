/*
 * Turns the runs of a print document into CUPS jobs. Submit decides whether the copies are made
 * here or by the queue and calls SubmitRun once per job. SubmitRun builds the options, creates the
 * job and streams its documents into it; the document marked as last closes the job. CUPS keeps
 * only its latest error, so a failed step goes straight to Fail, which reads that error, cancels
 * the job if there is one and throws.
 */
#include "devices/printer/job_submission.h"

#include "devices/dev_mode.h"
#include "devices/printer/cups_destinations.h"
#include "devices/printer/cups_library.h"
#include "devices/printer/print_system_error.h"
#include "devices/printer/printer_capabilities.h"
#include "platform/base/message_hook.h"

namespace {

// The options of one job, freed with it.
class TJobOptions {
public:
    ~TJobOptions() { Cups().cupsFreeOptions(FCount, FOptions); }
    void Add(const char* name, const std::string& value)
    {
        // cupsAddOption may move the array and returns the new count, so both fields are updated
        // together. Adding a name a second time replaces its value.
        FCount = Cups().cupsAddOption(name, value.c_str(), FCount, &FOptions);
    }
    int Count() const { return FCount; }
    cups_option_t* Options() const { return FOptions; }

private:
    int FCount = 0;
    cups_option_t* FOptions = nullptr;
};

// 2 turns the sheet on its long edge, 3 on its short edge. Other values, 0 and 1 among them, mean
// one side.
const char* PpdDuplex(int16_t duplex)
{
    return duplex == 2 ? "DuplexNoTumble" : duplex == 3 ? "DuplexTumble" : "None";
}

const char* IppSides(int16_t duplex)
{
    return duplex == 2 ? "two-sided-long-edge" : duplex == 3 ? "two-sided-short-edge" : "one-sided";
}

// Documents are sent in pieces of this size, so memory use doesn't grow with the file: 150,000
// bytes go as 65,536, 65,536 and 18,928.
constexpr size_t ChunkSize = 64 * 1024;

} // namespace

// The capabilities and settings are kept by reference and must outlive this object; the other
// arguments are its own.
TJobSubmission::TJobSubmission(std::string destination, const TPrinterCapabilities& caps, const TDevMode& settings,
                               std::string title, std::function<bool()> goOn)
    : FDestination(std::move(destination)), FCaps(caps), FSettings(settings), FTitle(std::move(title)),
      FGoOn(std::move(goOn))
{
}

void TJobSubmission::Submit(TPrintDocument& document)
{
    // The later steps all call into the CUPS library, so without it the submission ends before a
    // job exists.
    if (!Cups().Loaded())
        throw EPrintSystemError(TransText("Cannot create the print job on " + FDestination + ": " + Cups().Problem()),
                                FDestination, Cups().Problem(), true);
    auto& runs = document.Runs();
    // A zero or negative count in the record prints one copy.
    const int copies = FSettings.dmCopies > 0 ? FSettings.dmCopies : 1;
    const bool collate = FSettings.dmCollate == 1;
    // Copies made by the queue repeat within one job, so with several runs they would come out as
    // 1, 1, 2, 2. One run, or uncollated copies, can be left to the queue.
    if (runs.size() > 1 && collate && copies > 1) {
        // 1, 2, 3, 1, 2, 3: each copy of the whole document in turn.
        for (int copy = 0; copy < copies; ++copy) {
            for (auto& run : runs) {
                if (!FGoOn())
                    return;
                // The loop already makes the copies, so each job asks for one. Three copies of two
                // runs give six jobs; passing the count on as well would print nine copies.
                SubmitRun(*run, 1, false);
            }
        }
        return;
    }
    for (auto& run : runs) {
        if (!FGoOn())
            return;
        SubmitRun(*run, copies, collate);
    }
}

void TJobSubmission::SubmitRun(TPrintDocument::TRun& run, int copies, bool collate)
{
    TJobOptions options;
    options.Add("copies", std::to_string(copies));
    options.Add("print-scaling", "none");
    // Without a source of its own, or with a code the printer doesn't list, the run names no
    // source and the queue's default applies.
    const TPrinterSource* source = run.HasSource ? FCaps.SourceForCode(run.SourceCode) : nullptr;
    if (FCaps.FromPpd) {
        if (!run.MediaKeyword.empty())
            options.Add("PageSize", run.MediaKeyword);
        if (source)
            options.Add("InputSlot", source->Keyword);
        // Sent for one-sided jobs too, since leaving it out would let a two-sided queue default
        // decide.
        if (FCaps.Duplex)
            options.Add("Duplex", PpdDuplex(FSettings.dmDuplex));
        if (FCaps.PpdCollate)
            options.Add("Collate", collate ? "True" : "False");
    } else {
        if (!run.MediaKeyword.empty())
            options.Add("media", run.MediaKeyword);
        if (source)
            options.Add("media-source", source->Keyword);
        if (FCaps.Duplex)
            options.Add("sides", IppSides(FSettings.dmDuplex));
    }
    options.Add("multiple-document-handling",
                collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    const int jobId = Cups().cupsCreateJob(CUPS_HTTP_DEFAULT, FDestination.c_str(), FTitle.c_str(), options.Count(),
                                           options.Options());
    // CUPS numbers jobs from 1 and returns 0 on failure. The 0 passed to Fail says there is no job
    // to cancel.
    if (jobId <= 0)
        Fail("create the print job", 0);
    // Counted as soon as the job exists, before its documents are sent, so a job that Fail cancels
    // afterwards stays in the count.
    ++FJobsCreated;
    // Pass-through bytes go first, as a raw document of the same job: they
    // are meant for the printer before the pages. A queue that refuses raw
    // documents would be left holding a job without its pages.
    if (!run.Raw.empty() && !FCaps.RawDocuments)
        FDroppedRaw = true;
    else if (!run.Raw.empty())
        SendRaw(jobId, run.Raw, false);
    // The raw document is sent with last unset, which keeps the job open for the pages; this one
    // closes it.
    SendFile(jobId, *run.File, true);
}

void TJobSubmission::SendRaw(int jobId, const std::vector<uint8_t>& bytes, bool last)
{
    const TCupsLibrary& cups = Cups();
    // The three calls belong together: start opens the request, write fills it, finish ends it and
    // reads the answer. HTTP_STATUS_CONTINUE means the scheduler is still taking data.
    if (cups.cupsStartDocument(CUPS_HTTP_DEFAULT, FDestination.c_str(), jobId, "raw", CUPS_FORMAT_RAW, last ? 1 : 0) !=
        HTTP_STATUS_CONTINUE)
        Fail("send the print document", jobId);
    if (cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(bytes.data()), bytes.size()) !=
        HTTP_STATUS_CONTINUE)
        Fail("send the print document", jobId);
    // The successful IPP statuses run up to this value, so success with a remark, such as ignored
    // attributes, passes and only real errors fail.
    if (cups.cupsFinishDocument(CUPS_HTTP_DEFAULT, FDestination.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        Fail("send the print document", jobId);
}

void TJobSubmission::SendFile(int jobId, QIODevice& file, bool last)
{
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        throw EReportError(TransText("Cannot read the print document: " + file.errorString().toStdString()));
    // The file was just written, or already sent for an earlier copy, so its position is usually
    // at the end. Without the rewind nothing would be read.
    file.seek(0);
    const TCupsLibrary& cups = Cups();
    if (cups.cupsStartDocument(CUPS_HTTP_DEFAULT, FDestination.c_str(), jobId, FTitle.c_str(), CUPS_FORMAT_PDF,
                               last ? 1 : 0) != HTTP_STATUS_CONTINUE)
        Fail("send the print document", jobId);
    std::vector<char> buffer(ChunkSize);
    for (;;) {
        const qint64 got = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0)
            throw EReportError(TransText("Cannot read the print document: " + file.errorString().toStdString()));
        if (got == 0)
            break;
        if (cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(), static_cast<size_t>(got)) !=
            HTTP_STATUS_CONTINUE)
            Fail("send the print document", jobId);
    }
    if (cups.cupsFinishDocument(CUPS_HTTP_DEFAULT, FDestination.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        Fail("send the print document", jobId);
}

void TJobSubmission::Fail(const std::string& what, int jobId)
{
    const TCupsLibrary& cups = Cups();
    const ipp_status_t status = cups.cupsLastError();
    const char* error = cups.cupsLastErrorString();
    // Copied at once: the queue lookup and the cancelling below are CUPS calls themselves and may
    // replace the last error and its text.
    const std::string reason = error && *error ? error : "unknown error";
    // A scheduler that cannot be reached leaves the system's reason for the
    // failed connection ("No such file or directory" for a socket that is
    // gone), which says nothing to the user on its own. A lost connection
    // counts as an internal error, so the queue is asked for once more.
    const bool notAnswering = status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
                              (status == IPP_STATUS_ERROR_INTERNAL && !TCupsDestinations::Exists(FDestination));
    const std::string shown = notAnswering ? "the print system is not answering (" + reason + ")" : reason;
    // The job was created but didn't get all its documents, so it is removed rather than left
    // waiting for them. The final 0 cancels without purging the job's record.
    if (jobId > 0)
        cups.cupsCancelJob2(CUPS_HTTP_DEFAULT, FDestination.c_str(), jobId, 0);
    throw EPrintSystemError(TransText("Cannot " + what + " on " + FDestination + ": " + shown), FDestination, reason,
                            notAnswering);
}
