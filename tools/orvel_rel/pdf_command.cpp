// orvel-rel pdf FILE OUT.pdf [--pages A-B] [--dpi D] [--keep-going]: writes
// the pages of a report into a PDF as the export of the window does. With
// --keep-going a page that cannot be drawn is left blank in its place, and
// every such page is named at the end with a non-zero exit.
#include <charconv>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvel_rel/cli_command.h"
#include "orvel_rel/page_failures.h"
#include "orvel_rel/page_range.h"
#include "report/file_printer.h"
#include "report/pdf_export.h"
#include "report/file_printer_decode_image.h"

namespace {

constexpr const char* PdfUsage = "pdf FILE OUT.pdf [--pages A-B] [--dpi D] [--keep-going]";

int32_t ParseDpi(const std::string& text)
{
    int32_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || value < 72 || value > 2400)
        throw std::runtime_error("--dpi needs a whole number from 72 to 2400, not \"" + text + "\"");
    return value;
}

bool ParseOptions(const std::vector<std::string>& args, TPdfExportRequest& request)
{
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--pages" || a == "--dpi") && i + 1 >= args.size())
            return false;
        if (a == "--pages") {
            const TPageRange range = ParsePageRange(args[++i]);
            request.FirstPage = range.First;
            request.LastPage = range.Last;
        } else if (a == "--dpi") {
            request.Dpi = ParseDpi(args[++i]);
        } else if (a == "--keep-going") {
            request.KeepGoing = true;
        } else if (!a.empty() && a[0] != '-') {
            files.push_back(a);
        } else {
            return false;
        }
    }
    if (files.size() != 2)
        return false;
    request.FileName = files[0];
    request.OutputFile = files[1];
    return true;
}

int RunPdf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TPdfExportRequest request;
    if (!ParseOptions(args, request)) {
        err << "usage: orvel-rel " << PdfUsage << "\n";
        return 1;
    }
    request.OnDecodeImage = FilePrinterDecodeImage;
    // A file that cannot be opened is reported with the system's reason
    // before anything is written.
    OpenReport(request.FileName);
    const TPdfExportResult result = ExportPdf(request);
    out << "wrote " << result.Pages << (result.Pages == 1 ? " page" : " pages") << " to " << request.OutputFile
        << "\n";
    // Failed pages are blank in the PDF, in their places.
    return ReportPageFailures("pdf", result.Failures, err);
}

const TCliRegistration reg(
    {"pdf", PdfUsage,
     "  FILE          the report file\n"
     "  OUT.pdf       the PDF to write; it appears only once complete\n"
     "  --pages A-B   pages A to B (A- to the end, N one page; default all)\n"
     "  --dpi D       drawing resolution, 72 to 2400 (default 600)\n"
     "  --keep-going  leave a page that cannot be drawn blank, name it at the end\n"
     "                and exit with 2; without it such a page stops the export\n",
     RunPdf, /*UsesPrinters=*/false, /*UsesFonts=*/true});

} // namespace
