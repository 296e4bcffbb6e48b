#pragma once
#include <iosfwd>
#include <memory>

#include "devices/base_device.h"
#include <string>
#include <string_view>
#include <vector>

class TFilePrinter;
class TScriptedUI;

// One subcommand of orvel-rel. Each lives in its own file and registers
// itself with a static TCliRegistration, so a new command is a new file:
//
//   static TCliRegistration reg({"render", "render FILE --page N -o OUT", RunRender});
//
// Run gets the arguments after the command name; it returns the exit code.
// Errors may also be thrown: main prints them on stderr and exits with 1.
struct TCliCommand {
    std::string_view Name;
    std::string_view Usage;
    int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

struct TCliRegistration {
    explicit TCliRegistration(const TCliCommand& command);
};

// The registered commands, sorted by name.
std::vector<TCliCommand> CliCommands();
const TCliCommand* FindCliCommand(std::string_view name);

// The UI services that main installs: message boxes are recorded, questions
// are answered No.
TScriptedUI& CliUI();

// A report object with the header of a file loaded, reading it in place.
// The header is read as a preview reads it (no printer settings applied,
// nothing asked). Raises std::runtime_error with the reader's message when
// the file cannot be opened.
struct TOpenedReport {
    std::unique_ptr<TRPBaseDevice> Device;
    std::unique_ptr<TFilePrinter> Report;
};
TOpenedReport OpenReport(const std::string& fileName);

// Numbers and texts as orvel-rel prints them: floats in their shortest
// exact single-precision form, texts quoted with escapes.
std::string FormatFloat(double value);
std::string QuoteText(std::string_view bytes);
// A JSON string literal of 8-bit text in the Windows Western code page.
std::string JsonText(std::string_view bytes);
