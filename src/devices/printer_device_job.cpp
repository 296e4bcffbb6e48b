// Documents and pages of the printer device: a PDF per document, sent to
// CUPS (or written to the output file) when the document closes.
#include <QString>

#include <algorithm>

#include "devices/job_settings_check.h"
#include "devices/printer/job_submission.h"
#include "devices/printer/printer_context.h"
#include "devices/printer_canvas.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "platform/text/code_page.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/ui_services.h"

namespace {

// IPP names hold at most 255 octets.
constexpr qsizetype MaxJobNameBytes = 255;

// The document title, in the ANSI code page, as a job name: UTF-8, control
// characters as blanks, cut at a character boundary.
std::string JobName(const std::string& title)
{
    QString name = QString::fromStdU16String(TCodePage::Get(TCodePage::SystemAnsi()).ToUtf16(title));
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    while (name.toUtf8().size() > MaxJobNameBytes)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name.toStdString();
}

} // namespace

void TRPPrinterDevice::RequireNoDoc()
{
    if (InJob)
        throw EReportError(TransText("Invalid method call.  Device already printing."));
}

void TRPPrinterDevice::RequireDocOpen()
{
    if (!InJob)
        throw EReportError(TransText("Invalid method call.  Device is not printing."));
}

void TRPPrinterDevice::PutOutputFile(const std::string& name)
{
    RequireNoDoc();
    std::optional<std::string> file = name.empty() ? std::nullopt : std::optional<std::string>(name);
    if (file != FOutputFile)
        FHeldDocument.reset(); // pages held for another file are not written
    FOutputFile = std::move(file);
}

void TRPPrinterDevice::HoldOutputFile()
{
    RequireNoDoc();
    FHoldOutput = true;
}

void TRPPrinterDevice::EndOutputFileHold(bool commit)
{
    RequireNoDoc();
    FHoldOutput = false;
    std::unique_ptr<TPrintDocument> held = std::move(FHeldDocument);
    FOutputFile.reset();
    if (held && commit && held->PageCount() > 0) {
        held->Finish();
        held->Commit();
    }
}

// A report header writes copies, paper and source straight into the
// record, unchecked: before a job is made of them they are held against
// what the printer offers.
void TRPPrinterDevice::CheckJobSettings()
{
    if (!FSettings || !FCapabilities)
        return;
    TJobSettingsLimits limits;
    limits.MaxCopies = GetMaxCopies();
    for (const TDeviceList::Entry& e : *GetPaperList())
        limits.PaperCodes.push_back(e.Code);
    for (const TDeviceList::Entry& e : *GetBinList())
        limits.SourceCodes.push_back(e.Code);
    GetPaperLimits(limits.SmallestPaper, limits.LargestPaper);
    const TDevMode checked = CheckedJobSettings(*FSettings, FCapabilities->DefaultSettings(), limits);
    const TDevMode& r = *FSettings;
    if (checked.dmCopies != r.dmCopies || checked.dmPaperSize != r.dmPaperSize ||
        checked.dmPaperWidth != r.dmPaperWidth || checked.dmPaperLength != r.dmPaperLength ||
        checked.dmDefaultSource != r.dmDefaultSource) {
        *FSettings = checked;
        FSettingsDirty = true;
    }
}

void TRPPrinterDevice::OpenDoc()
{
    RequireNoDoc();
    CheckJobSettings();
    ApplySettings(false);
    // The output context is made from the settings record, which is how
    // every setting, also those written straight into it, reaches the job.
    RequireContext(ckOutput);
    InJob = true;
    JobCancelled = false;
    if (FPrinterCanvas)
        FPrinterCanvas->Refresh();
    FPageOpen = false;
}

void TRPPrinterDevice::StartDocumentPage()
{
    if (FContext && FContext->Document) {
        FContext->Document->StartPage(FContext->Geometry());
        AttachCanvas();
    }
}

void TRPPrinterDevice::OpenDocAndPage()
{
    OpenDoc();
    StartDocumentPage();
    FPageOpen = true;
}

void TRPPrinterDevice::StartSheet(bool output)
{
    RequireDocOpen();
    // Ending a PDF page needs nothing: the next page or the end of the
    // document closes it.
    if (FSettingsDirty)
        ApplySettings(true);
    else if (FPrinterCanvas)
        FPrinterCanvas->Refresh();
    if (output)
        StartDocumentPage();
    FPageOpen = output;
}

void TRPPrinterDevice::NextSheet()
{
    RequireDocOpen();
    if (FSettingsDirty)
        ApplySettings(true);
    StartDocumentPage();
}

void TRPPrinterDevice::CloseDoc()
{
    RequireDocOpen();
    std::unique_ptr<TPrintDocument> document;
    if (FContext)
        document = std::move(FContext->Document);
    AttachCanvas();
    RequireContext(ckNone);
    try {
        // A document without pages, or an abandoned one, sends nothing;
        // a held one waits for the end of the hold.
        if (document && !JobCancelled && FHoldOutput && FOutputFile)
            FHeldDocument = std::move(document);
        else if (document && !JobCancelled && document->PageCount() > 0)
            SubmitDocument(*document);
    } catch (...) {
        document.reset();
        InJob = false;
        JobCancelled = false;
        throw;
    }
    document.reset();
    InJob = false;
    JobCancelled = false;
}

void TRPPrinterDevice::SubmitDocument(TPrintDocument& document)
{
    document.Finish();
    if (FOutputFile) {
        document.Commit();
        return;
    }
    if (!FCapabilities || !FSettings)
        RaiseInvalidPrinter();
    if (FStandIn) {
        FStandIn->Submit(document);
        ++FJobsSubmitted;
        return;
    }
    // Pending events run between the jobs; a document abandoned meanwhile
    // (the window closed) stops the submission.
    TJobSubmission submission(SelDeviceName(), *FCapabilities, *FSettings, JobName(DocTitle),
                              [this] { return JobAbortProc() && InJob && !JobCancelled; });
    try {
        submission.Submit(document);
    } catch (...) {
        FJobsSubmitted += submission.JobsCreated();
        throw;
    }
    FJobsSubmitted += submission.JobsCreated();
    if (submission.DroppedRaw() && !FRawDropWarned) {
        FRawDropWarned = true;
        UI().MessageBox(TransText("The printer " + SelDeviceName() +
                                  " does not take the report's data for the printer itself; it is left out "
                                  "and the pages are printed without it."),
                        TransText("Warning"), TMsgIcon::Warning, TMsgButtons::Ok);
    }
}

void TRPPrinterDevice::CancelDoc()
{
    RequireDocOpen();
    // The document is dropped, which removes its files: nothing reaches
    // the scheduler.
    if (FContext && FContext->Document) {
        FContext->Document.reset();
        AttachCanvas();
    }
    JobCancelled = true;
    CloseDoc();
}

void TRPPrinterDevice::SendRaw(const uint8_t* bytes, int32_t count)
{
    // The buffer as a printer escape takes it: a 16-bit count, then the
    // bytes. Only the bytes go to the scheduler, with the page's job.
    const auto size = static_cast<uint16_t>(std::clamp<int32_t>(count, 0, UINT16_MAX));
    FLastRawBuffer.assign({static_cast<uint8_t>(size & 0xFF), static_cast<uint8_t>(size >> 8)});
    if (bytes)
        FLastRawBuffer.insert(FLastRawBuffer.end(), bytes, bytes + size);
    ContextSink();
    if (FContext && FContext->Document && bytes)
        FContext->Document->AddRaw(bytes, size);
}

int32_t TRPPrinterDevice::GetTextWidthPx(const std::string& text)
{
    if (text.empty())
        return 1;
    const int32_t width = GetDrawCanvas()->TextWidth(text);
    return width == 0 ? 1 : width;
}

bool TRPPrinterDevice::JobAbortProc()
{
    UI().ProcessMessages();
    const TRPPrinterDevice* device = SharedPrinterDevice();
    return !(device && device->JobCancelled);
}
