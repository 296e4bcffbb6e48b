#pragma once
#include <iosfwd>
#include <memory>

#include "devices/base_device.h"
#include "orvel_rel/cli_options.h"
#include "report/page_session.h"
#include <string>
#include <string_view>
#include <vector>

class TFilePrinter;

// One subcommand of orvel-rel. Each lives in its own file and registers
// itself with a static TCliRegistration, so a new command is a new file:
//
//   static TCliRegistration reg({"render", "FILE --page N -o OUT",
//                                "  FILE  the report file\n",
//                                {{"page", 0, "N", "the page to draw"}}, RunRender});
//
// main parses the arguments after the command name against Options
// (TCliArgs) and hands them to Run, which returns the exit code (see
// cli_options.h). Errors may also be thrown: EUsageError exits with
// kExitUsage after the usage line, any other with kExitFileError after the
// message. "COMMAND --help" prints the usage line, Help (the operands) and
// the option table.
struct TCliCommand {
    std::string_view Name;
    std::string_view Usage;
    std::string_view Help;
    std::vector<TOptionSpec> Options;
    int (*Run)(const TCliArgs& args, std::ostream& out, std::ostream& err);
    // The command asks the print system for printers: its client library
    // is opened while Qt and the fonts start. The others never load it.
    bool UsesPrinters = false;
    // The command draws text: main makes the Qt GUI application that fonts
    // are realised through (off-screen without a display) before it runs.
    bool UsesFonts = false;
};

// Thrown once the error has already reached standard error, shown as a
// message box: main exits with 1 and prints nothing more.
struct ECliReported {};

struct TCliRegistration {
    explicit TCliRegistration(const TCliCommand& command);
};

// The registered commands, sorted by name.
std::vector<TCliCommand> CliCommands();
const TCliCommand* FindCliCommand(std::string_view name);

// A report object with the header of a file loaded, reading it in place.
// The header is read as a preview reads it (no printer settings applied,
// nothing asked). When the file cannot be opened, the reader's message has
// reached standard error with the system's reason, and ECliReported is
// raised.
struct TOpenedReport {
    std::unique_ptr<TRPBaseDevice> Device;
    std::unique_ptr<TFilePrinter> Report;
};
TOpenedReport OpenReport(const std::string& fileName);

// The file a report operand names: "-" (standard input), a FIFO or a
// device is copied first into an anonymous file in memory, gone when the
// program ends, since the reader needs a file it can seek in. Raises
// std::runtime_error when the input cannot be read.
std::string ReportInput(const std::string& operand);
// How messages name an operand: "standard input" for "-".
std::string InputName(const std::string& operand);
// Loads the header of a report set up to read fileName, as OpenReport does.
// navigate: through StartNavigation, which also readies the page walk.
void LoadReportHeader(TFilePrinter& report, const std::string& fileName, bool navigate);
// A page session on fileName, with the reader's picture decoding. A file
// that cannot be opened is reported as OpenReport reports it.
TPageSession OpenSession(const std::string& fileName, const TRenderRequest& request, TPageCarry carry);

// "page 99 is beyond the last page (the file has 4 pages)".
std::string PageBeyondLast(int32_t page, int32_t pageCount);

// Numbers and texts as orvel-rel prints them: floats in their shortest
// exact single-precision form, texts quoted with escapes.
std::string FormatFloat(double value);
std::string QuoteText(std::string_view bytes);
// A JSON string literal of 8-bit text in the Windows Western code page.
std::string JsonText(std::string_view bytes);
// Stored text decoded through a code page, as drawing decodes it: as UTF-8,
// a quoted form with escapes for controls and for bytes the code page
// leaves undefined, and a JSON string literal.
std::string Utf8Text(std::string_view bytes, int codePage);
std::string QuoteText(std::string_view bytes, int codePage);
std::string JsonText(std::string_view bytes, int codePage);
// UTF-8 text as a JSON string literal: file names on this system, and the
// names the print system gives.
std::string JsonUtf8(std::string_view text);
