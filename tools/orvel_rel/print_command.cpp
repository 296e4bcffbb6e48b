// orvel-rel print FILE [--printer NAME] [--pages A-B] [--copies N]
// [--collate] [--to OUT] [--yes]: prints a report file without a window,
// through the same print jobs as the viewer's print button. Without
// --pages and --copies it prints the file once as the header asks (its
// copies and settings hold); otherwise it runs the print command over the
// chosen range and copies. --to prints into a file (through the printer,
// so a printer is needed) and wins over a file that the header names;
// without it, --yes answers the header's question about its file with Yes.
#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "orvel_rel/batch.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "platform/base/ui_services.h"
#include "report/file_printer.h"
#include "report/header_output_file.h"
#include "report/print_command.h"
#include "report/file_printer_decode_image.h"

namespace {

struct TPrintOptions {
    std::string File;
    std::string Printer;
    std::optional<std::pair<int32_t, int32_t>> Pages;
    std::optional<int32_t> Copies;
    bool Collate = false;
    std::string To;
    bool Yes = false;
};

constexpr const char* kUsage = "FILE [--printer NAME] [--pages A-B] [--copies N] [--collate] [--to OUT] [--yes]";

TPrintOptions ParseOptions(const TCliArgs& args)
{
    TPrintOptions o;
    if (args.Operands().size() != 1)
        throw EUsageError("print needs one report file");
    o.File = args.Operands()[0];
    o.Printer = args.Value("printer").value_or("");
    if (const std::optional<TPageRange> pages = args.Pages("pages"))
        o.Pages = std::make_pair(pages->First, pages->Last);
    if (args.Has("copies"))
        o.Copies = args.Number("copies", 1, 9999, 1);
    o.Collate = args.Has("collate");
    o.To = args.Value("to").value_or("");
    o.Yes = args.Has("yes");
    return o;
}

// The tool's UI for the length of the command: questions are answered Yes
// with --yes (and the question is written), errors are counted for the exit
// code, and in a terminal a page counter runs on standard error while the
// jobs let pending events run.
class TPrintUI : public TUIServices {
public:
    TPrintUI(std::ostream& err, const TPrintOptions& options, const TFilePrinter& report)
        : FErr(err), FYes(options.Yes), FReport(report), FCounter(isatty(STDERR_FILENO) != 0)
    {
    }
    ~TPrintUI() override { EndCounter(); }

    TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                          TMsgButtons buttons) override
    {
        EndCounter();
        if (icon == TMsgIcon::Error)
            ++Errors;
        if (buttons == TMsgButtons::YesNo && FYes) {
            FErr << "orvel-rel print: " << text << " Yes (--yes)\n";
            return TMsgResult::Yes;
        }
        return Inner->MessageBox(text, caption, icon, buttons);
    }
    void ShowError(const std::string& message) override
    {
        EndCounter();
        ++Errors;
        Inner->ShowError(message);
    }
    void PushBusyCursor() override { Inner->PushBusyCursor(); }
    void PopCursor() override { Inner->PopCursor(); }
    int ScreenPixelsPerInch() override { return Inner->ScreenPixelsPerInch(); }
    bool RunPrintDialog(TPrintDialogRequest& request) override { return Inner->RunPrintDialog(request); }
    void ProcessMessages() override
    {
        Inner->ProcessMessages();
        if (FCounter && FReport.Printing && FReport.CurrentPage > 0 && FReport.CurrentPage != FShownPage) {
            FShownPage = FReport.CurrentPage;
            FErr << "\rorvel-rel print: page " << FShownPage << " of " << FReport.PageCount << std::flush;
            FCounterOpen = true;
        }
    }

    int Errors = 0;
    // The services this one stands in front of.
    std::unique_ptr<TUIServices> Inner;

private:
    void EndCounter()
    {
        if (FCounterOpen)
            FErr << "\n";
        FCounterOpen = false;
    }

    std::ostream& FErr;
    bool FYes;
    const TFilePrinter& FReport;
    bool FCounter;
    bool FCounterOpen = false;
    int32_t FShownPage = 0;
};

// Puts a print UI in front of the installed services and takes it away
// again on every way out.
class TPrintUIScope {
public:
    TPrintUIScope(std::ostream& err, const TPrintOptions& options, const TFilePrinter& report)
    {
        auto ui = std::make_unique<TPrintUI>(err, options, report);
        FUI = ui.get();
        FUI->Inner = InstallUI(std::move(ui));
    }
    ~TPrintUIScope() { InstallUI(std::move(FUI->Inner)); }
    TPrintUIScope(const TPrintUIScope&) = delete;
    TPrintUIScope& operator=(const TPrintUIScope&) = delete;

    TPrintUI& UI() { return *FUI; }

private:
    TPrintUI* FUI;
};

// The absolute path of --to, refused when nothing could be written there.
std::string OutputPath(const std::string& to)
{
    const std::string path = std::filesystem::absolute(to).lexically_normal().string();
    const std::string problem = THeaderOutputFile::WriteProblem(path);
    if (!problem.empty())
        throw std::runtime_error("cannot print into \"" + path + "\": " + problem);
    return path;
}

int GuiArgc = 1;
char GuiName[] = "orvel-rel";
char* GuiArgv[] = {GuiName, nullptr};

void ChoosePrinter(const std::string& name)
{
    TRPPrinterDevice* printer = SharedPrinterDevice();
    if (name.empty() || printer == nullptr || printer->NoPrinters())
        return; // the job says that there is no printer
    if (!printer->SelectPrinterByName(name, true))
        throw std::runtime_error("there is no printer named \"" + name + "\"");
}

int PrintOne(TPrintOptions& options, std::ostream& err);

int RunPrint(const TCliArgs& args, std::ostream& out, std::ostream& err)
{
    (void)out;
    TPrintOptions options = ParseOptions(args);
    return RunBatch({options.File}, 1, [&](const std::string& input) {
        options.File = ReportInput(input);
        return PrintOne(options, err);
    });
}

int PrintOne(TPrintOptions& options, std::ostream& err)
{
    // Fonts are realised through Qt's font database, which needs a GUI
    // application; without a display the offscreen platform serves.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::optional<QGuiApplication> app;
    if (QCoreApplication::instance() == nullptr)
        app.emplace(GuiArgc, GuiArgv);

    // The page count as the preview reads it; this also refuses a file
    // that cannot be read before any printer is touched.
    const int32_t pageCount = OpenReport(options.File).Report->PageCount;
    if (options.Pages && options.Pages->second == 0)
        options.Pages->second = std::max(pageCount, options.Pages->first); // "A-": to the end
    const std::string to = options.To.empty() ? std::string() : OutputPath(options.To);
    ChoosePrinter(options.Printer);

    TFilePrinter report;
    report.OnDecodeImage = FilePrinterDecodeImage;
    report.SetStreamMode(smFile);
    report.FileName = options.File;
    TPrintUIScope scope(err, options, report);
    TPrintResult result;
    {
        // Copies typed here are the copies in all, also a single one.
        TPrintCommand command(report, options.Copies ? TCopyCount::Exact : TCopyCount::HeaderForOne);
        if (!to.empty())
            report.SetCommandOutputFile(to);
        if (!options.Pages && !options.Copies) {
            if (options.Collate)
                report.SetCollate(true);
            result = command.RunOnce();
        } else {
            if (options.Pages) {
                report.FirstPage = options.Pages->first;
                report.LastPage = options.Pages->second;
            }
            report.SetCopies(options.Copies.value_or(1));
            report.SetCollate(options.Collate);
            result = command.Run(pageCount);
        }
    }
    return scope.UI().Errors > 0 || result.PagesFailed > 0 || result.Cancelled ? kExitFileError : kExitOk;
}

const TCliRegistration reg(
    {.Name = "print",
     .Usage = kUsage,
     .Help = "  FILE      the report file (- for standard input)\n"
             "  Without --pages and --copies the file prints once with the header's copies.\n",
     .Options = {{"printer", 0, "NAME", "the printer (default: the system's default printer)"},
                 {"pages", 0, "A-B", "only pages A to B (one page: A; A- to the end)"},
                 {"copies", 0, "N", "N copies in all, counted by the print command"},
                 {"collate", 0, "", "collated copies (whole runs of the range)"},
                 {"to", 0, "OUT", "print into the file OUT instead of onto paper (needs a printer)"},
                 {"yes", 0, "", "answer Yes when the report asks to print into the file it names"}},
     .Run = RunPrint,
     .UsesPrinters = true});

} // namespace
