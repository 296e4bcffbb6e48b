#pragma once
#include <iosfwd>
#include <memory>

#include "devices/base_device.h"
#include "report/page_session.h"
#include <string>
#include <string_view>
#include <vector>

class TFilePrinter;

// One subcommand of orvel-rel. Each lives in its own file and registers
// itself with a static TCliRegistration, so a new command is a new file:
//
//   static TCliRegistration reg({"render", "render FILE --page N -o OUT",
//                                "  -o OUT  the picture to write\n", RunRender});
//
// Run gets the arguments after the command name; it returns the exit code.
// Errors may also be thrown: main prints them on stderr and exits with 1.
// "COMMAND --help" prints the usage line and Help, which explains the
// arguments one per line.
struct TCliCommand {
    std::string_view Name;
    std::string_view Usage;
    std::string_view Help;
    int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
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
// Loads the header of a report set up to read fileName, as OpenReport does.
// navigate: through StartNavigation, which also readies the page walk.
void LoadReportHeader(TFilePrinter& report, const std::string& fileName, bool navigate);
// A page session on fileName, with the reader's picture decoding. A file
// that cannot be opened is reported as OpenReport reports it.
TPageSession OpenSession(const std::string& fileName, const TRenderRequest& request, TPageCarry carry);

// Numbers and texts as orvel-rel prints them: floats in their shortest
// exact single-precision form, texts quoted with escapes.
std::string FormatFloat(double value);
std::string QuoteText(std::string_view bytes);
// A JSON string literal of 8-bit text in the Windows Western code page.
std::string JsonText(std::string_view bytes);
