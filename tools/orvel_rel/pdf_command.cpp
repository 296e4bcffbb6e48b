// orvel-rel pdf FILE OUT.pdf, or FILE... --output-dir DIR: writes the pages
// of report files into PDFs as the export of the window does. With
// --keep-going a page that cannot be drawn is left blank in its place, and
// every such page is named at the end with a non-zero exit.
#include <sys/stat.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvel_rel/batch.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "orvel_rel/page_failures.h"
#include "orvel_rel/pdf_jobs.h"
#include "report/file_printer.h"
#include "report/pdf_export.h"
#include "report/file_printer_decode_image.h"

namespace {

constexpr const char* PdfUsage =
    "FILE OUT.pdf|- [--pages A-B] [--dpi D] [--keep-going] [--jobs N]\n"
    "  orvel-rel pdf FILE... --output-dir DIR [--files-from LIST] [--skip-existing] [--jobs N]";

// Exports one report, its pages drawn on `pageJobs` threads; the request
// names its file and output.
int ExportOne(TPdfExportRequest request, const TCliArgs& args, bool pageProgress, int32_t pageJobs)
{
    const std::string input = request.FileName;
    request.FileName = ReportInput(input);
    request.OnDecodeImage = FilePrinterDecodeImage;
    TCliUI& ui = CliUI();
    if (pageProgress)
        request.Progress = [&ui](int32_t done, int32_t total) {
            ui.Progress("page " + std::to_string(done) + " of " + std::to_string(total));
            return true;
        };
    // A file that cannot be opened is reported with the system's reason
    // before anything is written.
    OpenReport(request.FileName);
    TPdfExportResult result;
    bool oneThread = pageJobs <= 1;
    if (!oneThread) {
        try {
            TPdfJobs pages(request, pageJobs);
            result = ExportPdf(request, pages);
        } catch (const TPdfJobs::ENoThreads&) {
            // No thread to be had: nothing is written yet, and this one
            // draws the pages.
            oneThread = true;
        }
    }
    if (oneThread)
        result = ExportPdf(request);
    ui.EndProgress();
    if (const std::string repeated = result.Repeated.Warning(); !repeated.empty())
        ui.Write("warning: " + repeated);
    if (args.Has("verbose"))
        ui.Write("wrote " + std::to_string(result.Pages) + (result.Pages == 1 ? " page" : " pages") + " to " +
                 request.OutputFile);
    // Failed pages are blank in the PDF, in their places.
    return ReportPageFailures(result.Failures);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

int RunPdf(const TCliArgs& args, std::ostream& out, std::ostream& err)
{
    (void)out;
    (void)err;
    TPdfExportRequest request;
    if (const std::optional<TPageRange> range = args.Pages("pages")) {
        request.FirstPage = range->First;
        request.LastPage = range->Last;
    }
    request.Dpi = args.Number("dpi", 72, 2400, request.Dpi);
    request.KeepGoing = args.Has("keep-going");
    const int32_t jobs = args.Number("jobs", 1, 256, 1);

    const std::optional<std::string> folder = args.Value("output-dir");
    if (!folder) {
        std::vector<std::string> operands = args.Operands();
        if (const std::optional<std::string> output = args.Value("output"))
            operands.push_back(*output);
        if (operands.size() != 2 || args.Has("files-from"))
            throw EUsageError("pdf needs FILE OUT.pdf, or --output-dir DIR for several files");
        request.FileName = operands[0];
        request.OutputFile = operands[1];
        return RunBatch({request.FileName}, 1,
                        [&](const std::string&) { return ExportOne(request, args, true, jobs); });
    }
    if (args.Has("output"))
        throw EUsageError("-o and --output-dir do not go together");
    std::vector<std::string> inputs = BatchInputs(args, args.Operands());
    if (inputs.empty())
        throw EUsageError("pdf needs a report file");
    struct stat st {};
    if (stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("the output folder \"" + *folder + "\" does not exist");
    const auto output = [&](const std::string& input) { return BatchOutput(*folder, input, ".pdf"); };
    RefuseSharedOutputs(inputs, output);
    if (args.Has("skip-existing"))
        std::erase_if(inputs, [&](const std::string& in) { return Exists(output(in)); });
    // The jobs go to files, or to the pages of a lone file.
    const bool alone = inputs.size() == 1;
    return RunBatch(inputs, alone ? 1 : jobs, [&](const std::string& input) {
        TPdfExportRequest one = request;
        one.FileName = input;
        one.OutputFile = output(input);
        return ExportOne(one, args, alone, alone ? jobs : 1);
    });
}

const TCliRegistration reg(
    {"pdf", PdfUsage,
     "  FILE          a report file (- for standard input)\n"
     "  OUT.pdf       the PDF to write (- for standard output); it appears only once complete\n",
     {{"output", 'o', "OUT.pdf", "the PDF to write, instead of the second operand"},
      {"pages", 0, "A-B", "pages A to B (A- to the end, N one page; default all)"},
      {"dpi", 0, "D", "drawing resolution, 72 to 2400 (default 600)"},
      {"keep-going", 0, "", "leave a page that cannot be drawn blank, name it at the end\n"
                            "and exit with 2; without it such a page stops the export"},
      kOutputDirOption, kFilesFromOption, kSkipExistingOption,
      kJobsOption, kVerboseOption},
     RunPdf, /*UsesPrinters=*/false, /*UsesFonts=*/true});

} // namespace
