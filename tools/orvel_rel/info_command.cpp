// orvel-rel info FILE...: the header's version, title (UTF-8), page count and
// page size; with --json every header field, one JSON object a line.
#include <mutex>
#include <ostream>
#include <sstream>

#include "orvel_rel/batch.h"
#include "orvel_rel/cli_command.h"
#include "platform/text/code_page.h"
#include "report/file_printer.h"
#include "report/header_settings.h"

namespace {

// Returns the whole answer as one string, so RunInfo can write it in a single step under its lock.
std::string InfoText(TFilePrinter& r)
{
    std::ostringstream out;
    out << "version: " << r.FileVersion << "\n"
        << "title: " << Utf8Text(r.Title, TCodePage::SystemAnsi()) << "\n"
        << "pages: " << r.PageCount << "\n"
        << "page-size: " << FormatFloat(r.PageWidth) << " x " << FormatFloat(r.PageHeight) << "\n";
    return out.str();
}

// Null for any other value, which makes Named fall back on the number: 1 gives "landscape" in
// quotes, 7 gives a bare 7.
const char* OrientationName(int32_t value)
{
    switch (value) {
    case 0: return "portrait";
    case 1: return "landscape";
    case 2: return "default";
    }
    return nullptr;
}

const char* DuplexName(int32_t value)
{
    switch (value) {
    case 0: return "simplex";
    case 1: return "vertical";
    case 2: return "horizontal";
    }
    return nullptr;
}

// A name for a known value, the stored number for any other.
std::string Named(const char* name, int32_t value)
{
    // The quotes are added here, so a name becomes a JSON string and an unknown value stays a JSON
    // number.
    return name != nullptr ? "\"" + std::string(name) + "\"" : std::to_string(value);
}

// Works from the fields the reader already holds and reads nothing from the stream. Dividing by
// 10.0 rather than 10 keeps the tenths of a millimetre: 2159 becomes 215.9, not 215.
std::string InfoJson(const TFilePrinter& r, const std::string& input)
{
    const THeaderSettings& h = r.HeaderSettings;
    std::ostringstream out;
    out << "{\"file\":" << JsonUtf8(input) << ",\"version\":" << r.FileVersion
        << ",\"title\":" << JsonText(r.Title, TCodePage::SystemAnsi())
        << ",\"pages\":" << r.PageCount << ",\"page_width\":" << FormatFloat(r.PageWidth)
        << ",\"page_height\":" << FormatFloat(r.PageHeight) << ",\"paper\":{\"size\":" << h.PaperSize
        << ",\"width_mm\":" << FormatFloat(h.PaperWidth / 10.0) << ",\"length_mm\":"
        << FormatFloat(h.PaperLength / 10.0) << "},\"orientation\":" << Named(OrientationName(h.Orientation), h.Orientation);
    // Without these settings the three keys are still written, as null, so each object has the
    // same keys.
    if (h.HasSourceCollateDuplex)
        out << ",\"source\":" << h.PaperSource << ",\"collate\":" << (h.Collate ? "true" : "false")
            << ",\"duplex\":" << Named(DuplexName(h.Duplex), h.Duplex);
    else
        out << ",\"source\":null,\"collate\":null,\"duplex\":null";
    out << ",\"copies\":" << h.Copies << ",\"output_file\":" << JsonText(h.OutputFile) << "}\n";
    return out.str();
}

int RunInfo(const TCliArgs& args, std::ostream& out, std::ostream& err)
{
    (void)err;
    // The check below is on the list BatchInputs returns, not on the operands alone.
    const std::vector<std::string> inputs = BatchInputs(args, args.Operands());
    if (inputs.empty())
        throw EUsageError("info needs a report file");
    const bool json = args.Has("json");
    const bool several = inputs.size() > 1;
    // Shared by all calls of the lambda. Only the write to out is done under it, so with several
    // jobs files can be opened and formatted at the same time; their output then follows the order
    // in which the calls get the lock.
    std::mutex lock;
    return RunBatch(inputs, args.Number("jobs", 1, 256, 1), [&](const std::string& input) {
        TOpenedReport opened = OpenReport(ReportInput(input));
        // Each file's lines go out whole, after a line naming it when there
        // are several.
        std::string text = json ? InfoJson(*opened.Report, input) : InfoText(*opened.Report);
        // JSON needs no such line, as each object carries its own file key.
        if (several && !json)
            text = "file: " + InputName(input) + "\n" + text;
        std::lock_guard guard(lock);
        out << text;
        return kExitOk;
    });
}

// The option names must match those RunInfo asks for. An empty value name makes json a switch,
// while jobs takes a number, which RunInfo limits to 1 to 256 and takes as 1 when absent.
const TCliRegistration reg({"info", "FILE... [--json]",
                            "  FILE      a report file (- for standard input); prints its version, title,\n"
                            "            page count and page size in inches\n",
                            {{"json", 0, "", "every header field as one JSON object a line"},
                             kFilesFromOption,
                             {"jobs", 'j', "N", "read N files at once"}},
                            RunInfo});

} // namespace
