// The print job of TFilePrinter: a range of pages of the report file as
// one printer document, and the print command that groups jobs.
#include <algorithm>
#include <cctype>
#include <exception>

#include "devices/base_device.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "engine/date_time_format.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/ui_services.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "report/file_printer.h"
#include "report/header_output_file.h"

void TFilePrinter::Start()
{
    PrintRange(0, 0, 0);
}

void TFilePrinter::Finish()
{
}

void TFilePrinter::Execute()
{
    PrintRange(0, 0, 0);
}

void TFilePrinter::PrintRange(int32_t first, int32_t last, int32_t copies)
{
    // Refused before anything changes: a job already running reads its
    // header again when HeaderLoaded is cleared under it.
    CheckNotPrinting();
    HeaderLoaded = false;
    if (IsRenderOutput()) {
        UI().MessageBox(TransText("No printers are defined, aborting print job."), TransText("Error"),
                        TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    StartDateTime = DateTimeNow();
    PendingOrientation = orDefault;
    FCancelRequested = false;
    if (!FInPrintCommand) {
        // This job is a command of its own: nothing an earlier one decided
        // about an output file carries over.
        ReleaseOutputFile();
        FOutputDecision = {};
        if (TRPPrinterDevice* printer = SharedPrinterDevice())
            printer->BeginWarningRun();
    }

    TBusyCursor busy;
    if (!OpenInputStream())
        return;
    try {
        RunPrintJob(first, last, copies);
    } catch (...) {
        EndPrintJob(true);
        throw;
    }
    EndPrintJob(false);
}

void TFilePrinter::RunPrintJob(int32_t first, int32_t last, int32_t copies)
{
    LoadHeader();
    ApplyOutputFileDecision();
    if (copies > 0)
        SetCopies(copies);
    StartNavigation();

    TRPBaseDevice& device = CurrentDevice();
    device.DocTitle = Title;
    BeginJob();
    device.OpenDoc();
    ResetReplayState();

    // A first page below 1 means page 1 (0 by definition; a negative one
    // would otherwise wrap round to the last page).
    const int32_t from = std::max(first, 1);
    const int32_t to = last >= 1 && last < PageCount ? last : PageCount;
    TPageOrientation sheetOrientation = Orientation;
    const auto printOne = [&](int32_t p) {
        PageSkipped = !(PageSelected(p) && !Aborted);
        device.StartSheet(!PageSkipped);
        // A turn asked for during the last page reaches the sheet only now:
        // its unprintable strips are read again, as the sheet now lies.
        if (Orientation != sheetOrientation) {
            sheetOrientation = Orientation;
            QueryDeviceMetrics();
        }
        YieldToUI();
        if (FCancelRequested)
            throw EAbort();
        PrintPage(static_cast<uint16_t>(p));
        CurrentPage = p;
        YieldToUI();
        if (FCancelRequested)
            throw EAbort();
    };
    if (ReverseOrder()) {
        for (int32_t p = to; p >= from; --p)
            printOne(p);
    } else {
        for (int32_t p = from; p <= to; ++p)
            printOne(p);
    }
}

void TFilePrinter::EndPrintJob(bool failing)
{
    TRPBaseDevice& device = CurrentDevice();
    std::exception_ptr closeError;
    try {
        if (device.InJob) {
            if (FCancelRequested)
                device.CancelDoc();
            else
                device.CloseDoc();
        }
    } catch (...) {
        closeError = std::current_exception();
        // Whatever failed, the device must not stay inside the document.
        try {
            if (device.InJob)
                device.CancelDoc();
        } catch (...) {
        }
    }
    EndJob();
    // The device's canvas outlives this report and its next report must
    // not find this one's pattern there.
    const TPixelGraphic* pattern = BrushPattern.get();
    if (TCanvas* canvas = device.GetDrawCanvas(); canvas && canvas->Brush.Bitmap == pattern)
        DetachBrushPattern(*canvas);
    if (StreamMode != smUser)
        FreeStream();
    if (!FInPrintCommand) {
        try {
            ReleaseOutputFile();
        } catch (...) {
        }
    }
    // An error of the job itself says more than a failure to close after it.
    if (closeError && !failing)
        std::rethrow_exception(closeError);
}

void TFilePrinter::CancelPrinting()
{
    if (!Printing)
        return;
    FCancelRequested = true;
    AbortJob();
    // A document being handed to the spooler stops there too.
    if (!IsRenderOutput() && CurrentDevice().InJob)
        CurrentDevice().JobCancelled = true;
}

// ---- the print command and its output file ----

void TFilePrinter::BeginPrintCommand()
{
    CheckNotPrinting();
    ReleaseOutputFile();
    FOutputDecision = {};
    FCancelRequested = false;
    FInPrintCommand = true;
    if (TRPPrinterDevice* printer = SharedPrinterDevice())
        printer->BeginWarningRun();
}

void TFilePrinter::EndPrintCommand()
{
    FInPrintCommand = false;
    FOutputDecision = {};
    if (!Printing)
        ReleaseOutputFile();
}

void TFilePrinter::SetCommandOutputFile(const std::string& path)
{
    FOutputDecision.Decided = true;
    FOutputDecision.Path = path;
}

void TFilePrinter::ConfirmOutputFile(const std::string& name)
{
    if (FOutputDecision.Decided) {
        ApplyOutputFileDecision();
        return;
    }
    FOutputDecision.Decided = true;
    const THeaderOutputFile file(name);
    if (!file.Refusal().empty()) {
        UI().MessageBox(TransText("The report names the output file \"" + file.Name() +
                                  "\", which cannot be used on this system: " + file.Refusal() +
                                  ". The report is printed on the printer."),
                        TransText("Warning"), TMsgIcon::Warning, TMsgButtons::Ok);
        return;
    }
    const std::string question =
        TransText("The report is to be printed into the file \"" + file.Path() + "\". Print into this file?");
    if (UI().MessageBox(question, TransText("Confirm"), TMsgIcon::Question, TMsgButtons::YesNo) !=
        TMsgResult::Yes)
        return;
    // Better no printout at all than one that ends in a file that never
    // appears.
    const std::string problem = THeaderOutputFile::WriteProblem(file.Path());
    if (!problem.empty())
        RaiseError("Cannot print into the file \"" + file.Path() + "\": " + problem + ".");
    FOutputDecision.Path = file.Path();
    ApplyOutputFileDecision();
}

void TFilePrinter::ApplyOutputFileDecision()
{
    if (FOutputDecision.Path.empty() || (FOutputFileSet && OutputFile == FOutputDecision.Path))
        return;
    SetOutputFile(FOutputDecision.Path);
    FOutputFileSet = !IsRenderOutput();
    if (FOutputFileSet && FInPrintCommand) {
        if (TRPPrinterDevice* printer = SharedPrinterDevice()) {
            printer->HoldOutputFile();
            FOutputFileHeld = true;
        }
    }
}

void TFilePrinter::ReleaseOutputFile()
{
    if (!FOutputFileSet)
        return;
    FOutputFileSet = false;
    std::exception_ptr writeError;
    if (FOutputFileHeld) {
        FOutputFileHeld = false;
        try {
            if (TRPPrinterDevice* printer = SharedPrinterDevice())
                printer->EndOutputFileHold(!FCancelRequested);
        } catch (...) {
            writeError = std::current_exception();
        }
    }
    SetOutputFile(std::string());
    if (writeError)
        std::rethrow_exception(writeError);
}
