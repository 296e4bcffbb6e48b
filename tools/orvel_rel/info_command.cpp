// orvel-rel info FILE: the header's version, title (as UTF-8), page count
// and page size.
#include <ostream>

#include "orvel_rel/cli_command.h"
#include "platform/text/code_page.h"
#include "report/file_printer.h"

namespace {

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "usage: orvel-rel info FILE\n";
        return 1;
    }
    TOpenedReport opened = OpenReport(args[0]);
    const TFilePrinter& r = *opened.Report;
    out << "version: " << r.FileVersion << "\n"
        << "title: " << Utf8Text(r.Title, TCodePage::SystemAnsi()) << "\n"
        << "pages: " << r.PageCount << "\n"
        << "page-size: " << FormatFloat(r.PageWidth) << " x " << FormatFloat(r.PageHeight) << "\n";
    return 0;
}

const TCliRegistration reg({"info", "info FILE",
                            "  FILE  the report file; prints its version, title, page count and\n"
                            "        page size in inches\n",
                            RunInfo});

} // namespace
