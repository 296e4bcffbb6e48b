// Job guards, page selection, print-job settings, device names, status.
#include <algorithm>
#include <cctype>

#include "devices/base_device.h"
#include "devices/print_dialog_options.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "engine/base_report.h"
#include "engine/status_control.h"
#include "engine/str_convert.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/ui_services.h"

// Keeps the state flags of a job, decides which pages belong to it, and hands print settings to
// the output device. Printing is set from BeginJob to EndJob; Aborted, set by AbortJob and cleared
// by BeginJob or RestartPage, makes CheckPrinting throw EAbort. ShowPrintDialog fills
// PageSelection, which takes precedence over FirstPage and LastPage whenever it is not empty.
// Copies, collation, duplex and paper source go to CurrentDevice(), while the dialog, the output
// file and the device names use the shared printer device, which may be null.
void TBaseReport::CheckPrinting() const
{
    // Tested before Aborted because EndJob leaves that flag set: a call after an aborted job has
    // ended gets the invalid-call error, not EAbort.
    if (!Printing)
        RaiseError("Invalid method call.  Report is not printing.");
    if (Aborted)
        throw EAbort();
}

void TBaseReport::CheckNotPrinting() const
{
    if (Printing)
        RaiseError("Invalid method call.  Report already printing.");
}

// Only raises flags: Printing stays set, so the job remains open until EndJob runs.
void TBaseReport::AbortJob()
{
    Aborted = 1;
    PageSkipped = 1;
}

void TBaseReport::BeginJob()
{
    Printing = 1;
    Aborted = 0;
}

void TBaseReport::RestartPage()
{
    Aborted = 0;
    PageSkipped = 0;
}

void TBaseReport::EndJob()
{
    Printing = 0;
    ClearFontCache();
    FreeLineLists();
}

namespace {

std::string UpperTrimmed(const std::string& token)
{
    std::size_t first = 0;
    std::size_t last = token.size();
    while (first < last && token[first] == ' ')
        ++first;
    while (last > first && token[last - 1] == ' ')
        --last;
    std::string upper = token.substr(first, last - first);
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 127 can be.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The verdict of one page-selection token for page n.
bool TokenSelects(const std::string& token, int32_t n)
{
    if (token == "E" || token == "EVEN")
        return n % 2 == 0;
    // Compared with 0 rather than 1, since the remainder of a negative odd number is -1.
    if (token == "O" || token == "ODD")
        return n % 2 != 0;
    if (token == "A" || token == "ALL")
        return true;
    // The first hyphen splits the range, so a leading one is no minus sign: "3-7" takes pages 3 to
    // 7, "-5" takes 1 to 5, and "8-" takes 8 and up.
    const std::size_t hyphen = token.find('-');
    if (hyphen == std::string::npos)
        return n == StrToInt(token);
    const std::string from = token.substr(0, hyphen);
    const std::string to = token.substr(hyphen + 1);
    if (from.empty())
        return 1 <= n && n <= StrToInt(to);
    if (to.empty())
        return n >= StrToInt(from);
    return StrToInt(from) <= n && n <= StrToInt(to);
}

} // namespace

// Tokens are tried from left to right and the first match decides. With "R,2-4", page 3 is
// selected and page 9 is not; with "R" alone both are.
bool TBaseReport::PageSelected(int32_t n) const
{
    if (PageSelection.empty())
        return FirstPage <= n && n <= LastPage;
    // R only orders the pages: beside pages it selects none of its own,
    // alone it stands for all of them.
    bool pagesNamed = false;
    std::size_t start = 0;
    while (start <= PageSelection.size()) {
        std::size_t comma = PageSelection.find(',', start);
        if (comma == std::string::npos)
            comma = PageSelection.size();
        const std::string token = UpperTrimmed(PageSelection.substr(start, comma - start));
        if (token != "R") {
            pagesNamed = true;
            if (TokenSelects(token, n))
                return true;
        }
        // After the last token comma equals the size, so start becomes size + 1 and the loop ends.
        start = comma + 1;
    }
    return !pagesNamed;
}

bool TBaseReport::ReverseOrder() const
{
    // Looking for the letter anywhere is enough, as none of the other keywords (EVEN, ODD, ALL)
    // contains an R.
    return std::any_of(PageSelection.begin(), PageSelection.end(),
                       [](unsigned char c) { return std::toupper(c) == 'R'; });
}

void TBaseReport::UpdateStatusText()
{
    if (StatusControl == nullptr)
        return;
    StatusControl->SetText(ExpandStatusText());
    YieldToUI();
}

void TBaseReport::SetStatusControl(TStatusControl* control)
{
    // The control is not owned, so the report registers to hear of its destruction and withdraws
    // from the old one. Setting the same control again skips the withdrawal.
    if (StatusControl != nullptr && StatusControl != control)
        StatusControl->RemoveFreeNotification(this);
    StatusControl = control;
    if (control != nullptr)
        control->FreeNotification(this);
}

void TBaseReport::YieldToUI()
{
    UI().ProcessMessages();
}

// ---- print-job settings ----

void TBaseReport::SetCopies(int32_t n)
{
    CheckNotPrinting();
    // A count of zero or less is stored in Copies but not sent to the device; render output only
    // stores it.
    if (!IsRenderOutput() && n > 0)
        CurrentDevice().PutCopies(n);
    Copies = n;
}

bool TBaseReport::Collate() const
{
    return CurrentDevice().GetCollate();
}

void TBaseReport::SetCollate(bool collate)
{
    CurrentDevice().PutCollate(collate);
}

void TBaseReport::SetDuplexMode(TRPDuplex duplex)
{
    CurrentDevice().PutDuplex(duplex);
}

bool TBaseReport::ChoosePaperSource(const std::string& name)
{
    return CurrentDevice().PickBin(name, false);
}

// Returns null when there is no printer device or no printer, so callers must test the result.
TDevMode* TBaseReport::GetPrinterDevMode() const
{
    TRPPrinterDevice* printer = SharedPrinterDevice();
    if (printer == nullptr || printer->NoPrinters())
        return nullptr;
    return printer->CurrentSettings();
}

void TBaseReport::SetOutputFile(const std::string& name)
{
    // Tested first, so for render output the call does nothing, even during a job, instead of
    // raising an error.
    if (IsRenderOutput())
        return;
    CheckNotPrinting();
    OutputFile = name;
    if (TRPPrinterDevice* printer = SharedPrinterDevice())
        printer->PutOutputFile(name);
}

bool TBaseReport::ShowPrintDialog()
{
    // The old selection is dropped even if no dialog can be shown.
    PageSelection.clear();
    TRPPrinterDevice* printer = SharedPrinterDevice();
    if (printer == nullptr)
        return false;
    TRPPrintDialogOptions options;
    options.CollateCopies = CurrentDevice().GetCollate();
    options.CopyCount = CurrentDevice().GetCopies();
    options.FromPage = FirstPage;
    options.ToPage = LastPage;
    options.MinPage = 1;
    options.MaxPage = LastPage;
    options.DialogFlags = PrintDialogFlag(pdAllowPages) | PrintDialogFlag(pdWarn);
    options.ToFile = false;
    options.Range = rgAll;
    const bool confirmed = printer->RunPrintDialog(options);
    PageSelection = options.PageSelection;
    // What the dialog hands back is taken over whether confirmed or not.
    CurrentDevice().PutCollate(options.CollateCopies);
    // Raises an error while a job is printing; by then the page selection and collation have
    // already been taken over.
    SetCopies(options.CopyCount);
    if (options.Range == rgPages) {
        FirstPage = options.FromPage;
        LastPage = options.ToPage;
    } else if (options.Range == rgAll) {
        // Any other range kind leaves FirstPage and LastPage as they were.
        FirstPage = 1;
        LastPage = 99999;
    }
    return confirmed;
}

// ---- output device names ----

std::string TBaseReport::GetDeviceName() const
{
    // Preview is tested first, so its name does not depend on whether a printer exists.
    if (OutputKind() == okPreview)
        return TransText("Preview");
    if (TRPPrinterDevice* printer = SharedPrinterDevice())
        return TransText(printer->SelDeviceName());
    return TransText("Render");
}

std::string TBaseReport::GetDriverName() const
{
    if (OutputKind() == okPreview)
        return TransText("Preview");
    if (TRPPrinterDevice* printer = SharedPrinterDevice())
        return TransText(printer->SelDriverName());
    return TransText("Render");
}

std::string TBaseReport::GetOutputName() const
{
    if (OutputKind() == okPreview)
        return TransText("Screen");
    if (TRPPrinterDevice* printer = SharedPrinterDevice())
        return TransText(printer->SelPortName());
    return TransText("Render");
}

void TBaseReport::FreeLineLists()
{
    PendingHorzLines.clear();
    PendingVertLines.clear();
}

// The cursor is reset along with the stops so that it cannot point past the emptied list.
void TBaseReport::ClearTabs()
{
    TabStops.clear();
    TabCursor = 0;
}

void TBaseReport::ResetTabCursor()
{
    TabCursor = 0;
}
